// Writing the world: whole or not at all, and never held up for ever by a
// reader that does not read.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace capture {

// Writes all of `text`, waiting while the descriptor is full; false, with
// `error` set, when the descriptor does not take it, or when a stop signal
// (stop_signals.h) ends the wait: what was written by then stays, and
// `error` says how much it was.
bool writeAll(int fd, std::string_view text, std::string& error);

// Makes what was written to a file or folder last on disk: 0 or the errno.
using DiskSync = std::function<int(int fd)>;

// The stop signal that abandons a replacement before the rename; 0 while
// none has come.
using Abandoned = std::function<int()>;

// The file that --out names. A regular file, or a name with nothing there
// yet, is replaced in one step: the text goes to a temporary file in the same
// directory, which is synced, given the permission bits of the file it
// replaces (0644 for a new one) and renamed over the target; then the
// directory is synced. Until the rename the target is untouched, and a reader
// or a crash never sees half a file. A symbolic link is followed: the file it
// names is replaced and the link stays. Anything else that exists (a FIFO, a
// device) is written to directly and never replaced, and so is a name of a
// descriptor (/dev/fd/N, /dev/stdout, /proc/self/fd/N), the process's own
// descriptor being written through as it is.
//
// What was written is never thrown away once all of it is in the temporary
// file: when the sync or the rename fails, the temporary file stays and the
// error says where it is. Once the file is in place, a folder that cannot be
// synced is only a warning.
class ReplacingFile {
public:
    // Opens the target at once when it is written directly, and otherwise
    // makes and removes a temporary file beside it, so that a path that
    // cannot be written fails before a long capture, and a capture that is
    // killed leaves nothing behind. Opening a FIFO waits for its reader until
    // a stop signal ends the wait. Null, with `error` set, when it cannot.
    // `sync` stands in for the system's sync, for tests.
    static std::unique_ptr<ReplacingFile> create(const std::string& path, std::string& error, DiskSync sync = {});
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    ~ReplacingFile();

    // Writes the text; a replaced file is renamed into place. A temporary
    // file is left only when it holds the whole text and cannot be put in
    // place, and `error` then ends with its name. A replacement is
    // abandoned, the target untouched and no temporary file left, when
    // `abandoned` names a signal before the rename. (A target written
    // directly ends its wait on any stop signal.)
    bool commit(std::string_view text, std::string& error, const Abandoned& abandoned = {});

    // After a commit that succeeded: what fell short of lasting on disk (the
    // folder could not be synced, so the rename may not survive a crash); ""
    // when nothing did.
    const std::string& warning() const { return warning_; }

private:
    ReplacingFile(std::string replaced, int fd, DiskSync sync)
        : replaced_(std::move(replaced)), fd_(fd), sync_(std::move(sync)) {}

    bool replace(std::string_view text, std::string& error, const Abandoned& abandoned);

    std::string replaced_;  // the file replaced; empty when written directly
    int fd_ = -1;           // the target written directly
    DiskSync sync_;
    std::string warning_;
};

}  // namespace capture
