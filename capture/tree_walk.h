// The walk of an application's accessibility tree. Every element met is read
// once and recorded once, however often and through whatever attribute it is
// met; the walk only reads, never acts. A read that was not asked because a
// stop was requested (kNotAsked) is left out, and so is an element of which
// nothing was read: the walk writes only what it read.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "capture/attribute_reader.h"
#include "capture/captured_application.h"
#include "capture/element_identity.h"
#include "platform/platform.h"

namespace capture {

// The attributes read from every element, in the order they are written.
inline constexpr std::array<std::string_view, 11> kRecordedAttributes = {
    "AXRole",    "AXSubrole", "AXTitle",           "AXDescription",          "AXValue",        "AXHelp",
    "AXEnabled", "AXModal",   "AXMenuItemCmdChar", "AXMenuItemCmdModifiers", "AXDefaultButton"};

// How deep the walk goes. Levels count from the application element (0);
// its menu bar and windows are level 1. An element at the last level is
// recorded without its children.
struct WalkLimits {
    int depth = 12;  // for the windows
    // Menus are walked with all their levels; this only ends a cycle that the
    // platform's equality does not see.
    int menuLevels = 64;
};

// Written for an element value that lies beyond the last level.
inline constexpr std::string_view kBeyondTheDepth = "element beyond the depth limit";

class TreeWalk {
public:
    TreeWalk(platform::Platform& os, AttributeReader& reader, WalkLimits limits)
        : os_(os), reader_(reader), limits_(limits) {}

    // Records the application element, its "AXMenuBar" and its "AXWindows".
    // The application element is recorded even when a stop left nothing of
    // it read: a world has one.
    void walkApplication(const platform::Element& application);

    // The element table, the application element first.
    std::vector<CapturedElement> takeElements() { return std::move(elements_); }
    std::uint64_t comparisons() const { return identity_.comparisons(); }

private:
    struct Branch {
        std::string_view attribute;  // read for the elements below
        int limit;                   // the last level of that branch
    };

    struct Visit {
        enum Kind { Recorded, BeyondTheDepth, NotRead } kind;
        ElementIndex index = 0;  // when recorded
    };

    // The element's index in the table, recording it when first met.
    Visit visit(const platform::Element& handle, int level, int limit);
    Visit enter(const platform::Element& handle, int level, int limit, std::span<const Branch> branches,
                bool evenIfNotRead = false);
    // A read as it is written, the elements it holds visited one level down;
    // none when it is left out.
    std::optional<RecordedValue> record(platform::AttributeResult read, int level, int limit);

    platform::Platform& os_;
    AttributeReader& reader_;
    WalkLimits limits_;
    ElementIdentity identity_;
    std::vector<CapturedElement> elements_;
};

}  // namespace capture
