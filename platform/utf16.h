// Transcoding between UTF-8 and UTF-16, the system's native string unit.
// Both directions are total: what cannot be decoded (invalid UTF-8, an
// unpaired surrogate) becomes U+FFFD, so a text read from another process
// always arrives as valid UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace unicode {

// True when the bytes are well-formed UTF-8.
bool isValidUtf8(std::string_view utf8);

// UTF-8 to UTF-16. Each maximal invalid subsequence becomes one U+FFFD.
std::u16string utf8ToUtf16(std::string_view utf8);

// UTF-16 to UTF-8. Characters outside the BMP (surrogate pairs) are kept;
// an unpaired surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view utf16);

}  // namespace unicode
