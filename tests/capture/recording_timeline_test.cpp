// Recordings on the virtual clock played back: worlds whose windows come,
// change and go at set times are recorded, and the recorded world, played on
// the virtual clock, opens and closes its windows at most one poll after the
// original did, and shows the same windows (role, subrole, title, AXModal,
// child count, in order) at every poll. The recording itself only reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <optional>

#include "helper/sim_run.h"
#include "recording_support.h"

namespace {

using namespace capturetest;
using platform::sim::SimDesktop;

constexpr double kPoll = 0.1;
constexpr double kSlack = 1e-9;

// One line per listed window, in list order, of what the recorder watches.
std::vector<std::string> windowsShown(SimDesktop& sim) {
    auto shown = [&](const platform::Element& element, std::string_view attribute) -> std::string {
        const platform::AttributeResult read = sim.copyAttributeValue(element, attribute);
        if (read.code != 0) return "error " + std::to_string(read.code);
        if (!read.value) return "none";
        if (const auto* text = std::get_if<std::string>(&*read.value)) return nlohmann::json(*text).dump();
        if (const auto* flag = std::get_if<bool>(&*read.value)) return *flag ? "true" : "false";
        if (const auto* list = std::get_if<std::vector<platform::Element>>(&*read.value))
            return std::to_string(list->size()) + " items";
        return "other";
    };
    std::vector<std::string> lines;
    const platform::AttributeResult windows = sim.copyAttributeValue(sim.applicationElement(4242), "AXWindows");
    for (const platform::Element& window : std::get<std::vector<platform::Element>>(*windows.value)) {
        std::string line;
        for (const char* attribute : {"AXRole", "AXSubrole", "AXTitle", "AXModal", "AXChildren"})
            line += std::string(attribute) + "=" + shown(window, attribute) + " ";
        lines.push_back(line);
    }
    return lines;
}

// How long each window was open, from the trace; a window open from the
// start opened at 0; one never closed closes at infinity.
struct Interval {
    double opened;
    double closed;
};

std::vector<Interval> openIntervals(const SimDesktop& sim) {
    constexpr double kNever = std::numeric_limits<double>::infinity();
    std::vector<Interval> intervals;
    std::map<std::string, std::size_t> open;
    for (const nlohmann::json& line : sim.trace()) {
        const std::string op = line.value("op", "");
        if (op != "open" && op != "close") continue;
        const std::string window = line.at("window");
        const double t = line.at("t");
        if (op == "open") {
            open[window] = intervals.size();
            intervals.push_back({t, kNever});
        } else if (auto it = open.find(window); it != open.end()) {
            intervals[it->second].closed = t;
            open.erase(it);
        } else {
            intervals.push_back({0, t});
        }
    }
    std::sort(intervals.begin(), intervals.end(), [](const Interval& a, const Interval& b) {
        return a.opened != b.opened ? a.opened < b.opened : a.closed < b.closed;
    });
    return intervals;
}

bool withinOnePoll(double original, double recorded) {
    if (original == recorded) return true;  // both at infinity, or exact
    return recorded >= original - kSlack && recorded <= original + kPoll + kSlack;
}

struct TimelineCase {
    std::string name;
    std::string world;
    int seconds;
    std::size_t windowsSeen;  // by the recording, the ones open at the start included
};

void PrintTo(const TimelineCase& c, std::ostream* os) { *os << c.name; }

class RecordedTimeline : public testing::TestWithParam<TimelineCase> {};

TEST_P(RecordedTimeline, PlaysBackWithinOnePollAndShowsTheSameWindowsAtEveryPoll) {
    const TimelineCase& c = GetParam();
    std::unique_ptr<SimDesktop> recordedOn = SimDesktop::fromJsonText(c.world);
    const Recorded recorded = recordOf(*recordedOn, c.seconds);
    ASSERT_EQ(recorded.result.status, capture::CaptureStatus::Captured);
    EXPECT_EQ(recorded.result.recording.end, capture::RecordingEnd::TimeUp);
    EXPECT_EQ(recorded.result.recording.polls, static_cast<std::uint64_t>(c.seconds) * 10 + 1);
    EXPECT_EQ(recorded.result.recording.windows.size(), c.windowsSeen);
    EXPECT_EQ(actingLines(recordedOn->trace()), std::vector<std::string>{});

    std::unique_ptr<SimDesktop> original = SimDesktop::fromJsonText(c.world);
    std::unique_ptr<SimDesktop> replay = SimDesktop::fromJsonText(recorded.text);
    for (int poll = 0; poll <= c.seconds * 10; ++poll) {
        ASSERT_EQ(windowsShown(*replay), windowsShown(*original)) << "at " << poll * kPoll << " s\n"
                                                                  << recorded.text;
        original->sleepMicroseconds(100'000);
        replay->sleepMicroseconds(100'000);
    }

    const std::vector<Interval> expected = openIntervals(*original);
    const std::vector<Interval> played = openIntervals(*replay);
    ASSERT_EQ(played.size(), expected.size()) << recorded.text;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(withinOnePoll(expected[i].opened, played[i].opened))
            << "window " << i << " opened at " << expected[i].opened << ", played at " << played[i].opened;
        EXPECT_TRUE(withinOnePoll(expected[i].closed, played[i].closed))
            << "window " << i << " closed at " << expected[i].closed << ", played at " << played[i].closed;
    }
}

const std::string kProject =
    R"({"id": "main", "AXRole": "AXWindow", "AXSubrole": "AXStandardWindow", "AXTitle": "Project",
        "AXChildren": [{"AXRole": "AXGroup", "AXChildren": [{"AXRole": "AXStaticText", "AXValue": "Sequence 01"}]}]})";

