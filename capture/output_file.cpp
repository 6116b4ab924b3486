#include "capture/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace capture {

bool writeAll(int fd, std::string_view text, std::string& error) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            error = written < 0 ? std::strerror(errno) : "nothing was written";
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::unique_ptr<ReplacingFile> ReplacingFile::create(const std::string& path, std::string& error) {
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) {
        error = "is a directory";
        return nullptr;
    }
    // Not ending in ".json": a leftover of an interrupted run is not taken for a world.
    std::string pattern = path + ".tmp-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    // mkstemp makes the file private; a fixture is for the whole team.
    ::fchmod(fd, 0644);
    return std::unique_ptr<ReplacingFile>(new ReplacingFile(path, name.data(), fd));
}

ReplacingFile::~ReplacingFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!renamed_) ::unlink(temporary_.c_str());
}

bool ReplacingFile::commit(std::string_view text, std::string& error) {
    if (!writeAll(fd_, text, error)) return false;
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) {
        error = std::strerror(errno);
        return false;
    }
    if (std::rename(temporary_.c_str(), path_.c_str()) != 0) {
        error = std::strerror(errno);
        return false;
    }
    renamed_ = true;
    return true;
}

}  // namespace capture
