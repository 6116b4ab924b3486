#include "world_source.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/sim/sim_clock.h"
#include "platform/sim/world_file.h"

namespace explain {

namespace {

using Json = nlohmann::ordered_json;

// The moments at which the effects fall due, and what each names.
void collectEffects(const Json& effects, std::uint64_t at, LoadedWorld& loaded) {
    if (!effects.is_array()) return;
    for (const Json& effect : effects) {
        if (!effect.is_object()) continue;
        Touched& touched = loaded.touched[at];
        for (const char* key : {"open", "close", "set", "unset", "renew"})
            if (auto named = effect.find(key); named != effect.end() && named->is_string())
                touched.ids.push_back(named->get<std::string>());
        if (effect.contains("quit")) touched.everything = true;
        if (!effect.contains("after")) continue;
        const std::uint64_t due = at + platform::sim::toMicros(effect["after"].get<double>());
        loaded.moments.push_back(due);
        if (effect.contains("do")) collectEffects(effect["do"], due, loaded);
    }
}

void collectEvents(const Json& world, LoadedWorld& loaded) {
    if (!world.contains("events")) return;
    for (const Json& event : world["events"]) {
        const std::uint64_t at = platform::sim::toMicros(event["at"].get<double>());
        loaded.moments.push_back(at);
        if (event.contains("do")) collectEffects(event["do"], at, loaded);
    }
    std::vector<std::uint64_t>& moments = loaded.moments;
    std::sort(moments.begin(), moments.end());
    moments.erase(std::unique(moments.begin(), moments.end()), moments.end());
}

// Far above the nesting any world that loads may have, far below what
// writing the text out again (which recurses) can take.
constexpr std::size_t kDeepestWritten = 4096;

bool shallow(const Json& root) {
    std::vector<std::pair<const Json*, std::size_t>> pending = {{&root, 0}};
    while (!pending.empty()) {
        auto [value, depth] = pending.back();
        pending.pop_back();
        if (!value->is_structured()) continue;
        if (depth >= kDeepestWritten) return false;
        for (const Json& child : *value) pending.emplace_back(&child, depth + 1);
    }
    return true;
}

// Such a world loads on the virtual clock exactly when it loads as it is,
// and fails with the same message: only its clock differs, and that is one
// of the two it may name.
bool onlyTheClockToChange(std::string_view text, const Json& world) {
    if (!world.is_object() || text.find('\0') != std::string_view::npos) return false;
    auto clock = world.find("clock");
    return (clock == world.end() || *clock == "virtual" || *clock == "real") && shallow(world);
}

}  // namespace

LoadedWorld worldFromText(std::string_view text) {
    // A large world takes much of ax-explain's time to load, so a good one is
    // loaded once; a faulty one is loaded as it is, for the loader's own
    // message.
    std::optional<Json> world;
    try {
        world = Json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception&) {
    }
    LoadedWorld loaded;
    try {
        if (!world || !onlyTheClockToChange(text, *world))
            throw platform::sim::WorldError("$: nested too deeply to explain");
        (*world)["clock"] = "virtual";
        loaded.desktop = platform::sim::SimDesktop::fromJsonText(world->dump());
    } catch (const platform::sim::WorldError&) {
        platform::sim::SimDesktop::fromJsonText(text);  // throws the message a run would give
        throw;
    }
    collectEvents(*world, loaded);
    return loaded;
}

LoadedWorld worldFromFile(const std::string& path) {
    // The file is read once and its faults named as sync-helper names them.
    try {
        return worldFromText(platform::sim::readWorldFile(path));
    } catch (const platform::sim::WorldError& e) {
        throw platform::sim::WorldError(platform::sim::printablePath(path) + ": " + e.what());
    }
}

}  // namespace explain
