#include "platform/control_escape.h"

#include <cstddef>
#include <cstdint>

#include "platform/utf8_sequence.h"

namespace printable {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

void appendByte(std::string& out, unsigned char byte) {
    // The high nibble comes first, in lowercase: 0x1b gives \x1b.
    out.append("\\x").push_back(kHexDigits[byte >> 4]);
    out.push_back(kHexDigits[byte & 0xF]);
}

void appendCodePoint(std::string& out, std::uint32_t code) {
    out += "\\u{";
    for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHexDigits[(code >> shift) & 0xF]);
    out.push_back('}');
}

std::uint32_t decode(std::string_view sequence) {
    const auto lead = static_cast<unsigned char>(sequence[0]);
    // The lead byte keeps its low 7−length bits. For C2 85: 0xC2 & 0x1F = 0x02, then (0x02 << 6) |
    // (0x85 & 0x3F) = 0x85.
    std::uint32_t code = lead & (0x7F >> sequence.size());
    for (std::size_t i = 1; i < sequence.size(); ++i)
        code = (code << 6) | (static_cast<unsigned char>(sequence[i]) & 0x3F);
    return code;
}

bool shownAsEscape(std::uint32_t code) {
    return (code >= 0x80 && code <= 0x9F) || code == 0x2028 || code == 0x2029;
}

}  // namespace

std::string escapeControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80) {
            if (byte == '\n') {
                out += "\\n";
            } else if (byte == '\r') {
                out += "\\r";
            } else if (byte == '\t') {
                out += "\\t";
            } else if (byte < 0x20 || byte == 0x7F) {
                appendByte(out, byte);
            } else {
                out.push_back(static_cast<char>(byte));
            }
            ++at;
            continue;
        }
        const std::size_t length = unicode::utf8SequenceLength(text, at);
        if (length == 0) {
            appendByte(out, byte);
            ++at;
            continue;
        }
        const std::string_view sequence = text.substr(at, length);
        if (const std::uint32_t code = decode(sequence); shownAsEscape(code))
            appendCodePoint(out, code);
        else
            out.append(sequence);
        at += length;
    }
    return out;
}

}  // namespace printable
