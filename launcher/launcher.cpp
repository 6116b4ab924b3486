#include "launcher.h"

#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

namespace launcher {
namespace {

constexpr const char kNullDevice[] = "/dev/null";

// Owns a posix_spawn_file_actions_t so every exit path releases it.
class FileActions {
public:
    FileActions() { ok_ = posix_spawn_file_actions_init(&actions_) == 0; }
    ~FileActions() {
        if (ok_) posix_spawn_file_actions_destroy(&actions_);
    }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;

    void toNull(int fd, int flags) {
        if (ok_) ok_ = posix_spawn_file_actions_addopen(&actions_, fd, kNullDevice, flags, 0) == 0;
    }
    bool ok() const { return ok_; }
    const posix_spawn_file_actions_t* get() const { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
    bool ok_ = false;
};

// Starts `path` directly (no shell, no PATH search) with the current environment and
// working directory. Returns the child's pid, or -1 if it could not be started.
pid_t start(const std::string& path, const std::vector<std::string>& args, const FileActions& actions) {
    if (!actions.ok()) return -1;
    std::vector<char*> argv;
    argv.reserve(args.size() + 2);
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, path.c_str(), actions.get(), nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

// Waits for the child to end; returns false only if it cannot be waited for at all.
bool waitFor(pid_t pid, int& waitStatus) {
    for (;;) {
        if (waitpid(pid, &waitStatus, 0) == pid) return true;
        if (errno != EINTR) return false;
    }
}

}  // namespace

std::string notInstalledMessage() {
    return std::string("Velloran isn't fully installed. Reinstall it from ") + kProductDomain + ".";
}

Setup installedSetup() {
    return Setup{kEnginePath, kScriptRunnerPath, kAlertTitle, notInstalledMessage()};
}

bool isExecutableFile(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    return access(path.c_str(), X_OK) == 0;
}

int exitStatusFor(int waitStatus) {
    if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
    return 1;  // not reachable without WUNTRACED; still never report success
}

void alert(const std::string& scriptRunner, const std::string& title, const std::string& message) {
    // The script reads title and message from its run handler's arguments, so no text the
    // caller passes is ever parsed as AppleScript.
    const std::vector<std::string> args = {
        "-e", "on run argv",
        "-e", "display alert (item 1 of argv) message (item 2 of argv) as critical",
        "-e", "end run",
        title, message,
    };
    FileActions actions;
    actions.toNull(STDOUT_FILENO, O_WRONLY);
    actions.toNull(STDERR_FILENO, O_WRONLY);
    const pid_t pid = start(scriptRunner, args, actions);
    if (pid < 0) return;
    int ignored = 0;
    waitFor(pid, ignored);
}

int run(const Setup& setup) {
    // An ignored SIGCHLD passed on by the parent would let the kernel reap
    // the engine itself, and its exit status would be lost to waitpid.
    signal(SIGCHLD, SIG_DFL);
    if (isExecutableFile(setup.engine)) {
        FileActions actions;
        actions.toNull(STDIN_FILENO, O_RDONLY);
        actions.toNull(STDOUT_FILENO, O_WRONLY);
        actions.toNull(STDERR_FILENO, O_WRONLY);
        const pid_t pid = start(setup.engine, {kEngineArgument}, actions);
        if (pid >= 0) {
            int waitStatus = 0;
            // The engine did start, so an unwaitable child is a failure, not a missing install.
            if (!waitFor(pid, waitStatus)) return 1;
            return exitStatusFor(waitStatus);
        }
    }
    alert(setup.scriptRunner, setup.title, setup.message);
    return 1;
}

}  // namespace launcher
