// The backend's pause and monotonic clock, apart from the rest so that the
// stand-in can put the simulated clock in their place.
#pragma once

#include <cstdint>

namespace platform::macos {

// Pauses the calling thread (usleep).
void pauseMicroseconds(std::uint64_t microseconds);

// Seconds on a clock that a change of the wall clock does not move.
double monotonicSeconds();

}  // namespace platform::macos
