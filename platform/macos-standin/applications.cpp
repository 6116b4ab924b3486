// The backend's running applications, answered by the simulated desktop in
// place of AppKit. Activation is confirmed the way applications.mm does it,
// with the simulation's clock: an application the desktop accepted is active.
#include "platform/macos/applications.h"

#include <algorithm>

#include "platform/macos-standin/standin.h"
#include "platform/macos/activation_wait.h"
#include "platform/sim/sim_clock.h"

namespace platform::macos {

std::vector<RunningApplication> listRunningApplications() {
    return standin::desktop().runningApplications();
}

bool activateApplication(std::int32_t pid, unsigned options) {
    sim::SimDesktop& desktop = standin::desktop();
    std::vector<RunningApplication> running = desktop.runningApplications();
    auto application = std::find_if(running.begin(), running.end(),
                                    [&](const RunningApplication& a) { return a.processIdentifier == pid; });
    if (application == running.end()) return false;
    const bool accepted = desktop.activate(*application, options);
    return confirmActivation(ActivationWatch{
        [&] { return accepted; },
        [&](double seconds) { desktop.sleepMicroseconds(sim::toMicros(seconds)); },
        [&] { return desktop.now(); }});
}

}  // namespace platform::macos
