// The run context: the values a run of sync-helper keeps from start to end,
// by their names, with the platform they came from. Every function of the
// workflow takes it by reference; a test starts from a fresh one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "premiere_watch.h"
#include "text.h"

struct Run {
    Run(platform::Platform& platform, std::vector<std::string> arguments)
        : premiere(platform), os(premiere), args(std::move(arguments)) {}
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // The platform as the run sees it: every request passes through the
    // watch, which tells when Premiere has quit or stopped answering.
    PremiereWatch premiere;
    platform::Platform& os;
    std::vector<std::string> args;  // the command line after the program path

    // The run report.
    std::vector<std::string> steps;
    std::vector<double> times;
    double began = 0;  // on the platform's monotonic clock
    std::vector<std::string> dump;

    // Start-up.
    bool trusted = false;
    std::int32_t pid = 0;
    platform::Element app;
    std::optional<text::Pattern> syncTitle;

    // Menu check and clip selection.
    std::vector<platform::Element> before;
    std::string sequence;
    bool selectAll = false;
    bool focusKeySent = false;

    // The Synchronize dialog and its confirmation.
    platform::Element box;
    std::optional<text::Pattern> audioName;
    std::vector<platform::Element> controls;
    platform::Element audio;
    platform::Element ok;
    std::int64_t busy = 0;

    // Completion.
    std::string alertText;
    bool settled = false;
    text::Pattern failureWording{text::kFailurePattern, true};
};

// Compiles the Synchronize-title pattern into `run.syncTitle`, as start-up does.
void compileSyncTitle(Run& run);

// Gives `to` the state of `from` (everything but the platform, the command
// line and the report), so that a tool can ask the workflow's own questions
// of the same moment through another platform without touching the run.
void copyRunState(Run& to, const Run& from);
