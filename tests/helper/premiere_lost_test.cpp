// A Premiere that goes away during a run: one that quits ends the run at the
// next look with "premiere" and nothing more is pressed or posted; one that
// leaves three requests in a row unanswered before the dialog is confirmed
// does the same, while isolated time-outs, quick refusals and time-outs
// after the confirmation change nothing. And the watch itself: it passes a
// live Premiere's requests on untouched and sends nothing once Premiere is lost.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "helper/workflow_world.h"
#include "premiere_watch.h"

namespace {

using namespace workflow_world;

// The menu and the timeline are there, the dialog opens at 0.7 s, OK is
// pressed at 0.9 s, and the run ends at 1.9 s: the timeline of the plain
// World with "--select-all".
const std::vector<std::string> kSelectAll = {"Sequence 01", "--select-all"};
const std::vector<std::string> kPlainPresses = {"seq1", "selectAll", "sync", "audio", "ok", "deselectAll"};

// A quit at `at` seconds, among the world's own top-level members.
std::string quitAt(double at, const std::string& more = "") {
    return R"(, "events": [{"at": )" + std::to_string(at) + R"(, "do": [{"quit": "premiere"}]}])" + more;
}

// Actions and keys traced at or after `t`: requests that reached a Premiere
// that had quit.
std::vector<std::string> pressesOrKeysFrom(const SimRun& r, double t) {
    std::vector<std::string> late;
    for (const nlohmann::json& line : r.sim->trace()) {
        const std::string op = line.value("op", "");
        if ((op == "action" || op == "key") && line.at("t").get<double>() >= t - 1e-9) late.push_back(line.dump());
    }
    return late;
}

struct QuitCase {
    std::string name;
    std::vector<std::string> args;
    std::function<void(World&)> shape;
    double quit;                      // when Premiere quits, in seconds
    std::vector<std::string> steps;   // the whole step log
    std::vector<std::string> presses;
};

void PrintTo(const QuitCase& c, std::ostream* os) { *os << c.name; }

class PremiereQuits : public testing::TestWithParam<QuitCase> {};

TEST_P(PremiereQuits, EndsTheRunAtTheNextLookWithNothingPressedAfterIt) {
    const QuitCase& c = GetParam();
    World world;
    if (c.shape) c.shape(world);
    world.top += quitAt(c.quit);
    SimRun r(world.text(), c.args);

    const Outcome outcome = runSyncHelper(r.run);
    const bool beforeTheStart = c.quit == 0;
    expectOutcome(outcome, false, "premiere", beforeTheStart ? "Premiere isn't open." : kQuitMessage);
    EXPECT_EQ(r.run.steps, c.steps);
    EXPECT_EQ(r.pressed(), c.presses);
    EXPECT_EQ(pressesOrKeysFrom(r, c.quit), std::vector<std::string>{});
    EXPECT_LE(r.sim->clockSeconds(), c.quit + 1.5);
    EXPECT_TRUE(r.run.premiere.lost() || beforeTheStart);
}

const std::string kFocusLine = "focus Timelines \u2192 Sequence 01";
const std::string kSelectLine = "select all Select All";

INSTANTIATE_TEST_SUITE_P(
    PremiereQuits, PremiereQuits,
    testing::Values(
        // The liveness check at the start: the list may still show it.
        QuitCase{"JustBeforeTheStart", kSelectAll, {}, 0, {}, {}},
        // During the pause after the timeline's line was pressed.
        QuitCase{"WhileTheTimelineGetsTheFocus", kSelectAll, {}, 0.1,
                 {kFirstStep, kSyncLine, kFocusLine, "premiere quit"}, {"seq1"}},
        QuitCase{"AfterSelectAll", kSelectAll, {}, 0.5,
                 {kFirstStep, kSyncLine, kFocusLine, kSelectLine, "premiere quit"}, {"seq1", "selectAll"}},
        // During the pause after Audio was chosen: no OK follows.
        QuitCase{"WhileTheDialogIsOpen", kSelectAll, {}, 0.8,
                 {kFirstStep, kSyncLine, kFocusLine, kSelectLine, kSyncLine, kDialogLine, "premiere quit"},
                 {"seq1", "selectAll", "sync", "audio"}},
        // During the pause after OK: found by the close wait's first look.
        QuitCase{"AfterOk", kSelectAll, {}, 1.5,
                 {kFirstStep, kSyncLine, kFocusLine, kSelectLine, kSyncLine, kDialogLine, "audio value 1",
                  "ok button", "premiere quit"},
                 {"seq1", "selectAll", "sync", "audio", "ok"}},
        // A progress window that never closes: 100 s, not 900.
        QuitCase{"DuringACompletionWaitThatWouldLast900Seconds", kSelectAll,
                 [](World& w) {
                     w.dialog = dialogWith(kAudio + ", " + okDoing(R"([{"close": "syncDialog"}, {"open": "progress"}])"));
                     w.defs = kProgress;
                 },
                 100.05,
                 {kFirstStep, kSyncLine, kFocusLine, kSelectLine, kSyncLine, kDialogLine, "audio value 1",
                  "ok button", "premiere quit"},
                 {"seq1", "selectAll", "sync", "audio", "ok"}},
        // Deselect All stays disabled: the wait for it ends with the quit,
        // and "nothing selected" is not said of a Premiere that is gone.
        QuitCase{"WhileDeselectOnlyWaits", {"--deselect-only"},
                 [](World& w) {
                     w.deselect = R"({"id": "deselectAll", "AXRole": "AXMenuItem", "AXTitle": "Deselect All",
                                     "AXEnabled": false, "AXMenuItemCmdChar": "A", "AXMenuItemCmdModifiers": 1})";
                 },
                 0.45, {kFirstStep, kSyncLine, "focus shift+3", "premiere quit"}, {}}),
    [](const testing::TestParamInfo<QuitCase>& info) { return info.param.name; });

