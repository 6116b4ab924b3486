#include "capture/one_window_view.h"

#include "capture/stopping_platform.h"

#include <memory>
#include <vector>

namespace capture {

namespace {

// Known only to this view: no backend ever sees it.
class StandInApplication : public platform::ElementRef {};

}  // namespace

OneWindowView::OneWindowView(platform::Platform& inner)
    : platform::ForwardingPlatform(inner), standIn_(std::make_shared<const StandInApplication>()) {}

platform::AttributeResult OneWindowView::copyAttributeValue(const platform::Element& element,
                                                            std::string_view attribute) {
    if (element != standIn_) {
        platform::AttributeResult read = inner_.copyAttributeValue(element, attribute);
        // A stop keeps a read from the platform and returns kNotAsked; such a read is not counted,
        // so reads() covers only what reached the application.
        if (read.code != kNotAsked) ++reads_;
        return read;
    }
    if (attribute == "AXWindows") return {platform::kSuccess, std::vector<platform::Element>{window_}};
    return {platform::kAttributeUnsupported, std::nullopt};
}

bool OneWindowView::equal(const platform::Element& a, const platform::Element& b) {
    if (a == standIn_ || b == standIn_) return a == b;
    return inner_.equal(a, b);
}

}  // namespace capture
