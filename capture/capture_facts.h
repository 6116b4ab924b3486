// What a capture says about where and when it was made: the system's
// version, the captured application's version, whether keys could have been
// posted on that machine, and the date. Written into the world file (its
// "about", and the "system" and application "version" that a replay of the
// world uses) and shown in the summary, so that a capture from the field can
// be read without asking who made it. Never a user name or a path.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/platform.h"

namespace capture {

// The version of what "about" holds; raised when its meaning changes.
inline constexpr int kAboutFormat = 1;

struct CaptureFacts {
    std::string systemVersion;       // "14.5"; empty when unknown
    std::string applicationVersion;  // "25.1"; empty when unknown
    bool postEvents = true;          // whether keys posted there reach an application
    std::string capturedAt;          // UTC, "2025-03-01T09:30:00Z"; empty when unknown
};

// Asks the platform; asks nothing of the application itself.
CaptureFacts readCaptureFacts(platform::Platform& os, std::int32_t pid);

// UTC date and time of seconds since 1970, to the second; empty for a time
// before 1970 or after 9999.
std::string utcDateTime(double secondsSince1970);

// The world's "about": the facts, the application's identity and the tool.
nlohmann::ordered_json aboutJson(const CaptureFacts& facts, const std::string& bundle, std::int32_t pid);

// The world's "system", as the simulated desktop reads it.
nlohmann::ordered_json systemJson(const CaptureFacts& facts);

// The facts for the summary line, control characters escaped:
// "macOS 14.5, com.adobe.PremierePro.25 25.1, keys can be posted".
std::string factsSummary(const CaptureFacts& facts, const std::string& bundle);

}  // namespace capture
