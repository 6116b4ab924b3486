// The simulated desktop as ax-explain reads it: a request the application
// does not answer fails at once instead of waiting out a time-out, so that
// every moment of a world is read at its own time. What such a request
// would have cost sync-helper is counted, not waited for.
#pragma once

#include <cstdint>

#include "platform/forwarding_platform.h"
#include "platform/sim/sim_desktop.h"

namespace explain {

class ObservingPlatform final : public platform::ForwardingPlatform {
public:
    explicit ObservingPlatform(platform::sim::SimDesktop& desktop)
        : ForwardingPlatform(desktop), desktop_(desktop) {}

    platform::AttributeResult copyAttributeValue(const platform::Element& element,
                                                 std::string_view attribute) override {
        return desktop_.copyAttributeValue(element, attribute, 0);
    }

    // Reads so far that the application did not answer: each would have
    // cost sync-helper its messaging time-out.
    std::uint64_t unanswered() const { return desktop_.hungReads(); }

private:
    platform::sim::SimDesktop& desktop_;
};

}  // namespace explain
