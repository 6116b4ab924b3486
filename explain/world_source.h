// A world to explain: loaded through the simulated desktop on the virtual
// clock, with the moments at which its timed events fall due.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sim/sim_desktop.h"

namespace explain {

struct Touched {
    std::vector<std::string> ids;
    bool everything = false;
};

struct LoadedWorld {
    std::unique_ptr<platform::sim::SimDesktop> desktop;
    // Microseconds since the start at which timed events (and the effects
    // they schedule with "after") fall due, ascending, each once.
    std::vector<std::uint64_t> moments;
    // The elements each moment's effects name (opened, closed, set, unset,
    // renewed), by id; an application that quits counts as everything.
    std::map<std::uint64_t, Touched> touched;
};

// Worlds meant for people to watch run on the real clock; stepping through
// them must not wait, so the clock is made virtual. Throws WorldError.
LoadedWorld worldFromText(std::string_view text);

// The file is read once, as sync-helper reads it, so that a bad file gets
// the loader's own message. Throws WorldError.
LoadedWorld worldFromFile(const std::string& path);

}  // namespace explain
