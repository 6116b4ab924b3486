// ax-capture --record as a program: its argument errors, and every world of
// worlds/ (and one where the dialog and the progress window come and go)
// recorded over both backends with the same file and summary, and with no
// press, key, activation or attribute set in the trace.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "helper/process.h"
#include "recording_support.h"
#include "world_files.h"

namespace {

namespace fs = std::filesystem;
using capturetest::slurp;

// Each test gets a fresh temporary directory; mkdtemp fills in the X's of the pattern in place,
// and TearDown removes the whole directory.
class RecordingCommand : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/recording-command-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    // Rewrites world.json on every call and puts the program in front as argv[0]. The trace file
    // name is a parameter so that two runs in one test keep separate traces.
    ProcessResult run(const char* program, const std::string& world, std::vector<std::string> args,
                      const std::string& trace = "trace") {
        std::ofstream(dir / "world.json") << world;
        args.insert(args.begin(), program);
        return runProcess(args, {"SIM_WORLD=" + (dir / "world.json").string(),
                                 "SIM_TRACE=" + (dir / trace).string()});
    }
    // Parses each line of a trace as one JSON object; a file that is missing yields no lines,
    // while a line that is not JSON throws.
    std::vector<nlohmann::json> trace(const std::string& name) {
        std::vector<nlohmann::json> lines;
        std::ifstream in(dir / name);
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
        return lines;
    }

    fs::path dir;
};

struct BadSeconds {
    std::string name;
    std::vector<std::string> args;
    std::string message;
};

void PrintTo(const BadSeconds& c, std::ostream* os) { *os << c.name; }

class RecordRefused : public RecordingCommand, public testing::WithParamInterface<BadSeconds> {};

TEST_P(RecordRefused, WithStatus2AndOneLine) {
    // A minimal world with one application and no interface; a refused argument never needs more.
    const std::string world = R"({"clock": "virtual", "apps": [{"bundle": "com.adobe.PremierePro.25", "pid": 4242}]})";
    const ProcessResult result = run(AX_CAPTURE_PATH, world, GetParam().args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    // The error is one line: program prefix, the message, then the usage, ending in a newline.
    EXPECT_EQ(result.err, "ax-capture: " + GetParam().message +
                              "; usage: ax-capture [--bundle PREFIX] [--depth N] [--out FILE] [--record SECONDS]\n");
    EXPECT_FALSE(fs::exists(dir / "trace"));  // refused before the desktop was asked anything
}

// Each case appends the refused argument, quoted.
const std::string kWholeSeconds = "--record needs a whole number of seconds from 1 to 3600, not ";

INSTANTIATE_TEST_SUITE_P(
    Arguments, RecordRefused,
    testing::Values(BadSeconds{"Zero", {"--record", "0"}, kWholeSeconds + "\"0\""},
                    BadSeconds{"OverAnHour", {"--record", "3601"}, kWholeSeconds + "\"3601\""},
                    BadSeconds{"Negative", {"--record", "-5"}, kWholeSeconds + "\"-5\""},
                    BadSeconds{"Fraction", {"--record", "1.5"}, kWholeSeconds + "\"1.5\""},
                    BadSeconds{"NotANumber", {"--record", "ten"}, kWholeSeconds + "\"ten\""},
                    BadSeconds{"Overflow", {"--record", "99999999999"}, kWholeSeconds + "\"99999999999\""},
                    BadSeconds{"Missing", {"--out", "x.json", "--record"}, "--record needs a value"},
                    BadSeconds{"Twice", {"--record", "5", "--record", "6"}, "--record given twice"}),
    [](const auto& info) { return info.param.name; });

struct RecordedWorldCase {
    std::string name;
    std::string world;
};

void PrintTo(const RecordedWorldCase& c, std::ostream* os) { *os << c.name; }

class RecordingOnlyReads : public RecordingCommand, public testing::WithParamInterface<RecordedWorldCase> {};

TEST_P(RecordingOnlyReads, AndWritesTheSameOverBothBackends) {
    // Eight seconds of recording on the virtual clock for each world.
    const ProcessResult sim = run(AX_CAPTURE_PATH, GetParam().world, {"--record", "8"}, "sim.trace");
    // A world with no running application is refused with status 2; such a world is skipped rather
    // than failed.
    if (sim.status == 2 && sim.err.find("no running application") != std::string::npos)
        GTEST_SKIP() << "nothing to record: " << sim.err;
    ASSERT_EQ(sim.status, 0) << sim.err;
    // The recording must load back as a world.
    EXPECT_NO_THROW(platform::sim::SimDesktop::fromJsonText(sim.out));
    EXPECT_EQ(capturetest::actingLines(trace("sim.trace")), std::vector<std::string>{});
#ifdef AX_CAPTURE_MACOS_SIM_PATH
    const ProcessResult mac = run(AX_CAPTURE_MACOS_SIM_PATH, GetParam().world, {"--record", "8"}, "mac.trace");
    EXPECT_EQ(mac.status, 0) << mac.err;  // 3 when a system object was not released
    EXPECT_EQ(mac.out, sim.out);
    EXPECT_EQ(mac.err, sim.err);
    EXPECT_EQ(capturetest::actingLines(trace("mac.trace")), std::vector<std::string>{});
#endif
}

// English Premiere while a person synchronizes by hand: the dialog at 1 s,
// OK at 2.5 s, the progress window until 5.5 s.
std::string synchronizingByHand() {
    // Starts from the English world and replaces its events; the nested "after": 3 runs three
    // seconds after its parent event at 2.5 s, so the progress window closes at 5.5 s.
    nlohmann::json world =
        nlohmann::json::parse(capturetest::onVirtualClock(fs::path(WORLDS_DIR) / "languages/english.json"));
    world["events"] = nlohmann::json::parse(R"([
        {"at": 1.0, "do": [{"open": "syncDialog", "first": true}]},
        {"at": 2.5, "do": [{"close": "syncDialog"}, {"open": "progress"}, {"after": 3, "do": [{"close": "progress"}]}]}])");
    return world.dump();
}

