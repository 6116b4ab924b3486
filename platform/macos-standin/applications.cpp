// The backend's running applications and AppKit's side of activation,
// answered by the simulated desktop in place of AppKit: the list is the one a
// program that never runs its main run loop sees (an application that quit
// is still in it), a request is granted as the world's "activation" says, an
// application is active while it is in front, the run loop's turns pass on
// the simulation's clock, and the versions are the world's.
#include "platform/macos/applications.h"

#include <algorithm>

#include "platform/macos-standin/standin.h"
#include "platform/sim/sim_clock.h"

namespace platform::macos {

std::vector<RunningApplication> listRunningApplications() {
    return standin::desktop().launchedApplications();
}

bool requestActivation(std::int32_t pid, unsigned options) {
    // AppKit has no application to ask for a process that is not running,
    // or one that has quit.
    sim::SimDesktop& desktop = standin::desktop();
    const std::vector<RunningApplication> running = desktop.runningApplications();
    const bool known = std::any_of(running.begin(), running.end(),
                                   [&](const RunningApplication& a) { return a.processIdentifier == pid; });
    return known && desktop.requestActivation(pid, options);
}

bool reportsActive(std::int32_t pid) { return standin::desktop().isFrontmost(pid); }

std::string applicationShortVersion(std::int32_t pid) { return standin::desktop().applicationVersion(pid); }

std::string operatingSystemVersion() { return standin::desktop().systemVersion(); }

void turnRunLoop(double seconds) { standin::desktop().sleepMicroseconds(sim::toMicros(seconds)); }

}  // namespace platform::macos
