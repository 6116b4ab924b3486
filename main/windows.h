// Premiere's windows: which are new, which block, which is the Synchronize
// dialog, and the watch for error alerts while Premiere synchronizes.
#pragma once

#include "run.h"
#include "ui.h"

// True when the window was not open when the run took stock (`run.before`).
bool isNew(Run& run, const Element& window);

// True when the window is a dialog, is modal, or shows a progress or busy
// indicator within six levels below it.
bool blocking(Run& run, const Element& window);

// The first window whose title names Synchronize, else the first new window,
// else null.
Element dialog(Run& run);

// The check the completion wait polls: true when no new blocking window is
// left, or when an error alert was found, recorded and dismissed.
bool alertWatch(Run& run);
