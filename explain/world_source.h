// A world to explain: read once, checked by the loader, and loaded again on
// the virtual clock from whatever moment of its timeline a run should begin.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/sim/sim_desktop.h"

namespace explain {

struct LoadedWorld {
    nlohmann::ordered_json world;  // as read
    std::uint64_t ownStart = 0;    // the world's own "start", in microseconds
    // Microseconds from the world's own start at which timed events (and
    // the effects they schedule with "after") fall due, ascending, each once.
    std::vector<std::uint64_t> moments;
};

// The world's text as it would be loaded `startMicros` later in its own
// timeline, on the virtual clock (worlds meant for people to watch run on
// the real clock; stepping through them must not wait).
nlohmann::ordered_json startingWorld(const LoadedWorld& world, std::uint64_t startMicros);

// A desktop of that starting world. Throws WorldError only for a world that
// did not load in the first place.
std::unique_ptr<platform::sim::SimDesktop> desktopAt(const LoadedWorld& world,
                                                     std::uint64_t startMicros);

// Throws WorldError with the loader's own message for a world that does not load.
LoadedWorld worldFromText(std::string_view text);

// The file is read once, as sync-helper reads it, so that a bad file gets
// the loader's own message, naming the file. Throws WorldError.
LoadedWorld worldFromFile(const std::string& path);

}  // namespace explain
