// Every world in worlds/ captured by ax-capture on the simulated desktop:
// sync-helper, given the same command line, runs alike on the original and
// on the capture until the original's reactions can matter (the capture has
// none); the capture only reads; and capturing the capture changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "effect_watch.h"
#include "helper/process.h"
#include "report.h"
#include "workflow.h"
#include "world_files.h"

namespace {

namespace fs = std::filesystem;
using platform::sim::SimDesktop;
using capturetest::caseName;
using capturetest::slurp;
using capturetest::worldFiles;

struct RoundTripCase {
    std::string name;
    fs::path world;
    std::vector<std::string> args;
};

void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

class CapturedWorld : public testing::TestWithParam<RoundTripCase> {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/capture-round-trip-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        originalText = capturetest::onVirtualClock(GetParam().world);
        std::ofstream(dir / "original.json") << originalText;
    }
    void TearDown() override { fs::remove_all(dir); }

    ProcessResult capture(const fs::path& world, const fs::path& out) {
        return runProcess({AX_CAPTURE_PATH, "--out", out.string()},
                          {"SIM_WORLD=" + world.string(), "SIM_TRACE=" + (dir / "capture.trace").string()});
    }
    nlohmann::json syncHelper(const fs::path& world) {
        std::vector<std::string> argv = {SYNC_HELPER_PATH};
        argv.insert(argv.end(), GetParam().args.begin(), GetParam().args.end());
        ProcessResult run = runProcess(argv, {"SIM_WORLD=" + world.string()});
        EXPECT_EQ(run.status, 0) << run.err;
        return nlohmann::json::parse(run.out);
    }

    fs::path dir;
    std::string originalText;
};

std::vector<std::string> stepsBefore(const nlohmann::json& result, std::size_t count) {
    std::vector<std::string> steps = result.at("steps");
    steps.resize(std::min(count, steps.size()));
    return steps;
}

// The first step and the candidate lines of the menu check that follow it:
// they come before any press.
std::vector<std::string> menuCheck(const nlohmann::json& result) {
    std::vector<std::string> lines;
    for (const std::string step : result.at("steps")) {
        if (step.rfind(lines.empty() ? "premiere " : "menu ", 0) != 0) break;
        lines.push_back(step);
    }
    return lines;
}

using RoundTrip = CapturedWorld;

TEST_P(RoundTrip, SyncHelperRunsAlikeUntilAReactionMatters) {
    const fs::path original = dir / "original.json", captured = dir / "capture.json";
    const ProcessResult recorded = capture(original, captured);
    const nlohmann::json onOriginal = syncHelper(original);
    if (recorded.status != 0) {
        // Nothing to capture: sync-helper must have found nothing to drive either.
        EXPECT_EQ(recorded.status, 2);
        EXPECT_NE(recorded.err, "");
        EXPECT_TRUE(onOriginal.at("error") == "permission" || onOriginal.at("error") == "premiere")
            << onOriginal.dump();
        return;
    }
    EXPECT_EQ(recorded.out, "");

    // The capture only reads: no action, no key, no activation.
    std::istringstream trace(slurp(dir / "capture.trace"));
    for (std::string line; std::getline(trace, line);) {
        const std::string op = nlohmann::json::parse(line).at("op");
        EXPECT_TRUE(op == "trust" || op == "timeout" || op == "requests") << line;
    }

    // Where the original's reactions first matter, found in-process.
    std::unique_ptr<SimDesktop> sim = SimDesktop::fromJsonText(originalText);
    capturetest::EffectWatch watch(*sim, nlohmann::json::parse(originalText));
    ::Run run(watch, GetParam().args);
    watch.watch(run);
    runSyncHelper(run);
    ASSERT_EQ(run.steps, onOriginal.at("steps").get<std::vector<std::string>>());

    const nlohmann::json onCapture = syncHelper(captured);
    if (std::optional<std::size_t> cut = watch.stepsBeforeFirstEffect()) {
        EXPECT_EQ(stepsBefore(onCapture, *cut), stepsBefore(onOriginal, *cut));
        EXPECT_GE(onCapture.at("steps").size(), *cut);
    } else {
        // Times may differ: a hang of the original is an immediate failure in the capture.
        for (const char* key : {"ok", "error", "message", "steps", "dialog"})
            EXPECT_EQ(onCapture.at(key), onOriginal.at(key)) << key;
    }
    EXPECT_EQ(menuCheck(onCapture), menuCheck(onOriginal));
    EXPECT_FALSE(menuCheck(onOriginal).empty());
}

std::vector<RoundTripCase> roundTrips() {
    const std::vector<std::vector<std::string>> commandLines = {
        {"Sequence 01"}, {"Sequence 01", "--select-all"}, {"--deselect-only"}};
    std::vector<RoundTripCase> cases;
    for (const fs::path& file : worldFiles()) {
        for (std::size_t i = 0; i < commandLines.size(); ++i)
            cases.push_back({caseName(file, "_" + std::to_string(i)), file, commandLines[i]});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Worlds, RoundTrip, testing::ValuesIn(roundTrips()),
                         [](const auto& info) { return info.param.name; });

using Recapture = CapturedWorld;

TEST_P(Recapture, CapturingTheCaptureChangesNothing) {
    const ProcessResult first = capture(dir / "original.json", dir / "first.json");
    if (first.status != 0) GTEST_SKIP() << "nothing to capture: " << first.err;
    const ProcessResult second = capture(dir / "first.json", dir / "second.json");
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(slurp(dir / "second.json"), slurp(dir / "first.json"));
}

std::vector<RoundTripCase> recaptures() {
    std::vector<RoundTripCase> cases;
    for (const fs::path& file : worldFiles()) cases.push_back({caseName(file, ""), file, {}});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Worlds, Recapture, testing::ValuesIn(recaptures()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
