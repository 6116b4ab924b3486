// An independent check of JSON text (RFC 8259), for judging the loader: a
// world may only come from text that is JSON.
#pragma once

#include <string_view>

namespace fuzz {

// True when the text is one JSON value with optional whitespace around it
// and, as the loader's parser allows, a leading UTF-8 byte order mark.
// Strings must be valid UTF-8; escapes are checked for form only.
bool isJsonText(std::string_view text);

}  // namespace fuzz
