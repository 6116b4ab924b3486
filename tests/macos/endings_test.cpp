// The early endings of a run, through both binaries (sync-helper and the
// macOS backend over the stand-in, sync-helper-macos-sim), which must print
// the same line and leave the same trace: Premiere quitting at any moment of
// the demo run, a Premiere that stops answering, a second run while another
// holds the world, and the usage for "--help" or "-h".
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "helper/process.h"
#include "helper/workflow_world.h"
#include "macos/traced_run.h"

namespace macostest {
namespace {

namespace fs = std::filesystem;

const char* const kBinaries[] = {SYNC_HELPER_PATH, SYNC_HELPER_MACOS_SIM_PATH};

// The demo: the English Premiere, on the virtual clock.
nlohmann::ordered_json demoWorld() {
    nlohmann::ordered_json world = nlohmann::ordered_json::parse(slurp(fs::path(WORLDS_DIR) / "languages/english.json"));
    world["clock"] = "virtual";
    return world;
}

std::vector<nlohmann::json> traceLines(const std::string& trace) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

class EarlyEndings : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/macos-endings-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs both binaries on the world; expects the same line and trace from
    // both and gives sync-helper's.
    Traced bothAgree(const std::string& world, const std::vector<std::string>& args) {
        Traced sim = runTraced(SYNC_HELPER_PATH, world, args, dir);
        Traced mac = runTraced(SYNC_HELPER_MACOS_SIM_PATH, world, args, dir);
        EXPECT_EQ(sim.process.status, 0);
        EXPECT_EQ(mac.process.status, 0);
        EXPECT_EQ(sim.process.err, "");
        EXPECT_EQ(mac.process.err, "");
        EXPECT_EQ(mac.process.out, sim.process.out);
        EXPECT_EQ(mac.trace, sim.trace);
        return sim;
    }

