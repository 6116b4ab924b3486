// sync-helper (and the same program over the macOS backend) started as a
// hostile caller or machine would start it: a world file without end, closed
// standard descriptors, a full non-blocking pipe. Every run still ends, with
// its one line where it was asked for and nothing written anywhere else.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "hostile_process.h"

namespace {

namespace fs = std::filesystem;
using hostile::Stream;

enum class World {
    Small,        // Premiere without a menu bar: the run ends with "menu"
    Bad,          // a pid of the wrong kind
    EndlessNuls,  // /dev/zero
    EndlessText,  // standard input, which never ends
};

struct Case {
    std::string name;
    World world;
    std::array<Stream, 3> stdio;
    int status;
    std::vector<std::string> mentioned;  // in the one line on standard error, when status is 2
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Stream N = Stream::DevNull, C = Stream::Captured, X = Stream::Closed, F = Stream::FullPipe;

const Case kCases[] = {
    {"EndlessNulBytes", World::EndlessNuls, {N, C, C}, 2, {"/dev/zero: ", "a NUL byte at offset 0"}},
    {"EndlessText", World::EndlessText, {Stream::Endless, C, C}, 2, {"/dev/stdin: ", "64 MiB"}},
    {"StandardInputClosed", World::Small, {X, C, C}, 0, {}},
    {"StandardOutputClosed", World::Small, {N, X, C}, 0, {}},
    {"StandardErrorClosed", World::Small, {N, C, X}, 0, {}},
    {"AllThreeClosed", World::Small, {X, X, X}, 0, {}},
    {"StandardOutputAFullNonBlockingPipe", World::Small, {N, F, C}, 0, {}},
    {"StandardErrorAFullNonBlockingPipe", World::Bad, {N, C, F}, 2, {"world.json: ", "$.apps[0].pid"}},
};

std::vector<std::pair<std::string, std::string>> programs() {
    std::vector<std::pair<std::string, std::string>> list = {{"SyncHelper", SYNC_HELPER_PATH}};
#ifdef SYNC_HELPER_MACOS_SIM_PATH
    list.emplace_back("MacosSim", SYNC_HELPER_MACOS_SIM_PATH);
#endif
    return list;
}

class HostileEnvironment
    : public testing::TestWithParam<std::tuple<std::pair<std::string, std::string>, Case>> {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/sync-helper-hostile-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string worldPath(World world) {
        switch (world) {
            case World::Small:
                std::ofstream(dir / "world.json") << R"({"clock": "virtual", "apps": [
                    {"bundle": "com.adobe.PremierePro.25", "pid": 4242, "ui": {"AXRole": "AXApplication"}}]})";
                break;
            case World::Bad:
                std::ofstream(dir / "world.json") << R"({"apps": [{"pid": "4242"}]})";
                break;
            case World::EndlessNuls: return "/dev/zero";
            case World::EndlessText: return "/dev/stdin";
        }
        return (dir / "world.json").string();
    }

    fs::path dir;
};

TEST_P(HostileEnvironment, EndsWithItsOneLineWhereItWasAskedFor) {
    const auto& [program, c] = GetParam();
    const std::string trace = (dir / "trace").string();
    const hostile::Observed seen =
        hostile::runWith({program.second, "Sequence 01"},
                         {"SIM_WORLD=" + worldPath(c.world), "SIM_TRACE=" + trace}, c.stdio);
    if (seen.ended.status == hostile::kCannotWatch) GTEST_SKIP() << "this system does not let tests trace";
    ASSERT_FALSE(seen.ended.timedOut);
    EXPECT_EQ(seen.ended.status, c.status);
    // A world file read without end would hold gigabytes by now.
    if (c.world == World::EndlessNuls || c.world == World::EndlessText) {
        EXPECT_LT(seen.ended.peakKiB, 512 * 1024);
    }

    if (const auto& out = seen.text[1]) {
        if (c.status == 0) {
            ASSERT_FALSE(out->empty());
            EXPECT_EQ(out->find('\n'), out->size() - 1) << *out;
            const auto result = nlohmann::json::parse(*out, nullptr, false);
            EXPECT_EQ(result.value("error", ""), "menu") << *out;
        } else {
            EXPECT_EQ(*out, "");
        }
    }
    if (const auto& err = seen.text[2]) {
        if (c.status == 0) {
            EXPECT_EQ(*err, "");
        } else {
            EXPECT_EQ(err->rfind("sync-helper: ", 0), 0u) << *err;
            EXPECT_EQ(err->find('\n'), err->size() - 1) << *err;
            for (const std::string& part : c.mentioned) EXPECT_NE(err->find(part), std::string::npos) << *err;
        }
    }
    // The trace holds trace lines only: never the result or a message.
    std::ifstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        const auto parsed = nlohmann::json::parse(line, nullptr, false);
        EXPECT_TRUE(parsed.is_object() && parsed.contains("op") && !parsed.contains("ok")) << line;
    }
    if (std::find(c.stdio.begin(), c.stdio.end(), X) != c.stdio.end())
        hostile::expectClosedOnesBecameDevNull(seen, c.stdio);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileEnvironment,
                         testing::Combine(testing::ValuesIn(programs()), testing::ValuesIn(kCases)),
                         [](const auto& info) {
                             return std::get<0>(info.param).first + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
