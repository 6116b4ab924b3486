#include "command_line.h"

namespace explain {

std::optional<Arguments> parseArguments(const std::vector<std::string>& args, std::string& error) {
    Arguments parsed;
    // "--help" or "-h" counts as a help request only when it is the sole argument; after a world
    // file it is passed on to sync-helper like any other word.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        parsed.help = true;
        return parsed;
    }
    if (args.empty()) {
        error = "no world file given";
        return std::nullopt;
    }
    if (args[0].empty()) {
        error = "the world file's name is empty";
        return std::nullopt;
    }
    parsed.world = args[0];
    // Every argument but "--as-run" and the name after it goes to `run` in order, so sync-helper's
    // own flags need no separator.
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] != "--as-run") {
            parsed.run.push_back(args[i]);
            continue;
        }
        if (parsed.asRun) {
            error = "--as-run given twice";
            return std::nullopt;
        }
        if (i + 1 == args.size() || args[i + 1].empty()) {
            error = "--as-run needs a file name";
            return std::nullopt;
        }
        parsed.asRun = args[++i];
    }
    return parsed;
}

}  // namespace explain
