// The platform on macOS: C++ over the system's C interfaces (Accessibility,
// CoreFoundation, Quartz events), with the running applications from AppKit
// behind applications.h. Each read or action of the seam is exactly one
// accessibility request; type checks and conversions are local.
#pragma once

#include "platform/lock_file.h"
#include "platform/macos/name_strings.h"
#include "platform/platform.h"

namespace platform::macos {

class MacPlatform : public Platform {
public:
    // A file in the user's temporary folder (run_lock.cpp).
    RunLock takeRunLock() override;
    bool isProcessTrusted(bool prompt) override;
    std::vector<RunningApplication> runningApplications() override;
    // From the kernel (kill with signal 0), not from AppKit's list, which a
    // program that never runs its main run loop sees stale.
    bool isProcessAlive(std::int32_t pid) override;
    bool activate(const RunningApplication& application, unsigned options) override;
    Element applicationElement(std::int32_t pid) override;
    // Also sets the process-wide time-out: on macOS a time-out set on an
    // element holds for that handle alone, and the elements read from it
    // (windows, menus, buttons) would wait the system's default of about 6 s.
    int setMessagingTimeout(const Element& element, double seconds) override;
    AttributeResult copyAttributeValue(const Element& element,
                                       std::string_view attribute) override;
    int performAction(const Element& element, std::string_view action) override;
    bool equal(const Element& a, const Element& b) override;
    std::unique_ptr<KeyEvent> createKeyboardEvent(std::uint16_t keyCode, bool keyDown) override;
    void setFlags(KeyEvent& event, std::uint64_t flags) override;
    void postToPid(std::int32_t pid, const KeyEvent& event) override;
    void sleepMicroseconds(std::uint64_t microseconds) override;
    double now() override;
    std::string systemVersion() override;
    std::string applicationVersion(std::int32_t pid) override;
    // CGPreflightPostEventAccess: asks nothing of the user.
    bool mayPostEvents() override;
    double calendarSeconds() override;

private:
    NameStrings names_;
    LockFile runLock_;
};

}  // namespace platform::macos
