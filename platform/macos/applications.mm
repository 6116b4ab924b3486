// The running applications and their activation through AppKit
// (Objective-C++, ARC).

// Ownership here is left to ARC: built without it, every object would leak.
#if !__has_feature(objc_arc)
#error "this file must be compiled with -fobjc-arc"
#endif

#include "platform/macos/applications.h"

#import <AppKit/AppKit.h>

#include <optional>
#include <string>

#include "platform/macos/system_time.h"

namespace platform::macos {
namespace {

std::optional<std::string> textOf(NSString* string) {
    if (string == nil) return std::nullopt;
    const char* utf8 = string.UTF8String;
    return utf8 != nullptr ? std::optional<std::string>(utf8) : std::nullopt;
}

// The "ignoring other apps" option is deprecated from macOS 14, where
// activation is cooperative and the option has no effect; it still matters on
// macOS 12 and 13. Only this one use is exempt from the warning.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wdeprecated-declarations"
static_assert(NSApplicationActivateIgnoringOtherApps == kActivateIgnoringOtherApps,
              "the platform's activation options are AppKit's");
#pragma clang diagnostic pop

}  // namespace

std::vector<RunningApplication> listRunningApplications() {
    std::vector<RunningApplication> running;
    @autoreleasepool {
        for (NSRunningApplication* application in NSWorkspace.sharedWorkspace.runningApplications) {
            running.push_back({textOf(application.bundleIdentifier),
                               static_cast<std::int32_t>(application.processIdentifier)});
        }
    }
    return running;
}

bool requestActivation(std::int32_t pid, unsigned options) {
    @autoreleasepool {
        NSRunningApplication* application =
            [NSRunningApplication runningApplicationWithProcessIdentifier:static_cast<pid_t>(pid)];
        if (application == nil) return false;
        return [application activateWithOptions:static_cast<NSApplicationActivationOptions>(options)];
    }
}

bool reportsActive(std::int32_t pid) {
    @autoreleasepool {
        NSRunningApplication* application =
            [NSRunningApplication runningApplicationWithProcessIdentifier:static_cast<pid_t>(pid)];
        return application != nil && application.active;
    }
}

std::string applicationShortVersion(std::int32_t pid) {
    @autoreleasepool {
        NSRunningApplication* application =
            [NSRunningApplication runningApplicationWithProcessIdentifier:static_cast<pid_t>(pid)];
        NSURL* url = application.bundleURL;
        if (url == nil) return "";
        // The bundle's own Info.plist, not a localized copy of it.
        id version = [[NSBundle bundleWithURL:url].infoDictionary objectForKey:@"CFBundleShortVersionString"];
        if (![version isKindOfClass:[NSString class]]) return "";
        return textOf(static_cast<NSString*>(version)).value_or("");
    }
}

std::string operatingSystemVersion() {
    const NSOperatingSystemVersion version = NSProcessInfo.processInfo.operatingSystemVersion;
    // As sw_vers prints it: the patch level only when there is one.
    std::string text = std::to_string(version.majorVersion) + "." + std::to_string(version.minorVersion);
    if (version.patchVersion != 0) text += "." + std::to_string(version.patchVersion);
    return text;
}

void turnRunLoop(double seconds) {
    @autoreleasepool {
        // A process without run-loop sources returns at once: sleep out the
        // rest of the slice rather than spin.
        const double started = monotonicSeconds();
        [[NSRunLoop currentRunLoop] runMode:NSDefaultRunLoopMode
                                 beforeDate:[NSDate dateWithTimeIntervalSinceNow:seconds]];
        const double left = seconds - (monotonicSeconds() - started);
        if (left > 0) pauseMicroseconds(static_cast<std::uint64_t>(left * 1e6));
    }
}

}  // namespace platform::macos