    fs::path dir;
};

// The moments of the demo run ("Sequence 01" --select-all, ending at 3.9 s):
// the timeline's focus, Select All's pause, the dialog open, the pause after
// OK, the close check and the completion wait with its polls (every 0.05 s,
// so both on a poll and between two).
struct Phase {
    const char* name;
    double from, to;  // quit times, every 0.05 s
};

const Phase kPhases[] = {
    {"just before the start", 0, 0},
    {"while the timeline gets the focus", 0.05, 0.3},
    {"after Select All", 0.35, 0.7},
    {"while the dialog is open", 0.75, 0.9},
    {"after OK", 0.95, 1.85},
    {"in the close check and the completion wait", 1.9, 3.9},
};

TEST_F(EarlyEndings, PremiereQuittingAtAnyMomentOfTheDemoEndsTheRunWithin1_5Seconds) {
    for (const Phase& phase : kPhases) {
        for (double quit = phase.from; quit <= phase.to + 1e-9; quit = std::round((quit + 0.05) * 100) / 100) {
            SCOPED_TRACE(std::string(phase.name) + ", quit at " + std::to_string(quit));
            nlohmann::ordered_json world = demoWorld();
            world["events"] = nlohmann::json::parse(R"([{"do": [{"quit": "premiere"}]}])");
            world["events"][0]["at"] = quit;
            const Traced run = bothAgree(world.dump(), {"Sequence 01", "--select-all"});
            const nlohmann::json result = nlohmann::json::parse(run.process.out);
            EXPECT_EQ(result["error"], "premiere");
            if (quit == 0) {
                EXPECT_EQ(result["message"], "Premiere isn't open.");
                continue;
            }
            EXPECT_EQ(result["message"], "Premiere quit during the synchronize.");
            EXPECT_EQ(result["steps"].back(), "premiere quit");
            const std::vector<nlohmann::json> lines = traceLines(run.trace);
            ASSERT_FALSE(lines.empty());
            EXPECT_LE(lines.back().at("t").get<double>(), quit + 1.5);  // the closing "requests" line
            for (const nlohmann::json& line : lines) {
                const std::string op = line.at("op");
                if (op == "action" || op == "key") {
                    EXPECT_LT(line.at("t").get<double>(), quit) << line;
                }
            }
        }
    }
}

// 40 menu items whose titles never answer, each read waiting out the 3 s
// time-out: three in a row end the run, before anything is pressed.
TEST_F(EarlyEndings, FortyMenuTitlesThatNeverAnswerEndTheRunInUnder20Seconds) {
    nlohmann::ordered_json world = demoWorld();
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (int i = 0; i < 40; ++i) items.push_back({{"AXRole", "AXMenuItem"}, {"AXTitle", {{"hang", true}}}});
    nlohmann::ordered_json& menus = world["apps"][2]["ui"]["AXMenuBar"]["AXChildren"];
    menus.push_back({{"AXRole", "AXMenuBarItem"}, {"AXTitle", "Stuck"},
                     {"AXChildren", {{{"AXRole", "AXMenu"}, {"AXChildren", items}}}}});
    ASSERT_EQ(world["apps"][2]["ui"]["id"], "premiere");

    const Traced run = bothAgree(world.dump(), {"Sequence 01", "--select-all"});
    const nlohmann::json result = nlohmann::json::parse(run.process.out);
    EXPECT_EQ(result["error"], "premiere");
    EXPECT_EQ(result["message"], "Premiere isn't responding.");
    EXPECT_EQ(result["steps"], nlohmann::json::parse(
                                   R"(["premiere com.adobe.PremierePro.25 pid 4242", "premiere not responding"])"));
    const std::vector<nlohmann::json> lines = traceLines(run.trace);
    EXPECT_LT(lines.back().at("t").get<double>(), 20.0);
    for (const nlohmann::json& line : lines) EXPECT_NE(line.at("op"), "action") << line;
}

// The test holds the world file's lock, as a first run would: both binaries
// end at once, asking nothing; once it is let go, the run goes as always.
TEST_F(EarlyEndings, ASecondRunEndsAtOnceWithRunningAndTouchesNothing) {
    const std::string world = demoWorld().dump();
    const fs::path file = dir / "world.json";
    std::ofstream(file) << world;
    const int held = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

    for (const char* binary : kBinaries) {
        SCOPED_TRACE(binary);
        const Traced run = runTraced(binary, world, {"Sequence 01", "--select-all"}, dir);
        EXPECT_EQ(run.process.status, 0);
        EXPECT_EQ(run.process.err, "");
        EXPECT_EQ(run.process.out,
                  R"({"dialog":[],"error":"running","message":"Another synchronize is already running.",)"
                  R"("ok":false,"steps":[],"times":[]})"
                  "\n");
        // No trust check, activation, time-out, press or key: only the closing count.
        EXPECT_EQ(run.trace,
                  R"({"t":0.0,"op":"requests","reads":0,"actions":0,"byAttribute":{}})"
                  "\n");
    }

    ::close(held);
    const Traced run = bothAgree(world, {"Sequence 01", "--select-all"});
    EXPECT_EQ(nlohmann::json::parse(run.process.out)["ok"], true);
}

// "--help" or "-h" alone: the usage and status 0, with the platform never
// opened (a world that cannot be read would otherwise end it with status 2,
// and a trace file would be made). Among other arguments they are what any
// first argument is: the sequence's name.
TEST_F(EarlyEndings, HelpAloneGivesTheUsageAndAsksNothing) {
    const std::string trace = (dir / "trace").string();
    for (const char* binary : kBinaries) {
        for (const char* help : {"--help", "-h"}) {
            SCOPED_TRACE(std::string(binary) + " " + help);
            const ProcessResult r = runProcess({binary, help}, {"SIM_WORLD=/dev/zero", "SIM_TRACE=" + trace});
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(r.out.rfind("usage: sync-helper [SEQUENCE] [--select-all] [--deselect-only]\n", 0), 0u) << r.out;
            EXPECT_NE(r.out.find("--deselect-only  only press Deselect All"), std::string::npos) << r.out;
            EXPECT_FALSE(fs::exists(trace));
        }
    }

    workflow_world::World world;
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"-h", "--select-all"}, {"--help", "--help"}, {"--help", "-h"}}) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        const Traced run = bothAgree(world.text(), args);
        const nlohmann::json result = nlohmann::json::parse(run.process.out);
        EXPECT_EQ(result["ok"], true);
        EXPECT_NE(run.trace.find(R"("op":"action")"), std::string::npos);
    }
}

}  // namespace
}  // namespace macostest
