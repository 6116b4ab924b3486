// Creates the platform backend this build was made for.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"

namespace platform {

// The backend for this process. On a build without macOS it is the
// simulated desktop, set up from its own environment variables. Returns null
// and fills `error` with one line when the backend cannot be set up.
std::unique_ptr<Platform> openPlatform(std::string& error);

}  // namespace platform
