// The world files under worlds/ (subfolders included), for the tables of cases
// that run every world.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace world_listing {

// Every .json file, sorted so that case names keep their order.
inline std::vector<std::filesystem::path> allWorldFiles() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(WORLDS_DIR))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

inline bool isJsonText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return nlohmann::json::accept(text);
}

// The files whose text is JSON. The tables parse each world while the test
// program starts, so one empty file (what `ax-capture > FILE` leaves when the
// capture fails) or a cut-off one would abort every test of the program;
// WorldFiles.EveryFileUnderWorldsLoads names such a file instead.
inline std::vector<std::filesystem::path> jsonWorldFiles() {
    std::vector<std::filesystem::path> files = allWorldFiles();
    files.erase(std::remove_if(files.begin(), files.end(), [](const auto& f) { return !isJsonText(f); }),
                files.end());
    return files;
}

}  // namespace world_listing
