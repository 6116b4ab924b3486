/*
 * Answers each attribute read with kNotAsked, without reaching the inner platform, once the stop
 * callback reports a stop.
 */
#include "capture/stopping_platform.h"

#include "platform/guarded.h"

namespace capture {

bool StoppingPlatform::stopRequested() const {
    // An empty callback never stops, and false is guarded's fallback.
    return stopRequested_ && platform::guarded(false, [&] { return stopRequested_(); });
}

platform::AttributeResult StoppingPlatform::copyAttributeValue(const platform::Element& element,
                                                               std::string_view attribute) {
    if (stopRequested()) return {kNotAsked, std::nullopt};
    return inner_.copyAttributeValue(element, attribute);
}

}  // namespace capture
