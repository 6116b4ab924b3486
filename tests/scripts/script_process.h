// A script of scripts/ run as a person runs it: its standard input from a
// file or a pipe the test holds, its output kept in files.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "helper/child_environment.h"

namespace scripttest {

inline std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The top of the tree, where scripts/ is.
inline std::filesystem::path sourceTree() { return std::filesystem::path(WORLDS_DIR).parent_path(); }

// The build folder of the programs the tests run.
inline std::filesystem::path buildTree() { return std::filesystem::path(AX_EXPLAIN_PATH).parent_path().parent_path(); }

// This test program's environment with `set` ("NAME=value") in place of
// what it has of those names, and without `drop`'s names.
inline std::vector<std::string> environmentWith(const std::vector<std::string>& set,
                                                const std::vector<std::string>& drop = {}) {
    std::vector<std::string> env;
    for (const std::string& entry : testchild::inheritedEnvironment()) {
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const std::string& other : set) replaced = replaced || other.substr(0, other.find('=')) == name;
        for (const std::string& other : drop) replaced = replaced || other == name;
        if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), set.begin(), set.end());
    return env;
}

struct ScriptResult {
    int status = -1;  // exit status; -1 when a signal ended it
    std::string out;
    std::string err;
};

class ScriptProcess {
public:
    // `input`: a descriptor to read from (the child gets a copy), or -1 for
    // /dev/null. Output goes to `dir`/out.txt and err.txt.
    ScriptProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env, int input,
                  const std::filesystem::path& dir)
        : outPath_(dir / "out.txt"), errPath_(dir / "err.txt") {
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        std::vector<std::string> childEnv = testchild::childEnvironment(env);
        std::vector<char*> vars = testchild::environmentBlock(childEnv);
        const std::string out = outPath_.string(), err = errPath_.string();
        pid_ = ::fork();
        if (pid_ != 0) return;
        const int in = input >= 0 ? input : ::open("/dev/null", O_RDONLY);
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || o < 0 || e < 0 || ::dup2(in, 0) < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0) ::_exit(127);
        ::execve(args[0], args.data(), vars.data());
        ::_exit(127);
    }
    ScriptProcess(const ScriptProcess&) = delete;
    ScriptProcess& operator=(const ScriptProcess&) = delete;
    ~ScriptProcess() {
        if (pid_ > 0 && !waited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    std::string outSoFar() const { return slurp(outPath_); }

    // Waits until standard output holds `text`, for at most `seconds`.
    bool waitForOutput(const std::string& text, int seconds) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (outSoFar().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    void signal(int number) const { ::kill(pid_, number); }

    ScriptResult wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        waited_ = true;
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(outPath_), slurp(errPath_)};
    }

private:
    pid_t pid_ = -1;
    bool waited_ = false;
    std::filesystem::path outPath_, errPath_;
};

// Runs to the end with `input` as standard input (/dev/null when none).
inline ScriptResult runScript(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                              const std::filesystem::path& dir, const std::optional<std::string>& input) {
    int fd = -1;
    if (input) {
        const std::filesystem::path file = dir / "input.txt";
        std::ofstream(file, std::ios::binary) << *input;
        fd = ::open(file.c_str(), O_RDONLY);
    }
    ScriptProcess process(argv, env, fd, dir);
    if (fd >= 0) ::close(fd);
    return process.wait();
}

}  // namespace scripttest