const std::string kProgress =
    R"({"id": "progress", "AXRole": "AXWindow", "AXSubrole": "AXFloatingWindow", "AXTitle": "Synchronizing Clips",
        "AXChildren": [{"AXRole": "AXStaticText", "AXValue": "Analyzing audio"},
                       {"id": "bar", "AXRole": "AXProgressIndicator", "AXValue": 0.1}]})";

std::string worldWith(const std::string& initialWindows, const std::string& defs, const std::string& events) {
    return premiereWorld(R"("AXTitle": "Adobe Premiere Pro 2025", "AXWindows": [)" + initialWindows + "]",
                         R"("defs": [)" + defs + R"(], "events": [)" + events + "]");
}

INSTANTIATE_TEST_SUITE_P(
    Worlds, RecordedTimeline,
    testing::Values(
        // Its title changes, its bar moves (not watched), its bar goes away.
        TimelineCase{"ProgressWindow", worldWith(R"({"ref": "main"})", kProject + "," + kProgress, R"(
            {"at": 1.05, "do": [{"open": "progress"}]},
            {"at": 2.0, "do": [{"set": "progress", "attr": "AXTitle", "value": "Synchronizing Clips 50%"}]},
            {"at": 2.5, "do": [{"set": "bar", "attr": "AXValue", "value": 0.5}]},
            {"at": 3.0, "do": [{"set": "progress", "attr": "AXChildren",
                                "value": [{"AXRole": "AXStaticText", "AXValue": "Finishing"}]}]},
            {"at": 4.03, "do": [{"close": "progress"}]})"),
                     5, 2},
        // An untitled floating main window, as window managers report
        // Premiere's; an untitled alert in front that stops being modal.
        TimelineCase{"ErrorAlert",
                     worldWith(R"({"AXRole": "AXLayoutArea", "AXSubrole": "AXFloatingWindow", "AXTitle": ""})",
                               R"({"id": "alert", "AXRole": "AXWindow", "AXSubrole": "AXUnknown", "AXTitle": "",
                                   "AXModal": true, "AXChildren": [
                                     {"AXRole": "AXStaticText", "AXValue": "The clips could not be synchronized."},
                                     {"AXRole": "AXButton", "AXTitle": "OK"}]})", R"(
            {"at": 0.5, "do": [{"open": "alert", "first": true}]},
            {"at": 1.51, "do": [{"set": "alert", "attr": "AXModal", "value": false}]},
            {"at": 2.22, "do": [{"close": "alert"}]})"),
                     3, 2},
        // The person's press of Synchronize opens the dialog in front; OK
        // replaces it with a progress window for three seconds. A welcome
        // window open at the start goes first.
        TimelineCase{"DialogOpenedByAPress",
                     worldWith(R"({"ref": "main"}, {"id": "welcome", "AXRole": "AXWindow", "AXTitle": "Welcome"})",
                               kProject + "," + kProgress + R"(,
                               {"id": "syncDialog", "AXRole": "AXWindow", "AXSubrole": "AXDialog",
                                "AXTitle": "Synchronize Clips", "AXModal": true, "AXDefaultButton": {"ref": "ok"},
                                "AXChildren": [{"AXRole": "AXRadioButton", "AXTitle": "Audio", "AXValue": 0},
                                               {"id": "ok", "AXRole": "AXButton", "AXTitle": "OK"}]})", R"(
            {"at": 0.45, "do": [{"close": "welcome"}]},
            {"at": 1.0, "do": [{"open": "syncDialog", "first": true}]},
            {"at": 2.34, "do": [{"close": "syncDialog"}, {"open": "progress"},
                                {"after": 3, "do": [{"close": "progress"}]}]})"),
                     6, 4},
        // Closed and opened again: a new life, recorded as a second window.
        TimelineCase{"WindowThatOpensTwice", worldWith(R"({"ref": "main"})", kProject + "," + kProgress, R"(
            {"at": 1.0, "do": [{"open": "progress"}]},
            {"at": 1.5, "do": [{"close": "progress"}]},
            {"at": 2.07, "do": [{"open": "progress"}]},
            {"at": 2.5, "do": [{"close": "progress"}]})"),
                     3, 3},
        // The longest recording there is, in moments on the virtual clock.
        TimelineCase{"AnHour", worldWith(R"({"ref": "main"})", kProject + "," + kProgress, R"(
            {"at": 1800.05, "do": [{"open": "progress"}]},
            {"at": 3599.95, "do": [{"close": "progress"}]})"),
                     3600, 2}),
    [](const auto& info) { return info.param.name; });

TEST(RecordedTimeline, ASecondWindowOfTheSameTitleGetsAnIdOfItsOwn) {
    const std::string world = worldWith(R"({"ref": "main"})", kProject + "," + kProgress, R"(
        {"at": 1.0, "do": [{"open": "progress"}]}, {"at": 1.5, "do": [{"close": "progress"}]},
        {"at": 2.0, "do": [{"open": "progress"}]})");
    std::unique_ptr<SimDesktop> sim = SimDesktop::fromJsonText(world);
    const Recorded recorded = recordOf(*sim, 3);
    EXPECT_EQ(recorded.written.windowIds,
              (std::vector<std::string>{"window:Project", "window:Synchronizing Clips",
                                        "window:Synchronizing Clips#2"}));
    const nlohmann::json events = nlohmann::json::parse(recorded.text).at("events");
    EXPECT_EQ(events, nlohmann::json::parse(R"([
        {"at": 1.0, "do": [{"open": "window:Synchronizing Clips"}]},
        {"at": 1.5, "do": [{"close": "window:Synchronizing Clips"}]},
        {"at": 2.0, "do": [{"open": "window:Synchronizing Clips#2"}]}])"));
}

}  // namespace
