// Captures of small simulated desktops, in-process, and readers of the
// world files they give.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "capture/application_capture.h"
#include "capture/world_writer.h"
#include "platform/sim/sim_desktop.h"

namespace capturetest {

using json = nlohmann::ordered_json;
using platform::sim::SimDesktop;

struct Capture {
    capture::CaptureResult result;
    json world;        // the world file as written
    std::string text;  // its text
};

inline Capture captureOf(platform::Platform& os, capture::CaptureRequest request = {}) {
    Capture c;
    c.result = capture::captureApplication(os, request);
    c.text = capture::worldText(c.result.application);
    c.world = json::parse(c.text);
    return c;
}

inline Capture captureOf(std::string_view worldText, capture::CaptureRequest request = {}) {
    std::unique_ptr<SimDesktop> sim = SimDesktop::fromJsonText(worldText);
    return captureOf(*sim, request);
}

inline capture::CaptureRequest atDepth(int depth) {
    capture::CaptureRequest request;
    request.limits.depth = depth;
    return request;
}

// The application element of a captured world.
inline const json& ui(const Capture& c) { return c.world.at("apps").at(0).at("ui"); }

// Every element definition in the file (in "ui", "defs" and nested), keyed by id.
inline void collectDefinitions(const json& value, std::map<std::string, json>& out) {
    if (value.is_array()) {
        for (const json& item : value) collectDefinitions(item, out);
    } else if (value.is_object()) {
        if (value.contains("id")) out[value.at("id").get<std::string>()] = value;
        for (const auto& item : value.items()) collectDefinitions(item.value(), out);
    }
}

inline std::map<std::string, json> definitions(const Capture& c) {
    std::map<std::string, json> out;
    collectDefinitions(c.world, out);
    return out;
}

}  // namespace capturetest
