// JSON text laid out for people: a value that fits on one line within the
// width stays on one line ({"ref": "button:OK"}, a menu item without
// children); a larger object or array has one member per line. Fixtures
// then read like the hand-written worlds and diff line by line.
#pragma once

#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

namespace capture {

// Text that is not valid UTF-8 is written with the replacement character.
std::string layOut(const nlohmann::ordered_json& value, std::size_t width = 120);

}  // namespace capture
