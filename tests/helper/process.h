// Runs a program as a child process and collects what it printed.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "child_environment.h"

struct ProcessResult {
    int status = -1;  // exit status, or -1 when it did not exit normally
    std::string out;
    std::string err;
};

// `env` entries ("NAME=value") replace the whole environment of the child
// (but for what the build adds: child_environment.h).
inline ProcessResult runProcess(const std::vector<std::string>& argv,
                                const std::vector<std::string>& env) {
    int out[2], err[2];
    // A failed pipe returns a default ProcessResult: status -1 and both outputs empty.
    if (pipe(out) != 0 || pipe(err) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child gets the write ends as its stdout and stderr and closes the read ends, so it holds
    // no reader of its own output.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> childEnv = testchild::childEnvironment(env);
    std::vector<char*> vars = testchild::environmentBlock(childEnv);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so argv[0] must be a path to the program; a failed spawn
    // leaves status at -1 and both outputs empty.
    int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), vars.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write ends, or reads would never see end-of-file and the loop below
    // would not end.
    close(out[1]);
    close(err[1]);
    ProcessResult result;
    if (spawned == 0) {
        // Polling both pipes drains them together, so a child that fills one pipe while the other
        // is being read does not stall.
        pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        std::string* sinks[2] = {&result.out, &result.err};
        int open = 2;
        while (open > 0 && poll(fds, 2, -1) > 0) {
            for (int i = 0; i < 2; ++i) {
                if (fds[i].fd < 0 || !fds[i].revents) continue;
                char buffer[4096];
                ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
                if (n > 0) {
                    sinks[i]->append(buffer, static_cast<size_t>(n));
                } else {
                    // End-of-file or a read error retires this pipe; poll ignores a negative fd,
                    // and the descriptor itself is closed after the loop.
                    fds[i].fd = -1;
                    --open;
                }
            }
        }
        int status = 0;
        // The child is reaped only once both pipes have closed.
        waitpid(pid, &status, 0);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    close(out[0]);
    close(err[0]);
    return result;
}
