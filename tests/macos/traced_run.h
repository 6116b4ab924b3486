// One run of a built sync-helper binary on a world, with the trace it left.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "helper/process.h"

namespace macostest {

inline std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Traced {
    ProcessResult process;
    std::string trace;
};

// Runs `binary` with `args` on the world text, in `dir`.
inline Traced runTraced(const char* binary, const std::string& worldText, const std::vector<std::string>& args,
                        const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    const fs::path world = dir / "world.json", trace = dir / (fs::path(binary).filename().string() + ".trace");
    std::ofstream(world) << worldText;
    std::vector<std::string> env = {"SIM_WORLD=" + world.string(), "SIM_TRACE=" + trace.string()};
    std::vector<std::string> argv = {binary};
    argv.insert(argv.end(), args.begin(), args.end());
    Traced traced{runProcess(argv, env), ""};
    traced.trace = slurp(trace);
    return traced;
}

}  // namespace macostest
