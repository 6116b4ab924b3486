/*
 * Sets up run state by reading only. It finds the process, fills the pid, application element,
 * Synchronize pattern, sequence and start time, then lists the windows open before anything is
 * sent.
 */
#include "premiere_run.h"

#include "premiere_app.h"
#include "ui.h"

namespace explain {

std::optional<platform::RunningApplication> attachToPremiere(
    Run& run, const std::optional<std::string>& sequence) {
    std::optional<platform::RunningApplication> premiere = findPremiere(run.os);
    if (!premiere) return std::nullopt;
    run.pid = premiere->processIdentifier;
    run.app = run.os.applicationElement(run.pid);
    run.syncTitle.emplace(text::kSyncTitlePattern, true);
    run.sequence = sequence.value_or("");
    run.began = run.os.now();
    return premiere;
}

void takeStock(Run& run) { run.before = windows(run.os, run.app); }

}  // namespace explain
