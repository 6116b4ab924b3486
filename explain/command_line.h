// The command line of ax-explain.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace explain {

inline constexpr std::string_view kUsage =
    "usage: ax-explain WORLD [SYNC-HELPER-ARGUMENT...] [--as-run FILE]";

struct Arguments {
    bool help = false;
    std::string world;                  // the world file
    std::vector<std::string> run;       // sync-helper's command line, as given
    std::optional<std::string> asRun;   // where to write the starting world
};

// Parses the arguments after the program path; none, with `error` set to one
// line, when they cannot be used.
std::optional<Arguments> parseArguments(const std::vector<std::string>& args, std::string& error);

}  // namespace explain
