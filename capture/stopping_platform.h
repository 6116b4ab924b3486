// The platform as a capture or a recording sees it: once a stop is
// requested (a stop signal), no further read is asked of the application;
// each fails at once with kNotAsked. A tree walk under way then ends within
// one request instead of reading the rest of its tree, and writes nothing of
// what it did not read.
#pragma once

#include <functional>
#include <utility>

#include "platform/forwarding_platform.h"

namespace capture {

// The answer to a read that was not asked because a stop was requested. No
// platform answers with it (its codes are 0 or negative), and no world file
// holds it: what was not read is left out.
inline constexpr int kNotAsked = 1;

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
