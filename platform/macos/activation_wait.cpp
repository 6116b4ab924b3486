#include "platform/macos/activation_wait.h"

#include <algorithm>
#include <cmath>

namespace platform::macos {

bool confirmActivation(const ActivationWatch& watch) {
    // Whole microseconds, so that twenty slices of 50 ms make the second
    // exactly and no sliver of a slice is left over from rounding.
    auto micros = [](double seconds) { return std::llround(seconds * 1e6); };
    const long long limit = micros(kActivationLimit), slice = micros(kActivationSlice);
    const long long deadline = micros(watch.now()) + limit;
    for (long long left = limit; left > 0; left = deadline - micros(watch.now())) {
        if (watch.isActive()) return true;
        watch.turnRunLoop(static_cast<double>(std::min(slice, left)) / 1e6);
    }
    return watch.isActive();
}

}  // namespace platform::macos
