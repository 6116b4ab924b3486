// sync-helper: drives Premiere Pro's Synchronize command through the
// accessibility interface and prints one JSON line saying what happened.
#include <algorithm>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/backend.h"
#include "platform/control_escape.h"
#include "platform/standard_streams.h"
#include "platform/write_fully.h"
#include "report.h"
#include "run.h"
#include "workflow.h"

int main(int argc, char** argv) {
    platform::openClosedStandardStreams();
    // A reader that went away must not end the run by a signal: the status stays 0.
    std::signal(SIGPIPE, SIG_IGN);

    std::string error;
    std::unique_ptr<platform::Platform> os = platform::openPlatform(error);
    if (!os) {
        // The platform itself could not be set up (a bad simulated world):
        // a fault of the stand-in, not a state of Premiere.
        const std::string line = "sync-helper: " + printable::escapeControls(error) + "\n";
        platform::writeFully(STDERR_FILENO, line.data(), line.size());
        return 2;
    }

    Run run(*os, std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
    const Outcome outcome = runSyncHelper(run);
    writeResultLine(STDOUT_FILENO, resultLine(run, outcome));
    return 0;
}
