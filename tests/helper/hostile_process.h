// Runs a built program the way a hostile caller would: with standard
// descriptors closed, on a full non-blocking pipe, or fed without end; and
// looks at what the program's descriptors 0, 1 and 2 were as it exited.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "child_environment.h"
#include "proc_view.h"

#ifdef TESTS_SEE_INTO_CHILDREN
#include <sys/ptrace.h>
#endif

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace hostile {

// What one of the child's descriptors 0, 1 and 2 is. A descriptor of the
// test's own (>= 0) is put in place as it is.
inline constexpr int kDevNull = -1;
inline constexpr int kClosed = -2;
inline constexpr int kCaptured = -3;  // an unnamed file, read into the result

struct Child {
    std::vector<std::string> argv;
    std::vector<std::string> env;  // the whole environment (but for child_environment.h's)
    std::array<int, 3> stdio = {kDevNull, kCaptured, kCaptured};
    // Record where 0, 1 and 2 point as the child exits, where the system
    // shows it (canSeeDescriptorsAtExit).
    bool watchExit = false;
};

struct Ended {
    int status = -1;  // exit status; -1 when it did not exit by itself
    bool timedOut = false;
    long peakKiB = 0;  // the most memory it held at once, in KiB on every system
    std::string out, err;  // what went to captured descriptors
    // What /proc showed for 0, 1 and 2 at exit ("" when closed); empty
    // when not watched or the system does not allow it.
    std::vector<std::string> atExit;
};

// The exit status of a child that was to be watched where the system does
// not let a test trace its children.
inline constexpr int kCannotWatch = 121;

// Where a child's descriptors at exit can be seen at all: tracing it to its
// exit and reading /proc are Linux's. Elsewhere a watched child runs
// unwatched and its descriptors at exit stay unknown.
#ifdef TESTS_SEE_INTO_CHILDREN
inline constexpr bool canSeeDescriptorsAtExit = true;
#else
inline constexpr bool canSeeDescriptorsAtExit = false;
#endif

// The most memory a child held, in KiB: Linux counts ru_maxrss in KiB,
// macOS in bytes.
inline long peakKiBOf(const rusage& usage) {
#ifdef __APPLE__
    return static_cast<long>(usage.ru_maxrss / 1024);
#else
    return static_cast<long>(usage.ru_maxrss);
#endif
}

namespace detail {

// A pipe whose ends are not inherited by the children the test starts.
inline bool privatePipe(int fds[2]) {
    if (::pipe(fds) != 0) return false;
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(fds[1], F_SETFD, FD_CLOEXEC);
    return true;
}

inline std::string readAll(int fd) {
    std::string text;
    char buffer[65536];
    ::lseek(fd, 0, SEEK_SET);
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, got);
    return text;
}

inline std::string linkAt(pid_t pid, int fd) {
    const std::string path = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
    char target[4096];
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
    return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : "";
}

}  // namespace detail

