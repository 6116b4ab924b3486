#include "capture/stop_signals.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace capture {

namespace {

constexpr int kStopSignals[3] = {SIGINT, SIGTERM, SIGHUP};

// What the handler reaches: the program's only process-wide state, and
// unavoidably so, since a handler can reach nothing else. Only this file
// writes it. Lock-free atomics throughout: on a Mac, system frameworks may
// start threads, and a signal sent to the process can be handled on any of
// them, even on two at once.
struct Arrivals {
    std::atomic<int> requested = 0;       // since the last StopSignals began
    std::atomic<int> stops = 0;           // how many since then
    std::atomic<int> firstSignal = 0;     // the first of them
    std::atomic<int> secondSignal = 0;    // and the second
    std::atomic<int> outputUnderWay = 0;  // a StoppableOutput exists
    std::atomic<int> stoppedOutput = 0;   // the signal that came while it did
    std::atomic<int> wakeDescriptor = -1;
    // Armed by StopSignals::armEnding while endingFd >= 0: the line for each
    // stop signal, in the order of kStopSignals, and the exit status.
    std::atomic<int> endingFd = -1;
    std::atomic<int> endingStatus = 0;
    std::atomic<const char*> endingLines[3] = {};
    std::atomic<std::size_t> endingLengths[3] = {};
    // Taken by the one handler that ends the process, so that its line goes
    // out once.
    std::atomic<bool> ending = false;
};
Arrivals arrivals;
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free &&
                  std::atomic<const char*>::is_always_lock_free && std::atomic<std::size_t>::is_always_lock_free,
              "a signal handler may only use lock-free atomics");

// Only what is safe in a signal handler: the line goes out if the
// descriptor takes it without waiting, in pieces a pipe takes whole.
[[noreturn]] void endAtOnce(int signal) {
    // Another thread's handler is ending the process already: wait for it.
    if (arrivals.ending.exchange(true)) {
        for (;;) ::pause();
    }
    int which = 0;
    while (which < 2 && kStopSignals[which] != signal) ++which;
    const char* line = arrivals.endingLines[which].load();
    const std::size_t length = arrivals.endingLengths[which].load();
    const int fd = arrivals.endingFd;
    for (std::size_t done = 0; line != nullptr && done < length;) {
        pollfd writable{fd, POLLOUT, 0};
        // POLLNVAL: a device that poll cannot watch (a terminal on macOS).
        if (::poll(&writable, 1, 0) != 1 || (writable.revents & (POLLOUT | POLLNVAL)) == 0) break;
        const ssize_t put = ::write(fd, line + done, std::min<std::size_t>(PIPE_BUF, length - done));
        if (put <= 0) break;
        done += static_cast<std::size_t>(put);
    }
    ::_exit(arrivals.endingStatus);
}

void noteStopSignal(int signal) {
    const int savedErrno = errno;
    arrivals.requested = 1;
    // Which one this is, counted once even when two threads take signals at once.
    const int before = arrivals.stops.fetch_add(1);
    if (before == 0) arrivals.firstSignal = signal;
    if (before == 1) arrivals.secondSignal = signal;
    if (arrivals.outputUnderWay != 0) {
        arrivals.stoppedOutput = signal;
        const int wake = arrivals.wakeDescriptor;
        const char byte = 0;
        // A full pipe is awake already.
        if (wake >= 0 && ::write(wake, &byte, 1) < 0) {
        }
    } else if (before >= 1 && arrivals.endingFd >= 0) {
        // Nothing waits here for the process to look: a walk or the making
        // of the text goes on for as long as it takes.
        endAtOnce(signal);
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
    // One handler at a time: a second signal never finds the first one's
    // counting half done, nor its last line half written.
    sigemptyset(&action.sa_mask);
    for (int signal : kStopSignals) sigaddset(&action.sa_mask, signal);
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
    arrivals.stops = 0;
    arrivals.firstSignal = 0;
    arrivals.secondSignal = 0;
    handler_.install();
}

StopSignals::~StopSignals() { disarmEnding(); }

bool StopSignals::requested() const { return arrivals.requested != 0; }

int StopSignals::first() const { return arrivals.firstSignal; }

int StopSignals::second() const { return arrivals.secondSignal; }

void StopSignals::armEnding(int fd, const std::function<std::string(const char*)>& lineFor, int status) {
    for (int i = 0; i < 3; ++i) endingLines_[i] = lineFor(stopSignalName(kStopSignals[i]));
    const SignalsHeld held;
    for (int i = 0; i < 3; ++i) {
        arrivals.endingLines[i] = endingLines_[i].c_str();
        arrivals.endingLengths[i] = endingLines_[i].size();
    }
    arrivals.endingStatus = status;
    arrivals.endingFd = fd;
    // The handler took no notice of a second signal before it was armed. It
    // ends the process here, with the signals still held: a third one must
    // not write the line a second time over this one.
    if (const int second = arrivals.secondSignal; second != 0 && arrivals.outputUnderWay == 0) endAtOnce(second);
}

void StopSignals::disarmEnding() {
    const SignalsHeld held;
    arrivals.endingFd = -1;
}

StoppableOutput::StoppableOutput() {
    const SignalsHeld held;
    // An output ends itself on a signal and says how far it got; once one
    // has begun, the armed ending could only misreport it (a second signal
    // just after the world was written in full is not "before anything was
    // written"), so it is disarmed for good.
    arrivals.endingFd = -1;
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
