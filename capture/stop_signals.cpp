#include "capture/stop_signals.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <unistd.h>

namespace capture {

namespace {

constexpr int kStopSignals[3] = {SIGINT, SIGTERM, SIGHUP};

// The ending's states. Only the main thread arms and disarms it; a handler,
// or the main thread for a signal noted before the arming, moves an armed
// state to kEnding, and nothing moves it back: the one that did ends the
// process.
constexpr int kDisarmed = 0;
constexpr int kOnAnySignal = 1;
constexpr int kOnASecondSignal = 2;
constexpr int kEnding = 3;

// What the handler reaches: the program's only process-wide state, and
// unavoidably so, since a handler can reach nothing else. Only this file
// writes it. Lock-free atomics throughout, sequentially consistent: a
// signal may be handled on any thread, even on two at once.
struct Arrivals {
    std::atomic<int> stops = 0;        // since the last StopSignals began
    std::atomic<int> firstSignal = 0;  // the first of them
    std::atomic<int> secondSignal = 0;  // and the second
    std::atomic<int> outputsUnderWay = 0;  // StoppableOutputs that exist
    std::atomic<int> stoppedOutput = 0;    // the first signal that came while one did
    std::atomic<int> wakeRead = -1;
    std::atomic<int> wakeWrite = -1;
    std::atomic<int> ending = kDisarmed;
    // Read by the one that takes the ending; written only while disarmed:
    // the line for each stop signal, in the order of kStopSignals, where it
    // goes, and the exit status.
    std::atomic<int> endingFd = -1;
    std::atomic<int> endingStatus = 0;
    std::atomic<const char*> endingLines[3] = {};
    std::atomic<std::size_t> endingLengths[3] = {};
};
Arrivals arrivals;
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<const char*>::is_always_lock_free &&
                  std::atomic<std::size_t>::is_always_lock_free,
              "a signal handler may only use lock-free atomics");

// Only what is safe in a signal handler: the line goes out if the
// descriptor takes it without waiting, in pieces a pipe takes whole.
[[noreturn]] void endWith(int signal) {
    int which = 0;
    while (which < 2 && kStopSignals[which] != signal) ++which;
    const char* line = arrivals.endingLines[which];
    const std::size_t length = arrivals.endingLengths[which];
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

// Takes the ending, when the armed state asks for it with `count` signals
// noted, and ends the process; returns when it does not ask, or when
// another thread took it (which ends the process).
void endIfArmedFor(int count, int signal) {
    int state = arrivals.ending;
    while (state == kOnAnySignal || (state == kOnASecondSignal && count >= 2)) {
        if (arrivals.ending.compare_exchange_weak(state, kEnding)) endWith(signal);
    }
}

void noteStopSignal(int signal) {
    const int savedErrno = errno;
    // Which one this is, counted once even when two threads take signals at once.
    const int before = arrivals.stops.fetch_add(1);
    if (before == 0) arrivals.firstSignal = signal;
    if (before == 1) arrivals.secondSignal = signal;
    if (arrivals.outputsUnderWay > 0) {
        int none = 0;
        arrivals.stoppedOutput.compare_exchange_strong(none, signal);
        const int wake = arrivals.wakeWrite;
        const char byte = 0;
        // A full pipe is awake already.
        if (wake >= 0 && ::write(wake, &byte, 1) < 0) {
        }
    } else {
        // Nothing waits here for the process to look: opening the world, a
        // walk, or the making of the text goes on for as long as it takes.
        endIfArmedFor(before + 1, signal);
    }
    errno = savedErrno;
}

// Returns once no ending can begin; an ending under way ends the process.
void disarm() {
    for (int state = arrivals.ending; state != kDisarmed;) {
        if (state == kEnding) {
            for (;;) ::pause();
        }
        if (arrivals.ending.compare_exchange_weak(state, kDisarmed)) return;
    }
}

// The wake pipe: made by the first output, kept for the life of the process.
void makeWakePipe() {
    if (arrivals.wakeRead >= 0) return;
    int ends[2];
    if (::pipe(ends) != 0) return;
    for (int end : ends) {
        ::fcntl(end, F_SETFD, FD_CLOEXEC);
        ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
    }
    arrivals.wakeRead = ends[0];
    arrivals.wakeWrite = ends[1];
}

// What an earlier output's signals left in the wake pipe.
void emptyWakePipe() {
    char bytes[64];
    const int wake = arrivals.wakeRead;
    while (wake >= 0 && ::read(wake, bytes, sizeof bytes) > 0) {
    }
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
    // On one thread, one handler at a time: a second signal never finds the
    // first one's counting half done there.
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

void StopSignalHandler::keep() {
    for (bool& installed : installed_) installed = false;
}

StopSignalHandler::~StopSignalHandler() { restore(); }

StopSignals::StopSignals(Lifetime lifetime) : lifetime_(lifetime) {
    // Before the handler is there: nothing counts meanwhile.
    disarm();
    arrivals.stops = 0;
    arrivals.firstSignal = 0;
    arrivals.secondSignal = 0;
    handler_.install();
}

StopSignals::~StopSignals() {
    disarmEnding();
    if (lifetime_ == Lifetime::Process) handler_.keep();
}

bool StopSignals::requested() const { return arrivals.stops > 0; }

int StopSignals::first() const { return arrivals.firstSignal; }

int StopSignals::second() const { return arrivals.secondSignal; }

void StopSignals::armEnding(int fd, const std::function<std::string(const char*)>& lineFor, int status, Ending when) {
    // The line changes only while no ending can read it.
    disarm();
    for (int i = 0; i < 3; ++i) {
        endingLines_[i] = lineFor(stopSignalName(kStopSignals[i]));
        arrivals.endingLines[i] = endingLines_[i].c_str();
        arrivals.endingLengths[i] = endingLines_[i].size();
    }
    arrivals.endingStatus = status;
    arrivals.endingFd = fd;
    const bool onAny = when == Ending::OnAnySignal;
    arrivals.ending = onAny ? kOnAnySignal : kOnASecondSignal;
    // A signal that came before, and would have ended the process had the
    // ending been armed, ends it here.
    const int count = arrivals.stops;
    if (count < (onAny ? 1 : 2)) return;
    std::atomic<int>& named = onAny ? arrivals.firstSignal : arrivals.secondSignal;
    int signal = named;
    // Counted already on another thread, and named in a moment.
    while (signal == 0) {
        ::sched_yield();
        signal = named;
    }
    endIfArmedFor(count, signal);
}

void StopSignals::disarmEnding() { disarm(); }

StoppableOutput::StoppableOutput() {
    // An output ends itself on a signal and says how far it got; the armed
    // ending could only misreport it (a second signal just after the world
    // was written in full is not "before anything was written").
    disarm();
    makeWakePipe();
    if (arrivals.outputsUnderWay == 0) emptyWakePipe();
    arrivals.outputsUnderWay.fetch_add(1);
    handler_.install();
}

StoppableOutput::~StoppableOutput() {
    arrivals.outputsUnderWay.fetch_sub(1);
    handler_.restore();
}

int StoppableOutput::wakeDescriptor() const { return arrivals.wakeRead; }

int StoppableOutput::stoppedBy() const { return arrivals.stoppedOutput; }

}  // namespace capture
