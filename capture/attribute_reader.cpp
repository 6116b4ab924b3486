#include "capture/attribute_reader.h"

namespace capture {

platform::AttributeResult AttributeReader::read(const platform::Element& element,
                                                std::string_view attribute) {
    lastTimedOut_ = false;
    if (hangsInARow_ >= kHangsBeforeGivingUp) {
        ++unasked_;
        return {platform::kCannotComplete, std::nullopt};
    }
    ++requests_;
    platform::AttributeResult result;  // a failure until the platform answers
    bool hung = false;
    try {
        const double started = os_.now();
        result = os_.copyAttributeValue(element, attribute);
        hung = result.code == platform::kCannotComplete && os_.now() - started >= kHangSeconds;
    } catch (...) {
        result = {};
    }
    hangsInARow_ = hung ? hangsInARow_ + 1 : 0;
    lastTimedOut_ = hung;
    return result;
}

}  // namespace capture
