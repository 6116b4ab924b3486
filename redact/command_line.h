// The command line of ax-redact:
//   ax-redact FILE [--out OUT] [--keep TEXT]... [--replace TEXT]...
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "redact/redaction.h"

namespace redact {

inline constexpr std::string_view kUsage =
    "usage: ax-redact FILE [--out OUT] [--keep TEXT]... [--replace TEXT]...";

struct Arguments {
    bool help = false;
    std::string world;                   // the world or recording to redact
    std::optional<std::string> outPath;  // none: standard output
    Options options;
};

// Parses the arguments after the program path; none, with `error` set to one
// line, when they cannot be used.
std::optional<Arguments> parseArguments(const std::vector<std::string>& args, std::string& error);

}  // namespace redact
