// The one part of canonical equality each platform answers in its own way.
#pragma once

#include <string_view>

namespace text::detail {

// True when both texts, valid UTF-8 and not both ASCII, have the same NFC form.
bool sameNfc(std::string_view a, std::string_view b);

}  // namespace text::detail
