#include "capture/stoppable_write.h"

#include <algorithm>
#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace capture {

namespace {

// Nothing tells a writer when a reader opens a FIFO: it tries again this often.
constexpr int kReaderLookMilliseconds = 50;

// Waits until `fd` takes more (or is in error, which the next write
// reports). False when a stop signal ends the wait, or came before it: then
// only a descriptor ready at once is written to.
bool waitUntilWritable(int fd, const StoppableOutput& output) {
    for (;;) {
        pollfd watched[2] = {{fd, POLLOUT, 0}, {output.wakeDescriptor(), POLLIN, 0}};
        const int ready = ::poll(watched, 2, output.stoppedBy() != 0 ? 0 : -1);
        if (ready < 0 && errno == EINTR) {
            if (output.stoppedBy() != 0) return false;
            continue;
        }
        if (ready < 0) return true;  // the write tells what is wrong
        if (ready == 0 || watched[1].revents != 0) return false;
        // POLLNVAL too: a device that poll cannot watch (a terminal on
        // macOS) is written to as it is; a stop signal interrupts that write.
        return true;
    }
}

}  // namespace

int writeStoppably(int fd, std::string_view text, const StoppableOutput& output, std::size_t& written) {
    written = 0;
    struct stat kind {};
    const int flags = ::fcntl(fd, F_GETFL);
    // A regular file never keeps a writer waiting; a descriptor in
    // non-blocking mode says when it is full. Any other descriptor is waited
    // for before each write, and given no more than it takes after such a
    // wait, so that the write does not block where no signal would be seen.
    const bool waitFirst =
        ::fstat(fd, &kind) == 0 && !S_ISREG(kind.st_mode) && flags >= 0 && (flags & O_NONBLOCK) == 0;
    const std::size_t most = waitFirst ? PIPE_BUF : text.size();
    while (written < text.size()) {
        if (waitFirst && !waitUntilWritable(fd, output)) return EINTR;
        const ssize_t put = ::write(fd, text.data() + written, std::min(most, text.size() - written));
        if (put > 0) {
            written += static_cast<std::size_t>(put);
            continue;
        }
        if (put == 0) return EIO;
        if (errno == EINTR) {
            if (output.stoppedBy() != 0) return EINTR;
            continue;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK) return errno;
        if (!waitUntilWritable(fd, output)) return EINTR;
    }
    return 0;
}

int openStoppably(const std::string& path, bool fifo, const StoppableOutput& output) {
    const int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC;
    if (!fifo) {
        for (;;) {
            // A device may wait to be opened; a stop signal interrupts it.
            const int fd = ::open(path.c_str(), flags);
            if (fd >= 0 || errno != EINTR || output.stoppedBy() != 0) return fd;
        }
    }
    for (;;) {
        // Without O_NONBLOCK the open would wait where no signal could be
        // told from one that came just before. The descriptor is the
        // program's own and stays non-blocking.
        const int fd = ::open(path.c_str(), flags | O_NONBLOCK);
        if (fd >= 0 || errno != ENXIO) return fd;
        pollfd wake{output.wakeDescriptor(), POLLIN, 0};
        if (::poll(&wake, 1, kReaderLookMilliseconds) > 0 || output.stoppedBy() != 0) {
            errno = EINTR;
            return -1;
        }
    }
}

std::string stoppedWriteError(const StoppableOutput& output, std::size_t written, std::size_t size) {
    return std::string("stopped by ") + stopSignalName(output.stoppedBy()) + " with " + std::to_string(written) +
           " of " + std::to_string(size) + " bytes written";
}

}  // namespace capture
