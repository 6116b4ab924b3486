// A recording of a Premiere that quits ends at the next poll, through both
// programs with the same file and summary: over the macOS backend, AppKit's
// list of running applications still shows Premiere after it quit, so only
// the process's end tells. The file quits Premiere at that poll, and
// recording the file again ends at the same moment.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <tuple>

#include <nlohmann/json.hpp>

#include "helper/process.h"
#include "world_files.h"

namespace {

namespace fs = std::filesystem;

// Premiere with its project window, and Finder beside it.
std::string quittingWorld(const std::string& events) {
    return R"({"clock": "virtual", "apps": [
      {"bundle": "com.apple.finder", "pid": 301, "ui": {"id": "finder", "AXRole": "AXApplication", "AXWindows": []}},
      {"bundle": "com.adobe.PremierePro.25", "pid": 4242, "ui": {"id": "premiere", "AXRole": "AXApplication",
        "AXTitle": "Adobe Premiere Pro 2025", "AXWindows": [{"ref": "main"}]}}],
      "defs": [
        {"id": "main", "AXRole": "AXWindow", "AXSubrole": "AXStandardWindow", "AXTitle": "Project"},
        {"id": "progress", "AXRole": "AXWindow", "AXSubrole": "AXFloatingWindow", "AXTitle": "Synchronizing Clips"}],
      "events": [)" + events + "]}";
}

struct QuitCase {
    std::string name;
    std::string events;
    std::string ending;            // of the summary's first line
    std::optional<double> quitAt;  // of the "quit" in the file; none when it ran its full time
};

void PrintTo(const QuitCase& c, std::ostream* os) { *os << c.name; }

// Every "quit" effect of the file's timed events: its time and what quits.
std::vector<std::pair<double, std::string>> quitsIn(const nlohmann::json& world) {
    std::vector<std::pair<double, std::string>> quits;
    for (const nlohmann::json& event : world.value("events", nlohmann::json::array())) {
        for (const nlohmann::json& effect : event.value("do", nlohmann::json::array())) {
            if (effect.contains("quit")) quits.emplace_back(event.at("at").get<double>(), effect.at("quit"));
        }
    }
    return quits;
}

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

class RecordingAQuit : public testing::TestWithParam<QuitCase> {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/recording-quit-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    ProcessResult record(const std::string& program, const std::string& world) {
        std::ofstream(dir / "world.json") << world;
        return runProcess({program, "--record", "10"}, {"SIM_WORLD=" + (dir / "world.json").string()});
    }

    fs::path dir;
};

// AppKit's list still shows a Premiere that quit before the program started
// looking; neither program takes it for a running one.
TEST_F(RecordingAQuit, APremiereThatQuitBeforeTheStartIsNotFoundByEitherProgram) {
    for (const char* mode : {"", "--record"}) {
        for (const auto& [name, program] : capturetest::capturePrograms()) {
            std::ofstream(dir / "world.json") << quittingWorld(R"({"at": 0, "do": [{"quit": "premiere"}]})");
            std::vector<std::string> argv = {program};
            if (*mode) argv.insert(argv.end(), {mode, "5"});
            const ProcessResult run = runProcess(argv, {"SIM_WORLD=" + (dir / "world.json").string()});
            EXPECT_EQ(run.status, 2) << name << " " << mode;
            EXPECT_EQ(run.out, "") << name << " " << mode;
            EXPECT_EQ(run.err, "ax-capture: no running application has a bundle identifier starting with "
                               "\"com.adobe.PremierePro\"\n")
                << name << " " << mode;
        }
    }
}

TEST_P(RecordingAQuit, EndsAtTheNextPollAlikeOnBothBackendsAndAgainInItsReplay) {
    const QuitCase& c = GetParam();
    std::optional<ProcessResult> first;
    for (const auto& [name, program] : capturetest::capturePrograms()) {
        const ProcessResult recorded = record(program, quittingWorld(c.events));
        ASSERT_EQ(recorded.status, 0) << name << ": " << recorded.err;
        const std::string summary = firstLine(recorded.err);
        EXPECT_EQ(summary.substr(summary.rfind("; ") + 2), c.ending) << name;
        const nlohmann::json world = nlohmann::json::parse(recorded.out);
        const std::string premiere = world.at("apps").at(0).at("ui").at("id");
        using Quits = std::vector<std::pair<double, std::string>>;
        const Quits expected = c.quitAt ? Quits{{*c.quitAt, premiere}} : Quits{};
        EXPECT_EQ(quitsIn(world), expected) << name;
        if (!first) {
            first = recorded;
        } else {
            EXPECT_EQ(recorded.out, first->out) << name;
            EXPECT_EQ(recorded.err, first->err) << name;
        }

        // Its replay quits at the same poll.
        const ProcessResult again = record(program, recorded.out);
        ASSERT_EQ(again.status, 0) << name << ": " << again.err;
        const std::string replayed = firstLine(again.err);
        EXPECT_EQ(replayed.substr(replayed.rfind("; ") + 2), c.ending) << name << ", recorded again";
        EXPECT_EQ(quitsIn(nlohmann::json::parse(again.out)), quitsIn(world)) << name << ", recorded again";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Quits, RecordingAQuit,
    testing::Values(
        QuitCase{"BetweenTwoPolls", R"({"at": 1.05, "do": [{"quit": "premiere"}]})",
                 "the application quit at 1.1 s", 1.1},
        // An effect due at a poll's moment comes before that poll's reads.
        QuitCase{"AtAPoll", R"({"at": 2, "do": [{"quit": "premiere"}]})", "the application quit at 2.0 s", 2.0},
        QuitCase{"WithAWindowThatOpenedMeanwhile",
                 R"({"at": 0.5, "do": [{"open": "progress"}]}, {"at": 0.72, "do": [{"quit": "premiere"}]})",
                 "the application quit at 0.8 s", 0.8},
        // The poll of 5 s takes the 3 s time-out, the quit comes at 6.5 s,
        // and the poll of 8 s finds the process gone.
        QuitCase{"WhileItDoesNotAnswer",
                 R"({"at": 2, "do": [{"set": "premiere", "attr": "AXWindows", "value": {"hang": true}}]},
                    {"at": 6.5, "do": [{"quit": "premiere"}]})",
                 "the application quit at 8.0 s", 8.0},
        // Another application's end is not Premiere's.
        QuitCase{"AnotherApplication", R"({"at": 1, "do": [{"quit": "finder"}]})", "ran its full time",
                 std::nullopt},
        // After the last poll, at 10 s: nothing to see.
        QuitCase{"AfterTheLastPoll", R"({"at": 10.05, "do": [{"quit": "premiere"}]})", "ran its full time",
                 std::nullopt}),
    [](const auto& info) { return info.param.name; });

}  // namespace
