// A platform that passes every request on to another one: tests override
// the requests they want to watch or change.
#pragma once

#include "platform/platform.h"

namespace capturetest {

// Implements each request it declares by calling the same request on the platform given at
// construction, passing its arguments through and returning that platform's result unchanged. A
// subclass overrides only the requests it wants to watch or alter and calls inner_ for the real
// work, so all other requests behave exactly as on the wrapped platform.
class ForwardingPlatform : public platform::Platform {
public:
    // Only a reference is kept, so the wrapped platform must outlive this object.
    explicit ForwardingPlatform(platform::Platform& inner) : inner_(inner) {}

    bool isProcessTrusted(bool prompt) override { return inner_.isProcessTrusted(prompt); }
    std::vector<platform::RunningApplication> runningApplications() override {
        return inner_.runningApplications();
    }
    bool activate(const platform::RunningApplication& application, unsigned options) override {
        return inner_.activate(application, options);
    }
    platform::Element applicationElement(std::int32_t pid) override {
        return inner_.applicationElement(pid);
    }
    int setMessagingTimeout(const platform::Element& element, double seconds) override {
        return inner_.setMessagingTimeout(element, seconds);
    }
    platform::AttributeResult copyAttributeValue(const platform::Element& element,
                                                 std::string_view attribute) override {
        return inner_.copyAttributeValue(element, attribute);
    }
    int performAction(const platform::Element& element, std::string_view action) override {
        return inner_.performAction(element, action);
    }
    bool equal(const platform::Element& a, const platform::Element& b) override {
        return inner_.equal(a, b);
    }
    std::unique_ptr<platform::KeyEvent> createKeyboardEvent(std::uint16_t keyCode,
                                                            bool keyDown) override {
        return inner_.createKeyboardEvent(keyCode, keyDown);
    }
    void setFlags(platform::KeyEvent& event, std::uint64_t flags) override {
        inner_.setFlags(event, flags);
    }
    void postToPid(std::int32_t pid, const platform::KeyEvent& event) override {
        inner_.postToPid(pid, event);
    }
    void sleepMicroseconds(std::uint64_t microseconds) override {
        inner_.sleepMicroseconds(microseconds);
    }
    double now() override { return inner_.now(); }

protected:
    // Protected so subclasses can reach the wrapped platform directly, bypassing their own
    // overrides, for example to count or inspect what it did around a forwarded call.
    platform::Platform& inner_;
};

}  // namespace capturetest
