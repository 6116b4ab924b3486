// A recording as a world file of the simulated desktop: the capture at the
// start exactly as ax-capture writes it, every window that opened later
// under "defs", and the window history as timed "events" in seconds since
// the recording started ("open", "close", and "set" or "unset" of a changed
// window's attributes, its children given anew when they changed). A busy
// stretch sets the application's "AXWindows" to {"hang": true} where it
// began and back to the window list where it ended; the application quits
// where it quit. Played on the virtual clock, it
// shows the windows, and the stretches, as the polls saw them.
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
