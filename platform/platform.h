// The one narrow interface between sync-helper and the operating system.
//
// Everything sync-helper asks of the desktop (accessibility, running
// applications, keyboard events, time) goes through Platform. The backend is
// chosen at build time: the simulated desktop wherever macOS is not there.
// Implementations never throw; every failure comes back as a result code or
// an empty value, as each function's comment says.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

// An accessibility element of another process: an opaque, counted reference.
// Copies share the reference; a null pointer is "no element". Whether two
// handles name the same element is asked of Platform::equal, never taken
// from the pointer.
class ElementRef {
public:
    virtual ~ElementRef() = default;
};
using Element = std::shared_ptr<const ElementRef>;

// A value of a kind the program does not interpret (a point, a size...),
// kept with the platform's textual description of it.
struct OtherValue {
    std::string description;
    bool operator==(const OtherValue&) const = default;
};

// What an attribute read can deliver.
using Value = std::variant<std::string, bool, std::int64_t, double, Element,
                           std::vector<Element>, OtherValue>;

// Result codes of the accessibility interface that the program meets.
enum ResultCode : int {
    kSuccess = 0,
    kInvalidElement = -25202,
    kCannotComplete = -25204,
    kAttributeUnsupported = -25205,
    kActionUnsupported = -25206,
};

// An attribute read: a result code (0 = success), then a value or none.
// A value may come with a non-zero code; callers ignore it then.
struct AttributeResult {
    int code = kCannotComplete;
    std::optional<Value> value;
};

// One running application as the workspace lists it.
struct RunningApplication {
    std::optional<std::string> bundleIdentifier;  // none when it has none
    std::int32_t processIdentifier = 0;
};

// A keyboard event created by the platform and owned by its creator.
class KeyEvent {
public:
    virtual ~KeyEvent() = default;
};

// What taking the run lock came to (Platform::takeRunLock).
enum class RunLock {
    Taken,          // this platform holds it now
    HeldElsewhere,  // another run holds it; nothing was changed
    Unavailable,    // it has no place here or the system refused it: whether
                    // another run holds it cannot be told
};

// Activation option: bring the application forward ignoring other apps.
inline constexpr unsigned kActivateIgnoringOtherApps = 2;
// Event flag mask of the Shift key.
inline constexpr std::uint64_t kShiftFlag = 0x20000;

class Platform {
public:
    virtual ~Platform() = default;

    // Takes, without waiting, the lock that lets one run of sync-helper at a
    // time drive the desktop. Where it lives is the platform's: on macOS a
    // file in the user's temporary folder, so each user has one; over the
    // simulated desktop the world file, so that runs on one world exclude
    // each other and runs on different worlds do not. It is held until the
    // platform is destroyed or the process ends, however it ends (the kernel
    // lets it go), and asks nothing of any application. Asked again while it
    // is held, it answers Taken.
    virtual RunLock takeRunLock() = 0;

    // True when this process may use the accessibility interface. With
    // `prompt`, the system may offer the user to grant the permission; the
    // call does not wait for that.
    virtual bool isProcessTrusted(bool prompt) = 0;

    // The running applications, in the platform's order. On macOS the list
    // is AppKit's, which it brings up to date only while the main run loop
    // runs: a program that never runs it may still find an application there
    // after it quit (isProcessAlive tells).
    virtual std::vector<RunningApplication> runningApplications() = 0;

    // Whether a process with this pid exists, as the kernel tells at the
    // moment of asking (one of another user counts). False for a pid of 0 or
    // less, which names no single process, and when it cannot be told.
    virtual bool isProcessAlive(std::int32_t pid) = 0;

    // Brings the application to the front. True when the platform accepted.
    virtual bool activate(const RunningApplication& application,
                          unsigned options) = 0;

    // The application element of a process. Never null; requests on it fail
    // when no such process answers.
    virtual Element applicationElement(std::int32_t pid) = 0;

    // Requests to the application of `element` give up after `seconds`.
    // Returns a result code.
    virtual int setMessagingTimeout(const Element& element, double seconds) = 0;

    // Reads one attribute. A null element gives an invalid-element failure.
    virtual AttributeResult copyAttributeValue(const Element& element,
                                               std::string_view attribute) = 0;

    // Performs an action once and returns its result code.
    virtual int performAction(const Element& element,
                              std::string_view action) = 0;

    // True when both handles name the same element (in the same life).
    // Two null handles are equal; a null and a non-null are not.
    virtual bool equal(const Element& a, const Element& b) = 0;

    // Creates a keyboard event for a virtual key code, without an event
    // source. Gives null when the event cannot be created. A new event's
    // flags are 0.
    virtual std::unique_ptr<KeyEvent> createKeyboardEvent(std::uint16_t keyCode,
                                                          bool keyDown) = 0;

    // Replaces the event's flag mask.
    virtual void setFlags(KeyEvent& event, std::uint64_t flags) = 0;

    // Posts the event to one process only; the outcome is not reported.
    virtual void postToPid(std::int32_t pid, const KeyEvent& event) = 0;

    // Pauses the program for that many microseconds.
    virtual void sleepMicroseconds(std::uint64_t microseconds) = 0;

    // Seconds on a monotonic clock: only differences mean anything. A change
    // of the wall clock neither stretches nor cuts a wait.
    virtual double now() = 0;

    // Facts about the machine, for tools that record where they ran. None of
    // them is an accessibility request, and a run of sync-helper asks none.

    // The operating system's version as `sw_vers -productVersion` prints it
    // ("14.5", "13.6.7"); empty when unknown.
    virtual std::string systemVersion() = 0;

    // The short version of the application that runs as process `pid`, as
    // its bundle's CFBundleShortVersionString gives it ("25.1"); empty when
    // the process is not running, has no bundle or its bundle names none.
    virtual std::string applicationVersion(std::int32_t pid) = 0;

    // Whether this process may post keyboard events. The system has an
    // access of its own for that, apart from the Accessibility trust: while
    // it is missing, posted key events are dropped without a word. False
    // when it cannot be told.
    virtual bool mayPostEvents() = 0;

    // Seconds since 1970-01-01 00:00 UTC on the system's calendar clock, to
    // date what a tool writes; never for measuring a wait (it jumps when the
    // date is set). 0 when unknown.
    virtual double calendarSeconds() = 0;
};

}  // namespace platform
