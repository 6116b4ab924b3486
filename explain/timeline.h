// The window part of the report: Premiere's windows at the start and at each
// moment the world changes them, what sync-helper would make of them there,
// and when its wait for the dialog to close and its completion wait would end.
#pragma once

#include <cstdint>
#include <vector>

#include "explanation.h"
#include "platform/sim/sim_desktop.h"
#include "run.h"

namespace explain {

// `run` has taken stock of the windows at the start; `moments` are when
// timed events fall due, ascending. Moves the desktop's virtual clock.
void explainTimeline(Run& run, platform::sim::SimDesktop& desktop,
                     const std::vector<std::uint64_t>& moments, Explanation& out);

}  // namespace explain
