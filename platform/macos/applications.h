// The running applications and their activation, from AppKit. A small C++
// interface so that the rest of the backend stays plain C++
// (applications.mm on macOS).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace platform::macos {

// The running applications in the workspace's order, each with its bundle
// identifier (none when it has none) and process identifier.
std::vector<RunningApplication> listRunningApplications();

// Asks AppKit to bring the application forward with these activation
// options; its answer (false for a process that is not running).
bool requestActivation(std::int32_t pid, unsigned options);

// Whether AppKit reports the application active (false when not running).
bool reportsActive(std::int32_t pid);

// The short version string (CFBundleShortVersionString) of the running
// application's bundle; empty when it is not running or names none.
std::string applicationShortVersion(std::int32_t pid);

// The system's version as `sw_vers -productVersion` prints it ("14.5",
// "13.6.7"), from NSProcessInfo.
std::string operatingSystemVersion();

// Lets the main run loop turn for about this many seconds, so that AppKit
// refreshes what it reports; the rest of the time is slept when it returns
// early.
void turnRunLoop(double seconds);

}  // namespace platform::macos
