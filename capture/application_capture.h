// Captures one running application: checks the permission, finds the
// application by its bundle identifier and walks its tree. Only reads: no
// action, no key, no activation, so it is safe against a live Premiere.
#pragma once

#include <cstdint>
#include <string>

#include "capture/captured_application.h"
#include "capture/tree_walk.h"
#include "platform/platform.h"

namespace capture {

struct CaptureRequest {
    std::string bundlePrefix = "com.adobe.PremierePro";
    WalkLimits limits;
};

// Requests to the application give up after this many seconds, as in
// sync-helper: a hung application cannot stall the capture for minutes.
inline constexpr double kMessagingTimeout = 3.0;

struct CaptureSummary {
    std::uint64_t elements = 0;
    std::uint64_t requests = 0;     // attribute reads asked of the platform
    std::uint64_t unasked = 0;      // reads left out after the application stopped answering
    std::uint64_t leftOut = 0;      // reads not asked after a stop was requested, and not written
    std::uint64_t comparisons = 0;  // equality questions
    double seconds = 0;             // on the platform's clock
};

enum class CaptureStatus { Captured, NotTrusted, NoApplication };

struct CaptureResult {
    CaptureStatus status = CaptureStatus::Captured;
    CapturedApplication application;  // when captured
    CaptureSummary summary;
};

CaptureResult captureApplication(platform::Platform& os, const CaptureRequest& request);

}  // namespace capture
