// Turns fuzz bytes into a whole run: a simulated world and a command line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fuzz {

struct RunCase {
    nlohmann::ordered_json world;
    std::vector<std::string> args;  // the command line after the program path
    // Built by the generator, which only writes loadable worlds: a world
    // error then is a fault of the generator or of the loader.
    bool generated = false;
};

// Bytes that begin with '{' are world JSON text, optionally followed by a
// NUL and the arguments, NUL-separated (how the files of worlds/ enter the
// corpus). Any other bytes drive the generator, which reads them as a
// stream of choices: running out of bytes picks the first, ordinary choice
// everywhere, so short inputs give a plain Premiere that syncs.
// None when world text is not a JSON object.
std::optional<RunCase> decodeRunCase(const std::uint8_t* data, std::size_t size);

}  // namespace fuzz
