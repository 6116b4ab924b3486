#include "world_source.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/sim/sim_clock.h"

namespace explain {

namespace {

using Json = nlohmann::ordered_json;

void collectDue(const Json& effects, std::uint64_t at, std::vector<std::uint64_t>& moments) {
    if (!effects.is_array()) return;
    for (const Json& effect : effects) {
        if (!effect.is_object() || !effect.contains("after")) continue;
        const std::uint64_t due = at + platform::sim::toMicros(effect["after"].get<double>());
        moments.push_back(due);
        if (effect.contains("do")) collectDue(effect["do"], due, moments);
    }
}

std::vector<std::uint64_t> eventMoments(const Json& world) {
    std::vector<std::uint64_t> moments;
    if (!world.contains("events")) return moments;
    for (const Json& event : world["events"]) {
        const std::uint64_t at = platform::sim::toMicros(event["at"].get<double>());
        moments.push_back(at);
        if (event.contains("do")) collectDue(event["do"], at, moments);
    }
    std::sort(moments.begin(), moments.end());
    moments.erase(std::unique(moments.begin(), moments.end()), moments.end());
    return moments;
}

// The text is known to load.
LoadedWorld onVirtualClock(std::string_view text) {
    Json world = Json::parse(text.begin(), text.end());
    world["clock"] = "virtual";
    LoadedWorld loaded;
    loaded.desktop = platform::sim::SimDesktop::fromJsonText(world.dump());
    loaded.moments = eventMoments(world);
    return loaded;
}

}  // namespace

LoadedWorld worldFromText(std::string_view text) {
    platform::sim::SimDesktop::fromJsonText(text);
    return onVirtualClock(text);
}

LoadedWorld worldFromFile(const std::string& path) {
    platform::sim::SimDesktop::fromFile(path);
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    try {
        return worldFromText(text.str());
    } catch (const platform::sim::WorldError& e) {
        // Only when the file changed since it was first read.
        throw platform::sim::WorldError(platform::sim::printablePath(path) + ": " + e.what());
    }
}

}  // namespace explain
