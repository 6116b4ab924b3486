/*
 * Turns a Recording into summary lines. The first line gives totals and how the recording ended.
 * Next comes one line per window with its id from the written world, its role, subrole and title
 * as quoted JSON, and when it opened and closed. One line per busy stretch comes last.
 */
#include "capture/recording_summary.h"

#include <cstdio>

#include <nlohmann/json.hpp>

namespace capture {

namespace {

std::string seconds(double value) {
    char text[32];
    // One decimal and a unit: 12.34 gives "12.3 s".
    std::snprintf(text, sizeof text, "%.1f s", value);
    return text;
}

std::string count(std::uint64_t n, const std::string& thing) {
    // Plural by a bare "s" for every count but one: 0 gives "0 polls", 1 gives "1 poll".
    return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

// Quoted as JSON, so that any title stays on its line.
std::string quoted(const std::string& value) {
    // With no indentation and ensure_ascii false, non-ASCII text stays as it is while newlines and
    // other control characters are escaped. Invalid UTF-8 becomes U+FFFD instead of throwing.
    return nlohmann::json(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string ending(const Recording& recording) {
    switch (recording.end) {
    case RecordingEnd::Interrupted:
        // A nonzero leftOut means reads of the capture at the start were never asked, so the
        // interruption fell during that capture.
        if (recording.leftOut > 0) {
            return "interrupted at " + seconds(recording.seconds) + ", during the capture at the start: " +
                   count(recording.leftOut, "read") + " not asked, left out";
        }
        return "interrupted at " + seconds(recording.seconds);
    case RecordingEnd::Quit: return "the application quit at " + seconds(recording.seconds);
    case RecordingEnd::TimeUp: break;
    }
    // TimeUp breaks out of the switch to reach this line.
    return "ran its full time";
}

std::string busyLine(const BusyStretch& stretch) {
    std::string line = "busy from " + seconds(stretch.began) + " for " + seconds(stretch.seconds);
    switch (stretch.end) {
    case BusyStretch::End::RecordingEnded: return line + ", still busy at the end";
    case BusyStretch::End::Quit: return line + ", until the application quit";
    case BusyStretch::End::Answered: break;
    }
    return line;
}

}  // namespace

std::vector<std::string> recordingSummary(const Recording& recording, const RecordedWorld& written) {
    std::vector<std::string> lines;
    lines.push_back(count(recording.elements, "element") + ", " + count(recording.requests, "request") + ", " +
                    seconds(recording.seconds) + "; " + count(recording.polls, "poll") + ", " +
                    count(recording.windows.size(), "window") + "; " + ending(recording));
    for (std::size_t i = 0; i < recording.windows.size(); ++i) {
        const RecordedWindow& window = recording.windows[i];
        // A window index beyond the written world's ids is shown as "?".
        std::string line = i < written.windowIds.size() ? written.windowIds[i] : std::string("?");
        line += " (role " + quoted(window.role) + ", subrole " + quoted(window.subrole) + ", title " +
                quoted(window.title) + ")";
        // Only a window with an element in the initial capture was open at the start; any other
        // window reports its opening time.
        line += window.initial ? ": open at the start" : ": opened at " + seconds(window.opened);
        line += window.closed ? ", closed at " + seconds(*window.closed) : ", still open at the end";
        lines.push_back(std::move(line));
    }
    for (const BusyStretch& stretch : recording.busy) lines.push_back(busyLine(stretch));
    return lines;
}

}  // namespace capture
