// Writing a whole text to a descriptor, however the descriptor was set up,
// and making a written file last.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace platform {

// Writes all `size` bytes. A descriptor in non-blocking mode that is full (a
// pipe whose reader is slow) is waited for until it takes more. Returns 0,
// or the errno of the write that failed (EPIPE: the reader went away).
inline int writeFully(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written > 0) {
            data += written;
            size -= static_cast<std::size_t>(written);
            continue;
        }
        if (written == 0) return EIO;
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return errno;
        pollfd writable{fd, POLLOUT, 0};
        // A reader that went away shows as POLLERR; the next write reports it.
        if (::poll(&writable, 1, -1) < 0 && errno != EINTR) return errno;
    }
    return 0;
}

// Apple's F_FULLFSYNC, which flushes the drive's cache where fsync leaves
// what was written: 0 or the errno. ENOTSUP where the system has none.
inline int fullSync(int fd) {
#ifdef F_FULLFSYNC
    return ::fcntl(fd, F_FULLFSYNC) == 0 ? 0 : errno;
#else
    (void)fd;
    return ENOTSUP;
#endif
}

// fsync: 0 or the errno.
inline int plainSync(int fd) { return ::fsync(fd) == 0 ? 0 : errno; }

// Makes what was written to the file or folder `fd` reach the disk: `full`
// (fullSync) also has the drive flush its cache. When it fails for any
// reason but an interruption (which is asked again), `plain` (plainSync)
// still hands the data to the drive: a file system may not support the full
// flush (a network share), and FAT and exFAT pass on the drive's own refusal
// to flush its cache, which must not cost a recording on a USB stick
// (SQLite and libuv fall back the same way). 0 or plain's errno. The two
// are parameters so that tests can answer for them.
template <typename Full, typename Plain>
int syncToDisk(int fd, Full&& full, Plain&& plain) {
    int failed = full(fd);
    while (failed == EINTR) failed = full(fd);
    if (failed == 0) return 0;
    failed = plain(fd);
    while (failed == EINTR) failed = plain(fd);
    return failed;
}

inline int syncToDisk(int fd) { return syncToDisk(fd, fullSync, plainSync); }

}  // namespace platform
