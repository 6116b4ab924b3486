// Every answer of the window list goes into the recorded file as it was read:
// a failure at once, no such attribute, a value of another kind, at the start,
// in the middle or where a busy stretch ends (the first answer that is not
// the time-out ends it). So a replay answers alike at the same times, and
// recording the recording, with either program, gives the same windows, the
// same stretches and the same answers, each within one poll.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <tuple>

#include <nlohmann/json.hpp>

#include "helper/process.h"
#include "helper/sim_run.h"
#include "world_files.h"

namespace {

namespace fs = std::filesystem;
using ordered = nlohmann::ordered_json;

// A poll's length, and the summary's rounding to a tenth of a second.
constexpr double kPollAndRounding = 0.1 + 0.05 + 1e-9;
constexpr double kRounding = 0.05 + 1e-9;

struct WindowTimes {
    std::string title;
    double opened;  // 0 for one open at the start
    double closed;  // -1: still open at the end
};

struct StretchTimes {
    double began;
    double seconds;
};

// The window list of the replay from a time on: "list" for a list (whatever
// it holds), "unset" for no such attribute, else the value as written.
struct ListAnswerAt {
    double at;
    std::string answer;
};

struct ListAnswerCase {
    std::string name;
    std::string windowsAtStart;  // the value of Premiere's "AXWindows"; "" when it has none
    std::string events;          // the world's timed events
    int seconds;
    std::vector<WindowTimes> windows;
    std::vector<StretchTimes> stretches;
    std::vector<ListAnswerAt> answers;
};

void PrintTo(const ListAnswerCase& c, std::ostream* os) { *os << c.name; }

// Premiere with "main" (Project) and "dialog" (Synchronize Clips) defined,
// open only where the window list names them.
std::string listAnswersWorld(const ListAnswerCase& c) {
    std::string keys = R"("AXTitle": "Adobe Premiere Pro 2025")";
    if (!c.windowsAtStart.empty()) keys += R"(, "AXWindows": )" + c.windowsAtStart;
    return premiereWorld(keys, R"("defs": [
        {"id": "main", "AXRole": "AXWindow", "AXSubrole": "AXStandardWindow", "AXTitle": "Project"},
        {"id": "dialog", "AXRole": "AXWindow", "AXSubrole": "AXDialog", "AXTitle": "Synchronize Clips",
         "AXModal": true, "AXChildren": [{"AXRole": "AXButton", "AXTitle": "OK"}]}],
        "events": [)" + c.events + "]");
}

std::string listSetAt(double seconds, const std::string& value) {
    return R"({"at": )" + std::to_string(seconds) + R"(, "do": [{"set": "premiere", "attr": "AXWindows", "value": )" +
           value + "}]}";
}
std::string listUnsetAt(double seconds) {
    return R"({"at": )" + std::to_string(seconds) + R"(, "do": [{"unset": "premiere", "attr": "AXWindows"}]})";
}

const std::string kMainOnly = R"([{"ref": "main"}])";
const std::string kMainAndDialog = R"([{"ref": "main"}, {"ref": "dialog"}])";

struct SummaryTimes {
    std::vector<WindowTimes> windows;
    std::vector<StretchTimes> stretches;
};

// The windows and busy stretches of ax-capture's summary lines.
SummaryTimes summaryTimes(const std::string& err) {
    static const std::regex window(
        R"re(title "([^"]*)"\): (?:open at the start|opened at ([0-9.]+) s), (?:still open at the end|closed at ([0-9.]+) s))re");
    static const std::regex stretch(R"(^ax-capture: busy from ([0-9.]+) s for ([0-9.]+) s)");
    SummaryTimes times;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, stretch)) {
            times.stretches.push_back({std::stod(m[1]), std::stod(m[2])});
        } else if (std::regex_search(line, m, window)) {
            times.windows.push_back(
                {m[1], m[2].matched ? std::stod(m[2]) : 0.0, m[3].matched ? std::stod(m[3]) : -1.0});
        }
    }
    return times;
}

std::string answerText(const ordered& value) {
    if (value.is_array()) return "list";
    return value.dump();
}

