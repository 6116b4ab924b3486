#include "capture/output_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/write_fully.h"

namespace capture {

namespace {

// Not ending in ".json": a leftover of an interrupted run is not taken for a world.
constexpr std::string_view kTemporarySuffix = ".tmp-XXXXXX";
// As many links as the system itself follows in one path.
constexpr int kMostLinks = 40;

// "dir/" for "dir/name", "" for "name": what a relative link is relative to.
std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool readLink(const std::string& path, std::string& target) {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (length < 0) return false;
        if (static_cast<std::size_t>(length) < buffer.size()) {
            target.assign(buffer.data(), static_cast<std::size_t>(length));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// The name at the end of the chain of symbolic links that starts at `path`
// (the path itself when it is no link). It need not exist: a link to a file
// not yet written names where the file goes.
bool followLinks(std::string path, std::string& name, std::string& error) {
    for (int hop = 0; hop <= kMostLinks; ++hop) {
        struct stat entry {};
        if (::lstat(path.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode)) {
            name = path;
            return true;
        }
        std::string target;
        if (!readLink(path, target)) {
            error = std::strerror(errno);
            return false;
        }
        path = !target.empty() && target.front() == '/' ? target : directoryOf(path) + target;
    }
    error = std::strerror(ELOOP);
    return false;
}

// The longest name a file in `directory` may have.
std::size_t longestName(const std::string& directory) {
    const long longest = ::pathconf(directory.empty() ? "." : directory.c_str(), _PC_NAME_MAX);
    return longest > 0 ? static_cast<std::size_t>(longest) : NAME_MAX;
}

// A mkstemp pattern beside `name` that is itself a legal name: the target's
// name is shortened, never inside a UTF-8 character, to leave room for the
// suffix.
std::string temporaryPattern(const std::string& name) {
    const std::string directory = directoryOf(name);
    const std::string base = name.substr(directory.size());
    const std::size_t longest = longestName(directory);
    std::size_t keep = std::min(base.size(), longest > kTemporarySuffix.size() ? longest - kTemporarySuffix.size() : 0);
    while (keep > 0 && keep < base.size() && (static_cast<unsigned char>(base[keep]) & 0xC0) == 0x80) --keep;
    return directory + base.substr(0, keep) + std::string(kTemporarySuffix);
}

}  // namespace

bool writeAll(int fd, std::string_view text, std::string& error) {
    const int failed = platform::writeFully(fd, text.data(), text.size());
    if (failed != 0) error = std::strerror(failed);
    return failed == 0;
}

std::unique_ptr<ReplacingFile> ReplacingFile::create(const std::string& path, std::string& error) {
    std::string name;
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode)) {
            error = "is a directory";
            return nullptr;
        }
        if (!followLinks(path, name, error)) return nullptr;
        // Only a regular file with a name of its own is replaced: a link in
        // /proc can lead to a deleted file that has none.
        struct stat named {};
        const bool replaceable = S_ISREG(existing.st_mode) && ::lstat(name.c_str(), &named) == 0 &&
                                 named.st_dev == existing.st_dev && named.st_ino == existing.st_ino;
        if (!replaceable) {
            const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
            if (fd < 0) {
                error = std::strerror(errno);
                return nullptr;
            }
            return std::unique_ptr<ReplacingFile>(new ReplacingFile(path, "", fd));
        }
    } else if (errno != ENOENT) {
        error = std::strerror(errno);
        return nullptr;
    } else if (!followLinks(path, name, error)) {
        return nullptr;
    }
    std::string pattern = temporaryPattern(name);
    std::vector<char> temporary(pattern.begin(), pattern.end());
    temporary.push_back('\0');
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    // mkstemp makes the file private; a fixture is for the whole team.
    ::fchmod(fd, 0644);
    return std::unique_ptr<ReplacingFile>(new ReplacingFile(name, temporary.data(), fd));
}

ReplacingFile::~ReplacingFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!temporary_.empty() && !renamed_) ::unlink(temporary_.c_str());
}

bool ReplacingFile::commit(std::string_view text, std::string& error) {
    if (!writeAll(fd_, text, error)) return false;
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) {
        error = std::strerror(errno);
        return false;
    }
    if (temporary_.empty()) return true;
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        error = std::strerror(errno);
        return false;
    }
    renamed_ = true;
    return true;
}

}  // namespace capture
