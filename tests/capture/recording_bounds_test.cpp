// What a recording costs and how it ends: one read of the window list and
// four of each window per poll, trees only for windows that changed, and an
// idle application written exactly as a capture; a busy window list does
// not end it, SIGINT or SIGTERM end it with what it has.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <unistd.h>

#include "capture/capture_command.h"
#include "capture/recording_summary.h"
#include "capture_support.h"
#include "helper/sim_run.h"
#include "platform/forwarding_platform.h"
#include "recording_support.h"
#include "world_files.h"

namespace {

using namespace capturetest;
namespace fs = std::filesystem;

// Two windows: a project window with a group and a text in it, and a media browser.
std::string twoWindows(const std::string& events) {
    return premiereWorld(R"("AXTitle": "Adobe Premiere Pro 2025", "AXWindows": [
        {"id": "main", "AXRole": "AXWindow", "AXSubrole": "AXStandardWindow", "AXTitle": "Project", "AXChildren": [
          {"AXRole": "AXGroup", "AXChildren": [{"id": "text", "AXRole": "AXStaticText", "AXValue": "Sequence 01"}]}]},
        {"id": "media", "AXRole": "AXWindow", "AXTitle": "Media Browser"}])",
                         R"("events": [)" + events + "]");
}

struct CostCase {
    std::string name;
    std::string events;
    std::uint64_t walked;  // elements walked after the start
};

void PrintTo(const CostCase& c, std::ostream* os) { *os << c.name; }

class RecordingCost : public testing::TestWithParam<CostCase> {};

