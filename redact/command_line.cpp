/*
 * Turns the words after the program path into Arguments in one pass and stops at the first
 * problem, leaving a one-line message in `error`. A lone --help or -h asks for help. Otherwise
 * --out takes one value, --keep and --replace may repeat, and exactly one other word names the
 * world file.
 */
#include "redact/command_line.h"

#include <algorithm>

namespace redact {

namespace {

std::optional<Arguments> wrong(std::string& error, std::string why) {
    error = std::move(why);
    return std::nullopt;
}

}  // namespace

std::optional<Arguments> parseArguments(const std::vector<std::string>& args, std::string& error) {
    Arguments parsed;
    // This holds only when the word stands alone: beside other words, --help and -h are refused as
    // unknown options.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        parsed.help = true;
        return parsed;
    }
    bool haveWorld = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--out" || arg == "--keep" || arg == "--replace") {
            // The next word is taken as the value even when it starts with dashes.
            if (i + 1 == args.size()) return wrong(error, arg + " needs a value");
            const std::string& value = args[++i];
            if (value.empty()) return wrong(error, arg + " needs a non-empty value");
            if (arg == "--out") {
                if (parsed.outPath) return wrong(error, "--out given twice");
                parsed.outPath = value;
            } else {
                (arg == "--keep" ? parsed.options.keep : parsed.options.replace).push_back(value);
            }
        } else if (arg.rfind("--", 0) == 0 || arg == "-h") {
            return wrong(error, "unknown option \"" + arg + "\"");
        } else if (haveWorld) {
            return wrong(error, "more than one file given");
        } else if (arg.empty()) {
            return wrong(error, "the file's name is empty");
        } else {
            parsed.world = arg;
            haveWorld = true;
        }
    }
    if (!haveWorld) return wrong(error, "no file given");
    // Exact bytes are compared, so keeping "Dana" and replacing "dana" both pass.
    for (const std::string& text : parsed.options.keep) {
        const auto& replace = parsed.options.replace;
        if (std::find(replace.begin(), replace.end(), text) != replace.end())
            return wrong(error, "\"" + text + "\" given to both --keep and --replace");
    }
    return parsed;
}

}  // namespace redact
