/*
 * Builds the run's title pattern and copies one run's state into another.
 */
#include "run.h"

void compileSyncTitle(Run& run) { run.syncTitle.emplace(text::kSyncTitlePattern, true); }

void copyRunState(Run& to, const Run& from) {
    to.began = from.began;
    to.trusted = from.trusted;
    to.pid = from.pid;
    to.app = from.app;
    // Pattern is move-only, so a title pattern is compiled afresh when from has one and to has
    // none, and cleared when from has none.
    if (from.syncTitle && !to.syncTitle) compileSyncTitle(to);
    if (!from.syncTitle) to.syncTitle.reset();
    to.before = from.before;
    to.sequence = from.sequence;
    to.selectAll = from.selectAll;
    to.focusKeySent = from.focusKeySent;
    to.box = from.box;
    to.controls = from.controls;
    to.audio = from.audio;
    to.ok = from.ok;
    to.busy = from.busy;
    to.alertText = from.alertText;
    to.settled = from.settled;
}