// How the recorded world's window list answers over time: at the start, then
// at each event that sets or unsets it.
std::vector<ListAnswerAt> listAnswers(const std::string& worldText) {
    const ordered world = ordered::parse(worldText);
    const ordered& ui = world.at("apps").at(0).at("ui");
    const std::string application = ui.at("id").get<std::string>();
    std::vector<ListAnswerAt> answers;
    answers.push_back({0.0, ui.contains("AXWindows") ? answerText(ui.at("AXWindows")) : "unset"});
    for (const ordered& event : world.value("events", ordered::array())) {
        for (const ordered& effect : event.at("do")) {
            if (effect.value("attr", "") != "AXWindows") continue;
            if (effect.value("set", "") == application)
                answers.push_back({event.at("at").get<double>(), answerText(effect.at("value"))});
            if (effect.value("unset", "") == application) answers.push_back({event.at("at").get<double>(), "unset"});
        }
    }
    return answers;
}

void expectWindowTimes(const std::vector<WindowTimes>& got, const std::vector<WindowTimes>& expected,
                       double tolerance, const std::string& where) {
    ASSERT_EQ(got.size(), expected.size()) << where;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].title, expected[i].title) << where << ": window " << i;
        EXPECT_NEAR(got[i].opened, expected[i].opened, tolerance) << where << ": window " << i;
        EXPECT_NEAR(got[i].closed, expected[i].closed, tolerance) << where << ": window " << i;
    }
}

void expectStretchTimes(const std::vector<StretchTimes>& got, const std::vector<StretchTimes>& expected,
                        double tolerance, const std::string& where) {
    ASSERT_EQ(got.size(), expected.size()) << where;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].began, expected[i].began, tolerance) << where << ": stretch " << i;
        EXPECT_NEAR(got[i].seconds, expected[i].seconds, tolerance) << where << ": stretch " << i;
    }
}

void expectListAnswers(const std::vector<ListAnswerAt>& got, const std::vector<ListAnswerAt>& expected,
                       double tolerance, const std::string& where) {
    ASSERT_EQ(got.size(), expected.size()) << where;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].answer, expected[i].answer) << where << ": answer " << i;
        EXPECT_NEAR(got[i].at, expected[i].at, tolerance) << where << ": answer " << i;
    }
}

class WindowListAnswers
    : public testing::TestWithParam<std::tuple<std::pair<std::string, std::string>, ListAnswerCase>> {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/window-list-answers-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    // The recording of `world` by the row's program: its file and summary.
    ProcessResult record(const std::string& world, int seconds, const std::string& name) {
        std::ofstream(dir / name) << world;
        return runProcess({std::get<0>(GetParam()).second, "--record", std::to_string(seconds)},
                          {"SIM_WORLD=" + (dir / name).string()});
    }

    fs::path dir;
};

TEST_P(WindowListAnswers, AreWrittenAsReadAndReplayAlike) {
    const ListAnswerCase& c = std::get<1>(GetParam());
    const ProcessResult first = record(listAnswersWorld(c), c.seconds, "world.json");
    ASSERT_EQ(first.status, 0) << first.err;
    const SummaryTimes recorded = summaryTimes(first.err);
    expectWindowTimes(recorded.windows, c.windows, kRounding, "recorded");
    expectStretchTimes(recorded.stretches, c.stretches, kRounding, "recorded");
    expectListAnswers(listAnswers(first.out), c.answers, 1e-9, "recorded");

    const ProcessResult second = record(first.out, c.seconds, "recorded.json");
    ASSERT_EQ(second.status, 0) << second.err;
    const SummaryTimes again = summaryTimes(second.err);
    expectWindowTimes(again.windows, c.windows, kPollAndRounding, "recorded again");
    expectStretchTimes(again.stretches, c.stretches, kPollAndRounding, "recorded again");
    expectListAnswers(listAnswers(second.out), c.answers, 0.1 + 1e-9, "recorded again");
}

