// The part of the report on the window taken as the Synchronize dialog: its
// outline, the Audio control and how the dialog would be confirmed.
#pragma once

#include "explanation.h"
#include "run.h"
#include "window_verdict.h"
#include "windows.h"

namespace explain {

// Makes the window `run.box`, as the workflow does once the dialog is found.
// `shownName` names it in the report.
void explainDialog(Run& run, const DialogChoice& choice, const WindowVerdict& verdict,
                   const std::string& shownName, Explanation& out, int indent);

}  // namespace explain
