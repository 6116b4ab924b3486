#include "platform/sim/world_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/sim/sim_desktop.h"

namespace platform::sim {

namespace {

class OpenFile {
public:
    explicit OpenFile(int fd) : fd_(fd) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() { ::close(fd_); }
    int fd() const { return fd_; }

private:
    int fd_;
};

[[noreturn]] void cannotRead(int error) {
    throw WorldError(std::string("cannot read the world file: ") + std::strerror(error));
}

// Reads what is there, waiting when the descriptor is a non-blocking one
// with nothing yet; 0 at the end.
std::size_t readSome(int fd, char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(fd, buffer, size);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) cannotRead(errno);
        pollfd readable{fd, POLLIN, 0};
        if (::poll(&readable, 1, -1) < 0 && errno != EINTR) cannotRead(errno);
    }
}

}  // namespace

std::string readWorldFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) cannotRead(errno);
    const OpenFile file(fd);
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode))
        throw WorldError("is a directory, not a world file");

    std::string text;
    if (S_ISREG(status.st_mode) && status.st_size > 0)
        text.reserve(std::min(static_cast<std::size_t>(status.st_size), kLargestWorldFile) + 1);
    char chunk[1 << 16];
    while (const std::size_t got = readSome(fd, chunk, sizeof chunk)) {
        // The parser would take a NUL byte for the end of the text and accept
        // whatever follows it; an endless run of them (/dev/zero) ends here.
        if (const void* nul = std::memchr(chunk, '\0', got)) {
            const std::size_t offset = text.size() + static_cast<std::size_t>(static_cast<const char*>(nul) - chunk);
            throw WorldError("not valid JSON: a NUL byte at offset " + std::to_string(offset));
        }
        if (got > kLargestWorldFile - text.size())
            throw WorldError("longer than " + std::to_string(kLargestWorldFile >> 20) +
                             " MiB, the most a world file may be");
        text.append(chunk, got);
    }
    return text;
}

}  // namespace platform::sim