std::vector<ListAnswerCase> listAnswerCases() {
    const std::string join = ",";
    return {
        // Read at the start as the capture wrote it; at 1 s the list answers.
        {"FailsAtOnceAtTheStart", R"({"error": -25204})", listSetAt(1.0, kMainOnly), 3,
         {{"Project", 1.0, -1}}, {}, {{0, R"({"error":-25204})"}, {1.0, "list"}}},
        {"RefusedAtTheStart", R"({"error": -25200})", listSetAt(1.0, kMainOnly), 3,
         {{"Project", 1.0, -1}}, {}, {{0, R"({"error":-25200})"}, {1.0, "list"}}},
        {"MissingAtTheStart", "", listSetAt(1.0, kMainOnly), 3, {{"Project", 1.0, -1}}, {},
         {{0, "unset"}, {1.0, "list"}}},
        {"AnotherKindAtTheStart", R"({"opaque": "x=0 y=0"})", listSetAt(1.0, kMainOnly), 3,
         {{"Project", 1.0, -1}}, {}, {{0, R"({"opaque":"x=0 y=0"})"}, {1.0, "list"}}},
        {"NoValueAtTheStart", "null", listSetAt(1.0, kMainOnly), 3, {{"Project", 1.0, -1}}, {},
         {{0, "null"}, {1.0, "list"}}},
        // Each new answer is written where a poll first saw it; the project
        // leaves the list while it cannot be read, the dialog comes.
        {"AnswersChangeInTheMiddle", kMainOnly,
         listSetAt(1.05, R"({"error": -25200})") + join + listUnsetAt(1.55) + join + listSetAt(2.05, "\"none\"") + join +
             listSetAt(2.55, R"([{"ref": "dialog"}])"),
         4, {{"Project", 0, 2.6}, {"Synchronize Clips", 2.6, -1}}, {},
         {{0, "list"}, {1.1, R"({"error":-25200})"}, {1.6, "unset"}, {2.1, R"("none")"}, {2.6, "list"}}},
        // The poll at 1 s takes the time-out until 4 s; the one at 4 s is
        // answered at once without a list, which ends the stretch; the list
        // is back at 5 s with the dialog.
        {"StretchEndsInAFailure", kMainOnly,
         listSetAt(0.95, R"({"hang": true})") + join + listSetAt(3.5, R"({"error": -25204})") + join +
             listSetAt(4.95, kMainAndDialog),
         7, {{"Project", 0, -1}, {"Synchronize Clips", 5.0, -1}}, {{1.0, 3.0}},
         {{0, "list"}, {1.0, R"({"hang":true})"}, {4.0, R"({"error":-25204})"}, {5.0, "list"}}},
        {"StretchEndsWithoutTheAttribute", kMainOnly,
         listSetAt(0.95, R"({"hang": true})") + join + listUnsetAt(3.5) + join + listSetAt(4.95, kMainAndDialog), 7,
         {{"Project", 0, -1}, {"Synchronize Clips", 5.0, -1}}, {{1.0, 3.0}},
         {{0, "list"}, {1.0, R"({"hang":true})"}, {4.0, "unset"}, {5.0, "list"}}},
        {"StretchEndsInAnotherKind", kMainOnly,
         listSetAt(0.95, R"({"hang": true})") + join + listSetAt(3.5, "7") + join + listSetAt(4.95, kMainAndDialog), 7,
         {{"Project", 0, -1}, {"Synchronize Clips", 5.0, -1}}, {{1.0, 3.0}},
         {{0, "list"}, {1.0, R"({"hang":true})"}, {4.0, "7"}, {5.0, "list"}}},
        // The capture's read takes the time-out until 3 s; the poll at 3 s is
        // refused at once.
        {"BusyAtTheStartThenRefused", R"({"hang": true})",
         listSetAt(2.0, R"({"error": -25200})") + join + listSetAt(3.95, kMainOnly), 5, {{"Project", 4.0, -1}},
         {{0, 3.0}}, {{0, R"({"hang":true})"}, {3.0, R"({"error":-25200})"}, {4.0, "list"}}},
        // A refusal between two stretches: each ends where it was answered.
        {"RefusedBetweenStretches", kMainOnly,
         listSetAt(0.95, R"({"hang": true})") + join + listSetAt(3.5, R"({"error": -25200})") + join +
             listSetAt(4.05, R"({"hang": true})") + join + listSetAt(6.5, kMainAndDialog),
         8, {{"Project", 0, -1}, {"Synchronize Clips", 7.1, -1}}, {{1.0, 3.0}, {4.1, 3.0}},
         {{0, "list"},
          {1.0, R"({"hang":true})"},
          {4.0, R"({"error":-25200})"},
          {4.1, R"({"hang":true})"},
          {7.1, "list"}}},
    };
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowListAnswers,
                         testing::Combine(testing::ValuesIn(capturetest::capturePrograms()),
                                          testing::ValuesIn(listAnswerCases())),
                         [](const auto& info) {
                             return std::get<0>(info.param).first + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
