#include "command_line.h"

namespace explain {

std::optional<Arguments> parseArguments(const std::vector<std::string>& args, std::string& error) {
    Arguments parsed;
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        parsed.help = true;
        return parsed;
    }
    if (args.empty() || args.size() > 2) {
        error = args.empty() ? "no world file given" : "too many arguments";
        return std::nullopt;
    }
    if (args[0].empty()) {
        error = "the world file's name is empty";
        return std::nullopt;
    }
    parsed.world = args[0];
    if (args.size() == 2) parsed.sequence = args[1];
    return parsed;
}

}  // namespace explain
