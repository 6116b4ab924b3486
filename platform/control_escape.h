// Text from a file or a command line as it may stand in a line that a person
// reads on a terminal: nothing in it can break the line or drive the terminal.
#pragma once

#include <string>
#include <string_view>

namespace printable {

// The text with these written as escapes, everything else as it is:
//   line feed, carriage return, tab          \n  \r  \t
//   other C0 controls (NUL, ESC...) and DEL  \xHH, the byte (\x00, \x1b, \x7f)
//   C1 controls (U+0080..U+009F) and the
//   line and paragraph separators             \u{HHHH}, the character (\u{009b}, \u{2028})
//   a byte that is not part of UTF-8          \xHH, the byte (\xff)
// A backslash stays as it is: the escapes are for reading, not for reading
// back, and an escaped text escapes to itself.
std::string escapeControls(std::string_view text);

}  // namespace printable
