// The menu part of the report: the Synchronize candidates and the one
// chosen, Select All and Deselect All, and the timeline focus.
#pragma once

#include "explanation.h"
#include "run.h"

namespace explain {

void explainMenus(Run& run, Explanation& out);

}  // namespace explain
