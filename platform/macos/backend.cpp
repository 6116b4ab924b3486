// openPlatform on macOS: the system itself.
#include "platform/backend.h"

#include "platform/macos/mac_platform.h"

namespace platform {

std::unique_ptr<Platform> openPlatform(std::string&) {
    return std::make_unique<macos::MacPlatform>();
}

}  // namespace platform
