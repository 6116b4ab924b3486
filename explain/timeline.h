// The window part of the report: Premiere's windows at the start and at each
// moment the world changes them, what sync-helper would make of them there,
// and when its wait for the dialog to close and its completion wait would end.
#pragma once

#include <cstdint>

#include "explanation.h"
#include "observing_platform.h"
#include "run.h"
#include "world_source.h"

namespace explain {

// `run` reads through `observer`, over the world's desktop, and has taken
// stock of the windows at the start. Moves the desktop's virtual clock to
// each moment of the world in turn.
void explainTimeline(Run& run, const LoadedWorld& world, ObservingPlatform& observer,
                     Explanation& out);

}  // namespace explain
