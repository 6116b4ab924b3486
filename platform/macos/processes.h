// Whether a process exists, from the kernel, apart from the rest of the
// backend so that the stand-in can answer it from the simulated desktop,
// whose processes the kernel does not know.
#pragma once

#include <cstdint>

namespace platform::macos {

// True while a process with this pid exists, whoever owns it; false for a
// pid of 0 or less, which names a group of processes rather than one.
bool processExists(std::int32_t pid);

}  // namespace platform::macos
