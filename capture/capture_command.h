// The ax-capture program as a function, for its entry point and for tests.
//
// Exit statuses: 0 when the world was written; 2 for bad usage, a platform
// that cannot be set up, no Accessibility permission, no matching
// application, or an output that cannot be written. Each problem is one line
// on the error descriptor; a successful capture adds one summary line there,
// a recording its summary (recording_summary.h), the first line of either
// beginning with the machine's facts (capture_facts.h). A first SIGINT,
// SIGTERM or SIGHUP ends the walk or the recording instead of the process,
// and what was read is written (the summary counts the reads left out); a
// second one ends the process at once, before anything is written (exit 2);
// while the output waits for its reader, any of them ends the wait (exit 2).
// An --out that cannot take the world is refused before anything is read.
// With an output file nothing goes to the output descriptor.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace capture {

// Sets up the platform; null, with one line in `error`, when it cannot.
using PlatformOpener = std::function<std::unique_ptr<platform::Platform>(std::string& error)>;

// `arguments` come after the program path. The platform is opened only for
// a good command line.
int runAxCapture(const std::vector<std::string>& arguments, const PlatformOpener& openPlatform,
                 int outFd, int errFd);

}  // namespace capture
