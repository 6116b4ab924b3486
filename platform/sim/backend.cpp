// openPlatform for builds without macOS: the simulated desktop, set up from
// its own environment variables.
#include "platform/backend.h"

#include "platform/sim/sim_desktop.h"

namespace platform {

std::unique_ptr<Platform> openPlatform(std::string& error) {
    try {
        return sim::SimDesktop::fromEnvironment();
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
}

}  // namespace platform
