// The platform as the recorder's tree walks see it: a stand-in application
// element lists one chosen window and has no other attribute, so that the
// capture's own walk records that window alone, exactly as a whole capture
// records each of its windows (the same attributes, the same depth). Every
// other request goes through unchanged; the stand-in's reads are answered
// here and cost the application nothing.
#pragma once

#include <cstdint>

#include "platform/forwarding_platform.h"

namespace capture {

class OneWindowView : public platform::ForwardingPlatform {
public:
    explicit OneWindowView(platform::Platform& inner);

    // The stand-in application element; its "AXWindows" is the window shown.
    const platform::Element& application() const { return standIn_; }
    void show(platform::Element window) { window_ = std::move(window); }

    // Attribute reads that reached the platform; not those a stop kept
    // from it (kNotAsked).
    std::uint64_t reads() const { return reads_; }

    platform::AttributeResult copyAttributeValue(const platform::Element& element,
                                                 std::string_view attribute) override;
    bool equal(const platform::Element& a, const platform::Element& b) override;

private:
    platform::Element standIn_;
    platform::Element window_;
    std::uint64_t reads_ = 0;
};

}  // namespace capture
