// sync-helper: drives Premiere Pro's Synchronize command through the
// accessibility interface and prints one JSON line saying what happened.
#include <algorithm>
#include <csignal>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "platform/backend.h"
#include "platform/control_escape.h"
#include "platform/standard_streams.h"
#include "platform/write_fully.h"
#include "report.h"
#include "run.h"
#include "workflow.h"

namespace {

constexpr std::string_view kUsage =
    "usage: sync-helper [SEQUENCE] [--select-all] [--deselect-only]\n"
    "Runs Premiere Pro's Synchronize on the selected clips, by their audio, and prints\n"
    "one JSON line saying what happened.\n"
    "  SEQUENCE         the first argument, whatever it is: the sequence whose timeline\n"
    "                   gets the focus\n"
    "  --select-all     select every clip in that timeline first\n"
    "  --deselect-only  only press Deselect All, then stop\n";

// "--help" or "-h" as the only argument. As one of several, or with
// anything else, the first argument names the sequence as always.
bool asksForUsage(int argc, char** argv) {
    if (argc != 2) return false;
    const std::string_view only = argv[1];
    return only == "--help" || only == "-h";
}

}  // namespace

int main(int argc, char** argv) {
    platform::openClosedStandardStreams();
    // A reader that went away must not end the run by a signal: the status stays 0.
    std::signal(SIGPIPE, SIG_IGN);

    // Before the platform is opened: the usage asks nothing of the desktop.
    if (asksForUsage(argc, argv)) {
        platform::writeFully(STDOUT_FILENO, kUsage.data(), kUsage.size());
        return 0;
    }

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
