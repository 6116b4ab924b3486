// The command line of ax-capture:
//   ax-capture [--bundle PREFIX] [--depth N] [--out FILE] [--record SECONDS]
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "capture/application_capture.h"

namespace capture {

inline constexpr const char* kUsage = "ax-capture [--bundle PREFIX] [--depth N] [--out FILE] [--record SECONDS]";
inline constexpr int kDeepestDepth = 100;
inline constexpr int kLongestRecording = 3600;  // seconds

struct CommandLine {
    CaptureRequest request;
    std::optional<std::string> outPath;  // none: standard output
    std::optional<int> recordSeconds;    // none: one capture, no recording
    bool help = false;
};

struct ParsedCommandLine {
    std::optional<CommandLine> commandLine;
    std::string error;  // what is wrong, when there is no command line
};

// `arguments` come after the program path.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments);

}  // namespace capture
