// ax-explain --as-run FILE writes the world as its run of sync-helper starts
// it; sync-helper run on that file prints the very result line the report
// ends with, byte for byte.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include <nlohmann/json.hpp>

#include "explain/explain_support.h"
#include "helper/process.h"

namespace {

namespace fs = std::filesystem;
using namespace explaintest;

struct AsRunCase {
    std::string name;
    World world;
    std::vector<std::string> args;  // sync-helper's
    std::string outcome;            // a part of the result line
    // The written world's "start" lies in [from, to); none when it starts as it is.
    std::optional<std::pair<double, double>> start;
};

void PrintTo(const AsRunCase& c, std::ostream* os) { *os << c.name; }

// The Synchronize dialog with Audio and OK, titled `title` (JSON text), open
// from `opens` to `closes` whatever sync-helper presses.
World dialogShown(double opens, double closes, const std::string& title = "Synchronize Clips") {
    World world;
    world.defs = dialog(title, kAudioRadio + ", " + kOkButton);
    world.events = shown("syncDialog", opens, closes);
    return world;
}

World withTop(World world, const std::string& top) {
    world.top = top;
    return world;
}

class AsRun : public testing::TestWithParam<AsRunCase> {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/explain-as-run-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
};

TEST_P(AsRun, SyncHelperOnTheWrittenWorldPrintsTheReportsResultLine) {
    const AsRunCase& c = GetParam();
    const fs::path recorded = dir / "recorded.json";
    const fs::path written = dir / "as-run.json";
    std::ofstream(recorded) << c.world.text();

    std::vector<std::string> explainArgs = {AX_EXPLAIN_PATH, recorded.string()};
    explainArgs.insert(explainArgs.end(), c.args.begin(), c.args.end());
    explainArgs.insert(explainArgs.end(), {"--as-run", written.string()});
    const ProcessResult report = runProcess(explainArgs, {});
    ASSERT_EQ(report.status, 0) << report.err;
    const std::string predicted = resultLineIn(report.out);
    ASSERT_NE(predicted, "") << report.out;
    EXPECT_NE(predicted.find(c.outcome), std::string::npos) << report.out;

    std::ifstream file(written);
    const nlohmann::json world = nlohmann::json::parse(file, nullptr, false);
    ASSERT_TRUE(world.is_object()) << "no world written";
    // Stepping through a recording made on the real clock must not wait.
    EXPECT_EQ(world.value("clock", ""), "virtual");
    if (c.start) {
        ASSERT_TRUE(world.contains("start") && world["start"].is_number()) << world.dump();
        EXPECT_GE(world["start"].get<double>(), c.start->first);
        EXPECT_LT(world["start"].get<double>(), c.start->second);
    } else {
        EXPECT_FALSE(world.contains("start")) << world["start"].dump();
    }

    std::vector<std::string> helperArgs = {SYNC_HELPER_PATH};
    helperArgs.insert(helperArgs.end(), c.args.begin(), c.args.end());
    const ProcessResult helper = runProcess(helperArgs, {"SIM_WORLD=" + written.string()});
    EXPECT_EQ(helper.out, predicted + "\n") << helper.err << "\n" << report.out;
}

INSTANTIATE_TEST_SUITE_P(
    Worlds, AsRun,
    testing::Values(
        AsRunCase{"AsItIs", dialogShown(1, 2), {"Sequence 01"}, R"("ok":true)", std::nullopt},
        // A recording made by hand: the person opened the dialog 20 s in.
        AsRunCase{"DialogOpenedByHandLate", dialogShown(20, 22), {"Sequence 01"}, R"("ok":true)",
                  std::make_pair(19.8, 20.0)},
        AsRunCase{"Latency", withTop(dialogShown(1, 8), R"(, "latency": 0.05)"), {}, R"("ok":true)",
                  std::nullopt},
        // The press comes later after the start with every request's latency,
        // so the start moves earlier.
        AsRunCase{"DialogOpenedByHandLateUnderLatency", withTop(dialogShown(20, 22), R"(, "latency": 0.05)"),
                  {"Sequence 01", "--select-all"}, R"("ok":true)", std::make_pair(14.0, 19.9)},
        AsRunCase{"ControlsInTheDialogsTitle",
                  dialogShown(1, 2, R"(Synchronize\u2028Clips\u009b\u0007 caf\u00e9)"),
                  {"Seq\u2028\x1b"}, R"(Synchronize\u2028Clips\u009b\u0007 café)", std::nullopt}),
    [](const auto& info) { return info.param.name; });

}  // namespace
