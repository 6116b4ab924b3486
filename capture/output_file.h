// Writing the world: whole or not at all.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace capture {

// Writes all of `text`, waiting while a non-blocking descriptor is full;
// false, with `error` set, when the descriptor does not take it.
bool writeAll(int fd, std::string_view text, std::string& error);

// The file that --out names. A regular file, or a name with nothing there
// yet, is replaced in one step: the text goes to a temporary file in the same
// directory, which is then renamed over the target, so until then the target
// is untouched and a reader never sees half a file. A symbolic link is
// followed: the file it names is replaced and the link stays. Anything else
// that exists (a FIFO, a device, /dev/stdout) is written to directly and
// never replaced.
class ReplacingFile {
public:
    // Opens the temporary file, or the target itself, at once, so that a
    // path that cannot be written fails before a long capture. (Opening a
    // FIFO waits for its reader.) Null, with `error` set, when it cannot.
    static std::unique_ptr<ReplacingFile> create(const std::string& path, std::string& error);
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    // Removes the temporary file unless it was renamed into place.
    ~ReplacingFile();

    // Writes the text and, for a replaced file, renames it into place.
    bool commit(std::string_view text, std::string& error);

private:
    // `temporary` is empty when the target is written directly.
    ReplacingFile(std::string target, std::string temporary, int fd)
        : target_(std::move(target)), temporary_(std::move(temporary)), fd_(fd) {}

    std::string target_;
    std::string temporary_;
    int fd_ = -1;
    bool renamed_ = false;
};

}  // namespace capture
