// What a recording took from one application: the capture at the start,
// then every change of its window list, and every stretch in which it did
// not answer, in the order they were seen. Of each walk it keeps what will be
// written, not the walk.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "capture/application_capture.h"
#include "capture/captured_application.h"
#include "capture/recorded_value.h"
#include "capture/walked_window.h"

namespace capture {

enum class Happening {
    Opened,         // a window not seen before; with its walk
    OpenedInFront,  // the same, listed before every window already open
    Changed,        // its title, subrole, AXModal or child count changed; with its walk again
    Closed,         // it left the window list
    // Of the application, not of one window:
    BusyBegan,  // its window list took the messaging time-out: a busy stretch begins
    BusyEnded,  // it answers again, as the ListAnswered after it says
    // Its window list answered otherwise than at the poll before: with a
    // list again, or without one (`answer`). Always after BusyEnded; comes
    // before that poll's window changes.
    ListAnswered,
    Quit,  // it quit: its application element died, or its process ended
};

struct RecordedEvent {
    RecordedEvent(double at, Happening happening, std::size_t window, std::optional<WalkedWindow> walk,
                  std::optional<RecordedValue> answer = std::nullopt)
        : at(at), happening(happening), window(window), walk(std::move(walk)), answer(std::move(answer)) {}
    // Without a walk: no empty walk is made only to be moved (which also
    // keeps GCC's use-before-set analysis quiet under the sanitizers).
    RecordedEvent(double at, Happening happening, std::size_t window, std::nullopt_t,
                  std::optional<RecordedValue> answer = std::nullopt)
        : at(at), happening(happening), window(window), answer(std::move(answer)) {}

    double at = 0;  // seconds since the recording started
    Happening happening = Happening::Opened;
    std::size_t window = 0;  // in Recording::windows, for a window's happening
    // For a window opened or changed; none when the walk held no window.
    std::optional<WalkedWindow> walk;
    // For ListAnswered: the answer that held no list (a failure, -25205 for
    // no such attribute, no value, or a value of another kind, never an
    // element); none for a list.
    std::optional<RecordedValue> answer;
};

struct RecordedWindow {
    // Its element in the initial capture, for a window open at the start.
    std::optional<ElementIndex> initial;
    double opened = 0;  // 0 for a window open at the start
    std::optional<double> closed;
    // As first seen; "" where the read gave no text.
    std::string role;
    std::string subrole;
    std::string title;
};

enum class RecordingEnd {
    TimeUp,       // the requested seconds have passed
    Interrupted,  // SIGINT, SIGTERM or SIGHUP
    Quit,         // the application quit
};

// A time in which the application's window list did not answer: from the
// first poll whose read took the messaging time-out to the first that was
// answered again (or the end of the recording).
struct BusyStretch {
    enum class End { Answered, RecordingEnded, Quit };
    double began = 0;    // seconds since the start; 0 when the capture at the start found it busy
    double seconds = 0;  // its length
    End end = End::Answered;
};

struct Recording {
    CapturedApplication initial;  // as a capture writes it
    std::vector<RecordedWindow> windows;
    std::vector<RecordedEvent> events;
    std::vector<BusyStretch> busy;
    RecordingEnd end = RecordingEnd::TimeUp;
    std::uint64_t polls = 0;
    std::uint64_t elements = 0;  // recorded, the initial capture's included
    std::uint64_t requests = 0;  // attribute reads asked of the platform
    std::uint64_t leftOut = 0;   // of the capture at the start, not asked after a stop and not written
    double seconds = 0;          // from the start to the last poll's end
};

}  // namespace capture
