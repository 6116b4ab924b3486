// Bringing an application to the front. AppKit's activation request is the
// polite way, but from macOS 14 activation is cooperative: the system refuses
// it to a process that is not the active application (a helper started by an
// app in the background, or from a terminal), and keys posted to an
// application behind others are dropped. Setting the application element's
// "AXFrontmost" to true brings it forward where the request is refused. The
// decision is plain C++ so that the stand-in build runs it too.
#pragma once

#include <functional>

namespace platform::macos {

// What bringing an application forward asks of the system.
struct FrontRequests {
    // AppKit's activation request; true when the system granted it.
    std::function<bool()> requestActivation;
    // AppKit's view of whether the application is active: cached, and
    // refreshed only as the run loop turns. Costs the application nothing.
    std::function<bool()> reportsActive;
    // Sets the application element's "AXFrontmost" to true; a result code.
    std::function<int()> setFrontmost;
    // A live read of the application element's "AXFrontmost"; false when
    // the read fails.
    std::function<bool()> readFrontmost;
    // Lets the run loop turn for about this many seconds.
    std::function<void(double seconds)> turnRunLoop;
    std::function<double()> now;  // monotonic seconds
};

// All that bringing the application forward may take, fallback included.
inline constexpr double kActivationLimit = 1.0;
// How long a granted request has to show before the fallback is tried.
inline constexpr double kGrantedWait = 0.5;
inline constexpr double kActivationSlice = 0.05;

// True once the application is in front. A granted request is confirmed by
// AppKit alone, without a request to the application; a refused one, or one
// that does not show within kGrantedWait, is followed by setting
// "AXFrontmost" and confirmed by reading it, within kActivationLimit.
bool bringToFront(const FrontRequests& system);

}  // namespace platform::macos
