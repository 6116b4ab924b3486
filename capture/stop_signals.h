// Ctrl-C (SIGINT) and SIGTERM as a request to end a recording: while a
// StopSignals exists they no longer end the process but are noted, so that
// the recording stops at its next poll and still writes what it has.
#pragma once

#include <csignal>

namespace capture {

class StopSignals {
public:
    // Installs the handlers; a request noted before is forgotten.
    StopSignals();
    // Puts the previous handlers back.
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // True once either signal has arrived.
    bool requested() const;

private:
    struct sigaction previousInterrupt_ {};
    struct sigaction previousTerminate_ {};
};

}  // namespace capture
