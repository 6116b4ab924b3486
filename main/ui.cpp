/*
 * Wraps platform reads, actions and key posts so that no result code or exception reaches callers.
 * Tree walks, the dump outline and the polling wait are built on these wrappers.
 */
#include "ui.h"

#include <cmath>
#include <limits>
#include <type_traits>

#include "platform/number_text.h"

// The one place where a platform answer becomes "a value or none": a failed
// read and a successful read without a value both give none.
std::optional<Value> attr(Platform& os, const Element& element, std::string_view name) {
    // A platform that throws gives none, the same as a failed read.
    try {
        platform::AttributeResult result = os.copyAttributeValue(element, name);
        if (result.code != platform::kSuccess) return std::nullopt;
        return std::move(result.value);
    } catch (...) {
        return std::nullopt;
    }
}

namespace {

template <typename T>
std::optional<T> readAs(Platform& os, const Element& element, std::string_view name) {
    std::optional<Value> value = attr(os, element, name);
    if (!value) return std::nullopt;
    // A value of another alternative, such as a number where text was asked for, counts as none,
    // like a failed read.
    if (T* typed = std::get_if<T>(&*value)) return std::move(*typed);
    return std::nullopt;
}

}  // namespace

std::string str(Platform& os, const Element& element, std::string_view name) {
    return readAs<std::string>(os, element, name).value_or("");
}

std::string title(Platform& os, const Element& element) { return str(os, element, "AXTitle"); }

std::string role(Platform& os, const Element& element) { return str(os, element, "AXRole"); }

Label labelOf(Platform& os, const Element& element) {
    // Tried in this order: an element with both a title and a description is labelled by its
    // title.
    for (std::string_view name : {"AXTitle", "AXDescription", "AXValue", "AXHelp"}) {
        std::string text = str(os, element, name);
        if (!text.empty()) return {std::move(text), name};
    }
    return {};
}

std::string label(Platform& os, const Element& element) { return labelOf(os, element).text; }

std::vector<Element> kids(Platform& os, const Element& element) {
    return readAs<std::vector<Element>>(os, element, "AXChildren").value_or(std::vector<Element>{});
}

bool enabled(Platform& os, const Element& element) {
    // A missing or non-boolean AXEnabled counts as enabled.
    return readAs<bool>(os, element, "AXEnabled").value_or(true);
}

bool press(Platform& os, const Element& element) {
    try {
        return os.performAction(element, "AXPress") == platform::kSuccess;
    } catch (...) {
        return false;
    }
}

std::optional<std::vector<Element>> windowList(Platform& os, const Element& element) {
    std::optional<std::vector<Element>> list = readAs<std::vector<Element>>(os, element, "AXWindows");
    // For example, 300 windows give the first 250; an unreadable list stays none.
    if (list && list->size() > kWindowBudget) list->resize(kWindowBudget);
    return list;
}

std::vector<Element> windows(Platform& os, const Element& element) {
    return windowList(os, element).value_or(std::vector<Element>{});
}

std::string describeValue(const Value& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>) {
                return v;
            } else if constexpr (std::is_same_v<T, bool>) {
                return v ? "1" : "0";  // booleans arrive as numbers on the real desktop
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                return std::to_string(v);
            } else if constexpr (std::is_same_v<T, double>) {
                return numbers::shortestText(v);
            } else if constexpr (std::is_same_v<T, Element>) {
                return "<AXUIElement>";
            } else if constexpr (std::is_same_v<T, std::vector<Element>>) {
                return std::string("(").append(std::to_string(v.size())).append(" elements)");
            } else {
                return v.description;
            }
        },
        value);
}

namespace {

template <typename Out>
void collect(Platform& os, const Element& element, int depth, int max, std::vector<Out>& out) {
    // The test max < depth visits levels depth to max inclusive: from 0 with max 10 that is eleven
    // levels. The budget is checked before each push, so the result never exceeds kWalkBudget.
    if (max < depth || out.size() >= kWalkBudget) return;
    if constexpr (std::is_same_v<Out, Reached>)
        out.push_back(Reached{element, depth});
    else
        out.push_back(element);
    // At the budget the children are not even read.
    if (out.size() >= kWalkBudget) return;
    for (const Element& child : kids(os, element)) {
        // Checked again between children, because a sibling's subtree may already have filled the
        // budget.
        if (out.size() >= kWalkBudget) return;
        collect(os, child, depth + 1, max, out);
    }
}

}  // namespace

