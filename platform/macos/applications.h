// The running applications, from AppKit's workspace. A small C++ interface
// so that the rest of the backend stays plain C++ (applications.mm on macOS).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace platform::macos {

// The running applications in the workspace's order, each with its bundle
// identifier (none when it has none) and process identifier.
std::vector<RunningApplication> listRunningApplications();

// Asks the application to come forward with these activation options, then
// confirms it: true once it reports itself active (within about 1 s).
bool activateApplication(std::int32_t pid, unsigned options);

}  // namespace platform::macos
