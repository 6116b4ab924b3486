// Stand-in for the system's ApplicationServices umbrella, for builds without
// macOS: CoreFoundation, the Accessibility functions and Quartz keyboard
// events, declared by us from Apple's public documentation, and only what the
// macOS backend uses. The implementation answers from the simulated desktop.
#pragma once

#include <stdbool.h>
#include <stdint.h>
#include <sys/types.h>

#include <CoreFoundation/CoreFoundation.h>

#ifdef __cplusplus
extern "C" {
#endif

// Accessibility.
typedef const struct __AXUIElement* AXUIElementRef;
typedef int32_t AXError;
enum {
    kAXErrorSuccess = 0,
    kAXErrorFailure = -25200,
    kAXErrorIllegalArgument = -25201,
    kAXErrorInvalidUIElement = -25202,
    kAXErrorInvalidUIElementObserver = -25203,
    kAXErrorCannotComplete = -25204,
    kAXErrorAttributeUnsupported = -25205,
    kAXErrorActionUnsupported = -25206,
    kAXErrorNotificationUnsupported = -25207,
    kAXErrorNotImplemented = -25208,
    kAXErrorNotificationAlreadyRegistered = -25209,
    kAXErrorNotificationNotRegistered = -25210,
    kAXErrorAPIDisabled = -25211,
    kAXErrorNoValue = -25212,
    kAXErrorParameterizedAttributeUnsupported = -25213,
    kAXErrorNotEnoughPrecision = -25214,
};

// Geometry (CoreGraphics); CGFloat is a double on 64-bit systems.
typedef double CGFloat;
typedef struct {
    CGFloat x;
    CGFloat y;
} CGPoint;
typedef struct {
    CGFloat width;
    CGFloat height;
} CGSize;
typedef struct {
    CGPoint origin;
    CGSize size;
} CGRect;

// Structures wrapped as accessibility values (points, sizes, ranges...).
typedef const struct __AXValue* AXValueRef;
typedef uint32_t AXValueType;
enum : AXValueType {
    kAXValueTypeIllegal = 0,
    kAXValueTypeCGPoint = 1,
    kAXValueTypeCGSize = 2,
    kAXValueTypeCGRect = 3,
    kAXValueTypeCFRange = 4,
    kAXValueTypeAXError = 5,
};
CFTypeID AXValueGetTypeID(void);
AXValueRef AXValueCreate(AXValueType theType, const void* valuePtr);
AXValueType AXValueGetType(AXValueRef value);
Boolean AXValueGetValue(AXValueRef value, AXValueType theType, void* valuePtr);

extern const CFStringRef kAXTrustedCheckOptionPrompt;
// The application element's attribute that says whether it is in front.
extern const CFStringRef kAXFrontmostAttribute;

Boolean AXIsProcessTrustedWithOptions(CFDictionaryRef options);
CFTypeID AXUIElementGetTypeID(void);
AXUIElementRef AXUIElementCreateApplication(pid_t pid);
AXUIElementRef AXUIElementCreateSystemWide(void);
AXError AXUIElementSetMessagingTimeout(AXUIElementRef element, float timeoutInSeconds);
AXError AXUIElementCopyAttributeValue(AXUIElementRef element, CFStringRef attribute,
                                      CFTypeRef* value);
AXError AXUIElementSetAttributeValue(AXUIElementRef element, CFStringRef attribute, CFTypeRef value);
AXError AXUIElementPerformAction(AXUIElementRef element, CFStringRef action);

// Quartz keyboard events.
typedef struct __CGEvent* CGEventRef;
typedef struct __CGEventSource* CGEventSourceRef;
typedef uint16_t CGKeyCode;
typedef uint64_t CGEventFlags;
enum : CGEventFlags { kCGEventFlagMaskShift = 0x00020000 };

CGEventRef CGEventCreateKeyboardEvent(CGEventSourceRef source, CGKeyCode virtualKey, bool keyDown);
void CGEventSetFlags(CGEventRef event, CGEventFlags flags);
void CGEventPostToPid(pid_t pid, CGEventRef event);
// Whether this process may post events (macOS 10.15 and later); asks nothing
// of the user.
bool CGPreflightPostEventAccess(void);

#ifdef __cplusplus
}
#endif