// A started child. Its descriptors are set up before it runs; the test's
// own descriptors given to it can be closed once it has started.
class Process {
public:
    explicit Process(const Child& child) : watch_(child.watchExit) {
        for (int i = 0; i < 3; ++i) {
            files_[i] = child.stdio[i] == kCaptured ? std::tmpfile() : nullptr;
            source_[i] = files_[i] ? ::fileno(files_[i]) : child.stdio[i];
        }
        // Everything the child needs is made before fork: a test may have threads.
        std::vector<char*> argv;
        for (const std::string& a : child.argv) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<std::string> env = testchild::childEnvironment(child.env);
        std::vector<char*> envp = testchild::environmentBlock(env);
        pid_ = ::fork();
        if (pid_ == 0) {
            for (int fd = 0; fd < 3; ++fd) {
                if (source_[fd] >= 0) {
                    ::dup2(source_[fd], fd);
                } else if (source_[fd] == kClosed) {
                    ::close(fd);
                } else {
                    const int null = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
                    if (null != fd) {
                        ::dup2(null, fd);
                        ::close(null);
                    }
                }
            }
#ifdef TESTS_SEE_INTO_CHILDREN
            if (watch_ && ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(kCannotWatch);
#endif
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        for (std::FILE* f : files_)
            if (f) std::fclose(f);
    }

    // True once the child sleeps in poll(2), as a writer waiting for a full
    // pipe does; false when it exited first or the deadline passed; nothing
    // where the system does not show where a process waits (only Linux's
    // /proc does, and only to a test allowed to trace its child).
    std::optional<bool> seenInPoll(std::chrono::milliseconds deadline = std::chrono::seconds(20)) {
#ifdef TESTS_SEE_INTO_CHILDREN
        const auto end = std::chrono::steady_clock::now() + deadline;
        const std::string path = "/proc/" + std::to_string(pid_) + "/syscall";
        while (std::chrono::steady_clock::now() < end) {
            std::ifstream in(path);
            std::string call;
            if (!(in >> call)) {
                if (exited()) return false;
                return std::nullopt;
            }
#ifdef SYS_poll
            if (call == std::to_string(SYS_poll)) return true;
#endif
            if (call == std::to_string(SYS_ppoll)) return true;
            if (exited()) return false;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return false;
#else
        (void)deadline;
        return std::nullopt;
#endif
    }

    // True once the child has ended; it stays to be reaped by wait().
    bool exited() const {
        siginfo_t info{};
        return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == pid_;
    }

    // Waits for the child to exit, killing it once the deadline has passed.
    Ended wait(std::chrono::milliseconds deadline = std::chrono::seconds(20)) {
        Ended ended;
        if (pid_ <= 0) return ended;  // never started
        const auto end = std::chrono::steady_clock::now() + deadline;
        bool traced = false;
        for (;;) {
            int status = 0;
            rusage usage{};
            const pid_t got = ::wait4(pid_, &status, WNOHANG, &usage);
            if (got < 0 && errno != EINTR) break;
            if (got == pid_ && WIFSTOPPED(status)) {
                resume(status, traced, ended);
                continue;
            }
            if (got == pid_) {
                reaped_ = true;
                ended.peakKiB = peakKiBOf(usage);
                if (WIFEXITED(status)) ended.status = WEXITSTATUS(status);
                break;
            }
            if (std::chrono::steady_clock::now() >= end && !ended.timedOut) {
                ended.timedOut = true;
                ::kill(pid_, SIGKILL);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (watch_ && (!traced || ended.status == kCannotWatch)) ended.atExit.clear();
        if (files_[1]) ended.out = detail::readAll(::fileno(files_[1]));
        if (files_[2]) ended.err = detail::readAll(::fileno(files_[2]));
        return ended;
    }

private:
    // A traced child stops after exec, as it exits, and for each signal.
    void resume(int status, bool& traced, Ended& ended) {
#ifdef TESTS_SEE_INTO_CHILDREN
        int signal = WSTOPSIG(status);
        if (!traced && signal == SIGTRAP) {
            traced = true;
            ::ptrace(PTRACE_SETOPTIONS, pid_, nullptr,
                     PTRACE_O_TRACEEXIT | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL);
            signal = 0;
        } else if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            ended.atExit.clear();
            for (int fd = 0; fd < 3; ++fd) ended.atExit.push_back(detail::linkAt(pid_, fd));
            signal = 0;
        } else if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXEC << 8))) {
            signal = 0;  // a program that starts itself again
        }
        ::ptrace(PTRACE_CONT, pid_, nullptr, signal);
#else
        (void)status, (void)traced, (void)ended;
#endif
    }

    bool watch_;
    std::array<std::FILE*, 3> files_{};
    std::array<int, 3> source_{};
    pid_t pid_ = -1;
    bool reaped_ = false;
};

// A pipe already full, whose write end does not block: the program's first
// write to it fails with EAGAIN until the test reads.
struct FullPipe {
    int read = -1, write = -1;
    std::string filler;

