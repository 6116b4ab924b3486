// Writing a whole text to a descriptor, however the descriptor was set up.
#pragma once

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

}  // namespace platform
