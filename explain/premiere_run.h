// sync-helper's run state for a world, reached by reading alone.
#pragma once

#include <optional>
#include <string>

#include "platform/platform.h"
#include "run.h"

namespace explain {

// Fills `run` as sync-helper's start-up leaves it (Premiere's pid and
// application element, the Synchronize-title pattern) and sets the
// sequence, without the trust prompt, the activation or the messaging
// time-out, which only a run that acts needs. None when no Premiere runs.
std::optional<platform::RunningApplication> attachToPremiere(
    Run& run, const std::optional<std::string>& sequence);

// Takes stock of the open windows as sync-helper does before it sends
// anything to Premiere: they make up `run.before`.
void takeStock(Run& run);

}  // namespace explain
