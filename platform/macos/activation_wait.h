// Confirming an activation: AppKit only accepts the request, and an
// application in the background often drops the keys posted to it, so the
// backend waits until the application says it is active.
#pragma once

#include <functional>

namespace platform::macos {

struct ActivationWatch {
    std::function<bool()> isActive;
    // Lets the run loop turn for about this many seconds (AppKit updates
    // `isActive` only when it turns).
    std::function<void(double seconds)> turnRunLoop;
    std::function<double()> now;  // monotonic seconds
};

inline constexpr double kActivationLimit = 1.0;
inline constexpr double kActivationSlice = 0.05;

// True as soon as the application reports itself active; false when it has
// not within `kActivationLimit` seconds. Looks once more after the limit.
bool confirmActivation(const ActivationWatch& watch);

}  // namespace platform::macos
