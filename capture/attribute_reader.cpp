#include "capture/attribute_reader.h"

#include "capture/stopping_platform.h"

namespace capture {

platform::AttributeResult AttributeReader::read(const platform::Element& element,
                                                std::string_view attribute) {
    lastTimedOut_ = false;
    if (hangsInARow_ >= kHangsBeforeGivingUp) {
        ++unasked_;
        return {platform::kCannotComplete, std::nullopt};
    }
    platform::AttributeResult result;  // a failure until the platform answers
    bool hung = false;
    try {
        const double started = os_.now();
        result = os_.copyAttributeValue(element, attribute);
        hung = result.code == platform::kCannotComplete && os_.now() - started >= kHangSeconds;
    } catch (...) {
        result = {};
    }
    // A stop, not an answer: it says nothing about the application.
    if (result.code == kNotAsked) {
        ++leftOut_;
        return result;
    }
    ++requests_;
    hangsInARow_ = hung ? hangsInARow_ + 1 : 0;
    lastTimedOut_ = hung;
    return result;
}

}  // namespace capture
