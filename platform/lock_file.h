// A lock on a file, held with flock(2) while its holder lives. The kernel
// lets it go with the last descriptor, so a process that is killed leaves no
// lock behind, and no stale file has to be recognised and removed.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/platform.h"

namespace platform {

class LockFile {
public:
    LockFile() = default;
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;
    ~LockFile() {
        if (fd_ >= 0) ::close(fd_);
    }

    // Takes the exclusive lock on the file at `path` without waiting;
    // `create` makes the file when it is missing, readable and writable by
    // its owner only. Nothing is written to it. Answers Taken at once when
    // this holder has it already; Unavailable for an empty path, a file that
    // cannot be opened or a file system that refuses the lock.
    RunLock take(const std::string& path, bool create) noexcept {
        if (fd_ >= 0) return RunLock::Taken;
        if (path.empty()) return RunLock::Unavailable;
        // Non-blocking, so that a FIFO in its place cannot hold the opening up.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (create ? O_CREAT : 0),
                              0600);
        if (fd < 0) return RunLock::Unavailable;
        int locked = 0;
        do {
            locked = ::flock(fd, LOCK_EX | LOCK_NB);
        } while (locked != 0 && errno == EINTR);
        if (locked == 0) {
            fd_ = fd;
            return RunLock::Taken;
        }
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held ? RunLock::HeldElsewhere : RunLock::Unavailable;
    }

private:
    int fd_ = -1;
};

}  // namespace platform
