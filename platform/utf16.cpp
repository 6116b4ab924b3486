#include "platform/utf16.h"

namespace unicode {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Writes one character at `out` and returns where the next one goes.
char16_t* putUtf16(char16_t* out, char32_t c) {
    if (c < 0x10000) {
        *out++ = static_cast<char16_t>(c);
    } else {
        c -= 0x10000;
        *out++ = static_cast<char16_t>(0xD800 + (c >> 10));
        *out++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
    return out;
}

char* putUtf8(char* out, char32_t c) {
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// Decodes one character at `i` and advances past it. A lead byte without
// the continuation bytes it promises, an overlong form, a surrogate or a
// value past U+10FFFF decodes as U+FFFD and consumes the bytes that could
// have begun it (the "maximal subpart" rule of Unicode).
char32_t decodeUtf8(std::string_view s, std::size_t& i, bool& valid) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i++);
    if (lead < 0x80) return lead;
    valid = false;  // until the whole sequence has been read
    int length = 0;
    char32_t c = 0;
    unsigned char low = 0x80, high = 0xBF;  // range of the first continuation byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 1, c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 2, c = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 3, c = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return kReplacement;
    }
    for (int k = 0; k < length; ++k) {
        if (i >= s.size()) return kReplacement;
        const unsigned char next = byte(i);
        if (k == 0 ? (next < low || next > high) : (next < 0x80 || next > 0xBF)) return kReplacement;
        c = (c << 6) | (next & 0x3F);
        ++i;
    }
    valid = true;
    return c;
}

}  // namespace

bool isValidUtf8(std::string_view utf8) {
    bool valid = true;
    for (std::size_t i = 0; i < utf8.size() && valid;) decodeUtf8(utf8, i, valid);
    return valid;
}

// Both conversions size their output once, for the longest it can be, and
// write through a pointer: every accessibility text passes through here, and
// growing a string character by character was most of the cost of a read.

std::u16string utf8ToUtf16(std::string_view utf8) {
    // Never more UTF-16 units than UTF-8 bytes: a pair of units takes four
    // bytes, a replacement character at least one.
    std::u16string out(utf8.size(), u'\0');
    char16_t* next = out.data();
    bool valid = true;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x80) {
            *next++ = byte;
            ++i;
        } else {
            next = putUtf16(next, decodeUtf8(utf8, i, valid));
        }
    }
    out.resize(static_cast<std::size_t>(next - out.data()));
    return out;
}

std::string utf16ToUtf8(std::u16string_view utf16) {
    // At most three bytes a unit: four for a pair of two units, three for
    // the replacement of a lone surrogate.
    std::string out(utf16.size() * 3, '\0');
    char* next = out.data();
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t c = utf16[i];
        if (c < 0x80) {
            *next++ = static_cast<char>(c);
            continue;
        }
        if (isHighSurrogate(c) && i + 1 < utf16.size() && isLowSurrogate(utf16[i + 1])) {
            c = 0x10000 + ((c - 0xD800) << 10) + (utf16[++i] - 0xDC00);
        } else if (isHighSurrogate(c) || isLowSurrogate(c)) {
            c = kReplacement;
        }
        next = putUtf8(next, c);
    }
    out.resize(static_cast<std::size_t>(next - out.data()));
    return out;
}

}  // namespace unicode
