#include "capture/capture_command.h"

#include <fcntl.h>

#include <cstdio>
#include <exception>
#include <optional>
#include <string_view>

#include "capture/application_capture.h"
#include "capture/command_line.h"
#include "capture/output_file.h"
#include "capture/recording_summary.h"
#include "capture/recording_writer.h"
#include "capture/stop_signals.h"
#include "capture/stopping_platform.h"
#include "capture/window_recorder.h"
#include "capture/world_writer.h"
#include "platform/control_escape.h"

namespace capture {

namespace {

constexpr int kSuccess = 0;
constexpr int kFailure = 2;

// Each message is one line, whatever a name in it (a --bundle or --out value,
// a title) holds.
void say(int errFd, std::string_view line) {
    std::string error;
    // Nowhere to report a failure.
    writeAll(errFd, "ax-capture: " + printable::escapeControls(line) + "\n", error);
}

int fail(int errFd, std::string_view line) {
    say(errFd, line);
    return kFailure;
}

std::string summaryLine(const CaptureSummary& summary, int stopSignal) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", summary.seconds);
    std::string line = std::to_string(summary.elements) + " elements, " +
                       std::to_string(summary.requests) + " requests, " + seconds + " s";
    if (summary.unasked > 0) {
        line += "; the application stopped answering: " + std::to_string(summary.unasked) +
                " reads not asked, written as error -25204";
    }
    if (summary.leftOut > 0) {
        line += std::string("; stopped by ") + stopSignalName(stopSignal) + ": " + std::to_string(summary.leftOut) +
                " reads not asked, left out";
    }
    return line;
}

// The first summary line begins with where the capture was made.
void addFacts(std::vector<std::string>& summary, const CapturedApplication& application) {
    if (summary.empty() || !application.facts) return;
    summary.front() = factsSummary(*application.facts, application.bundle) + "; " + summary.front();
}

int capture(const CommandLine& line, const PlatformOpener& openPlatform, int outFd, int errFd, StopSignals& stop) {
    const std::string target = line.outPath ? "\"" + *line.outPath + "\"" : "the world to standard output";
    // Until the world goes out, a stop signal that ends the program says
    // that nothing was written, and nothing was: no temporary file exists
    // while the ending is armed, and a file it would have replaced is
    // untouched.
    const auto armEnding = [&](Ending when) {
        stop.armEnding(
            errFd,
            [&](const char* signal) {
                return "ax-capture: " +
                       printable::escapeControls("cannot write " + target + ": stopped by " + signal +
                                                 " before anything was written") +
                       "\n";
            },
            kFailure, when);
    };
    // Nothing is read yet: any stop signal, one that came since the program
    // started too, ends it, also while a large world or the platform opens.
    armEnding(Ending::OnAnySignal);
    std::string error;
    std::unique_ptr<platform::Platform> os = openPlatform(error);
    // Disarmed while the output is checked: that makes (and removes) a
    // temporary file, and a FIFO's wait for its reader ends by itself.
    stop.disarmEnding();
    if (!os) return fail(errFd, error);

    // Made before the capture: a long walk must not end in "cannot write".
    std::unique_ptr<ReplacingFile> file;
    if (line.outPath) {
        file = ReplacingFile::create(*line.outPath, error);
        if (!file) return fail(errFd, "cannot write \"" + *line.outPath + "\": " + error);
    } else if (const int flags = ::fcntl(outFd, F_GETFL);
               flags >= 0 && (flags & O_ACCMODE) == O_RDONLY) {
        // Standard output as the shell set it up (`1<file`) cannot take the
        // world either: say so now, not after a long recording.
        return fail(errFd, "cannot write the world to standard output: open only for reading");
    }
    // A signal during the check ends the program here.
    armEnding(Ending::OnAnySignal);

    // From here a first Ctrl-C or SIGTERM ends the walk or the recording,
    // and what was read is still written; a second one ends the program,
    // whatever it is doing, before anything is written (an output that
    // waits for its reader says how far it got).
    armEnding(Ending::OnASecondSignal);
    std::string text;
    std::vector<std::string> summary;
    CaptureStatus status = CaptureStatus::Captured;
    if (line.recordSeconds) {
        const RecordResult recorded = recordApplication(*os, line.request, *line.recordSeconds,
                                                        [&] { return stop.requested(); });
        status = recorded.status;
        if (status == CaptureStatus::Captured) {
            const RecordedWorld written = recordedWorld(recorded.recording);
            text = recordedWorldText(written);
            summary = recordingSummary(recorded.recording, written);
            addFacts(summary, recorded.recording.initial);
        }
    } else {
        StoppingPlatform stoppable(*os, [&] { return stop.requested(); });
        const CaptureResult captured = captureApplication(stoppable, line.request);
        status = captured.status;
        if (status == CaptureStatus::Captured) {
            text = worldText(captured.application);
            summary.push_back(summaryLine(captured.summary, stop.first()));
            addFacts(summary, captured.application);
        }
    }
    // From here the output answers a signal itself (a replacement is given
    // up before its rename on a second one), and a signal after the world
    // is out changes nothing.
    stop.disarmEnding();
    if (status == CaptureStatus::NotTrusted) {
        return fail(errFd,
                    "no Accessibility permission: grant it to the app that started ax-capture "
                    "(System Settings > Privacy & Security > Accessibility) and run again");
    }
    if (status == CaptureStatus::NoApplication) {
        return fail(errFd, "no running application has a bundle identifier starting with \"" +
                               line.request.bundlePrefix + "\"");
    }

    const bool written = file ? file->commit(text, error, [&] { return stop.second(); }) : writeAll(outFd, text, error);
    if (!written) return fail(errFd, "cannot write " + target + ": " + error);
    if (file && !file->warning().empty()) say(errFd, "wrote " + target + ", but " + file->warning());
    for (const std::string& summaryText : summary) say(errFd, summaryText);
    return kSuccess;
}

}  // namespace

int runAxCapture(const std::vector<std::string>& arguments, const PlatformOpener& openPlatform, int outFd,
                 int errFd, StopSignals& stop) {
    try {
        const ParsedCommandLine parsed = parseCommandLine(arguments);
        if (!parsed.commandLine) return fail(errFd, parsed.error + "; usage: " + kUsage);
        if (parsed.commandLine->help) {
            std::string error;
            writeAll(outFd, std::string("usage: ") + kUsage + "\n", error);
            return kSuccess;
        }
        return capture(*parsed.commandLine, openPlatform, outFd, errFd, stop);
    } catch (const std::exception& e) {
        stop.disarmEnding();
        return fail(errFd, std::string("stopped: ") + e.what());
    } catch (...) {
        stop.disarmEnding();
        return fail(errFd, "stopped by an unknown error");
    }
}

int runAxCapture(const std::vector<std::string>& arguments, const PlatformOpener& openPlatform, int outFd,
                 int errFd) {
    StopSignals stop;
    return runAxCapture(arguments, openPlatform, outFd, errFd, stop);
}

}  // namespace capture
