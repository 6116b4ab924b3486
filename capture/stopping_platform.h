// The platform as a recording sees it: once a stop is requested (a stop
// signal), no further read is asked of the application; each fails at once
// with -25204, as an unanswered one would. A tree walk under way then ends
// within one request instead of reading the rest of its tree.
#pragma once

#include <functional>
#include <utility>

#include "platform/forwarding_platform.h"

namespace capture {

class StoppingPlatform : public platform::ForwardingPlatform {
public:
    StoppingPlatform(platform::Platform& inner, std::function<bool()> stopRequested)
        : platform::ForwardingPlatform(inner), stopRequested_(std::move(stopRequested)) {}

    bool stopRequested() const;

    platform::AttributeResult copyAttributeValue(const platform::Element& element,
                                                 std::string_view attribute) override;

private:
    std::function<bool()> stopRequested_;
};

}  // namespace capture
