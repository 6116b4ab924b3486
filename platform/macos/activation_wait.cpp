#include "platform/macos/activation_wait.h"

#include <algorithm>
#include <cmath>

namespace platform::macos {
namespace {

// Whole microseconds, so that twenty slices of 50 ms make the second
// exactly and no sliver of a slice is left over from rounding.
long long micros(double seconds) { return std::llround(seconds * 1e6); }

// Looks at once, then after each slice until `deadline`, and once more
// after it.
bool waitUntil(const FrontRequests& system, const std::function<bool()>& inFront, long long deadline) {
    const long long slice = micros(kActivationSlice);
    for (long long left = deadline - micros(system.now()); left > 0; left = deadline - micros(system.now())) {
        if (inFront()) return true;
        system.turnRunLoop(static_cast<double>(std::min(slice, left)) / 1e6);
    }
    return inFront();
}

}  // namespace

bool bringToFront(const FrontRequests& system) {
    const long long started = micros(system.now());
    const bool granted = system.requestActivation();
    if (granted && waitUntil(system, system.reportsActive, started + micros(kGrantedWait))) return true;
    const bool set = system.setFrontmost() == 0;
    // Nothing is on its way to the front: one look is all it takes.
    if (!granted && !set) return system.readFrontmost();
    return waitUntil(system, system.readFrontmost, started + micros(kActivationLimit));
}

}  // namespace platform::macos
