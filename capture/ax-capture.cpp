// ax-capture: records what a running application shows through the
// accessibility interface (by default Premiere Pro) as a world file of the
// simulated desktop, to become a test fixture.
#include <csignal>
#include <string>
#include <vector>

#include <unistd.h>

#include "capture/capture_command.h"
#include "capture/stop_signals.h"
#include "platform/backend.h"
#include "platform/standard_streams.h"

int main(int argc, char** argv) {
    // First of all, and for good: a stop signal while the platform or a
    // large world opens ends the program with its one line, and one after
    // the summary (the platform torn down, the process exiting) is only
    // noted; the default handling would end it silently either way.
    capture::StopSignals stop(capture::StopSignals::Lifetime::Process);
    platform::openClosedStandardStreams();
    // A reader that went away is reported as a failed write, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    return capture::runAxCapture(arguments, platform::openPlatform, STDOUT_FILENO, STDERR_FILENO, stop);
}
