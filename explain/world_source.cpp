/*
 * Parses a world's JSON once, has the simulated desktop's loader check it, and records the world's
 * own start and the sorted moments at which its timed events fall due. Later runs rebuild a
 * desktop from that parsed text with the clock forced to virtual and the start moved forward, so a
 * run can begin at any of those moments. Worlds whose clock or start cannot be rewritten safely,
 * or that nest too deeply, are refused.
 */
#include "world_source.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/sim/sim_clock.h"
#include "platform/sim/world_file.h"

namespace explain {

namespace {

using Json = nlohmann::ordered_json;

std::uint64_t micros(const Json& seconds) {
    // A time that is not a number counts as zero.
    return seconds.is_number() ? platform::sim::toMicros(seconds.get<double>()) : 0;
}

// The moments at which the effects fall due; "after" schedules more.
void collectEffects(const Json& effects, std::uint64_t at, std::vector<std::uint64_t>& moments) {
    if (!effects.is_array()) return;
    for (const Json& effect : effects) {
        if (!effect.is_object() || !effect.contains("after")) continue;
        // Times nest: an effect inside another's "do" counts from its parent's moment, so an event
        // at 2 s with "after" 1.5 and an inner "after" 0.5 yields 3.5 s and 4 s. An effect without
        // "after" adds no moment, and its "do" is not followed.
        const std::uint64_t due = at + micros(effect["after"]);
        moments.push_back(due);
        if (effect.contains("do")) collectEffects(effect["do"], due, moments);
    }
}

std::vector<std::uint64_t> collectMoments(const Json& world, std::uint64_t ownStart) {
    std::vector<std::uint64_t> all;
    if (auto events = world.find("events"); events != world.end() && events->is_array()) {
        for (const Json& event : *events) {
            const std::uint64_t at = micros(event["at"]);
            all.push_back(at);
            if (event.contains("do")) collectEffects(event["do"], at, all);
        }
    }
    std::vector<std::uint64_t> moments;
    // Moments at or before the world's own start are dropped, and the rest are made relative to
    // it: with a start of 2 s, an event at 5 s becomes 3,000,000.
    for (std::uint64_t at : all)
        if (at > ownStart) moments.push_back(at - ownStart);
    std::sort(moments.begin(), moments.end());
    moments.erase(std::unique(moments.begin(), moments.end()), moments.end());
    return moments;
}

// Far above the nesting any world that loads may have, far below what
// writing the text out again (which recurses) can take.
constexpr std::size_t kDeepestWritten = 4096;

bool shallow(const Json& root) {
    // An explicit stack of (value, depth) pairs keeps the measurement from recursing itself.
    // Scalars never fail; a container fails once it sits 4096 levels down.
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

// Such a world loads with another clock and start exactly when it loads as
// it is, and fails with the same message: only those two keys change.
bool onlyClockAndStartToChange(std::string_view text, const Json& world) {
    if (!world.is_object() || text.find('\0') != std::string_view::npos) return false;
    auto clock = world.find("clock");
    if (clock != world.end() && *clock != "virtual" && *clock != "real") return false;
    auto start = world.find("start");
    if (start != world.end() && !start->is_number()) return false;
    return shallow(world);
}

}  // namespace

Json startingWorld(const LoadedWorld& world, std::uint64_t startMicros) {
    Json text = world.world;
    text["clock"] = "virtual";
    const std::uint64_t start = world.ownStart + startMicros;
    // A start of zero is written by leaving the key out. Otherwise, with an own start of 2 s and
    // startMicros of 1.5 s, "start" becomes 3.5.
    if (start == 0) {
        text.erase("start");
    } else {
        text["start"] = static_cast<double>(start) / 1e6;
    }
    return text;
}

std::unique_ptr<platform::sim::SimDesktop> desktopAt(const LoadedWorld& world,
                                                     std::uint64_t startMicros) {
    return platform::sim::SimDesktop::fromJsonText(startingWorld(world, startMicros).dump());
}

LoadedWorld worldFromText(std::string_view text) {
    std::optional<Json> world;
    try {
        world = Json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception&) {
    }
    LoadedWorld loaded;
    try {
        // Unparsable text and text refused by the check above both take the catch path below.
        if (!world || !onlyClockAndStartToChange(text, *world))
            throw platform::sim::WorldError("$: nested too deeply to explain");
        loaded.world = std::move(*world);
        Json checked = loaded.world;
        checked["clock"] = "virtual";
        // Loading once here makes any loader refusal surface now, in the same catch, instead of at
        // each later desktopAt.
        platform::sim::SimDesktop::fromJsonText(checked.dump());  // the loader's checks, once
    } catch (const platform::sim::WorldError&) {
        // If the text as given fails to load, that throw carries the loader's message; only if it
        // loads does the original error propagate.
        platform::sim::SimDesktop::fromJsonText(text);  // throws the message a run would give
        throw;
    }
    if (auto start = loaded.world.find("start"); start != loaded.world.end())
        loaded.ownStart = micros(*start);
    loaded.moments = collectMoments(loaded.world, loaded.ownStart);
    return loaded;
}

LoadedWorld worldFromFile(const std::string& path) {
    try {
        return worldFromText(platform::sim::readWorldFile(path));
    } catch (const platform::sim::WorldError& e) {
        throw platform::sim::WorldError(platform::sim::printablePath(path) + ": " + e.what());
    }
}

}  // namespace explain
