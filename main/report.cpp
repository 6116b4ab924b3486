#include "report.h"

#include <cerrno>
#include <cmath>

#include <unistd.h>

#include <nlohmann/json.hpp>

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
    return result.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

namespace {

void writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;  // nobody is reading; the result is lost, not the run
        data += written;
        size -= static_cast<size_t>(written);
    }
}

}  // namespace

void writeResultLine(int fd, const std::string& line) {
    writeAll(fd, line.data(), line.size());
    writeAll(fd, "\n", 1);
}
