#include "capture/stop_signals.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace capture {

namespace {

constexpr int kStopSignals[3] = {SIGINT, SIGTERM, SIGHUP};

// What the handler reaches: the program's only process-wide state, and
// unavoidably so, since a handler can reach nothing else. Only this file
// writes it.
struct Arrivals {
    volatile std::sig_atomic_t requested = 0;       // since the last StopSignals began
    volatile std::sig_atomic_t outputUnderWay = 0;  // a StoppableOutput exists
    volatile std::sig_atomic_t stoppedOutput = 0;   // the signal that came while it did
    volatile std::sig_atomic_t wakeDescriptor = -1;
};
Arrivals arrivals;

void noteStopSignal(int signal) {
    const int savedErrno = errno;
    arrivals.requested = 1;
    if (arrivals.outputUnderWay != 0) {
        arrivals.stoppedOutput = signal;
        const int wake = arrivals.wakeDescriptor;
        const char byte = 0;
        // A full pipe is awake already.
        if (wake >= 0 && ::write(wake, &byte, 1) < 0) {
        }
    }
    errno = savedErrno;
}

// The stop signals held back while the handler's state changes, so that the
// handler never sees it half made.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (int signal : kStopSignals) sigaddset(&held, signal);
        ::sigprocmask(SIG_BLOCK, &held, &before_);
    }
    ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t before_ {};
};

bool makeWakePipe(int& readEnd, int& writeEnd) {
    int ends[2];
    if (::pipe(ends) != 0) return false;
    for (int end : ends) {
        ::fcntl(end, F_SETFD, FD_CLOEXEC);
        ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
    }
    readEnd = ends[0];
    writeEnd = ends[1];
    return true;
}

}  // namespace

const char* stopSignalName(int signal) {
    switch (signal) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        case SIGHUP: return "SIGHUP";
        default: return "a signal";
    }
}

void StopSignalHandler::install() {
    struct sigaction action {};
    action.sa_handler = noteStopSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a call that would block returns EINTR, and the caller
    // looks at what arrived.
    action.sa_flags = 0;
    for (int i = 0; i < 3; ++i) {
        if (installed_[i] || ::sigaction(kStopSignals[i], nullptr, &previous_[i]) != 0) continue;
        if (previous_[i].sa_handler == SIG_IGN) continue;
        installed_[i] = ::sigaction(kStopSignals[i], &action, nullptr) == 0;
    }
}

void StopSignalHandler::restore() {
    for (int i = 0; i < 3; ++i)
        if (installed_[i]) ::sigaction(kStopSignals[i], &previous_[i], nullptr);
    for (bool& installed : installed_) installed = false;
}

StopSignalHandler::~StopSignalHandler() { restore(); }

StopSignals::StopSignals() {
    const SignalsHeld held;
    arrivals.requested = 0;
    handler_.install();
}

bool StopSignals::requested() const { return arrivals.requested != 0; }

StoppableOutput::StoppableOutput() {
    const SignalsHeld held;
    makeWakePipe(wakeRead_, wakeWrite_);
    previousWake_ = arrivals.wakeDescriptor;
    previousUnderWay_ = arrivals.outputUnderWay;
    arrivals.wakeDescriptor = wakeWrite_;
    arrivals.outputUnderWay = 1;
    handler_.install();
}

StoppableOutput::~StoppableOutput() {
    {
        // A signal that comes meanwhile finds the previous handling.
        const SignalsHeld held;
        arrivals.outputUnderWay = previousUnderWay_;
        arrivals.wakeDescriptor = previousWake_;
        handler_.restore();
    }
    if (wakeRead_ >= 0) ::close(wakeRead_);
    if (wakeWrite_ >= 0) ::close(wakeWrite_);
}

int StoppableOutput::stoppedBy() const { return arrivals.stoppedOutput; }

}  // namespace capture