// Each request takes a millisecond, and Premiere quits while the dialog,
// which has no Audio choice, is being read: what could not be read is not
// taken for a dialog without Audio, so no Escape is posted.
TEST(PremiereQuitsMidRead, PostsNoEscapeForADialogItCouldNotRead) {
    World world;
    world.sync = R"("actions": {"AXPress": {"do": [{"open": "syncDialog"}, {"after": 0.02, "do": [{"quit": "premiere"}]}]}})";
    world.dialog = dialogWith(R"({"AXRole": "AXStaticText", "AXValue": "Synchronize by"}, )" + button("ok", "OK"));
    world.top = R"(, "latency": 0.001)";
    SimRun r(world.text());

    expectOutcome(runSyncHelper(r.run), false, "premiere", kQuitMessage);
    EXPECT_EQ(keyLines(r), std::vector<KeyLine>{});
    EXPECT_EQ(r.pressed(), std::vector<std::string>{"sync"});
    EXPECT_EQ(r.run.steps.back(), "premiere quit");
}

// ---------------------------------------------------------- not answering

struct SilenceCase {
    std::string name;
    std::function<void(World&)> shape;
    std::string error;  // "" for success
    std::vector<std::string> presses;
    double endsBy;  // seconds on the virtual clock
};

void PrintTo(const SilenceCase& c, std::ostream* os) { *os << c.name; }

class PremiereSilent : public testing::TestWithParam<SilenceCase> {};

// `count` items at the top of the Clip menu whose titles read as `title`.
std::function<void(World&)> clipItemsTitled(int count, const std::string& title) {
    return [=](World& w) {
        for (int i = 0; i < count; ++i) w.clipItems += R"({"AXRole": "AXMenuItem", "AXTitle": )" + title + "}, ";
    };
}

const std::string kHang = R"({"hang": true})";

TEST_P(PremiereSilent, EndsTheRunOnlyForThreeTimeOutsInARowBeforeTheConfirmation) {
    const SilenceCase& c = GetParam();
    World world;
    c.shape(world);
    SimRun r(world.text(), kSelectAll);

    const Outcome outcome = runSyncHelper(r.run);
    if (c.error.empty()) {
        expectOutcome(outcome, true, "", "");
        EXPECT_EQ(r.run.steps.back(), kDeselectLine);
    } else {
        expectOutcome(outcome, false, c.error, kNotRespondingMessage);
        EXPECT_EQ(r.run.steps.back(), "premiere not responding");
        EXPECT_EQ(keyLines(r), std::vector<KeyLine>{});
    }
    EXPECT_EQ(r.pressed(), c.presses);
    EXPECT_LE(r.sim->clockSeconds(), c.endsBy);
}

