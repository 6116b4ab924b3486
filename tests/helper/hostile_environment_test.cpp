// sync-helper (and the same program over the macOS backend) started as a
// hostile caller or machine would start it: a world file without end, closed
// standard descriptors, a full non-blocking pipe. Every run still ends, with
// its one line where it was asked for and nothing written anywhere else.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "hostile_environments.h"

namespace {

namespace fs = std::filesystem;
using hostile::Stream;

using hostile::Environment;
using hostile::World;

// The shared rows, and a full standard error: the world is refused, so that
// sync-helper has its one error line to write there.
std::vector<Environment> environments() {
    std::vector<Environment> rows = hostile::sharedEnvironments();
    rows.push_back({"StandardErrorAFullNonBlockingPipe", World::Bad,
                    {Stream::DevNull, Stream::Captured, Stream::FullPipe}, 2,
                    {"world.json: ", "$.apps[0].pid"}});
    return rows;
}

std::vector<std::pair<std::string, std::string>> programs() {
    std::vector<std::pair<std::string, std::string>> list = {{"SyncHelper", SYNC_HELPER_PATH}};
#ifdef SYNC_HELPER_MACOS_SIM_PATH
    list.emplace_back("MacosSim", SYNC_HELPER_MACOS_SIM_PATH);
#endif
    return list;
}

class HostileEnvironment
    : public testing::TestWithParam<std::tuple<std::pair<std::string, std::string>, Environment>> {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/sync-helper-hostile-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string worldPath(World world) {
        if (world == World::Small) {
            std::ofstream(dir / "world.json") << R"({"clock": "virtual", "apps": [
                {"bundle": "com.adobe.PremierePro.25", "pid": 4242, "ui": {"AXRole": "AXApplication"}}]})";
        } else if (world == World::Bad) {
            std::ofstream(dir / "world.json") << R"({"apps": [{"pid": "4242"}]})";
        }
        return hostile::worldPath(world, dir / "world.json");
    }

    fs::path dir;
};

TEST_P(HostileEnvironment, EndsWithItsOneLineWhereItWasAskedFor) {
    const auto& [program, e] = GetParam();
    const fs::path trace = dir / "trace";
    const hostile::Observed seen =
        hostile::runWith({program.second, "Sequence 01"},
                         {"SIM_WORLD=" + worldPath(e.world), "SIM_TRACE=" + trace.string()}, e.stdio);
    if (seen.ended.status == hostile::kCannotWatch) GTEST_SKIP() << "this system does not let tests trace";
    hostile::expectEndedCleanly(seen, e, trace);

    if (const auto& out = seen.text[1]) {
        if (e.status == 0) {
            ASSERT_FALSE(out->empty());
            EXPECT_EQ(out->find('\n'), out->size() - 1) << *out;
            const auto result = nlohmann::json::parse(*out, nullptr, false);
            EXPECT_EQ(result.value("error", ""), "menu") << *out;
        } else {
            EXPECT_EQ(*out, "");
        }
    }
    if (const auto& err = seen.text[2]) {
        if (e.status == 0) {
            EXPECT_EQ(*err, "");
        } else {
            EXPECT_EQ(err->rfind("sync-helper: ", 0), 0u) << *err;
            EXPECT_EQ(err->find('\n'), err->size() - 1) << *err;
            for (const std::string& part : e.mentioned) EXPECT_NE(err->find(part), std::string::npos) << *err;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileEnvironment,
                         testing::Combine(testing::ValuesIn(programs()), testing::ValuesIn(environments())),
                         [](const auto& info) {
                             return std::get<0>(info.param).first + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
