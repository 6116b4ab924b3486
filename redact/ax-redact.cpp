// ax-redact: a world file (a capture or a recording of ax-capture) with the
// user's names taken out, consistently, so that it can leave the building
// and still load and replay as before.
#include <csignal>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/standard_streams.h"
#include "redact/redact_command.h"

int main(int argc, char** argv) {
    platform::openClosedStandardStreams();
    // A reader that went away is reported as a failed write, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    return redact::runAxRedact(arguments, STDOUT_FILENO, STDERR_FILENO);
}
