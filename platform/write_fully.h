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

// Makes what was written to the file or folder `fd` reach the disk. Returns 0
// or the errno. On Apple systems fsync leaves it in the drive's cache, which
// F_FULLFSYNC flushes; a file system that refuses F_FULLFSYNC (a network
// share) gets the fsync it allows.
inline int syncToDisk(int fd) {
#ifdef F_FULLFSYNC
    if (::fcntl(fd, F_FULLFSYNC) == 0) return 0;
#endif
    while (::fsync(fd) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

}  // namespace platform
