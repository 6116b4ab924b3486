// The signals that ask ax-capture to stop: Ctrl-C (SIGINT), SIGTERM, and
// SIGHUP (the terminal window closed). Two scopes take them over from the
// process's own handling, and give it back when they end:
// - StopSignals, from the start of a capture or recording to the end of
//   its output: a first signal is noted, so that a walk stops within one
//   request, a recording at its next poll, and what was read is still
//   written; a second one, at a time when no output is under way, ends
//   the process at once with the line it was given (an output under way
//   ends itself and says how far it got);
// - StoppableOutput, while the world or a line goes out: a signal ends a
//   wait for a reader that does not read, so that the process can end.
// The handler does not restart interrupted system calls: one that would
// block (opening a device, a write to a terminal) returns EINTR instead. A
// signal that the process ignored when a scope began (nohup, a background
// job's Ctrl-C) stays ignored.
#pragma once

#include <array>
#include <csignal>
#include <functional>
#include <string>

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
    // Installs the handler; a request noted before is forgotten, and the
    // signals are counted from here.
    StopSignals();
    // Disarms the ending, then puts the handling back.
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // True once a stop signal has arrived.
    bool requested() const;
    // The first stop signal that arrived; 0 while none has.
    int first() const;
    // The second stop signal, once it has arrived; 0 until then.
    int second() const;

    // From now until disarmEnding() or the first output (a StoppableOutput),
    // a second stop signal ends the process at once (an output ends instead:
    // a wait for its reader at once, a replacement before its rename, each
    // saying so itself): `lineFor`
    // (given the signal's name, made here and not in the handler) goes to
    // `fd` if it takes it without waiting, and the exit status is `status`.
    // A second signal that came before ends it here.
    void armEnding(int fd, const std::function<std::string(const char* signalName)>& lineFor, int status);
    void disarmEnding();

private:
    std::array<std::string, 3> endingLines_;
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