std::vector<RecordedWorldCase> recordedWorlds() {
    std::vector<RecordedWorldCase> cases;
    // Each world file gives one case, named after its path and put on the virtual clock.
    for (const fs::path& file : capturetest::worldFiles())
        cases.push_back({capturetest::caseName(file, ""), capturetest::onVirtualClock(file)});
    cases.push_back({"SynchronizingByHand", synchronizingByHand()});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Worlds, RecordingOnlyReads, testing::ValuesIn(recordedWorlds()),
                         [](const auto& info) { return info.param.name; });

TEST_F(RecordingCommand, SummarySaysWhatCameAndWent) {
    const ProcessResult result = run(AX_CAPTURE_PATH, synchronizingByHand(), {"--record", "8"});
    ASSERT_EQ(result.status, 0) << result.err;
    // Drops the first line (the totals) and keeps one line per window; each window's id is a
    // shortened form of the full title shown in parentheses.
    const std::string lines = result.err.substr(result.err.find('\n') + 1);
    EXPECT_EQ(lines,
              "ax-capture: window:Adobe Premiere Pro 2025 - /Users/dana/Do (role \"AXWindow\", subrole "
              "\"AXStandardWindow\", title \"Adobe Premiere Pro 2025 - /Users/dana/Documents/Wedding.prproj\"): "
              "open at the start, still open at the end\n"
              "ax-capture: window:Synchronize Clips (role \"AXWindow\", subrole \"AXDialog\", title \"Synchronize "
              "Clips\"): opened at 1.0 s, closed at 2.5 s\n"
              "ax-capture: window:Synchronizing Clips (role \"AXWindow\", subrole \"AXFloatingWindow\", title "
              "\"Synchronizing Clips\"): opened at 2.5 s, closed at 5.5 s\n");
    // rfind from position 0 tests only for a prefix: the totals line also starts with the program
    // name.
    EXPECT_EQ(result.err.rfind("ax-capture: ", 0), 0u);
    // Polling every 0.1 s from 0 to 8 s inclusive gives 81 polls; the three windows are the main
    // window, the dialog and the progress window.
    EXPECT_NE(result.err.find("; 81 polls, 3 windows; ran its full time\n"), std::string::npos) << result.err;
}

}  // namespace
