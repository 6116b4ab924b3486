// The simulated desktop under sync-helper's run, with someone watching: every
// request passes on unchanged (a hung read still costs the messaging
// time-out, a latency is still spent), and the watcher hears of each one, so
// that the report says what the run itself saw.
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "platform/forwarding_platform.h"
#include "platform/sim/sim_clock.h"
#include "platform/sim/sim_desktop.h"

namespace explain {

class RunWatcher {
public:
    virtual ~RunWatcher() = default;
    // A read and its answer; it began at `beganMicros` and Premiere left it
    // unanswered when `unanswered` is set.
    virtual void read(const platform::Element& element, std::string_view attribute,
                      const platform::AttributeResult& result, bool unanswered,
                      std::uint64_t beganMicros) = 0;
    // An action about to be performed (its element may be gone after it),
    // then its result.
    virtual void acting(const platform::Element& element, std::string_view action) = 0;
    virtual void acted(int result) = 0;
    // A key-down event posted to `pid`; `dropped` when it reached nothing.
    virtual void keyPosted(std::int32_t pid, std::uint16_t code, std::uint64_t flags,
                           bool dropped) = 0;
    // After each request of the run, whatever it was.
    virtual void afterRequest() = 0;
    // The run read the clock (as it does for each step it logs).
    virtual void clockRead(double seconds) = 0;
};

class ObservingPlatform final : public platform::ForwardingPlatform {
public:
    ObservingPlatform(platform::sim::SimDesktop& desktop, RunWatcher& watcher)
        : ForwardingPlatform(desktop), desktop_(desktop), watcher_(watcher) {}

    platform::AttributeResult copyAttributeValue(const platform::Element& element,
                                                 std::string_view attribute) override {
        const std::uint64_t began = platform::sim::toMicros(desktop_.clockSeconds());
        const std::uint64_t hung = desktop_.hungReads();
        platform::AttributeResult result = inner_.copyAttributeValue(element, attribute);
        watcher_.read(element, attribute, result, desktop_.hungReads() != hung, began);
        watcher_.afterRequest();
        return result;
    }
    int performAction(const platform::Element& element, std::string_view action) override {
        watcher_.acting(element, action);
        const int result = inner_.performAction(element, action);
        watcher_.acted(result);
        watcher_.afterRequest();
        return result;
    }
    std::unique_ptr<platform::KeyEvent> createKeyboardEvent(std::uint16_t keyCode,
                                                            bool keyDown) override {
        std::unique_ptr<platform::KeyEvent> event = inner_.createKeyboardEvent(keyCode, keyDown);
        if (event) keys_[event.get()] = {keyCode, keyDown, 0};
        return event;
    }
    void setFlags(platform::KeyEvent& event, std::uint64_t flags) override {
        inner_.setFlags(event, flags);
        if (auto key = keys_.find(&event); key != keys_.end()) key->second.flags = flags;
    }
    void postToPid(std::int32_t pid, const platform::KeyEvent& event) override {
        const bool dropped = !desktop_.mayPostEvents() || !desktop_.isFrontmost(pid);
        inner_.postToPid(pid, event);
        if (auto key = keys_.find(&event); key != keys_.end()) {
            if (key->second.down) watcher_.keyPosted(pid, key->second.code, key->second.flags, dropped);
            keys_.erase(key);
        }
        watcher_.afterRequest();
    }
    bool isProcessTrusted(bool prompt) override { return after(inner_.isProcessTrusted(prompt)); }
    std::vector<platform::RunningApplication> runningApplications() override {
        return after(inner_.runningApplications());
    }
    bool isProcessAlive(std::int32_t pid) override { return after(inner_.isProcessAlive(pid)); }
    bool activate(const platform::RunningApplication& application, unsigned options) override {
        return after(inner_.activate(application, options));
    }
    int setMessagingTimeout(const platform::Element& element, double seconds) override {
        return after(inner_.setMessagingTimeout(element, seconds));
    }
    double now() override {
        const double seconds = inner_.now();
        watcher_.clockRead(seconds);
        return seconds;
    }
    void sleepMicroseconds(std::uint64_t microseconds) override {
        inner_.sleepMicroseconds(microseconds);
        watcher_.afterRequest();
    }

private:
    template <typename T>
    T after(T result) {
        watcher_.afterRequest();
        return result;
    }

    struct Key {
        std::uint16_t code = 0;
        bool down = false;
        std::uint64_t flags = 0;
    };

    platform::sim::SimDesktop& desktop_;
    RunWatcher& watcher_;
    std::unordered_map<const platform::KeyEvent*, Key> keys_;  // events made and not yet posted
};

}  // namespace explain