std::vector<Element> all(Platform& os, const Element& element, int depth, int max) {
    std::vector<Element> out;
    collect(os, element, depth, max, out);
    return out;
}

std::vector<Reached> allWithDepth(Platform& os, const Element& element, int depth, int max) {
    std::vector<Reached> out;
    collect(os, element, depth, max, out);
    return out;
}

void describe(Run& run, const Element& element, int depth) {
    constexpr int kDeepestLevel = 9;
    constexpr size_t kSizeGate = 250;
    // The size gate is checked before each line is added, so a dump started empty can end with 251
    // lines. Levels below 9 are not outlined.
    if (depth > kDeepestLevel || run.dump.size() > kSizeGate) return;
    Platform& os = run.os;
    // Two spaces of indentation per level.
    std::string line(static_cast<size_t>(depth) * 2, ' ');
    line += role(os, element);
    if (std::string subrole = str(os, element, "AXSubrole"); !subrole.empty())
        line.append("/").append(subrole);
    for (std::string_view name : {"AXTitle", "AXDescription", "AXHelp"}) {
        if (std::string text = str(os, element, name); !text.empty())
            line.append(" ").append(name).append("=\"").append(text).append("\"");
    }
    // Printed only when the read succeeds and delivers a value.
    if (std::optional<Value> value = attr(os, element, "AXValue"); value)
        line.append(" value=").append(describeValue(*value));
    // enabled defaults to true, so only an explicit false adds the mark.
    if (!enabled(os, element)) line += " (disabled)";
    run.dump.push_back(std::move(line));
    for (const Element& child : kids(os, element)) describe(run, child, depth + 1);
}

bool wait(Platform& os, double limit, const std::function<bool()>& condition) {
    // Whole microseconds: a 0.3 s limit is three polls, not three and a
    // rounding error, so every clock sees the same number of looks. The sums
    // saturate: a clock at the end of its range ends the wait, never wraps.
    constexpr long long kLatest = std::numeric_limits<long long>::max();
    auto microseconds = [](double seconds) -> long long {
        // For example, 0.3 s becomes 300000. NaN and negative times become 0, and times at or past
        // the range become kLatest.
        const double micros = std::round(seconds * 1e6);
        if (!(micros < static_cast<double>(kLatest))) return micros > 0 ? kLatest : 0;
        return micros > 0 ? static_cast<long long>(micros) : 0;
    };
    const long long start = microseconds(os.now()), span = microseconds(limit);
    // This is a saturating add: when start + span would pass kLatest, the deadline is kLatest
    // itself.
    const long long deadline = span > kLatest - start ? kLatest : start + span;
    // For a 0.3 s limit on a clock moved only by the sleeps, the loop looks at 0, 0.1 and 0.2 s,
    // and then the final look comes at 0.3 s.
    while (microseconds(os.now()) < deadline) {
        if (condition()) return true;
        os.sleepMicroseconds(kPollInterval);
    }
    // Because of this final look, a zero limit or a clock already past the deadline still
    // evaluates the condition once.
    return condition();
}

void key(Platform& os, std::int32_t pid, std::uint16_t code, bool shift) {
    constexpr std::uint64_t kPauseAfterEvent = 30'000;
    // Key-down and key-up are posted separately, each followed by its own pause.
    for (bool down : {true, false}) {
        std::unique_ptr<platform::KeyEvent> event = os.createKeyboardEvent(code, down);
        if (!event) continue;  // a missing key-down must not swallow the key-up
        // The shift flag is set on both the key-down and the key-up.
        if (shift) os.setFlags(*event, platform::kShiftFlag);
        os.postToPid(pid, *event);
        os.sleepMicroseconds(kPauseAfterEvent);
    }
}
