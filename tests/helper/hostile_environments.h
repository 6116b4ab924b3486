// The hostile environments that every program reading a world file must get
// through: a world file without end, closed standard descriptors, a full
// non-blocking pipe. Each program's table adds its own rows to these and
// checks what it prints; what all of them share is checked here.
#pragma once

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "hostile_process.h"

namespace hostile {

enum class World {
    Small,        // a world file the program handles in a moment
    Bad,          // a world file the program refuses
    EndlessNuls,  // /dev/zero
    EndlessText,  // standard input, which never ends
};

struct Environment {
    std::string name;
    World world;
    std::array<Stream, 3> stdio;
    int status;
    std::vector<std::string> mentioned;  // in the one line on standard error, when status is 2
};

inline void PrintTo(const Environment& e, std::ostream* os) { *os << e.name; }

// The rows every program has; a full standard error is each program's own,
// since what it writes there depends on the program.
inline std::vector<Environment> sharedEnvironments() {
    const Stream N = Stream::DevNull, C = Stream::Captured, X = Stream::Closed, F = Stream::FullPipe;
    return {
        {"EndlessNulBytes", World::EndlessNuls, {N, C, C}, 2, {"/dev/zero: ", "a NUL byte at offset 0"}},
        {"EndlessText", World::EndlessText, {Stream::Endless, C, C}, 2, {"/dev/stdin: ", "64 MiB"}},
        {"StandardInputClosed", World::Small, {X, C, C}, 0, {}},
        {"StandardOutputClosed", World::Small, {N, X, C}, 0, {}},
        {"StandardErrorClosed", World::Small, {N, C, X}, 0, {}},
        {"AllThreeClosed", World::Small, {X, X, X}, 0, {}},
        {"StandardOutputAFullNonBlockingPipe", World::Small, {N, F, C}, 0, {}},
    };
}

// What SIM_WORLD names for the endless worlds; the file worlds are the
// caller's own file.
inline std::string worldPath(World world, const std::filesystem::path& file) {
    switch (world) {
        case World::EndlessNuls: return "/dev/zero";
        case World::EndlessText: return "/dev/stdin";
        case World::Small:
        case World::Bad: break;
    }
    return file.string();
}

// What holds for every program in every environment: it ended, with the
// status expected, in bounded memory; a full pipe held it until the test
// read; the trace has trace lines only (never the result or a message that
// lost its descriptor); and the descriptors that were closed were given
// /dev/null. Where the system does not show a child's descriptors at exit,
// everything else is checked and the test then says it skipped that part.
inline void expectEndedCleanly(const Observed& seen, const Environment& e,
                               const std::filesystem::path& trace) {
    ASSERT_FALSE(seen.ended.timedOut);
    EXPECT_EQ(seen.ended.status, e.status);
    // A world file read without end would hold gigabytes by now.
    if (e.world == World::EndlessNuls || e.world == World::EndlessText) {
        EXPECT_LT(seen.ended.peakKiB, 512 * 1024);
    }
    // Every program has something to write where a row gives it a full
    // pipe: ending before the test read means it never waited to write it.
    if (std::find(e.stdio.begin(), e.stdio.end(), Stream::FullPipe) != e.stdio.end()) {
        EXPECT_TRUE(seen.waitedForFullPipe) << "it was not seen waiting for its full pipe before the test read";
    }
    std::ifstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        const auto parsed = nlohmann::json::parse(line, nullptr, false);
        EXPECT_TRUE(parsed.is_object() && parsed.contains("op") && !parsed.contains("ok")) << line;
    }
    if (std::find(e.stdio.begin(), e.stdio.end(), Stream::Closed) != e.stdio.end())
        expectClosedOnesBecameDevNull(seen, e.stdio);
}

}  // namespace hostile
