// The parts of the text module that are the same on every platform.
#include "text.h"

#include <algorithm>

#include "platform/utf16.h"
#include "text_nfc.h"

namespace text {
namespace {

bool isAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

bool canonicallyEqual(std::string_view a, std::string_view b) {
    if (a == b) return true;
    // Pure ASCII has one canonical form: differing bytes mean differing texts.
    if (isAscii(a) && isAscii(b)) return false;
    // Text that is not valid UTF-8 equals only the same bytes: read as
    // U+FFFD, different bytes would otherwise pass for one another.
    if (!unicode::isValidUtf8(a) || !unicode::isValidUtf8(b)) return false;
    return detail::sameNfc(a, b);
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace text
