// The Synchronize workflow: one run, top to bottom, in five phases.
#pragma once

#include <cstdint>
#include <optional>

#include "report.h"
#include "run.h"
#include "ui.h"

// How long a request to Premiere waits for an answer, in seconds, once
// start-up has set it (the system's default is about 6 s).
inline constexpr double kMessagingTimeout = 3.0;
// Pause after choosing Audio, before confirming the dialog, in microseconds.
inline constexpr std::uint64_t kAfterAudio = 200'000;

// The messages of a run that ends with "premiere" because Premiere went
// away during it: its process ended, or it left three requests in a row
// unanswered before the dialog was confirmed.
inline constexpr const char kQuitMessage[] = "Premiere quit during the synchronize.";
inline constexpr const char kNotRespondingMessage[] = "Premiere isn't responding.";

// Runs the whole workflow and returns how it ended. Every path ends in
// exactly one `finish`; the caller writes the result line. A phase that
// finds Premiere lost (run.premiere) ends the run there with "premiere".
Outcome runSyncHelper(Run& run);

// The phases, in the order a run passes them. A phase gives an outcome when
// it ends the run, none when the run goes on.
using PhaseResult = std::optional<Outcome>;

// Sets up the report, takes the run lock (a second run ends with "running"
// before it asks anything), checks the permission, finds and activates
// Premiere, and starts watching the requests to it.
PhaseResult startUp(Run& run);
// Checks the menu for Synchronize, takes stock of the open windows, reads the
// command line and selects or deselects. Hands the Synchronize item on.
PhaseResult checkMenuAndSelect(Run& run, Element& syncItem);
// Up to three attempts to open the Synchronize dialog into `run.box`.
PhaseResult openDialog(Run& run, Element& syncItem);
// Chooses Audio, confirms the dialog and waits for it to close.
PhaseResult chooseAudioAndConfirm(Run& run);
// Waits for the synchronize to finish; always ends the run.
Outcome awaitCompletion(Run& run);
