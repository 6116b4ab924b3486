// The trace: what the simulated desktop was asked to do, one JSON object a
// line. Lines are kept in memory for tests and, once a file is set, appended
// to it and flushed one by one so that a run cut short still leaves them.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform::sim {

class Trace {
public:
    // Lines keep their keys in the order written ("t" and "op" first).
    using Line = nlohmann::ordered_json;

    void record(const Line& line);
    // Writes to the file only (the closing "requests" line).
    void writeToFile(const Line& line);
    // Opens `path` for appending and writes the lines recorded so far.
    // Throws WorldError when the file cannot be opened.
    void openFile(const std::string& path);
    bool hasFile() const { return file_.is_open(); }

    const std::vector<nlohmann::json>& lines() const { return lines_; }

private:
    std::vector<nlohmann::json> lines_;
    std::vector<std::string> texts_;  // the same lines as written
    std::ofstream file_;
};

}  // namespace platform::sim
