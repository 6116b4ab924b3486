/*
 * Reads the arguments from left to right and fills a CommandLine. The first problem ends parsing
 * and returns no command line, only its message.
 */
#include "capture/command_line.h"

#include <charconv>
#include <set>

namespace capture {

namespace {

ParsedCommandLine wrong(std::string error) { return {std::nullopt, std::move(error)}; }

// from_chars also rejects a leading '+', spaces and values that overflow int. The end check
// rejects trailing text, so "12x" gives none.
std::optional<int> wholeNumberFrom(const std::string& text, int lowest, int highest) {
    int number = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (number < lowest || number > highest) return std::nullopt;
    return number;
}

}  // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    std::set<std::string> given;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // Help neither stops parsing nor counts as given, so "-h --depth 0" still fails and "-h
        // -h" is accepted.
        if (option == "-h" || option == "--help") {
            line.help = true;
            continue;
        }
        if (option != "--bundle" && option != "--depth" && option != "--out" && option != "--record")
            return wrong("unknown argument \"" + option + "\"");
        // Duplicates are found by option name, so "--out a --out b" is refused even though both
        // values are good.
        if (!given.insert(option).second) return wrong(option + " given twice");
        if (i + 1 == arguments.size()) return wrong(option + " needs a value");
        // The next argument is taken as the value whatever it looks like: "--out --depth" writes
        // to a file named "--depth".
        const std::string& value = arguments[++i];
        if (option == "--bundle") {
            if (value.empty()) return wrong("--bundle needs a non-empty prefix");
            line.request.bundlePrefix = value;
        } else if (option == "--depth") {
            std::optional<int> depth = wholeNumberFrom(value, 1, kDeepestDepth);
            if (!depth) {
                return wrong("--depth needs a whole number from 1 to " + std::to_string(kDeepestDepth) +
                             ", not \"" + value + "\"");
            }
            line.request.limits.depth = *depth;
        } else if (option == "--record") {
            std::optional<int> seconds = wholeNumberFrom(value, 1, kLongestRecording);
            if (!seconds) {
                return wrong("--record needs a whole number of seconds from 1 to " +
                             std::to_string(kLongestRecording) + ", not \"" + value + "\"");
            }
            line.recordSeconds = *seconds;
        } else {
            if (value.empty()) return wrong("--out needs a file name");
            line.outPath = value;
        }
    }
    return {std::move(line), ""};
}

}  // namespace capture
