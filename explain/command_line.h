// The command line of ax-explain.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace explain {

inline constexpr std::string_view kUsage = "usage: ax-explain WORLD [SEQUENCE]";

struct Arguments {
    bool help = false;
    std::string world;                    // the world file
    std::optional<std::string> sequence;  // as sync-helper's first argument
};

// Parses the arguments after the program path; none, with `error` set to one
// line, when they cannot be used.
std::optional<Arguments> parseArguments(const std::vector<std::string>& args, std::string& error);

}  // namespace explain
