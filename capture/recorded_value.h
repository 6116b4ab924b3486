// One attribute as the capture recorded it, in the forms a world file can
// hold. Elements are indices into the capture's element table, so that an
// element met twice is one entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/platform.h"

namespace capture {

using ElementIndex = std::size_t;

// A successful read that gave no value.
struct NoValue {
    bool operator==(const NoValue&) const = default;
};

// A failed read, kept with its result code.
struct ReadFailure {
    int code = 0;
    bool operator==(const ReadFailure&) const = default;
};

struct ElementLink {
    ElementIndex element = 0;
    bool operator==(const ElementLink&) const = default;
};
using ElementLinks = std::vector<ElementLink>;

using RecordedValue = std::variant<NoValue, std::string, bool, std::int64_t, double, ElementLink,
                                   ElementLinks, platform::OtherValue, ReadFailure>;

struct RecordedAttribute {
    std::string name;
    RecordedValue value;
    // The elements of "AXChildren", "AXWindows" and "AXMenuBar" are written
    // in place where first met; elsewhere (such as "AXDefaultButton") an
    // element is always a reference.
    bool holdsTree = false;
};

}  // namespace capture
