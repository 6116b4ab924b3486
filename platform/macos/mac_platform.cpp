#include "platform/macos/mac_platform.h"

#include <ApplicationServices/ApplicationServices.h>

#include "platform/guarded.h"
#include "platform/macos/activation_wait.h"
#include "platform/macos/applications.h"
#include "platform/macos/cf_ref.h"
#include "platform/macos/cf_value.h"
#include "platform/macos/mac_handles.h"
#include "platform/macos/processes.h"
#include "platform/macos/run_lock.h"
#include "platform/macos/system_time.h"

namespace platform::macos {
namespace {

CFRef<CFDictionaryRef> trustOptions(bool prompt) {
    const void* keys[] = {kAXTrustedCheckOptionPrompt};
    const void* values[] = {prompt ? kCFBooleanTrue : kCFBooleanFalse};
    return CFRef<CFDictionaryRef>::adopt(CFDictionaryCreate(nullptr, keys, values, 1,
                                                            &kCFTypeDictionaryKeyCallBacks,
                                                            &kCFTypeDictionaryValueCallBacks));
}

int setFrontmost(AXUIElementRef application) {
    if (application == nullptr) return kAXErrorIllegalArgument;
    return AXUIElementSetAttributeValue(application, kAXFrontmostAttribute, kCFBooleanTrue);
}

bool readFrontmost(AXUIElementRef application) {
    if (application == nullptr) return false;
    CFTypeRef copied = nullptr;
    const AXError code = AXUIElementCopyAttributeValue(application, kAXFrontmostAttribute, &copied);
    const AttributeResult result = convertCopiedValue(code, CFRef<CFTypeRef>::adopt(copied));
    const bool* frontmost = result.value ? std::get_if<bool>(&*result.value) : nullptr;
    return frontmost != nullptr && *frontmost;
}

}  // namespace

RunLock MacPlatform::takeRunLock() {
    return guarded(RunLock::Unavailable, [&] { return lockRuns(runLock_); });
}

bool MacPlatform::isProcessTrusted(bool prompt) {
    return guarded(false, [&] {
        CFRef<CFDictionaryRef> options = trustOptions(prompt);
        return AXIsProcessTrustedWithOptions(options.get()) != 0;
    });
}

std::vector<RunningApplication> MacPlatform::runningApplications() {
    return guarded(std::vector<RunningApplication>{}, [] { return listRunningApplications(); });
}

bool MacPlatform::isProcessAlive(std::int32_t pid) {
    return guarded(false, [&] { return processExists(pid); });
}

bool MacPlatform::activate(const RunningApplication& application, unsigned options) {
    return guarded(false, [&] {
        const std::int32_t pid = application.processIdentifier;
        // Made only when AppKit's request is not enough, so that a granted
        // request asks nothing of the application.
        CFRef<AXUIElementRef> element;
        auto applicationElement = [&] {
            if (!element) element = CFRef<AXUIElementRef>::adopt(AXUIElementCreateApplication(static_cast<pid_t>(pid)));
            return element.get();
        };
        return bringToFront(FrontRequests{
            [&] { return requestActivation(pid, options); },
            [&] { return reportsActive(pid); },
            [&] { return setFrontmost(applicationElement()); },
            [&] { return readFrontmost(applicationElement()); },
            turnRunLoop,
            monotonicSeconds});
    });
}

Element MacPlatform::applicationElement(std::int32_t pid) {
    return guarded(Element{}, [&]() -> Element {
        auto ref = CFRef<AXUIElementRef>::adopt(AXUIElementCreateApplication(static_cast<pid_t>(pid)));
        return std::make_shared<const MacElement>(std::move(ref));
    });
}

int MacPlatform::setMessagingTimeout(const Element& element, double seconds) {
    return guarded(static_cast<int>(kAXErrorFailure), [&]() -> int {
        AXUIElementRef ref = axElement(element);
        if (ref == nullptr) return kAXErrorIllegalArgument;
        const AXError code = AXUIElementSetMessagingTimeout(ref, static_cast<float>(seconds));
        if (code != kAXErrorSuccess) return code;
        auto systemWide = CFRef<AXUIElementRef>::adopt(AXUIElementCreateSystemWide());
        if (systemWide) AXUIElementSetMessagingTimeout(systemWide.get(), static_cast<float>(seconds));
        return code;
    });
}

AttributeResult MacPlatform::copyAttributeValue(const Element& element, std::string_view attribute) {
    return guarded(AttributeResult{}, [&]() -> AttributeResult {
        AXUIElementRef ref = axElement(element);
        if (ref == nullptr) return {kAXErrorInvalidUIElement, std::nullopt};
        CFRef<CFStringRef> name = names_.get(attribute);
        if (!name) return {kAXErrorIllegalArgument, std::nullopt};
        CFTypeRef copied = nullptr;
        const AXError code = AXUIElementCopyAttributeValue(ref, name.get(), &copied);
        return convertCopiedValue(code, CFRef<CFTypeRef>::adopt(copied));
    });
}

int MacPlatform::performAction(const Element& element, std::string_view action) {
    return guarded(static_cast<int>(kAXErrorFailure), [&]() -> int {
        AXUIElementRef ref = axElement(element);
        if (ref == nullptr) return kAXErrorInvalidUIElement;
        CFRef<CFStringRef> name = names_.get(action);
        if (!name) return kAXErrorIllegalArgument;
        return AXUIElementPerformAction(ref, name.get());
    });
}

bool MacPlatform::equal(const Element& a, const Element& b) {
    if (!a || !b) return !a && !b;
    AXUIElementRef x = axElement(a);
    AXUIElementRef y = axElement(b);
    // CFEqual must never see a null reference.
    if (x == nullptr || y == nullptr) return a.get() == b.get();
    return CFEqual(x, y) != 0;
}

std::unique_ptr<KeyEvent> MacPlatform::createKeyboardEvent(std::uint16_t keyCode, bool keyDown) {
    return guarded(std::unique_ptr<KeyEvent>{}, [&]() -> std::unique_ptr<KeyEvent> {
        auto event = CFRef<CGEventRef>::adopt(
            CGEventCreateKeyboardEvent(nullptr, static_cast<CGKeyCode>(keyCode), keyDown));
        if (!event) return nullptr;
        return std::make_unique<MacKeyEvent>(std::move(event));
    });
}

void MacPlatform::setFlags(KeyEvent& event, std::uint64_t flags) {
    if (auto* key = dynamic_cast<MacKeyEvent*>(&event)) CGEventSetFlags(key->get(), flags);
}

void MacPlatform::postToPid(std::int32_t pid, const KeyEvent& event) {
    if (const auto* key = dynamic_cast<const MacKeyEvent*>(&event))
        CGEventPostToPid(static_cast<pid_t>(pid), key->get());
}

void MacPlatform::sleepMicroseconds(std::uint64_t microseconds) { pauseMicroseconds(microseconds); }

double MacPlatform::now() { return monotonicSeconds(); }

std::string MacPlatform::systemVersion() {
    return guarded(std::string{}, [] { return operatingSystemVersion(); });
}

std::string MacPlatform::applicationVersion(std::int32_t pid) {
    return guarded(std::string{}, [&] { return applicationShortVersion(pid); });
}

bool MacPlatform::mayPostEvents() {
    return guarded(false, [] { return CGPreflightPostEventAccess(); });
}

double MacPlatform::calendarSeconds() {
    return guarded(0.0, [] { return macos::calendarSeconds(); });
}

}  // namespace platform::macos
