// The report ax-explain prints: indented lines, then the warnings. Its texts
// come from world files and command lines; each line is kept with its
// control characters escaped, so that none breaks a line or reaches the
// terminal raw.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace explain {

class Explanation {
public:
    void line(std::string text, int indent = 0);
    void blank();
    // Each warning is kept once, in the order first given.
    void warn(std::string text);

    const std::vector<std::string>& lines() const { return lines_; }
    const std::vector<std::string>& warnings() const { return warnings_; }

    // The lines, then a Warnings section, each line ending in a line feed.
    std::string text() const;

private:
    std::vector<std::string> lines_;
    std::vector<std::string> warnings_;
    std::unordered_set<std::string> warned_;  // the warnings, to keep each once
};

// Microseconds as seconds for people: "4.0 s", "1.25 s".
std::string secondsText(std::uint64_t micros);

// A text quoted for a report line, shortened past `limit` characters.
std::string inQuotes(const std::string& text, std::size_t limit = 80);

}  // namespace explain
