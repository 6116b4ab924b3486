// A platform that passes every request on to another one. Subclasses
// override the requests they want to watch, count or change (tests, fuzz
// targets), and leave the rest alone.
#pragma once

#include "platform/platform.h"

namespace platform {

// Holds a reference to the inner platform and does not own it, so the inner platform must outlive
// this object. Every override passes its arguments on unchanged and returns the inner result. A
// subclass that overrides nothing therefore behaves exactly like the inner platform.
class ForwardingPlatform : public Platform {
public:
    explicit ForwardingPlatform(Platform& inner) : inner_(inner) {}

    // The inner answer passes through as it is, HeldElsewhere included, which startUp turns into
    // the "running" ending.
    RunLock takeRunLock() override { return inner_.takeRunLock(); }
    bool isProcessTrusted(bool prompt) override { return inner_.isProcessTrusted(prompt); }
    std::vector<RunningApplication> runningApplications() override {
        return inner_.runningApplications();
    }
    bool isProcessAlive(std::int32_t pid) override { return inner_.isProcessAlive(pid); }
    bool activate(const RunningApplication& application, unsigned options) override {
        return inner_.activate(application, options);
    }
    Element applicationElement(std::int32_t pid) override {
        return inner_.applicationElement(pid);
    }
    int setMessagingTimeout(const Element& element, double seconds) override {
        return inner_.setMessagingTimeout(element, seconds);
    }
    AttributeResult copyAttributeValue(const Element& element,
                                                 std::string_view attribute) override {
        return inner_.copyAttributeValue(element, attribute);
    }
    int performAction(const Element& element, std::string_view action) override {
        return inner_.performAction(element, action);
    }
    bool equal(const Element& a, const Element& b) override {
        return inner_.equal(a, b);
    }
    std::unique_ptr<KeyEvent> createKeyboardEvent(std::uint16_t keyCode,
                                                            bool keyDown) override {
        return inner_.createKeyboardEvent(keyCode, keyDown);
    }
    void setFlags(KeyEvent& event, std::uint64_t flags) override {
        inner_.setFlags(event, flags);
    }
    void postToPid(std::int32_t pid, const KeyEvent& event) override {
        inner_.postToPid(pid, event);
    }
    // Sleeping and the clock both go inward, so waits made through a forwarder follow the inner
    // platform's clock, a simulated one included.
    void sleepMicroseconds(std::uint64_t microseconds) override {
        inner_.sleepMicroseconds(microseconds);
    }
    double now() override { return inner_.now(); }
    std::string systemVersion() override { return inner_.systemVersion(); }
    std::string applicationVersion(std::int32_t pid) override {
        return inner_.applicationVersion(pid);
    }
    bool mayPostEvents() override { return inner_.mayPostEvents(); }
    double calendarSeconds() override { return inner_.calendarSeconds(); }

protected:
    // Protected, so a subclass can reach the inner platform itself, for example to forward a
    // request after counting it or to answer in its place.
    Platform& inner_;
};

}  // namespace platform
