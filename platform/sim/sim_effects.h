// Effects change the world: windows open and close, attributes change,
// elements start new lives, applications quit, and timed effects wait for
// their moment.
#pragma once

#include <cstdint>

#include "platform/sim/sim_world.h"

namespace platform::sim {

// Applies a list of effects in order, now.
void applyEffects(World& world, EffectListId effects);

// Applies the timed effects that are due by the clock's present time.
void catchUp(World& world);

// Lets `micros` pass on the world's clock, applying timed effects at their
// moments along the way.
void passTime(World& world, std::uint64_t micros);

}  // namespace platform::sim
