// Recordings of small simulated desktops, in-process, and the checks every
// recording must pass.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "capture/recording_writer.h"
#include "capture/window_recorder.h"
#include "platform/sim/sim_desktop.h"

namespace capturetest {

struct Recorded {
    capture::RecordResult result;
    capture::RecordedWorld written;
    std::string text;  // the world file
};

inline Recorded recordOf(platform::Platform& os, int seconds, capture::CaptureRequest request = {}) {
    Recorded r;
    r.result = capture::recordApplication(os, request, seconds, [] { return false; });
    r.written = capture::recordedWorld(r.result.recording);
    r.text = capture::recordedWorldText(r.written);
    return r;
}

// Trace lines of requests that change something: a press, a key, an
// activation, an attribute set. A recording must have none.
inline std::vector<std::string> actingLines(const std::vector<nlohmann::json>& trace) {
    static const std::set<std::string> kActing = {"action", "key", "activate", "set"};
    std::vector<std::string> lines;
    for (const nlohmann::json& line : trace) {
        if (kActing.count(line.value("op", ""))) lines.push_back(line.dump());
    }
    return lines;
}

}  // namespace capturetest
