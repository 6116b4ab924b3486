// What a recording took from one application: the capture at the start,
// then every change of its window list, in the order they were seen.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "capture/application_capture.h"
#include "capture/captured_application.h"

namespace capture {

enum class WindowChange {
    Opened,         // a window not seen before; with the window's tree
    OpenedInFront,  // the same, listed before every window already open
    Changed,        // its title, subrole, AXModal or child count changed; with its tree again
    Closed,         // it left the window list
};

struct WindowEvent {
    double at = 0;  // seconds since the recording started
    WindowChange change = WindowChange::Opened;
    std::size_t window = 0;  // in Recording::windows
    // For a window opened or changed: the walk of it, as the capture of an
    // application element whose "AXWindows" lists that window only (element
    // 0 stands for the application, element 1 is the window).
    CapturedApplication tree;
};

struct RecordedWindow {
    // Its element in the initial capture, for a window open at the start.
    std::optional<ElementIndex> initial;
    double opened = 0;  // 0 for a window open at the start
    std::optional<double> closed;
};

enum class RecordingEnd {
    TimeUp,       // the requested seconds have passed
    Interrupted,  // SIGINT or SIGTERM
    Unanswered,   // the application stopped answering
};

struct Recording {
    CapturedApplication initial;  // as a capture writes it
    std::vector<RecordedWindow> windows;
    std::vector<WindowEvent> events;
    RecordingEnd end = RecordingEnd::TimeUp;
    std::uint64_t polls = 0;
    std::uint64_t elements = 0;  // recorded, the initial capture's included
    std::uint64_t requests = 0;  // attribute reads asked of the platform
    double seconds = 0;          // from the start to the last poll's end
};

}  // namespace capture