INSTANTIATE_TEST_SUITE_P(
    PremiereSilent, PremiereSilent,
    testing::Values(
        // Three time-outs of 3 s, then the rest is not asked.
        SilenceCase{"ThreeTitlesInARowNeverAnswer", clipItemsTitled(3, kHang), "premiere", {}, 9.0},
        SilenceCase{"FortyTitlesNeverAnswer", clipItemsTitled(40, kHang), "premiere", {}, 9.0},
        // Two in a row, then an answer: each menu lookup costs 6 s more.
        SilenceCase{"TwoInARowChangeNothing", clipItemsTitled(2, kHang), "", kPlainPresses, 40},
        // "Cannot complete" at once is an answer, not a time-out.
        SilenceCase{"QuickRefusalsAreNoTimeOuts", clipItemsTitled(5, R"({"error": -25204})"), "", kPlainPresses,
                    1.9},
        // The dialog is found, then three of its reads in a row time out:
        // neither Audio nor OK is pressed.
        SilenceCase{"ThreeInARowWhileTheDialogIsRead",
                    [](World& w) {
                        w.dialog = dialogWith(R"({"AXRole": {"hang": true}, "AXSubrole": {"hang": true},
                                                  "AXTitle": {"hang": true}}, )" +
                                              kAudio + ", " + button("ok", "OK"));
                    },
                    "premiere", {"seq1", "selectAll", "sync"}, 0.7 + 9.0},
        // After OK the window list hangs for 10 s: time-outs in a row are
        // Premiere busy synchronizing, counted and waited out.
        SilenceCase{"TimeOutsAfterOkDoNotEndIt",
                    [](World& w) {
                        w.dialog = dialogWith(kAudio + ", " + okDoing(R"([{"close": "syncDialog"}, {"open": "progress"},
                            {"set": "premiere", "attr": "AXWindows", "value": {"hang": true}},
                            {"after": 10, "do": [{"close": "progress"},
                                {"set": "premiere", "attr": "AXWindows", "value": [{"ref": "main"}]}]}])"));
                        w.defs = kProgress;
                    },
                    "", kPlainPresses, 17}),
    [](const testing::TestParamInfo<SilenceCase>& info) { return info.param.name; });

// ------------------------------------------------------------------ watch

// Premiere (pid 4242) with answers of every kind but a time-out: a value, an
// attribute it lacks, a quick "cannot complete", an error of another code,
// and a window that closes (its handle then invalid). It quits at 5 s.
const std::string kAnsweringWorld = premiereWorld(
    R"("AXTitle": "Adobe Premiere Pro", "AXWindows": [{"ref": "project"}],
       "Refused": {"error": -25204}, "Odd": {"error": -25200})",
    R"("defs": [{"id": "project", "AXRole": "AXWindow", "AXTitle": "Project",
                 "actions": {"AXRaise": {"do": [{"close": "project"}]}}}],
       "events": [{"at": 5, "do": [{"quit": "premiere"}]}])");

// The same requests, as text, through `os`.
std::vector<std::string> askEverything(platform::Platform& os) {
    std::vector<std::string> answers;
    const Element app = os.applicationElement(4242);
    for (const char* name : {"AXTitle", "AXMissing", "Refused", "Odd", "AXWindows"})
        answers.push_back(describeValue(attr(os, app, name).value_or(Value(std::string("<none>")))));
    const std::vector<Element> open = windows(os, app);
    answers.push_back(std::to_string(os.performAction(open.at(0), "AXRaise")));
    answers.push_back(title(os, open.at(0)) + "|" + std::to_string(os.performAction(open.at(0), "AXRaise")));
    return answers;
}

TEST(PremiereWatchOnItsOwn, PassesALivePremieresRequestsOnAsTheyCame) {
    SimRun bare(kAnsweringWorld);
    SimRun watched(kAnsweringWorld);
    watched.run.premiere.watch(4242, 3.0);

    EXPECT_EQ(askEverything(watched.run.os), askEverything(*bare.sim));
    EXPECT_EQ(watched.run.premiere.health(), PremiereWatch::Health::Answering);
    EXPECT_EQ(watched.sim->trace(), bare.sim->trace());
    EXPECT_EQ(watched.sim->requestsLine(), bare.sim->requestsLine());
}

TEST(PremiereWatchOnItsOwn, SendsNothingMoreOnceItFoundPremiereGone) {
    SimRun r(kAnsweringWorld);
    platform::Platform& os = r.run.os;
    const Element app = os.applicationElement(4242);
    const Element project = windows(os, app).at(0);
    r.sim->sleepMicroseconds(5'000'000);

    // Not yet watching: a failure is only a failure.
    EXPECT_EQ(title(os, app), "");
    EXPECT_FALSE(r.run.premiere.lost());

    r.run.premiere.watch(4242, 3.0);
    EXPECT_EQ(title(os, app), "");
    EXPECT_EQ(r.run.premiere.health(), PremiereWatch::Health::Quit);

    const platform::sim::RequestCounters before = r.sim->counters();
    const std::size_t traced = r.sim->trace().size();
    EXPECT_EQ(os.copyAttributeValue(project, "AXTitle").code, platform::kCannotComplete);
    EXPECT_EQ(os.performAction(project, "AXRaise"), platform::kCannotComplete);
    key(os, 4242, kReturnKey, false);
    EXPECT_EQ(r.sim->counters().reads, before.reads);
    EXPECT_EQ(r.sim->counters().actions, before.actions);
    EXPECT_EQ(r.sim->trace().size(), traced);
}

}  // namespace
