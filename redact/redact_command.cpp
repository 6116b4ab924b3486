/*
 * Runs ax-redact: parses the arguments, prints the usage for help, and otherwise checks the
 * output, loads the world, redacts it, writes it, then writes the report. An output file is
 * created as a ReplacingFile before anything is read, and only commit puts text in it, so a failed
 * load or redaction leaves nothing written. Every failure goes through fail, which writes one
 * escaped line to errFd and returns 2, and runAxRedact turns any exception that escapes into such
 * a line too.
 */
#include "redact/redact_command.h"

#include <fcntl.h>

#include <exception>
#include <memory>
#include <optional>
#include <string_view>

#include "capture/output_file.h"
#include "platform/control_escape.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/world_file.h"
#include "redact/command_line.h"
#include "redact/redaction.h"
#include "redact/report.h"

namespace redact {

namespace {

constexpr int kSuccess = 0;
constexpr int kFailure = 2;

// One line, whatever a name in it holds.
int fail(int errFd, std::string_view line) {
    std::string error;
    capture::writeAll(errFd, "ax-redact: " + printable::escapeControls(line) + "\n", error);
    return kFailure;
}

// The world as sync-helper would load it; its faults named as it names them.
Json loadedWorld(const std::string& path) {
    try {
        const std::string text = platform::sim::readWorldFile(path);
        // Builds a SimDesktop only so that a world that would not load throws WorldError here; the
        // desktop is dropped, and the parsed JSON is what gets redacted.
        platform::sim::SimDesktop::fromJsonText(text);
        return Json::parse(text);
    } catch (const platform::sim::WorldError& e) {
        // Rethrows with the escaped path in front, so the one error line names the file.
        throw platform::sim::WorldError(platform::sim::printablePath(path) + ": " + e.what());
    }
}

int redact(const Arguments& arguments, int outFd, int errFd) {
    // An output that cannot take the world is refused before anything is read.
    std::string error;
    std::unique_ptr<capture::ReplacingFile> file;
    const std::string target = arguments.outPath ? "\"" + *arguments.outPath + "\"" : "the world to standard output";
    if (arguments.outPath) {
        file = capture::ReplacingFile::create(*arguments.outPath, error);
        if (!file) return fail(errFd, "cannot write " + target + ": " + error);
    } else if (const int flags = ::fcntl(outFd, F_GETFL); flags >= 0 && (flags & O_ACCMODE) == O_RDONLY) {
        return fail(errFd, "cannot write " + target + ": open only for reading");
    }

    Json world;
    try {
        world = loadedWorld(arguments.world);
    } catch (const platform::sim::WorldError& e) {
        return fail(errFd, e.what());
    }
    Redaction redaction;
    try {
        redaction = redactWorld(world, arguments.options);
    } catch (const platform::sim::WorldError& e) {
        return fail(errFd, "the redacted world would not load, so nothing was written: " + std::string(e.what()));
    }

    const std::string text = redaction.text();
    // A file receives the whole text in one commit; standard output is written directly.
    const bool written = file ? file->commit(text, error) : capture::writeAll(outFd, text, error);
    if (!written) return fail(errFd, "cannot write " + target + ": " + error);
    // The report goes to stdout when the world went to a file, and otherwise to stderr so it stays
    // apart from the world; a failed report write still returns success.
    capture::writeAll(file ? outFd : errFd, reportText(redaction), error);
    return kSuccess;
}

}  // namespace

int runAxRedact(const std::vector<std::string>& arguments, int outFd, int errFd) {
    try {
        std::string error;
        const std::optional<Arguments> parsed = parseArguments(arguments, error);
        if (!parsed) return fail(errFd, error + " (" + std::string(kUsage) + ")");
        if (parsed->help) {
            capture::writeAll(outFd, std::string(kUsage) + "\n", error);
            return kSuccess;
        }
        return redact(*parsed, outFd, errFd);
    } catch (const std::exception& e) {
        return fail(errFd, std::string("stopped: ") + e.what());
    } catch (...) {
        return fail(errFd, "stopped by an unknown error");
    }
}

}  // namespace redact
