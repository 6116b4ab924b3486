#include "capture/stop_signals.h"

namespace capture {

namespace {

// The program's one process-wide variable, and unavoidably so: a signal
// handler can reach nothing but a flag of this type. Only StopSignals
// writes and reads it.
volatile std::sig_atomic_t stopSignalArrived = 0;

void noteStopSignal(int) { stopSignalArrived = 1; }

}  // namespace

StopSignals::StopSignals() {
    stopSignalArrived = 0;
    struct sigaction action {};
    action.sa_handler = noteStopSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls resume; a pause between polls ends early all
    // the same, and the loop looks at the flag after it.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &previousInterrupt_);
    sigaction(SIGTERM, &action, &previousTerminate_);
}

StopSignals::~StopSignals() {
    sigaction(SIGINT, &previousInterrupt_, nullptr);
    sigaction(SIGTERM, &previousTerminate_, nullptr);
}

bool StopSignals::requested() const { return stopSignalArrived != 0; }

}  // namespace capture