TEST_P(RecordingCost, IsOneListReadAndFourReadsAWindowAPollPlusTheTreesThatChanged) {
    const CostCase& c = GetParam();
    const std::string world = twoWindows(c.events);
    std::unique_ptr<SimDesktop> captured = SimDesktop::fromJsonText(world);
    const Capture plain = captureOf(*captured);

    std::unique_ptr<SimDesktop> sim = SimDesktop::fromJsonText(world);
    const Recorded recorded = recordOf(*sim, 2);
    const capture::Recording& recording = recorded.result.recording;
    ASSERT_EQ(recording.polls, 21u);
    // Each element walked reads its eleven attributes and its children.
    const std::uint64_t perPoll = 1 + 4 * 2;
    EXPECT_EQ(sim->counters().reads, plain.result.summary.requests + recording.polls * perPoll + 12 * c.walked);
    EXPECT_EQ(recording.requests, sim->counters().reads);
    if (c.walked == 0) {
        EXPECT_EQ(recorded.text, plain.text);  // nothing seen to change: a capture
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, RecordingCost,
    testing::Values(CostCase{"Idle", "", 0},
                    // Only the watched attributes are read: a change deeper down goes unseen.
                    CostCase{"TextDeepInAWindow", R"({"at": 1.0, "do": [{"set": "text", "attr": "AXValue", "value": "Sequence 02"}]})", 0},
                    CostCase{"TitleOfTheProjectWindow", R"({"at": 1.0, "do": [{"set": "main", "attr": "AXTitle", "value": "Project *"}]})", 3},
                    CostCase{"SubroleOfTheMediaBrowser", R"({"at": 1.0, "do": [{"set": "media", "attr": "AXSubrole", "value": "AXDialog"}]})", 1}),
    [](const auto& info) { return info.param.name; });

// Of a walk that found the tree below a window as its previous walk did, a
// recording keeps only the window's own attributes: what it will write.
TEST(RecordingCost, OfAWalkThatFoundTheSameTreeOnlyTheWindowIsKept) {
    std::unique_ptr<SimDesktop> sim = SimDesktop::fromJsonText(twoWindows(R"(
        {"at": 0.5, "do": [{"set": "main", "attr": "AXTitle", "value": "Project 1"}]},
        {"at": 1.0, "do": [{"set": "main", "attr": "AXTitle", "value": "Project 2"}]},
        {"at": 1.5, "do": [{"set": "main", "attr": "AXChildren", "value": [{"AXRole": "AXButton"}, {"AXRole": "AXButton", "AXTitle": "OK"}]}]},
        {"at": 2.0, "do": [{"set": "main", "attr": "AXTitle", "value": "Project 3"}]})"));
    const Recorded recorded = recordOf(*sim, 3);
    std::vector<std::pair<double, bool>> kept;  // each change: when, and whether its tree was kept
    for (const capture::RecordedEvent& event : recorded.result.recording.events) {
        ASSERT_EQ(event.happening, capture::Happening::Changed);
        ASSERT_TRUE(event.walk.has_value());
        const bool treeKept = !event.walk->sameTreeAsBefore;
        EXPECT_EQ(event.walk->window.value("AXChildren", nlohmann::ordered_json()).is_null(), !treeKept);
        if (!treeKept) {
            EXPECT_TRUE(event.walk->defs.empty());
            EXPECT_EQ(event.walk->ids.size(), 2u);
        }
        kept.emplace_back(event.at, treeKept);
    }
    // The first change of a window open from the start has no walk before it.
    EXPECT_EQ(kept, (std::vector<std::pair<double, bool>>{{0.5, true}, {1.0, false}, {1.5, true}, {2.0, false}}));
    EXPECT_EQ(nlohmann::json::parse(recorded.text).at("events").at(1),
              nlohmann::json::parse(R"({"at": 1.0, "do": [{"set": "window:Project", "attr": "AXTitle", "value": "Project 2"}]})"));
}

TEST(RecordingEnd, ABusyWindowListDoesNotEndItAndAWindowOpenedLaterIsRecorded) {
    std::unique_ptr<SimDesktop> sim = SimDesktop::fromJsonText(twoWindows(R"(
        {"at": 0.5, "do": [{"close": "media"}]},
        {"at": 1.0, "do": [{"set": "premiere", "attr": "AXWindows", "value": {"hang": true}}]},
        {"at": 20.0, "do": [{"set": "premiere", "attr": "AXWindows", "value": [{"ref": "main"}]}]},
        {"at": 40.0, "do": [{"open": "media"}]})"));
    const Recorded recorded = recordOf(*sim, 60);
    const capture::Recording& recording = recorded.result.recording;
    EXPECT_EQ(recording.end, capture::RecordingEnd::TimeUp);
    // Polls at 0 to 0.9 s; those at 1, 4 ... 19 s each wait out the 3 s
    // time-out; from 22 s on every 0.1 s again.
    EXPECT_EQ(recording.polls, 10u + 7u + 381u);
    EXPECT_DOUBLE_EQ(recording.seconds, 60.0);
    EXPECT_EQ(nlohmann::json::parse(recorded.text).at("events"), nlohmann::json::parse(R"([
        {"at": 0.5, "do": [{"close": "window:Media Browser"}]},
        {"at": 1.0, "do": [{"set": "application:Adobe Premiere Pro 2025", "attr": "AXWindows", "value": {"hang": true}}]},
        {"at": 22.0, "do": [{"set": "application:Adobe Premiere Pro 2025", "attr": "AXWindows", "value": [{"ref": "window:Project"}]}]},
        {"at": 40.0, "do": [{"open": "window:Media Browser#2"}]}])"));
    const std::vector<std::string> summary = capture::recordingSummary(recording, recorded.written);
    EXPECT_NE(summary.at(0).find("; ran its full time"), std::string::npos) << summary.at(0);
    EXPECT_EQ(summary.back(), "busy from 1.0 s for 21.0 s");
}

// Raises a signal in this process once the simulated clock reaches a time,
// as a person pressing Ctrl-C in the middle of a recording.
class SignalAt : public platform::ForwardingPlatform {
public:
    SignalAt(SimDesktop& sim, double seconds, int signal)
        : platform::ForwardingPlatform(sim), sim_(sim), seconds_(seconds), signal_(signal) {}
    void sleepMicroseconds(std::uint64_t microseconds) override {
        inner_.sleepMicroseconds(microseconds);
        if (!raised_ && sim_.clockSeconds() >= seconds_) {
            raised_ = true;
            std::raise(signal_);
        }
    }

private:
    SimDesktop& sim_;
    double seconds_;
    int signal_;
    bool raised_ = false;
};

class StopSignal : public testing::TestWithParam<int> {};

TEST_P(StopSignal, EndsTheRecordingWhichIsStillWritten) {
    char pattern[] = "/tmp/recording-signal-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    std::unique_ptr<SimDesktop> sim = SimDesktop::fromJsonText(twoWindows(R"(
        {"at": 1.0, "do": [{"close": "media"}]}, {"at": 3.0, "do": [{"open": "media"}]})"));
    const int err = ::open((dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(err, 0);
    struct sigaction before {};
    sigaction(GetParam(), nullptr, &before);

    const int status = capture::runAxCapture(
        {"--record", "3600", "--out", (dir / "recorded.json").string()},
        [&](std::string&) -> std::unique_ptr<platform::Platform> {
            return std::make_unique<SignalAt>(*sim, 2.0, GetParam());
        },
        -1, err);
    ::close(err);

    struct sigaction after {};
    sigaction(GetParam(), nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);  // the process's own handling is back
    EXPECT_EQ(status, 0);
    EXPECT_DOUBLE_EQ(sim->clockSeconds(), 2.0);
    const nlohmann::json world = nlohmann::json::parse(slurp(dir / "recorded.json"));
    EXPECT_EQ(world.at("events"), nlohmann::json::parse(R"([{"at": 1.0, "do": [{"close": "window:Media Browser"}]}])"));
    const std::string summary = slurp(dir / "err");
    EXPECT_NE(summary.find("20 polls, 2 windows; interrupted at 2.0 s\n"), std::string::npos) << summary;
    EXPECT_EQ(actingLines(sim->trace()), std::vector<std::string>{});
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignal, testing::Values(SIGINT, SIGTERM),
                         [](const auto& info) { return info.param == SIGINT ? "Interrupt" : "Terminate"; });

}  // namespace
