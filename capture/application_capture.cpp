#include "capture/application_capture.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "capture/attribute_reader.h"

namespace capture {

namespace {

// Platform calls do not throw; should one, it counts as the failed answer.
template <typename R, typename F>
R guarded(R fallback, F&& call) {
    try {
        return call();
    } catch (...) {
        return fallback;
    }
}

std::optional<platform::RunningApplication> firstWithPrefix(platform::Platform& os,
                                                            const std::string& prefix) {
    const std::vector<platform::RunningApplication> running =
        guarded(std::vector<platform::RunningApplication>{}, [&] { return os.runningApplications(); });
    // AppKit's list can still hold an application that quit (it is brought
    // up to date only by a main run loop): the kernel says which still runs.
    auto found = std::find_if(running.begin(), running.end(), [&](const auto& application) {
        return application.bundleIdentifier && application.bundleIdentifier->rfind(prefix, 0) == 0 &&
               guarded(true, [&] { return os.isProcessAlive(application.processIdentifier); });
    });
    if (found == running.end()) return std::nullopt;
    return *found;
}

}  // namespace

CaptureResult captureApplication(platform::Platform& os, const CaptureRequest& request) {
    CaptureResult result;
    const double started = guarded(0.0, [&] { return os.now(); });
    // The prompt offers the user to grant the permission; this run still ends.
    if (!guarded(false, [&] { return os.isProcessTrusted(true); })) {
        result.status = CaptureStatus::NotTrusted;
        return result;
    }
    const std::optional<platform::RunningApplication> target = firstWithPrefix(os, request.bundlePrefix);
    if (!target) {
        result.status = CaptureStatus::NoApplication;
        return result;
    }

    // Read before the walk: the date is when the capture began.
    result.application.facts = readCaptureFacts(os, target->processIdentifier);
    const platform::Element application =
        guarded(platform::Element{}, [&] { return os.applicationElement(target->processIdentifier); });
    guarded(0, [&] { return os.setMessagingTimeout(application, kMessagingTimeout); });
    AttributeReader reader(os);
    TreeWalk walk(os, reader, request.limits);
    walk.walkApplication(application);

    result.application.bundle = target->bundleIdentifier.value_or("");
    result.application.pid = target->processIdentifier;
    result.application.elements = walk.takeElements();
    result.summary.elements = result.application.elements.size();
    result.summary.requests = reader.requests();
    result.summary.unasked = reader.unasked();
    result.summary.leftOut = reader.leftOut();
    result.summary.comparisons = walk.comparisons();
    result.summary.seconds = guarded(0.0, [&] { return os.now(); }) - started;
    return result;
}

}  // namespace capture
