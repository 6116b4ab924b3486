// A capture as a world file of the simulated desktop: first its "about"
// (capture_facts.h), then its elements. Each element is
// defined once: in place, where a tree attribute ("AXMenuBar", "AXWindows",
// "AXChildren") first holds it, or else in "defs" (an element met only as a
// value, such as a default button outside the tree). Everywhere else it is a
// reference by id. The world runs on the virtual clock, so that tests built
// on it never wait for real.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "capture/captured_application.h"

namespace capture {

nlohmann::ordered_json worldJson(const CapturedApplication& application);

// A value that holds no element, as a world file writes it: a read of what is
// written gives what was read (a failure as its code, another kind by its
// description).
nlohmann::ordered_json plainValueJson(const RecordedValue& value);

// The world as text, laid out for people (json_layout.h), ending in a line
// feed. Text that is not valid UTF-8 is written with the replacement
// character.
std::string worldText(const CapturedApplication& application);

}  // namespace capture