    FullPipe() {
        int fds[2];
        if (!detail::privatePipe(fds)) return;
        read = fds[0];
        write = fds[1];
        ::fcntl(write, F_SETFL, ::fcntl(write, F_GETFL) | O_NONBLOCK);
        const std::string block(4096, '#');
        for (ssize_t put; (put = ::write(write, block.data(), block.size())) > 0;) filler.append(block, 0, put);
    }
    ~FullPipe() {
        closeWriteEnd();
        if (read >= 0) ::close(read);
    }
    FullPipe(const FullPipe&) = delete;
    FullPipe& operator=(const FullPipe&) = delete;

    // Once the program has its own copy.
    void closeWriteEnd() {
        if (write >= 0) ::close(write);
        write = -1;
    }

    // True while the pipe holds just what the test put in it: nobody has
    // read from it, and no more could be written.
    bool stillJustFull() const {
        int pending = 0;
        return !filler.empty() && ::ioctl(read, FIONREAD, &pending) == 0 &&
               static_cast<std::size_t>(pending) == filler.size();
    }

    // Everything in the pipe until every writer has gone (or the deadline
    // has passed), without the filler when it is all there.
    std::string drain(std::chrono::milliseconds deadline = std::chrono::seconds(20)) {
        std::string text;
        const auto end = std::chrono::steady_clock::now() + deadline;
        char buffer[65536];
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            pollfd readable{read, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) == 0) break;
            const ssize_t got = ::read(read, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            text.append(buffer, static_cast<std::size_t>(got));
        }
        if (text.compare(0, filler.size(), filler) == 0) text.erase(0, filler.size());
        return text;
    }
};

// A pipe whose reader never reaches the end: a writer thread puts spaces in
// it until every reader has gone.
class EndlessPipe {
public:
    EndlessPipe() {
        int fds[2];
        if (!detail::privatePipe(fds)) return;
        read_ = fds[0];
        writer_ = std::thread([fd = fds[1]] {
            // The write that finds no reader fails with EPIPE; its signal
            // stays with this thread and ends with it.
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            ::pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
            const std::string spaces(65536, ' ');
            while (::write(fd, spaces.data(), spaces.size()) > 0 || errno == EINTR) {
            }
            ::close(fd);
        });
    }
    ~EndlessPipe() {
        closeReadEnd();
        if (writer_.joinable()) writer_.join();
    }
    EndlessPipe(const EndlessPipe&) = delete;
    EndlessPipe& operator=(const EndlessPipe&) = delete;

    int readEnd() const { return read_; }
    // Once the program has its own copy.
    void closeReadEnd() {
        if (read_ >= 0) ::close(read_);
        read_ = -1;
    }

private:
    int read_ = -1;
    std::thread writer_;
};

// A standard descriptor as a test table names it.
enum class Stream {
    DevNull,
    Captured,  // an unnamed file
    Closed,
    FullPipe,  // a full non-blocking pipe, read once the program waits for it
    Endless,   // standard input only: spaces without end
};

struct Observed {
    Ended ended;
    // For a row with a full pipe: the program was seen waiting for its
    // reader before the test read anything (waitsForFullPipes).
    bool waitedForFullPipe = false;
    // What the test read back of each descriptor it can see (captured or
    // drained from a full pipe); nothing for closed ones and /dev/null.
    std::array<std::optional<std::string>, 3> text;
};

// How long a program must go on running beside its untouched full pipes to
// be taken as waiting for them, where the system does not show where it
// waits. The rows run a world of one element on the virtual clock, which
// ends within tens of milliseconds, under the sanitizers too: a program
// still there a second later is held by its pipe, not by its work.
inline constexpr std::chrono::milliseconds kHeldByFullPipe{1000};

