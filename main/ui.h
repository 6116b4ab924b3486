// Element queries, tree walks, the polling wait and key presses.
//
// Every query asks the platform afresh and turns each failure into a fixed
// empty result: "" for text, an empty list, none, true for `enabled`, false
// for `press`. No result code or exception reaches the callers.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "run.h"

using platform::Element;
using platform::Platform;
using platform::Value;

// The attribute as delivered when the read succeeds (possibly no value);
// none when it fails.
std::optional<Value> attr(Platform& os, const Element& element, std::string_view name);
// The attribute as text; "" for anything else.
std::string str(Platform& os, const Element& element, std::string_view name);
std::string title(Platform& os, const Element& element);
std::string role(Platform& os, const Element& element);
// A label and the attribute it was read from ("" when every one was empty).
struct Label {
    std::string text;
    std::string_view attribute;
};
// The first non-empty text of "AXTitle", "AXDescription", "AXValue", "AXHelp".
Label labelOf(Platform& os, const Element& element);
std::string label(Platform& os, const Element& element);
std::vector<Element> kids(Platform& os, const Element& element);
// "AXEnabled"; true when it cannot be read as a boolean.
bool enabled(Platform& os, const Element& element);
// Performs "AXPress" once; true when the platform answered success.
bool press(Platform& os, const Element& element);
// Work budgets, far above what a real Premiere shows (a few hundred elements,
// a few dozen windows), so that an application in a bad state cannot make a
// run take minutes: past them a walk or list stops as if the rest were not
// there.
inline constexpr std::size_t kWalkBudget = 100'000;   // elements per tree walk
inline constexpr std::size_t kWindowBudget = 250;     // windows per window list

// "AXWindows", the first kWindowBudget of them; none when unreadable, which
// differs from an empty list.
std::optional<std::vector<Element>> windowList(Platform& os, const Element& element);
std::vector<Element> windows(Platform& os, const Element& element);

// A value in its standard textual form: text bare, numbers as digits.
std::string describeValue(const Value& value);

// The element and its descendants in pre-order, levels `depth` to `max`, at
// most kWalkBudget of them.
std::vector<Element> all(Platform& os, const Element& element, int depth = 0,
                         int max = 10);
// The same walk, each element with its level.
struct Reached {
    Element element;
    int depth = 0;
};
std::vector<Reached> allWithDepth(Platform& os, const Element& element, int depth, int max);

// Appends an outline of the subtree, one line per element, to `run.dump`.
void describe(Run& run, const Element& element, int depth = 0);

// The pause between two polls of `wait`, in microseconds.
inline constexpr std::uint64_t kPollInterval = 100'000;

// Polls `condition` every 100 ms until it holds or `limit` seconds have
// passed, then evaluates it once more. Always evaluates at least once.
bool wait(Platform& os, double limit, const std::function<bool()>& condition);

// One key press (down, then up) posted to one process, 30 ms after each event.
void key(Platform& os, std::int32_t pid, std::uint16_t code, bool shift);

// Key codes the program sends.
inline constexpr std::uint16_t kReturnKey = 36;
inline constexpr std::uint16_t kEscapeKey = 53;
inline constexpr std::uint16_t kDigit3Key = 20;
