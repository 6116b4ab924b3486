// Stand-in for the system's AppKit, for builds without macOS: our own
// declarations, from Apple's public documentation, of the running
// applications API that the backend uses. Only used to check the backend's
// Objective-C++ here; the stand-in answers the backend's C++ interface to it
// directly from the simulated desktop.
#pragma once

#include <Foundation/Foundation.h>
#include <sys/types.h>

#ifdef __OBJC__

typedef NSUInteger NSApplicationActivationOptions;
enum : NSUInteger {
    NSApplicationActivateAllWindows = 1 << 0,
    NSApplicationActivateIgnoringOtherApps
        __attribute__((deprecated("ignoringOtherApps is deprecated in macOS 14 and has no effect"))) =
            1 << 1,
};

@interface NSRunningApplication : NSObject
@property(readonly, copy) NSString* bundleIdentifier;
@property(readonly) pid_t processIdentifier;
@property(readonly, getter=isActive) BOOL active;
@property(readonly, copy) NSURL* bundleURL;
+ (instancetype)runningApplicationWithProcessIdentifier:(pid_t)pid;
- (BOOL)activateWithOptions:(NSApplicationActivationOptions)options;
@end

@interface NSWorkspace : NSObject
@property(class, readonly, strong) NSWorkspace* sharedWorkspace;
@property(readonly, copy) NSArray<NSRunningApplication*>* runningApplications;
@end

#endif
