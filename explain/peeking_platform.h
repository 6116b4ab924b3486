// The simulated desktop as an onlooker sees it: every read is answered from
// the world's present state at once, nothing is counted, no time passes and
// nothing is pressed, posted or activated. Through it ax-explain asks
// sync-helper's own judgement functions about a moment without taking part
// in the run.
#pragma once

#include <cstdint>

#include "platform/forwarding_platform.h"
#include "platform/sim/sim_desktop.h"

namespace explain {

class PeekingPlatform final : public platform::ForwardingPlatform {
public:
    explicit PeekingPlatform(platform::sim::SimDesktop& desktop)
        : ForwardingPlatform(desktop), desktop_(desktop) {}

    platform::AttributeResult copyAttributeValue(const platform::Element& element,
                                                 std::string_view attribute) override {
        bool unanswered = false;
        platform::AttributeResult result = desktop_.peekAttributeValue(element, attribute, &unanswered);
        if (unanswered) ++unanswered_;
        return result;
    }
    bool isProcessTrusted(bool) override { return true; }
    bool activate(const platform::RunningApplication&, unsigned) override { return false; }
    int setMessagingTimeout(const platform::Element&, double) override { return platform::kSuccess; }
    int performAction(const platform::Element&, std::string_view) override {
        return platform::kCannotComplete;
    }
    void postToPid(std::int32_t, const platform::KeyEvent&) override {}
    void sleepMicroseconds(std::uint64_t) override {}

    // Reads so far that Premiere would have left unanswered: each would
    // have cost a run its messaging time-out.
    std::uint64_t unanswered() const { return unanswered_; }

private:
    platform::sim::SimDesktop& desktop_;
    std::uint64_t unanswered_ = 0;
};

}  // namespace explain
