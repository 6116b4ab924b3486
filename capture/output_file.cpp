#include "capture/output_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "capture/stop_signals.h"
#include "capture/stoppable_write.h"
#include "platform/write_fully.h"

namespace capture {

namespace {

// Not ending in ".json": a leftover of an interrupted run is not taken for a world.
constexpr std::string_view kTemporarySuffix = ".tmp-XXXXXX";
// As many links as the system itself follows in one path.
constexpr int kMostLinks = 40;
// What a replaced file keeps of its mode: not set-user-ID and the like, which
// have no business on a world file.
constexpr mode_t kKeptModeBits = 0777;
constexpr mode_t kNewFileMode = 0644;  // a fixture is for the whole team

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

// The names along the chain of symbolic links that starts at `path`, the
// path itself first. The last need not exist: a link to a file not yet
// written names where the file goes.
bool followLinks(std::string path, std::vector<std::string>& names, std::string& error) {
    for (int hop = 0; hop <= kMostLinks; ++hop) {
        names.push_back(path);
        struct stat entry {};
        if (::lstat(path.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode)) return true;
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

// 7 for "7"; -1 for anything but a plain number.
int descriptorNumber(const std::string& text) {
    if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return -1;
    return std::atoi(text.c_str());
}

// What a name stands for when it names a descriptor rather than a file.
struct DescriptorName {
    bool isOne = false;
    int ownNumber = -1;  // a descriptor of this process; -1 for another's
};

// /dev/fd/N, /dev/stdin, /dev/stdout and /dev/stderr, and Linux's
// /proc/PID/fd/N and /proc/PID/task/TID/fd/N, wherever links and the
// folders' own links lead. Such a name may report the identity of the file
// behind the descriptor, but the file it names cannot be replaced.
DescriptorName descriptorNamed(const std::string& name) {
    const std::string directory = directoryOf(name);
    const std::string base = name.substr(directory.size());
    char resolved[PATH_MAX];
    if (::realpath(directory.empty() ? "." : directory.c_str(), resolved) == nullptr) return {};
    const std::string folder = resolved;
    if (folder == "/dev") {
        const char* standard[] = {"stdin", "stdout", "stderr"};
        for (int fd = 0; fd < 3; ++fd)
            if (base == standard[fd]) return {true, fd};
        return {};
    }
    if (folder == "/dev/fd") return {true, descriptorNumber(base)};
    // /proc/PID/fd or /proc/PID/task/TID/fd
    std::vector<std::string> parts;
    for (std::size_t at = 1; at <= folder.size();) {
        const std::size_t slash = std::min(folder.find('/', at), folder.size());
        parts.push_back(folder.substr(at, slash - at));
        at = slash + 1;
    }
    const bool procFolder = parts.size() >= 3 && parts[0] == "proc" && parts.back() == "fd" &&
                            (parts.size() == 3 || (parts.size() == 5 && parts[2] == "task"));
    if (!procFolder) return {};
    const bool own = parts[1] == std::to_string(::getpid());
    return {true, own ? descriptorNumber(base) : -1};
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

// A temporary file beside the target, removed unless it was renamed or kept.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& target) {
        const std::string pattern = temporaryPattern(target);
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        fd_ = ::mkstemp(name.data());
        if (fd_ >= 0) name_ = name.data();
    }
    ~TemporaryFile() {
        close();
        if (!name_.empty()) ::unlink(name_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int fd() const { return fd_; }
    const std::string& name() const { return name_; }
    // 0 or the errno of close.
    int close() {
        if (fd_ < 0) return 0;
        const int closed = ::close(fd_);
        fd_ = -1;
        return closed == 0 ? 0 : errno;
    }
    // The file now has the target's name, or stays under its own.
    void keep() { name_.clear(); }

private:
    int fd_ = -1;
    std::string name_;
};

// A new file gets kNewFileMode; a replaced one its owner, where the system
// allows, and its permission bits.
void takeModeOf(const std::string& target, int fd) {
    struct stat existing {};
    if (::stat(target.c_str(), &existing) != 0 || !S_ISREG(existing.st_mode)) {
        ::fchmod(fd, kNewFileMode);
        return;
    }
    // Only root may give a file away; anyone may give it a group of theirs.
    if (::fchown(fd, existing.st_uid, existing.st_gid) != 0) ::fchown(fd, static_cast<uid_t>(-1), existing.st_gid);
    ::fchmod(fd, existing.st_mode & kKeptModeBits);
}

std::unique_ptr<ReplacingFile> refuse(std::string& error, const std::string& why) {
    error = why;
    return nullptr;
}

}  // namespace

bool writeAll(int fd, std::string_view text, std::string& error) {
    const StoppableOutput output;
    std::size_t written = 0;
    const int failed = writeStoppably(fd, text, output, written);
    if (failed == EINTR) {
        error = stoppedWriteError(output, written, text.size());
    } else if (failed != 0) {
        error = std::strerror(failed);
    }
    return failed == 0;
}

std::unique_ptr<ReplacingFile> ReplacingFile::create(const std::string& path, std::string& error, DiskSync sync) {
    if (!sync) sync = [](int fd) { return platform::syncToDisk(fd); };
    std::vector<std::string> names;
    if (!followLinks(path, names, error)) return nullptr;
    struct stat existing {};
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT) return refuse(error, std::strerror(errno));
    if (exists && S_ISDIR(existing.st_mode)) return refuse(error, "is a directory");

    bool direct = false;
    for (const std::string& name : names) {
        const DescriptorName descriptor = descriptorNamed(name);
        if (!descriptor.isOne) continue;
        if (descriptor.ownNumber >= 0) {
            // Written through as it is, at its offset and with its flags, as
            // the shell set it up; opening the name anew would not be that
            // on every system. One that cannot take the text is refused now,
            // not after a long recording.
            const int flags = ::fcntl(descriptor.ownNumber, F_GETFL);
            if (flags < 0) return refuse(error, std::strerror(errno));
            if ((flags & O_ACCMODE) == O_RDONLY) return refuse(error, "open only for reading");
            const int fd = ::fcntl(descriptor.ownNumber, F_DUPFD_CLOEXEC, 0);
            if (fd < 0) return refuse(error, std::strerror(errno));
            return std::unique_ptr<ReplacingFile>(new ReplacingFile("", fd, sync));
        }
        direct = true;
    }
    const std::string& target = names.back();
    if (exists && !direct) {
        // Only a regular file with a name of its own is replaced: a link in
        // /proc can lead to a deleted file that has none.
        struct stat named {};
        direct = !S_ISREG(existing.st_mode) || ::lstat(target.c_str(), &named) != 0 ||
                 named.st_dev != existing.st_dev || named.st_ino != existing.st_ino;
    }
    if (direct) {
        if (!exists) return refuse(error, std::strerror(ENOENT));
        const StoppableOutput output;
        const int fd = openStoppably(path, S_ISFIFO(existing.st_mode), output);
        if (fd >= 0) return std::unique_ptr<ReplacingFile>(new ReplacingFile("", fd, sync));
        if (errno == EINTR && output.stoppedBy() != 0) {
            return refuse(error, std::string("stopped by ") + stopSignalName(output.stoppedBy()) +
                                   " while waiting for a reader");
        }
        return refuse(error, std::strerror(errno));
    }
    // The temporary file is made when the text is there to fill it: a
    // capture that is killed leaves none. This one only shows that it can be.
    const TemporaryFile probe(target);
    if (probe.fd() < 0) return refuse(error, std::strerror(errno));
    return std::unique_ptr<ReplacingFile>(new ReplacingFile(target, -1, sync));
}

ReplacingFile::~ReplacingFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool ReplacingFile::commit(std::string_view text, std::string& error, const Abandoned& abandoned) {
    warning_.clear();
    if (!replaced_.empty()) return replace(text, error, abandoned);
    const StoppableOutput output;
    std::size_t written = 0;
    const int failed = writeStoppably(fd_, text, output, written);
    const int closed = ::close(fd_);
    fd_ = -1;
    if (failed == EINTR) {
        error = stoppedWriteError(output, written, text.size());
    } else if (failed != 0 || closed != 0) {
        error = std::strerror(failed != 0 ? failed : errno);
    }
    return failed == 0 && closed == 0;
}

bool ReplacingFile::replace(std::string_view text, std::string& error, const Abandoned& abandoned) {
    // The writing of a regular file is not waited for; this only keeps a
    // stop signal from ending the process while a temporary file is there.
    const StoppableOutput output;
    const auto abandonedBy = [&] { return abandoned ? abandoned() : 0; };
    TemporaryFile temporary(replaced_);
    if (temporary.fd() < 0) {
        error = std::strerror(errno);
        return false;
    }
    takeModeOf(replaced_, temporary.fd());
    std::size_t written = 0;
    const int unwritten = writeStoppably(temporary.fd(), text, output, written);
    if (unwritten != 0) {
        // Part of the text is of no use to anyone: the temporary file goes.
        error = unwritten == EINTR ? stoppedWriteError(output, written, text.size()) : std::strerror(unwritten);
        return false;
    }
    // Synced before the rename: a crash after it must find the new text, not
    // an empty file under the target's name.
    int failed = abandonedBy() == 0 ? sync_(temporary.fd()) : 0;
    if (const int closed = temporary.close(); failed == 0) failed = closed;
    if (const int signal = abandonedBy(); failed == 0 && signal != 0) {
        error = std::string("stopped by ") + stopSignalName(signal) + " before anything was written";
        return false;
    }
    if (failed == 0 && std::rename(temporary.name().c_str(), replaced_.c_str()) != 0) failed = errno;
    if (failed != 0) {
        // The whole text is in the temporary file, perhaps an hour's
        // recording: it stays, and the person is told where.
        error = std::string(std::strerror(failed)) + "; what was written is kept in \"" + temporary.name() + "\"";
        temporary.keep();
        return false;
    }
    temporary.keep();
    // The rename lasts once the folder is synced. A folder that cannot be
    // opened for it, or a file system that cannot sync one, gets no more;
    // any other failure leaves the file in place, and only says so.
    const std::string folder = directoryOf(replaced_);
    const int folderFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) return true;
    failed = sync_(folderFd);
    ::close(folderFd);
    if (failed != 0 && failed != EINVAL && failed != ENOTSUP && failed != EOPNOTSUPP) {
        warning_ = std::string("its folder could not be synced: ") + std::strerror(failed);
    }
    return true;
}

}  // namespace capture
