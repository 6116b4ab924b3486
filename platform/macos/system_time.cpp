#include "platform/macos/system_time.h"

#include <time.h>
#include <unistd.h>

namespace platform::macos {

void pauseMicroseconds(std::uint64_t microseconds) {
    // usleep may refuse a whole second or more: pause in parts below it.
    constexpr std::uint64_t kLongestPart = 999'999;
    while (microseconds > 0) {
        const std::uint64_t part = microseconds < kLongestPart ? microseconds : kLongestPart;
        usleep(static_cast<useconds_t>(part));
        microseconds -= part;
    }
}

double monotonicSeconds() {
    // Does not jump with the wall clock, and goes on while the Mac sleeps,
    // as the time a person waits does.
    timespec now{};
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) return 0;
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double calendarSeconds() {
    timespec now{};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0) return 0;
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace platform::macos
