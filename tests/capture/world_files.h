// The world files of worlds/ (subfolders included), for tables of cases.
#pragma once

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "world_listing.h"

namespace capturetest {

inline std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Sorted, so that case names keep their order; a file that is not JSON is
// left out here and reported by the simulated desktop's tests.
inline std::vector<std::filesystem::path> worldFiles() { return world_listing::jsonWorldFiles(); }

// "languages/german.json" -> "languages_german" and the suffix.
inline std::string caseName(const std::filesystem::path& file, const std::string& suffix) {
    std::string name =
        std::filesystem::relative(file, WORLDS_DIR).replace_extension().string() + suffix;
    std::replace_if(name.begin(), name.end(),
                    [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

// The world's text on the virtual clock: worlds meant for people to watch
// run on the real one, and tests never wait for real.
inline std::string onVirtualClock(const std::filesystem::path& file) {
    nlohmann::json world = nlohmann::json::parse(slurp(file));
    world["clock"] = "virtual";
    return world.dump();
}

// The built ax-capture programs the tests start, each with a name for test
// rows: ax-capture itself, and where the build has it, the same program over
// the macOS backend and its stand-in.
inline std::vector<std::pair<std::string, std::string>> capturePrograms() {
    std::vector<std::pair<std::string, std::string>> list = {{"AxCapture", AX_CAPTURE_PATH}};
#ifdef AX_CAPTURE_MACOS_SIM_PATH
    list.emplace_back("MacosSim", AX_CAPTURE_MACOS_SIM_PATH);
#endif
    return list;
}

}  // namespace capturetest
