// The stand-in of macOS's system interfaces, for builds without macOS.
//
// The functions declared in include/ (CoreFoundation, Accessibility, Quartz
// events) and the backend's applications and clock answer from a simulated
// desktop, which a SystemScope installs as "the system". Like the real
// system it is one per process; tests install a fresh one each.
#pragma once

#include <cstdint>

#include "platform/sim/sim_desktop.h"

namespace standin {

// Installs `desktop` as the system for the lifetime of the scope. Only one
// scope may be open at a time.
class SystemScope {
public:
    explicit SystemScope(platform::sim::SimDesktop& desktop);
    ~SystemScope();
    SystemScope(const SystemScope&) = delete;
    SystemScope& operator=(const SystemScope&) = delete;
};

// The installed desktop; aborts with a message when none is.
platform::sim::SimDesktop& desktop();

struct ObjectCounts {
    std::uint64_t alive = 0;         // created and not yet released to zero
    std::uint64_t overReleased = 0;  // releases of objects already freed
};
ObjectCounts objectCounts();

// When an object is still alive or was released too often, writes one line
// with the counts on standard error, "PROGRAM: ...", and ends the process
// with status 3 at once. Meant to run when everything should be released.
void exitIfObjectsRemain(const char* program);

// Accessibility requests that reached an application (attribute reads and
// actions), since the scope was installed.
std::uint64_t accessibilityRequests();

// The process-wide messaging time-out in seconds (6 unless changed through
// the system-wide element).
float processWideTimeout();

}  // namespace standin
