// The ax-capture program as a function, for its entry point and for tests.
//
// Exit statuses: 0 when the world was written; 2 for bad usage, a platform
// that cannot be set up, no Accessibility permission, no matching
// application, or an output that cannot be written. Each problem is one line
// on the error descriptor; a successful capture adds one summary line there,
// a recording its summary (recording_summary.h), the first line of either
// beginning with the machine's facts (capture_facts.h), after a line that
// warns when the new file's folder could not be synced. A SIGINT, SIGTERM or
// SIGHUP before anything is read (while the platform or the world opens)
// ends the process at once, exit 2 and one line; a first one during the walk
// or the recording ends it instead of the process, and what was read is
// written (the summary counts the reads left out); a second one ends the
// process at once, before anything is written (exit 2); while the output
// waits for its reader, any of them ends the wait (exit 2); once the world
// is out, they change nothing. An --out that cannot take the world is
// refused before anything is read. With an output file nothing goes to the
// output descriptor.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "capture/stop_signals.h"
#include "platform/platform.h"

namespace capture {

// Sets up the platform; null, with one line in `error`, when it cannot.
using PlatformOpener = std::function<std::unique_ptr<platform::Platform>(std::string& error)>;

// `arguments` come after the program path. The platform is opened only for
// a good command line. `stop` is the program's, installed first thing in
// main so that no signal finds the default handling.
int runAxCapture(const std::vector<std::string>& arguments, const PlatformOpener& openPlatform, int outFd,
                 int errFd, StopSignals& stop);
// The same with the stop signals taken over for the call only.
int runAxCapture(const std::vector<std::string>& arguments, const PlatformOpener& openPlatform,
                 int outFd, int errFd);

}  // namespace capture
