// The signals that ask ax-capture to stop: Ctrl-C (SIGINT), SIGTERM, and
// SIGHUP (the terminal window closed). Two scopes take them over from the
// process's own handling:
// - StopSignals, in the program for the whole of main (and for good: a
//   signal while the platform is torn down or the process exits is only
//   noted), in a test for its scope. Signals are noted, so that a walk
//   stops within one request and a recording at its next poll; an ending
//   armed by the caller ends the process at once with its one line, on the
//   first signal while nothing has been read (the platform and the world
//   opening) or on a second one while what was read becomes text;
// - StoppableOutput, while the world or a line goes out: a signal ends a
//   wait for a reader that does not read, so that the process can end; it
//   disarms the ending, since the output then says itself how far it got.
// The handler does not restart interrupted system calls: one that would
// block (opening a device, a write to a terminal) returns EINTR instead. A
// signal that the process ignored when a scope began (nohup, a background
// job's Ctrl-C) stays ignored.
//
// On a Mac, system frameworks start threads of their own, and a signal sent
// to the process is handled on any thread that does not block it, even on
// two at once; masks are set per thread (pthread_sigmask: sigprocmask sets
// the mask of every thread there). So nothing here relies on a mask: the
// handler's state is lock-free atomics, and the ending is one atomic state
// (disarmed, armed, ending) that only compare-and-swap moves, so that one
// handler alone ends the process and disarming waits out an ending already
// under way. A handler rather than a thread waiting in sigwait: only a
// handler run on the main thread interrupts its blocking calls (a write to
// a held terminal, which poll cannot watch on macOS), and a thread started
// before main would take a signal with the default handling anyway.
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
    // Leaves the handler installed for good, also once this is destroyed.
    void keep();

private:
    struct sigaction previous_[3] {};
    bool installed_[3] {};
};

// When an armed ending ends the process.
enum class Ending {
    OnAnySignal,      // nothing has been read: there is nothing to write
    OnASecondSignal,  // the first one only ends the walk or the recording
};

class StopSignals {
public:
    enum class Lifetime {
        Scope,    // the process's own handling comes back at the end
        Process,  // the handler stays: main's, from its first line
    };

    // Installs the handler; a request noted before is forgotten, and the
    // signals are counted from here.
    explicit StopSignals(Lifetime lifetime = Lifetime::Scope);
    // Disarms the ending; a Scope then puts the handling back.
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // True once a stop signal has arrived.
    bool requested() const;
    // The first stop signal that arrived; 0 while none has.
    int first() const;
    // The second stop signal, once it has arrived; 0 until then.
    int second() const;

    // From now until disarmEnding() or the next output (a StoppableOutput),
    // a stop signal ends the process at once, when `when` says: `lineFor`
    // (given the signal's name, made here and not in the handler) goes to
    // `fd` if it takes it without waiting, and the exit status is `status`.
    // Signals that came before count: one that would have ended it ends it
    // here. Arming anew replaces the line and the rule.
    void armEnding(int fd, const std::function<std::string(const char* signalName)>& lineFor, int status,
                   Ending when);
    // Once this returns, no signal ends the process: an ending under way
    // on another thread is waited out (it ends the process).
    void disarmEnding();

private:
    Lifetime lifetime_;
    std::array<std::string, 3> endingLines_;
    StopSignalHandler handler_;
};

class StoppableOutput {
public:
    // Disarms the ending (StopSignals::disarmEnding).
    StoppableOutput();
    // Puts the previous handling back.
    ~StoppableOutput();
    StoppableOutput(const StoppableOutput&) = delete;
    StoppableOutput& operator=(const StoppableOutput&) = delete;

    // Becomes readable when a stop signal arrives: poll it beside the
    // descriptor that is waited for. -1 when no pipe could be made; the
    // interrupted system call still ends the wait then. Made once for the
    // process and never closed, so that a handler that is about to write
    // to it never writes to a descriptor that was closed and reused.
    int wakeDescriptor() const;
    // The first stop signal that arrived while output was under way, in
    // this scope or an earlier one: once a signal has ended one wait, no
    // later output of the process waits for a reader (the line that says
    // so would otherwise wait on the same full pipe). 0 while none has.
    int stoppedBy() const;

private:
    StopSignalHandler handler_;
};

}  // namespace capture
