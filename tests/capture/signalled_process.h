// A built program started so that a test can signal it while it waits: for
// a reader that does not read, for a FIFO's reader, or in the middle of a
// recording held up by a trace FIFO that the test reads late.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "helper/child_environment.h"
#include "helper/proc_view.h"

namespace stoptest {

// What one of the child's descriptors 0, 1 and 2 is; a descriptor of the
// test's own (>= 0) is put in place as it is.
inline constexpr int kNull = -1;
inline constexpr int kCapturedFile = -2;

struct Exit {
    int status = -1;  // the exit status; -1 when it did not exit by itself
    int signal = 0;   // the signal that ended it, if one did
    bool timedOut = false;
    std::string err;  // what went to a captured standard error
};

class SignalledProcess {
public:
    // `ignoreHangup`: started as nohup starts a program.
    SignalledProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                     std::array<int, 3> stdio, bool ignoreHangup = false) {
        std::array<int, 3> source{};
        for (int fd = 0; fd < 3; ++fd) {
            if (stdio[fd] == kCapturedFile) captured_[fd] = std::tmpfile();
            source[fd] = captured_[fd] ? ::fileno(captured_[fd]) : stdio[fd];
        }
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        std::vector<std::string> childEnv = testchild::childEnvironment(env);
        std::vector<char*> vars = testchild::environmentBlock(childEnv);
        pid_ = ::fork();
        if (pid_ != 0) return;
        for (int fd = 0; fd < 3; ++fd) {
            const int from = source[fd] >= 0 ? source[fd] : ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
            if (from != fd) {
                ::dup2(from, fd);
                if (source[fd] < 0) ::close(from);
            }
        }
        // A test program's own handling does not pass to the program tested.
        for (int stop : {SIGINT, SIGTERM, SIGHUP}) ::signal(stop, SIG_DFL);
        if (ignoreHangup) ::signal(SIGHUP, SIG_IGN);
        sigset_t none;
        sigemptyset(&none);
        ::pthread_sigmask(SIG_SETMASK, &none, nullptr);
        ::execve(args[0], args.data(), vars.data());
        ::_exit(127);
    }
    SignalledProcess(const SignalledProcess&) = delete;
    SignalledProcess& operator=(const SignalledProcess&) = delete;
    ~SignalledProcess() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        for (std::FILE* file : captured_)
            if (file) std::fclose(file);
    }

    // True once the child sleeps in one of `calls` (numbers of system calls);
    // false when it ended first, the deadline passed, or the system does not
    // show where a process waits (no /proc).
    bool waitsIn(std::initializer_list<long> calls, std::chrono::milliseconds deadline = std::chrono::seconds(30)) {
        const auto end = std::chrono::steady_clock::now() + deadline;
        const std::string path = "/proc/" + std::to_string(pid_) + "/syscall";
        while (std::chrono::steady_clock::now() < end) {
            std::ifstream in(path);
            std::string call;
            if (!(in >> call)) return false;
            for (long wanted : calls)
                if (call == std::to_string(wanted)) return true;
            if (exited()) return false;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return false;
    }

    // True once the child has ended; it stays to be reaped by wait().
    bool exited() const {
        siginfo_t info{};
        return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == pid_;
    }

    bool waitsInPoll() {
#if defined(TESTS_SEE_INTO_CHILDREN) && defined(SYS_poll)
        return waitsIn({SYS_poll, SYS_ppoll});
#elif defined(TESTS_SEE_INTO_CHILDREN)
        return waitsIn({SYS_ppoll});  // no poll(2) of its own on some architectures
#else
        return false;  // only Linux's /proc shows where a process waits
#endif
    }

    // True once `readEnd`, the test's end of the child's output, holds bytes:
    // the child has begun to write there. For a text larger than any pipe
    // holds, that means the child is in the write that cannot end before
    // the reader reads, which serves where no /proc shows it waiting.
    bool hasWrittenInto(int readEnd, std::chrono::milliseconds deadline = std::chrono::seconds(30)) {
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (readEnd >= 0 && std::chrono::steady_clock::now() < end) {
            int pending = 0;
            if (::ioctl(readEnd, FIONREAD, &pending) == 0 && pending > 0) return true;
            if (exited()) return false;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return false;
    }

    // True once the child waits for the reader of `readEnd` (-1: a reader
    // that never opened) to read: seen in poll(2) where /proc shows it,
    // elsewhere known by what it has written.
    bool waitsForItsReader(int readEnd) {
#ifdef TESTS_SEE_INTO_CHILDREN
        (void)readEnd;
        return waitsInPoll();
#else
        return hasWrittenInto(readEnd);
#endif
    }

    // True once the child is no longer in the system call `call`: running,
    // or waiting in another.
    bool leftTheCall(long call, std::chrono::milliseconds deadline = std::chrono::seconds(30)) {
        const auto end = std::chrono::steady_clock::now() + deadline;
        const std::string path = "/proc/" + std::to_string(pid_) + "/syscall";
        while (std::chrono::steady_clock::now() < end) {
            std::ifstream in(path);
            std::string now;
            if (!(in >> now)) return false;
            if (now != std::to_string(call)) return true;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return false;
    }

    bool waitsInWrite() {
#if defined(TESTS_SEE_INTO_CHILDREN) && defined(SYS_write)
        return waitsIn({SYS_write});
#else
        return false;
#endif
    }

    void signal(int number) { ::kill(pid_, number); }

    // Sends `numbers` while the child is stopped, so that all of them are
    // there before it runs again: none is handled before the next is sent.
    // False when it could not be stopped.
    bool signalTogether(std::initializer_list<int> numbers) {
        if (::kill(pid_, SIGSTOP) != 0) return false;
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WSTOPPED) != 0) return false;
        for (int number : numbers) ::kill(pid_, number);
        return ::kill(pid_, SIGCONT) == 0;
    }

    // Waits for the child to end, killing it once the deadline has passed.
    Exit wait(std::chrono::milliseconds deadline = std::chrono::seconds(30)) {
        Exit exit;
        const auto end = std::chrono::steady_clock::now() + deadline;
        for (;;) {
            int status = 0;
            const pid_t got = ::waitpid(pid_, &status, WNOHANG);
            if (got == pid_) {
                reaped_ = true;
                if (WIFEXITED(status)) exit.status = WEXITSTATUS(status);
                if (WIFSIGNALED(status)) exit.signal = WTERMSIG(status);
                break;
            }
            if (got < 0 && errno != EINTR) break;
            if (std::chrono::steady_clock::now() >= end && !exit.timedOut) {
                exit.timedOut = true;
                ::kill(pid_, SIGKILL);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (std::FILE* err = captured_[2]) {
            std::rewind(err);
            char buffer[4096];
            for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, err)) > 0;) exit.err.append(buffer, got);
        }
        return exit;
    }

private:
    std::array<std::FILE*, 3> captured_{};
    pid_t pid_ = -1;
    bool reaped_ = false;
};

// Everything a read end gives until every writer has gone (or the deadline
// passed).
inline std::string drain(int fd, std::chrono::milliseconds deadline = std::chrono::seconds(30)) {
    std::string text;
    const auto end = std::chrono::steady_clock::now() + deadline;
    char buffer[65536];
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd readable{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) == 0) break;
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

// A pipe whose ends the children the test starts do not inherit by chance.
struct TestPipe {
    int read = -1, write = -1;
    TestPipe() {
        int ends[2];
        if (::pipe(ends) != 0) return;
        ::fcntl(ends[0], F_SETFD, FD_CLOEXEC);
        ::fcntl(ends[1], F_SETFD, FD_CLOEXEC);
        read = ends[0];
        write = ends[1];
    }
    ~TestPipe() {
        closeWrite();
        if (read >= 0) ::close(read);
    }
    TestPipe(const TestPipe&) = delete;
    TestPipe& operator=(const TestPipe&) = delete;
    void closeWrite() {
        if (write >= 0) ::close(write);
        write = -1;
    }
};

}  // namespace stoptest
