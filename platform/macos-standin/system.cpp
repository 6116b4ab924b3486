// The stand-in's one system: the installed simulated desktop and the state
// that the real system keeps per process (the process-wide messaging
// time-out, and here a count of accessibility requests).
#include "platform/macos-standin/system.h"

#include <memory>

#include "platform/macos-standin/objects.h"

namespace standin {
namespace {

std::unique_ptr<System>& installed() {
    static std::unique_ptr<System> current;
    return current;
}

}  // namespace

System& system() {
    if (!installed()) misuse("a system function was called with no simulated desktop installed");
    return *installed();
}

SystemScope::SystemScope(platform::sim::SimDesktop& desktop) {
    if (installed()) misuse("a second simulated desktop was installed while one was");
    installed() = std::make_unique<System>(System{desktop});
}

SystemScope::~SystemScope() {
    installed().reset();
    buryReleased();
}

platform::sim::SimDesktop& desktop() { return system().desktop; }

std::uint64_t accessibilityRequests() { return system().requests; }

float processWideTimeout() { return system().processWideTimeoutSeconds; }

}  // namespace standin
