// The running applications through AppKit (Objective-C++, ARC).
#include "platform/macos/applications.h"

#import <AppKit/AppKit.h>

#include <optional>
#include <string>

#include "platform/macos/activation_wait.h"
#include "platform/macos/system_time.h"

namespace platform::macos {
namespace {

std::optional<std::string> textOf(NSString* string) {
    if (string == nil) return std::nullopt;
    const char* utf8 = string.UTF8String;
    return utf8 != nullptr ? std::optional<std::string>(utf8) : std::nullopt;
}

// The "ignoring other apps" option is deprecated from macOS 14, where
// activation is cooperative and the option has no effect; on earlier systems,
// and in practice on later ones, it still brings Premiere forward from a
// command-line process. Only this one use is exempt from the warning.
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

bool activateApplication(std::int32_t pid, unsigned options) {
    @autoreleasepool {
        NSRunningApplication* application =
            [NSRunningApplication runningApplicationWithProcessIdentifier:static_cast<pid_t>(pid)];
        if (application == nil) return false;
        [application activateWithOptions:static_cast<NSApplicationActivationOptions>(options)];
        return confirmActivation(ActivationWatch{
            [&] { return static_cast<bool>(application.active); },
            [](double seconds) {
                // A process without run-loop sources returns at once: sleep
                // out the rest of the slice rather than spin.
                const double started = monotonicSeconds();
                [[NSRunLoop currentRunLoop] runMode:NSDefaultRunLoopMode
                                         beforeDate:[NSDate dateWithTimeIntervalSinceNow:seconds]];
                const double left = seconds - (monotonicSeconds() - started);
                if (left > 0) pauseMicroseconds(static_cast<std::uint64_t>(left * 1e6));
            },
            monotonicSeconds});
    }
}

}  // namespace platform::macos
