// The backend's pause, monotonic clock and calendar, apart from the rest so that the
// stand-in can put the simulated clock in their place.
#pragma once

#include <cstdint>

namespace platform::macos {

// Pauses the calling thread (usleep).
void pauseMicroseconds(std::uint64_t microseconds);

// Seconds on a clock that a change of the wall clock does not move.
double monotonicSeconds();

// Seconds since 1970-01-01 00:00 UTC on the wall clock; 0 when unknown.
double calendarSeconds();

}  // namespace platform::macos
