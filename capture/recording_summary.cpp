#include "capture/recording_summary.h"

#include <cstdio>

#include <nlohmann/json.hpp>

namespace capture {

namespace {

std::string seconds(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", value);
    return text;
}

std::string text(const CapturedElement& element, std::string_view attribute) {
    for (const RecordedAttribute& recorded : element.attributes) {
        if (recorded.name != attribute) continue;
        if (const auto* value = std::get_if<std::string>(&recorded.value)) return *value;
    }
    return "";
}

// The window as first seen: in the initial capture, or in its first walk.
const CapturedElement* firstSight(const Recording& recording, std::size_t window) {
    if (const std::optional<ElementIndex> initial = recording.windows[window].initial)
        return &recording.initial.elements.at(*initial);
    for (const WindowEvent& event : recording.events) {
        if (event.window == window && event.tree.elements.size() > 1) return &event.tree.elements[1];
    }
    return nullptr;
}

std::string count(std::uint64_t n, const std::string& thing) {
    return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

// Quoted as JSON, so that any title stays on its line.
std::string quoted(const std::string& value) {
    return nlohmann::json(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string ending(const Recording& recording) {
    switch (recording.end) {
    case RecordingEnd::Interrupted: return "interrupted at " + seconds(recording.seconds);
    case RecordingEnd::Unanswered:
        return "the application stopped answering; recording ended at " + seconds(recording.seconds);
    case RecordingEnd::TimeUp: break;
    }
    return "ran its full time";
}

}  // namespace

std::vector<std::string> recordingSummary(const Recording& recording, const RecordedWorld& written) {
    std::vector<std::string> lines;
    lines.push_back(count(recording.elements, "element") + ", " + count(recording.requests, "request") + ", " +
                    seconds(recording.seconds) + "; " + count(recording.polls, "poll") + ", " +
                    count(recording.windows.size(), "window") + "; " + ending(recording));
    for (std::size_t i = 0; i < recording.windows.size(); ++i) {
        const RecordedWindow& window = recording.windows[i];
        const CapturedElement* seen = firstSight(recording, i);
        std::string line = i < written.windowIds.size() ? written.windowIds[i] : std::string("?");
        if (seen != nullptr) {
            line += " (role " + quoted(text(*seen, "AXRole")) + ", subrole " + quoted(text(*seen, "AXSubrole")) +
                    ", title " + quoted(text(*seen, "AXTitle")) + ")";
        }
        line += window.initial ? ": open at the start" : ": opened at " + seconds(window.opened);
        line += window.closed ? ", closed at " + seconds(*window.closed) : ", still open at the end";
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace capture
