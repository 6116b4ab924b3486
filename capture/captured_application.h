// What a capture took from one application: its identity and a table of its
// elements, each with the attributes read from it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "capture/capture_facts.h"
#include "capture/recorded_value.h"
#include "platform/platform.h"

namespace capture {

struct CapturedElement {
    platform::Element handle;  // kept so that later meetings can be compared with it
    // In the order they are written. An attribute the element does not
    // support (-25205) is left out: a world file reads a missing key so.
    std::vector<RecordedAttribute> attributes;
};

// The text `attribute` was recorded as; null when it was not read as a text.
inline const std::string* recordedText(const CapturedElement& element, std::string_view attribute) {
    for (const RecordedAttribute& recorded : element.attributes) {
        if (recorded.name == attribute) return std::get_if<std::string>(&recorded.value);
    }
    return nullptr;
}

struct CapturedApplication {
    std::string bundle;
    std::int32_t pid = 0;
    std::vector<CapturedElement> elements;  // the application element first
    // Where and when it was captured; none for a part of a capture (one
    // window's walk in a recording).
    std::optional<CaptureFacts> facts = std::nullopt;
};

}  // namespace capture
