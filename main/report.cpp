#include "report.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/json_line_safe.h"
#include "platform/write_fully.h"

void log(Run& run, std::string line) {
    run.steps.push_back(std::move(line));
    double seconds = run.os.now() - run.began;
    // std::round takes halves away from zero: 0.25 s is logged as 0.3.
    run.times.push_back(std::round(seconds * 10) / 10);
}

Outcome finish(bool ok, std::string error, std::string message) {
    return Outcome{ok, std::move(error), std::move(message)};
}

std::string resultLine(const Run& run, const Outcome& outcome) {
    nlohmann::json result = {
        {"ok", outcome.ok},       {"error", outcome.error}, {"message", outcome.message},
        {"steps", run.steps},     {"times", run.times},     {"dialog", run.dump},
    };
    return json_text::escapeLineBreakers(
        result.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void writeResultLine(int fd, const std::string& line) {
    // A failed write means nobody is reading: the result is lost, not the run.
    if (platform::writeFully(fd, line.data(), line.size()) == 0) platform::writeFully(fd, "\n", 1);
}
