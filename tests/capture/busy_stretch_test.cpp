// A recording goes on through an application that does not answer: each
// stretch in which its window list takes the messaging time-out is noted
// with its start and length, written into the recorded world as the list
// hanging and answering again, and recording the recording gives the same
// stretches and the same windows, each within one poll. Only its seconds, a
// stop or the application's quitting end it.
#include <gtest/gtest.h>

#include <cmath>

#include "capture/recording_summary.h"
#include "helper/sim_run.h"
#include "recording_support.h"

namespace {

using namespace capturetest;
using platform::sim::SimDesktop;

constexpr double kOnePoll = 0.1 + 1e-9;

// The project window open from the start; "progress" opens when an event says.
std::string busyWorld(const std::string& windowList, const std::string& events) {
    return premiereWorld(R"("AXTitle": "Adobe Premiere Pro 2025", "AXWindows": )" + windowList,
                         R"("defs": [
        {"id": "main", "AXRole": "AXWindow", "AXSubrole": "AXStandardWindow", "AXTitle": "Project",
         "AXChildren": [{"AXRole": "AXStaticText", "AXValue": "Sequence 01"}]},
        {"id": "progress", "AXRole": "AXWindow", "AXSubrole": "AXFloatingWindow", "AXTitle": "Synchronizing Clips"}],
        "events": [)" + events + "]");
}

const std::string kListed = R"([{"ref": "main"}])";
const std::string kHangs = R"({"hang": true})";

std::string at(double seconds, const std::string& effects) {
    return R"({"at": )" + std::to_string(seconds) + R"(, "do": [)" + effects + "]}";
}
std::string windowListSet(const std::string& value) {
    return R"({"set": "premiere", "attr": "AXWindows", "value": )" + value + "}";
}

struct Stretch {
    double began;
    double seconds;
    capture::BusyStretch::End end;
};

struct SeenWindow {
    std::string title;
    double opened;
    double closed;  // -1: still open at the end
};

struct BusyCase {
    std::string name;
    std::string world;
    int seconds;
    capture::RecordingEnd end;
    double endedAt;  // the recording's own seconds
    std::vector<Stretch> stretches;
    std::vector<SeenWindow> windows;
    std::string lastSummaryLine;
};

void PrintTo(const BusyCase& c, std::ostream* os) { *os << c.name; }

std::vector<SeenWindow> seenWindows(const capture::Recording& recording) {
    std::vector<SeenWindow> seen;
    for (const capture::RecordedWindow& window : recording.windows)
        seen.push_back({window.title, window.opened, window.closed.value_or(-1)});
    return seen;
}

void expectStretches(const std::vector<capture::BusyStretch>& got, const std::vector<Stretch>& expected,
                     double tolerance, const std::string& where) {
    ASSERT_EQ(got.size(), expected.size()) << where;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].began, expected[i].began, tolerance) << where << ": stretch " << i;
        EXPECT_NEAR(got[i].seconds, expected[i].seconds, tolerance) << where << ": stretch " << i;
        EXPECT_EQ(got[i].end, expected[i].end) << where << ": stretch " << i;
    }
}

void expectWindows(const std::vector<SeenWindow>& got, const std::vector<SeenWindow>& expected, double tolerance,
                   const std::string& where) {
    ASSERT_EQ(got.size(), expected.size()) << where;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].title, expected[i].title) << where << ": window " << i;
        EXPECT_NEAR(got[i].opened, expected[i].opened, tolerance) << where << ": window " << i;
        EXPECT_NEAR(got[i].closed, expected[i].closed, tolerance) << where << ": window " << i;
    }
}

class BusyStretches : public testing::TestWithParam<BusyCase> {};

TEST_P(BusyStretches, AreRecordedAndPlayBackWithinOnePoll) {
    const BusyCase& c = GetParam();
    std::unique_ptr<SimDesktop> sim = SimDesktop::fromJsonText(c.world);
    const Recorded recorded = recordOf(*sim, c.seconds);
    ASSERT_EQ(recorded.result.status, capture::CaptureStatus::Captured);
    const capture::Recording& recording = recorded.result.recording;
    EXPECT_EQ(recording.end, c.end);
    EXPECT_DOUBLE_EQ(recording.seconds, c.endedAt);
    expectStretches(recording.busy, c.stretches, 1e-9, "recorded");
    expectWindows(seenWindows(recording), c.windows, 1e-9, "recorded");
    EXPECT_EQ(capture::recordingSummary(recording, recorded.written).back(), c.lastSummaryLine);
    EXPECT_EQ(actingLines(sim->trace()), std::vector<std::string>{});

    std::unique_ptr<SimDesktop> replay = SimDesktop::fromJsonText(recorded.text);
    const Recorded again = recordOf(*replay, c.seconds);
    const capture::Recording& second = again.result.recording;
    EXPECT_EQ(second.end, c.end) << recorded.text;
    EXPECT_NEAR(second.seconds, c.endedAt, kOnePoll);
    expectStretches(second.busy, c.stretches, kOnePoll, "recorded again");
    expectWindows(seenWindows(second), c.windows, kOnePoll, "recorded again");
}

