// Where in a world's timeline sync-helper's run is placed. In a recording
// made by hand, a person, not sync-helper, opened the Synchronize dialog, at
// a moment of their own: a run started with the recording would press
// Synchronize long before and give up. So the run is started at the moment
// that puts its own Synchronize press just before the recorded dialog
// appears, and what happened before is the state it starts from. A world
// that answers the run itself (its dialog appears while sync-helper is
// still trying to open it) starts as it is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "world_source.h"

namespace explain {

struct StartMoment {
    std::uint64_t micros = 0;  // from the world's own start
    bool anchored = false;     // placed by the recorded dialog
    std::string reason;        // why, in a few words, for the report
    // When anchored, both in the world's own time: when the dialog appears
    // and when sync-helper's Synchronize press falls.
    std::uint64_t dialogAt = 0;
    std::uint64_t pressAt = 0;
};

// Runs sync-helper's workflow with `args` from trial starts (each only as
// far as its attempts to open the dialog) to choose the start.
StartMoment chooseStart(const LoadedWorld& world, const std::vector<std::string>& args);

// How long before the recorded dialog appears sync-helper's press is placed.
inline constexpr std::uint64_t kPressLead = 50'000;

}  // namespace explain