// True once the program waits for the reader of its full pipes, before the
// test reads any: seen in poll(2) where /proc shows it; elsewhere known by
// each pipe still holding just the pipe's worth the test put in while the
// program is still running kHeldByFullPipe after it started. False when it
// ended first, which is a program that never met its full pipe or gave up
// on it, or when it never waited within the deadline.
inline bool waitsForFullPipes(Process& process, const std::array<std::unique_ptr<FullPipe>, 3>& pipes) {
    if (const std::optional<bool> seen = process.seenInPoll()) return *seen;
    const auto until = std::chrono::steady_clock::now() + kHeldByFullPipe;
    while (std::chrono::steady_clock::now() < until) {
        if (process.exited()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (const auto& pipe : pipes)
        if (pipe && !pipe->stillJustFull()) return false;
    return !process.exited();
}

// Runs `argv` with `env` and its descriptors 0, 1 and 2 set up as `stdio`
// says. When one is closed, where each pointed at exit is watched.
inline Observed runWith(const std::vector<std::string>& argv, std::vector<std::string> env,
                        const std::array<Stream, 3>& stdio) {
    Child child{argv, {}, {}, false};
    std::array<std::unique_ptr<FullPipe>, 3> pipes;
    std::unique_ptr<EndlessPipe> endless;
    for (int fd = 0; fd < 3; ++fd) {
        switch (stdio[fd]) {
            case Stream::DevNull: child.stdio[fd] = kDevNull; break;
            case Stream::Captured: child.stdio[fd] = kCaptured; break;
            case Stream::Closed:
                child.stdio[fd] = kClosed;
                child.watchExit = true;
                break;
            case Stream::FullPipe:
                pipes[fd] = std::make_unique<FullPipe>();
                child.stdio[fd] = pipes[fd]->write;
                break;
            case Stream::Endless:
                endless = std::make_unique<EndlessPipe>();
                child.stdio[fd] = endless->readEnd();
                break;
        }
    }
    // The sanitizers' leak check traces the process itself, which a traced
    // process does not allow.
    if (child.watchExit && canSeeDescriptorsAtExit) env.push_back("ASAN_OPTIONS=detect_leaks=0");
    child.env = std::move(env);

    Observed observed;
    bool anyPipe = false;
    for (const auto& pipe : pipes) anyPipe = anyPipe || pipe != nullptr;
    // A traced child stops until wait() lets it go on, and would look held
    // by its pipe.
    if (anyPipe && child.watchExit) ADD_FAILURE() << "a row with a full pipe cannot close a descriptor too";
    Process process(child);
    if (endless) endless->closeReadEnd();
    for (auto& pipe : pipes)
        if (pipe) pipe->closeWriteEnd();
    // Read only once the program has found its pipe full (or has ended), as
    // a reader that comes late would.
    if (anyPipe) observed.waitedForFullPipe = waitsForFullPipes(process, pipes);
    for (int fd = 0; fd < 3; ++fd)
        if (pipes[fd]) observed.text[fd] = pipes[fd]->drain();
    observed.ended = process.wait();
    if (stdio[1] == Stream::Captured) observed.text[1] = observed.ended.out;
    if (stdio[2] == Stream::Captured) observed.text[2] = observed.ended.err;
    return observed;
}

// The descriptors that were closed at the start pointed to /dev/null at the
// exit; the others were left as they were given. Where the system cannot
// show them, the test says it skipped this part (what it checked before
// still counts: a failure stays a failure).
inline void expectClosedOnesBecameDevNull(const Observed& observed, const std::array<Stream, 3>& stdio) {
    if (!canSeeDescriptorsAtExit)
        GTEST_SKIP() << "where the closed descriptors pointed at exit: only a tracer sees them, "
                        "through Linux's ptrace and /proc, which this system does not have";
    const std::vector<std::string>& atExit = observed.ended.atExit;
    ASSERT_EQ(atExit.size(), 3u) << "the descriptors at exit were not seen";
    for (int fd = 0; fd < 3; ++fd) {
        if (stdio[fd] == Stream::Closed) {
            EXPECT_EQ(atExit[fd], "/dev/null") << "descriptor " << fd;
        } else if (stdio[fd] != Stream::DevNull) {
            EXPECT_NE(atExit[fd], "/dev/null") << "descriptor " << fd;
        }
    }
}

}  // namespace hostile
