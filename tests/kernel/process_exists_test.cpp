// The macOS backend's liveness check against the kernel it runs on: a
// process that runs, one of another user, one that has ended and been
// reaped, and pids that name a group of processes rather than one.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/macos/processes.h"

namespace {

using platform::macos::processExists;

// The pid of a child that has exited and been waited for: no process has it
// (until the kernel gives it out again, far later).
pid_t reapedChild() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    int status = 0;
    if (child > 0) waitpid(child, &status, 0);
    return child;
}

TEST(ProcessExists, AsTheKernelTellsForEachKindOfPid) {
    const pid_t gone = reapedChild();
    ASSERT_GT(gone, 0);
    const struct {
        const char* what;
        pid_t pid;
        bool exists;
    } cases[] = {
        {"this process", getpid(), true},
        // Owned by root: signalling it is refused (EPERM) unless the tests run as root.
        {"the first process", 1, true},
        {"a child that ended and was reaped", gone, false},
        // kill() would signal this process's whole group.
        {"pid 0", 0, false},
        // kill() would signal every process it may.
        {"pid -1", -1, false},
        {"a negative pid", -getpid(), false},
    };
    for (const auto& c : cases) EXPECT_EQ(processExists(c.pid), c.exists) << c.what;
}

}  // namespace
