// openPlatform for builds without macOS: the simulated desktop, set up from
// its own environment variables. Nothing else in the program reads them.
#include "platform/backend.h"

#include <cstdlib>

#include "platform/sim/sim_desktop.h"

namespace platform {

namespace {

// A variable that is unset or empty counts as not given.
const char* setting(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

}  // namespace

std::unique_ptr<Platform> openPlatform(std::string& error) {
    try {
        const char* worldPath = setting("SIM_WORLD");
        std::unique_ptr<sim::SimDesktop> desktop =
            worldPath != nullptr ? sim::SimDesktop::fromFile(worldPath) : sim::SimDesktop::empty();
        if (const char* tracePath = setting("SIM_TRACE")) desktop->traceToFile(tracePath);
        return desktop;
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
}

}  // namespace platform
