// A recording as a world file of the simulated desktop: the capture at the
// start exactly as ax-capture writes it, every window that opened later
// under "defs", and the window history as timed "events" in seconds since
// the recording started ("open", "close", and "set" or "unset" of a changed
// window's attributes, its children given anew when they changed). The
// application's "AXWindows" is set to every answer a poll read where it
// changed: {"hang": true} where a busy stretch began, a failure as
// {"error": N}, no such attribute as its "unset", a value of another kind as
// the value, and a list again as the windows a replay lists then (that
// poll's openings and closings follow); the application quits where it
// quit. Played on the virtual clock, it shows the
// windows, the stretches and the window list's answers as the polls saw
// them.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "capture/recording.h"

namespace capture {

struct RecordedWorld {
    nlohmann::ordered_json world;
    std::vector<std::string> windowIds;  // the id of each of Recording::windows
};

RecordedWorld recordedWorld(const Recording& recording);

// The world as text, laid out as a capture's, ending in a line feed.
std::string recordedWorldText(const RecordedWorld& recorded);

}  // namespace capture
