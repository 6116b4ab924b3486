#include "platform/json_line_safe.h"

namespace json_text {

namespace {

void appendEscape(std::string& out, unsigned codePoint) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(codePoint >> shift) & 0xF];
}

}  // namespace

std::string escapeLineBreakers(std::string_view json) {
    std::string out;
    out.reserve(json.size());
    // A read past the end gives 0, which no pattern matches, so a sequence cut short at the end is
    // copied as it is.
    const auto byte = [&](std::size_t k) {
        return k < json.size() ? static_cast<unsigned char>(json[k]) : 0u;
    };
    for (std::size_t i = 0; i < json.size(); ++i) {
        const unsigned char lead = byte(i);
        if (lead == 0x7F) {
            appendEscape(out, 0x7F);
        } else if (lead == 0xC2 && byte(i + 1) >= 0x80 && byte(i + 1) <= 0x9F) {
            appendEscape(out, byte(i + 1));  // U+0080..U+009F: C2 80..C2 9F
            ++i;
        } else if (lead == 0xE2 && byte(i + 1) == 0x80 &&
                   (byte(i + 2) == 0xA8 || byte(i + 2) == 0xA9)) {
            // E2 80 A8 gives 0x2000 | (0xA8 − 0x80) = 0x2028.
            appendEscape(out, 0x2000 | (byte(i + 2) - 0x80));  // E2 80 A8/A9: U+2028/U+2029
            i += 2;
        } else {
            out += static_cast<char>(lead);
        }
    }
    return out;
}

}  // namespace json_text