using End = capture::BusyStretch::End;

INSTANTIATE_TEST_SUITE_P(
    Stretches, BusyStretches,
    testing::Values(
        // The capture's read of the list takes the time-out (0 to 3 s), so
        // does the first poll's (3 to 6 s); the one at 6 s finds the project.
        BusyCase{"AtTheStart", busyWorld(kHangs, at(5.0, windowListSet(kListed))), 10,
                 capture::RecordingEnd::TimeUp, 10.0, {{0.0, 6.0, End::Answered}},
                 {{"Project", 6.0, -1}}, "busy from 0.0 s for 6.0 s"},
        // Polls at 1 s (to 4 s) wait; the one at 4 s answers, with the
        // progress window that opened meanwhile, and its closing later.
        BusyCase{"InTheMiddle",
                 busyWorld(kListed, at(1.0, windowListSet(kHangs)) + "," + at(2.0, R"({"open": "progress"})") + "," +
                                        at(2.5, windowListSet(R"([{"ref": "main"}, {"ref": "progress"}])")) + "," +
                                        at(5.0, R"({"close": "progress"})")),
                 6, capture::RecordingEnd::TimeUp, 6.0, {{1.0, 3.0, End::Answered}},
                 {{"Project", 0.0, -1}, {"Synchronizing Clips", 4.0, 5.0}}, "busy from 1.0 s for 3.0 s"},
        // Answered again by the last poll, at 8 s.
        BusyCase{"AtTheEnd", busyWorld(kListed, at(5.0, windowListSet(kHangs)) + "," + at(6.0, windowListSet(kListed))),
                 8, capture::RecordingEnd::TimeUp, 8.0, {{5.0, 3.0, End::Answered}}, {{"Project", 0.0, -1}},
                 "busy from 5.0 s for 3.0 s"},
        // The poll at 8 s waits until 11 s; no poll is due after 10 s.
        BusyCase{"OutlastsTheRecording", busyWorld(kListed, at(5.0, windowListSet(kHangs))), 10,
                 capture::RecordingEnd::TimeUp, 11.0, {{5.0, 6.0, End::RecordingEnded}}, {{"Project", 0.0, -1}},
                 "busy from 5.0 s for 6.0 s, still busy at the end"},
        // It quits at 6.5 s while the poll of 5 s waits; the poll at 8 s
        // finds its application element dead.
        BusyCase{"QuitDuringOne",
                 busyWorld(kListed, at(2.0, windowListSet(kHangs)) + "," + at(6.5, R"({"renew": "premiere"})")), 60,
                 capture::RecordingEnd::Quit, 8.0, {{2.0, 6.0, End::Quit}}, {{"Project", 0.0, -1}},
                 "busy from 2.0 s for 6.0 s, until the application quit"},
        // The same with its process ending: the poll at 8 s is refused at
        // once, and the process is gone.
        BusyCase{"ProcessEndsDuringOne",
                 busyWorld(kListed, at(2.0, windowListSet(kHangs)) + "," + at(6.5, R"({"quit": "premiere"})")), 60,
                 capture::RecordingEnd::Quit, 8.0, {{2.0, 6.0, End::Quit}}, {{"Project", 0.0, -1}},
                 "busy from 2.0 s for 6.0 s, until the application quit"}),
    [](const auto& info) { return info.param.name; });

TEST(BusyStretches, AQuickRefusalOfTheListIsNoStretch) {
    std::unique_ptr<SimDesktop> sim = SimDesktop::fromJsonText(busyWorld(
        kListed, at(1.0, windowListSet(R"({"error": -25204})")) + "," + at(2.0, windowListSet(kListed))));
    const Recorded recorded = recordOf(*sim, 3);
    EXPECT_EQ(recorded.result.recording.busy.size(), 0u);
    EXPECT_EQ(recorded.result.recording.polls, 31u);
    EXPECT_EQ(recorded.result.recording.end, capture::RecordingEnd::TimeUp);
}

TEST(BusyStretches, AQuitOutsideAStretchEndsTheRecordingAndPlaysBack) {
    std::unique_ptr<SimDesktop> sim =
        SimDesktop::fromJsonText(busyWorld(kListed, at(1.05, R"({"renew": "premiere"})")));
    const Recorded recorded = recordOf(*sim, 60);
    EXPECT_EQ(recorded.result.recording.end, capture::RecordingEnd::Quit);
    EXPECT_DOUBLE_EQ(recorded.result.recording.seconds, 1.1);
    EXPECT_EQ(capture::recordingSummary(recorded.result.recording, recorded.written).at(0).substr(
                  capture::recordingSummary(recorded.result.recording, recorded.written).at(0).rfind("; ")),
              "; the application quit at 1.1 s");
    std::unique_ptr<SimDesktop> replay = SimDesktop::fromJsonText(recorded.text);
    const Recorded again = recordOf(*replay, 60);
    EXPECT_EQ(again.result.recording.end, capture::RecordingEnd::Quit);
    EXPECT_NEAR(again.result.recording.seconds, 1.1, kOnePoll);
}

}  // namespace
