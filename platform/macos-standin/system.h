// The state of the stand-in's one system (private to the stand-in).
#pragma once

#include <cstdint>

#include "platform/macos-standin/standin.h"

namespace standin {

// The system's default messaging time-out, in seconds.
inline constexpr float kDefaultTimeoutSeconds = 6.0f;

struct System {
    platform::sim::SimDesktop& desktop;
    float processWideTimeoutSeconds = kDefaultTimeoutSeconds;
    std::uint64_t requests = 0;
};

// The installed system; aborts with a message when none is.
System& system();

}  // namespace standin
