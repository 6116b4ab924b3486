/*
 * Each trace line is turned into text once, with bytes that are not valid UTF-8 replaced. That
 * text is parsed back into the in-memory copy that tests read, and it is appended and flushed to
 * the file when one is open. openFile replays the kept texts, so a file opened late still holds
 * every earlier line.
 */
#include "platform/sim/sim_trace.h"

#include <cerrno>
#include <cstring>

#include "platform/sim/sim_desktop.h"

namespace platform::sim {

namespace {

std::string text(const Trace::Line& line) {
    // Names given by the program may be any bytes; never let one throw.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

void Trace::record(const Line& line) {
    std::string written = text(line);
    // Parsing the written text back, rather than copying `line`, gives tests exactly what the file
    // gets, replaced bytes included.
    lines_.push_back(nlohmann::json::parse(written));
    if (file_.is_open()) file_ << written << '\n' << std::flush;
    texts_.push_back(std::move(written));
}

void Trace::writeToFile(const Line& line) {
    if (file_.is_open()) file_ << text(line) << '\n' << std::flush;
}

void Trace::openFile(const std::string& path) {
    std::ofstream file(path, std::ios::app);
    if (!file) {
        throw WorldError(printablePath(path) + ": cannot open the trace file: " + std::strerror(errno));
    }
    file_ = std::move(file);
    for (const std::string& written : texts_) file_ << written << '\n';
    file_.flush();
}

}  // namespace platform::sim
