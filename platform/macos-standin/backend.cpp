// openPlatform for the *-macos-sim programs: the macOS backend, with the
// system's interfaces answered by the stand-in over the simulated desktop
// that SIM_WORLD and SIM_TRACE describe. At exit it checks that every
// object the backend got from the system was released exactly once.
#include "platform/backend.h"

#include <cerrno>  // program_invocation_short_name
#include <cstdlib>

#include "platform/macos-standin/standin.h"
#include "platform/macos/mac_platform.h"

namespace platform {
namespace {

// The desktop outlives the scope that installs it.
struct Session {
    explicit Session(std::unique_ptr<sim::SimDesktop> d) : desktop(std::move(d)), scope(*desktop) {}
    std::unique_ptr<sim::SimDesktop> desktop;
    standin::SystemScope scope;
};

class StandinMacPlatform final : public macos::MacPlatform {
public:
    explicit StandinMacPlatform(std::unique_ptr<sim::SimDesktop> desktop) : session_(std::move(desktop)) {}

private:
    Session session_;
};

// Runs after main has returned and everything it held is gone.
void checkObjectsAtExit() { standin::exitIfObjectsRemain(program_invocation_short_name); }

}  // namespace

std::unique_ptr<Platform> openPlatform(std::string& error) {
    try {
        std::unique_ptr<sim::SimDesktop> desktop = sim::SimDesktop::fromEnvironment();
        std::atexit(checkObjectsAtExit);
        return std::make_unique<StandinMacPlatform>(std::move(desktop));
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
}

}  // namespace platform
