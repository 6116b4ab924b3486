// Records an application over time, still only reading: the capture of its
// state at the start, then its window list polled every 100 ms (the
// completion wait's own cadence). Each window is walked (to the capture's
// depth) when first seen and again when its title, subrole, "AXModal" or
// child count changes; each window that leaves the list is noted.
//
// A poll costs one read of the window list and four of each listed window
// ("AXTitle", "AXSubrole", "AXModal", "AXChildren"), fewer for a window that
// stops answering part-way; trees are walked only for windows that are new or
// changed.
//
// While the application does not answer, the polls go on, each request
// bounded by the messaging time-out: a window list that takes it begins a
// busy stretch, and the first one answered otherwise (with a list or not)
// ends it. Within one poll or walk, three time-outs in a row leave the rest
// unasked, as in a capture. A window list answered without a list (a failure
// at once, no such attribute, a value of another kind) is noted where the
// answer changes, so that a replay answers alike.
// The recording ends when its seconds are up, on a stop request (a walk
// under way then ends within one request: the capture at the start keeps
// what it read, a later walk is not recorded), or when the
// application quits: its window list fails as that of a dead element
// (-25202), or fails and its process no longer exists.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "capture/application_capture.h"
#include "capture/recording.h"
#include "platform/platform.h"

namespace capture {

inline constexpr std::uint64_t kPollMicroseconds = 100'000;

// Read from every listed window at every poll, to notice a change.
inline constexpr std::array<std::string_view, 4> kWatchedAttributes = {"AXTitle", "AXSubrole", "AXModal",
                                                                       "AXChildren"};

struct RecordResult {
    CaptureStatus status = CaptureStatus::Captured;
    Recording recording;  // when captured
};

// Polls for `seconds` after the start (the last poll falls at most that
// long after it), or until `stopRequested` answers true, which it is asked
// before every poll and every read.
RecordResult recordApplication(platform::Platform& os, const CaptureRequest& request, int seconds,
                               const std::function<bool()>& stopRequested);

}  // namespace capture
