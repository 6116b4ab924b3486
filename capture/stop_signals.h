// The signals that ask ax-capture to stop: Ctrl-C (SIGINT), SIGTERM, and
// SIGHUP (the terminal window closed). Two scopes take them over from the
// process's own handling, and give it back when they end:
// - StopSignals, while a recording runs: a signal is noted, so that the
//   recording stops at its next poll and still writes what it has;
// - StoppableOutput, while the world or a line goes out: a signal ends a
//   wait for a reader that does not read, so that the process can end.
// The handler does not restart interrupted system calls: one that would
// block (opening a device, a write to a terminal) returns EINTR instead. A
// signal that the process ignored when a scope began (nohup, a background
// job's Ctrl-C) stays ignored.
#pragma once

#include <csignal>

namespace capture {

// The name of a stop signal, "SIGTERM"; "a signal" for any other.
const char* stopSignalName(int signal);

// The stop handler on the three signals, from install() until it is
// destroyed.
class StopSignalHandler {
public:
    StopSignalHandler() = default;
    ~StopSignalHandler();
    StopSignalHandler(const StopSignalHandler&) = delete;
    StopSignalHandler& operator=(const StopSignalHandler&) = delete;

    void install();
    // Puts back the handling that install() found.
    void restore();

private:
    struct sigaction previous_[3] {};
    bool installed_[3] {};
};

class StopSignals {
public:
    // Installs the handler; a request noted before is forgotten.
    StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // True once a stop signal has arrived.
    bool requested() const;

private:
    StopSignalHandler handler_;
};

class StoppableOutput {
public:
    StoppableOutput();
    // Puts the previous handling back and closes the wake descriptor.
    ~StoppableOutput();
    StoppableOutput(const StoppableOutput&) = delete;
    StoppableOutput& operator=(const StoppableOutput&) = delete;

    // Becomes readable when a stop signal arrives: poll it beside the
    // descriptor that is waited for. -1 when no pipe could be made; the
    // interrupted system call still ends the wait then.
    int wakeDescriptor() const { return wakeRead_; }
    // The stop signal that arrived while output was under way, in this
    // scope or an earlier one: once a signal has ended one wait, no later
    // output of the process waits for a reader (the line that says so would
    // otherwise wait on the same full pipe). 0 while none has.
    int stoppedBy() const;

private:
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    int previousWake_ = -1;
    int previousUnderWay_ = 0;
    StopSignalHandler handler_;
};

}  // namespace capture
