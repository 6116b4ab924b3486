// What sync-helper's dialog() and alert watch would see at one moment, read
// from the kept verdicts instead of judging every open window again: the
// same choices as findDialog() and watchLook(), in the same order.
#pragma once

#include <cstdint>

#include "judged_windows.h"
#include "run.h"
#include "window_verdict.h"
#include "windows.h"

namespace explain {

// The first window whose title names Synchronize, else the first new one.
DialogChoice keptDialog(Run& run, JudgedWindows& judged, const Verdicts& verdicts);

// One look of the alert watch. `verdicts` are the windows of a window list
// that could be read, null when it could not; `listUnanswered` says whether
// Premiere left that read unanswered. `unanswered` gets the number of
// requests the look would wait out the messaging time-out for.
WatchLook keptWatchLook(Run& run, JudgedWindows& judged, const Verdicts* verdicts,
                        bool listUnanswered, std::uint64_t& unanswered);

}  // namespace explain
