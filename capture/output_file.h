// Writing the world: whole or not at all.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace capture {

// Writes all of `text`; false, with `error` set, when the descriptor does
// not take it.
bool writeAll(int fd, std::string_view text, std::string& error);

// A file that is replaced in one step: the text goes to a temporary file in
// the same directory, which is then renamed over the target. Until then the
// target is untouched; a reader never sees half a file.
class ReplacingFile {
public:
    // Creates the temporary file at once, so that a path that cannot be
    // written fails before a long capture. Null, with `error` set, when it
    // cannot be created.
    static std::unique_ptr<ReplacingFile> create(const std::string& path, std::string& error);
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    // Removes the temporary file unless it was renamed into place.
    ~ReplacingFile();

    // Writes the text and renames the file into place.
    bool commit(std::string_view text, std::string& error);

private:
    ReplacingFile(std::string path, std::string temporary, int fd)
        : path_(std::move(path)), temporary_(std::move(temporary)), fd_(fd) {}

    std::string path_;
    std::string temporary_;
    int fd_ = -1;
    bool renamed_ = false;
};

}  // namespace capture
