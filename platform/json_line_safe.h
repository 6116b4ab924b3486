// JSON text that stays one line for every reader. A JSON library writes DEL,
// the C1 controls (U+0080..U+009F, NEL among them) and the line and paragraph
// separators (U+2028, U+2029) as they are: valid JSON, but many readers split
// lines on them and terminals act on C1 controls.
#pragma once

#include <string>
#include <string_view>

namespace json_text {

// The serialized JSON text with each of those characters written as its
// \uXXXX escape (lowercase hex, as JSON libraries write controls). Every other
// byte stays as it is, so the text reads back to the same values. Only for
// text a JSON library wrote as valid UTF-8: none of these characters can
// stand outside a string there.
std::string escapeLineBreakers(std::string_view json);

}  // namespace json_text
