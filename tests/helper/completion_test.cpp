// Whole runs on small simulated Premieres: the wait for the synchronize to
// finish, window lists that cannot be read, and the bundled world files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "helper/workflow_world.h"
#include "platform/sim/world_file.h"

namespace {

using namespace workflow_world;
using platform::sim::SimDesktop;

// One case of a run whose window list cannot be read for a while after OK. okEffects is the
// effects list the OK button runs, and busyLine is the step expected to count the unreadable
// lists.
struct BusyList {
    const char* name;
    std::string okEffects;
    std::string busyLine;
    std::string error;  // "" for success
};

// Gives gtest the case's short name for failure messages instead of a byte dump of the struct.
void PrintTo(const BusyList& c, std::ostream* os) { *os << c.name; }

class WorkflowBusyWindowList : public testing::TestWithParam<BusyList> {};

TEST_P(WorkflowBusyWindowList, CountsEveryUnreadableWindowListInTheBusyLine) {
    const BusyList& c = GetParam();
    World world;
    // The OK button runs the case's effects: "close" and "open" windows, "set" an attribute to a
    // hang or an error, and "after" a number of seconds "do" further effects.
    world.dialog = dialogWith(kAudio + ", " + okDoing(c.okEffects));
    world.defs = kProgress + kAlert;
    SimRun r(world.text());

    Outcome outcome = runSyncHelper(r.run);
    // Steps 0 to 4 are the confirmed path ending at "ok button"; what follows must be the busy
    // line, then the Deselect All line on success.
    std::vector<std::string> tail = {c.busyLine};
    if (c.error.empty()) {
        expectOutcome(outcome, true, "", "");
        tail.push_back(kDeselectLine);
    } else {
        expectOutcome(outcome, false, c.error, kAlertText);
    }
    EXPECT_EQ(stepsAfter(r.run, 5), tail);
    // The size check keeps a short step list from being read past its end; such a list then
    // compares "" against "ok button" and fails.
    EXPECT_EQ(r.run.steps.size() >= 5 ? r.run.steps[4] : "", "ok button");
}

// Case names come from the lambda, so each parameter shows up in test output under its own name.
INSTANTIATE_TEST_SUITE_P(
    WorkflowBusyWindowList, WorkflowBusyWindowList,
    testing::Values(
        // The first check of the close wait gets no answer for 3 s.
        BusyList{
            "NoAnswerDuringTheCloseWait",
            R"([{"close": "syncDialog"}, {"set": "premiere", "attr": "AXWindows", "value": {"hang": true}},
                     {"after": 2, "do": [{"set": "premiere", "attr": "AXWindows", "value": [{"ref": "main"}]}]}])",
            "busy 1", ""},
        // One unreadable list in the close wait, one in the completion wait.
        BusyList{
            "ErrorDuringBothWaits",
            R"([{"close": "syncDialog"}, {"set": "premiere", "attr": "AXWindows", "value": {"error": -25204}},
                     {"after": 1.05, "do": [{"set": "premiere", "attr": "AXWindows", "value": [{"ref": "main"}]}]}])",
            "busy 2", ""},
        // Polls at 2.1 to 2.5 s after OK see an unreadable list.
        BusyList{"ErrorDuringTheCompletionWait",
                 R"([{"close": "syncDialog"}, {"open": "progress"},
                     {"after": 2.05, "do": [{"set": "premiere", "attr": "AXWindows", "value": {"error": -25204}}]},
                     {"after": 2.55, "do": [{"set": "premiere", "attr": "AXWindows", "value": [{"ref": "main"}]}]}])",
                 "busy 5", ""},
        // Polls at 2.1 s and 5.2 s after OK each wait 3 s for no answer.
        BusyList{"NoAnswerDuringTheCompletionWait",
                 R"([{"close": "syncDialog"}, {"open": "progress"},
                     {"after": 2.05, "do": [{"set": "premiere", "attr": "AXWindows", "value": {"hang": true}}]},
                     {"after": 8.05, "do": [{"set": "premiere", "attr": "AXWindows", "value": [{"ref": "main"}]}]}])",
                 "busy 2", ""},
        BusyList{"ErrorBeforeAnAlert",
                 R"([{"close": "syncDialog"}, {"open": "progress"},
                     {"after": 2.05, "do": [{"set": "premiere", "attr": "AXWindows", "value": {"error": -25204}}]},
                     {"after": 2.25, "do": [{"set": "premiere", "attr": "AXWindows",
                                             "value": [{"ref": "main"}, {"ref": "alert"}]}]}])",
                 "busy 2", "failed"}),
    [](const testing::TestParamInfo<BusyList>& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ completion

TEST(WorkflowCompletion, AnErrorAlertEndsTheRunAsFailedWithItsTextAndOutline) {
    // The progress window closes and the alert opens 3 s after OK.
    World world;
    world.dialog =
        dialogWith(kAudio + ", " + okDoing(R"([{"close": "syncDialog"}, {"open": "progress"},
        {"after": 3, "do": [{"close": "progress"}, {"open": "alert"}]}])"));
    world.defs = kProgress + kAlert;
    SimRun r(world.text());

    // The run presses the alert's OK, reports "failed" with the alert's text, and replaces the
    // dialog outline in dump with the alert's outline.
    expectOutcome(runSyncHelper(r.run), false, "failed", kAlertText);
    EXPECT_EQ(r.run.steps, confirmedSteps());
    EXPECT_EQ(r.run.dump, kAlertOutline);
    EXPECT_EQ(r.pressed(), (std::vector<std::string>{"sync", "audio", "ok", "alertOk"}));
    EXPECT_TRUE(r.traced("key").empty());
    // The alert exists only from 3 s after OK, so the gap between the two presses is at least 3 s;
    // the 0.15 s upper bound leaves about one poll interval plus the press.
    const double waited = actionTime(r, "alertOk") - actionTime(r, "ok");
    EXPECT_GE(waited, 3.0);
    EXPECT_LE(waited, 3.15);
}

// The "Error" alert is already open before OK, so it appears in no still-open line and does not
// end the run as failed; only windows that opened after OK are listed.
TEST(WorkflowCompletion, AProgressWindowStillOpenAfter900SecondsIsReportedWithEveryNewWindow) {
    World world;
    world.windows = R"([{"ref": "main"}, {"ref": "oldAlert"}])";
    world.dialog =
        dialogWith(kAudio + ", " + okDoing(R"([{"close": "syncDialog"}, {"open": "progress"},
        {"open": "browser"}])"));
    world.defs =
        kProgress + R"(, {"id": "browser", "AXRole": "AXWindow", "AXSubrole": "AXFloatingWindow",
                                   "AXTitle": "Media Browser"},
                                 {"id": "oldAlert", "AXRole": "AXWindow", "AXSubrole": "AXDialog",
                                  "AXTitle": "Error", "AXChildren": [
                                    {"AXRole": "AXStaticText", "AXValue": "Render failed."},
                                    {"AXRole": "AXButton", "AXTitle": "OK"}]})";
    SimRun r(world.text());
    // Counters are reset after the path up to completion, so the counts below cover only
    // awaitCompletion; the outline is kept to show that the wait leaves dump untouched.
    upToCompletion(r);
    const std::vector<std::string> dialogOutline = r.run.dump;
    r.sim->resetCounters();
    const double start = r.sim->clockSeconds();

    expectOutcome(awaitCompletion(r.run), false, "timeout", "Premiere is still syncing.");
    EXPECT_EQ(stepsAfter(r.run, 5),
              (std::vector<std::string>{
                  "still open: AXWindow/ \"Synchronizing\" blocking=true",
                  "still open: AXWindow/AXFloatingWindow \"Media Browser\" blocking=false"}));
    EXPECT_EQ(r.run.dump, dialogOutline);
    const double waited = r.sim->clockSeconds() - start;
    EXPECT_GE(waited, 900.0);
    EXPECT_LE(waited, 900.2);
    // One window list per call of the watch, about ten calls a second, and
    // one more read for the still-open lines; nothing pressed.
    const std::uint64_t lists = r.sim->counters().byAttribute.at("AXWindows");
    // 900 s at about ten calls a second gives 9000 watch calls, give or take one at each end (9001
    // to 9003), plus one list read for the still-open lines.
    EXPECT_GE(lists, 9001u + 1u);
    EXPECT_LE(lists, 9003u + 1u);
    // Nothing at all is pressed while waiting; the three presses are all from before the counters
    // were reset.
    EXPECT_EQ(r.sim->counters().actions, 0u);
    EXPECT_EQ(r.pressed(), (std::vector<std::string>{"sync", "audio", "ok"}));
}

// After OK every window list read returns an error, so the run never learns which windows are
// open. It times out with one busy line and no still-open lines.
TEST(WorkflowCompletion, APremiereThatStopsAnsweringRunsTheWaitOutWithoutStillOpenLines) {
    World world;
    world.dialog =
        dialogWith(kAudio + ", " + okDoing(R"([{"close": "syncDialog"}, {"open": "progress"},
        {"set": "premiere", "attr": "AXWindows", "value": {"error": -25204}}])"));
    world.defs = kProgress;
    SimRun r(world.text());

    expectOutcome(runSyncHelper(r.run), false, "timeout", "Premiere is still syncing.");
    std::vector<std::string> tail = stepsAfter(r.run, 5);
    ASSERT_EQ(tail.size(), 1u);
    ASSERT_TRUE(tail[0].starts_with("busy "));
    // One from the close wait, one for each call of the watch.
    const long busy = std::stol(tail[0].substr(5));
    EXPECT_GE(busy, 1 + 9001);
    EXPECT_LE(busy, 1 + 9003);
    // The count written in the step and the run's busy field agree.
    EXPECT_EQ(r.run.busy, busy);
}

TEST(WorkflowCompletion, SuccessPressesDeselectAllWithoutLookingAtItsState) {
    World world;
    // Deselect All is disabled in this world, yet the run still presses it.
    world.deselect = R"({"id": "deselectAll", "AXRole": "AXMenuItem", "AXTitle": "Deselect All",
                         "AXEnabled": false, "AXMenuItemCmdChar": "A", "AXMenuItemCmdModifiers": 1})";
    world.dialog =
        dialogWith(kAudio + ", " + okDoing(R"([{"close": "syncDialog"}, {"open": "progress"},
        {"after": 4, "do": [{"close": "progress"}]}])"));
    world.defs = kProgress;
    SimRun r(world.text());
    upToCompletion(r);
    const std::vector<std::string> dialogOutline = r.run.dump;
    r.sim->resetCounters();

    expectOutcome(awaitCompletion(r.run), true, "", "");
    EXPECT_EQ(stepsAfter(r.run, 5), std::vector<std::string>{kDeselectLine});
    EXPECT_EQ(r.pressed().back(), "deselectAll");
    // No AXEnabled read is made at all, and the press is the only action during the wait.
    EXPECT_EQ(r.sim->counters().byAttribute.count("AXEnabled"), 0u);
    EXPECT_EQ(r.sim->counters().actions, 1u);
    // The clock stops at the press: the run ends without any pause after it.
    EXPECT_EQ(r.sim->clockSeconds(), actionTime(r, "deselectAll")) << "no pause after the press";
    EXPECT_EQ(r.run.dump, dialogOutline);
    EXPECT_EQ(r.run.alertText, "");
    EXPECT_TRUE(r.run.settled);
}

// An empty deselect removes the item from the menu, so success ends after OK with no further
// press.
TEST(WorkflowCompletion, SuccessWithoutDeselectAllInTheMenuPressesNothingMore) {
    World world;
    world.deselect = "";
    SimRun r(world.text());

    expectOutcome(runSyncHelper(r.run), true, "", "");
    EXPECT_EQ(r.run.steps, confirmedSteps());
    EXPECT_EQ(r.pressed(), (std::vector<std::string>{"sync", "audio", "ok"}));
}

// Values left over from before the call do not carry into the result. The leftover alert text does
// not turn success into failure, and a busy count of 0 adds no busy line; the clock does not move.
TEST(WorkflowCompletion, AWatchThatSettlesAtOnceEndsTheRunWithoutWaiting) {
    World world;
    SimRun r(world.text());
    upToCompletion(r);
    const double start = r.sim->clockSeconds();
    r.run.alertText = "left over";
    r.run.busy = 0;

    expectOutcome(awaitCompletion(r.run), true, "", "");
    EXPECT_EQ(r.sim->clockSeconds(), start);
    EXPECT_EQ(stepsAfter(r.run, 5), std::vector<std::string>{kDeselectLine});
}

// ------------------------------------------------------------ world files

// A file under worlds/, run in-process. Tests that run at the same time share
// these files: the desktop is made from the file's text, so that no run
// takes the file's run lock and turns another test's run away.
struct FileRun {
    // sim is declared before run, so it is built first, and run can take *sim; swapping the two
    // declarations would hand run a null desktop.
    FileRun(const std::string& file, std::vector<std::string> args)
        : sim(SimDesktop::fromJsonText(platform::sim::readWorldFile(std::string(WORLDS_DIR) + "/" + file))),
          run(*sim, std::move(args)) {}

    // The element ids of the trace's action lines, in the order they were pressed.
    std::vector<std::string> pressed() const {
        std::vector<std::string> ids;
        for (const nlohmann::json& line : sim->trace())
            if (line.value("op", "") == "action") ids.push_back(line.at("element"));
        return ids;
    }
    // The trace lines whose "op" equals op; lines without "op" count as "".
    std::vector<nlohmann::json> traced(const std::string& op) const {
        std::vector<nlohmann::json> lines;
        for (const nlohmann::json& line : sim->trace())
            if (line.value("op", "") == op) lines.push_back(line);
        return lines;
    }

    std::unique_ptr<SimDesktop> sim;
    Run run;
};

// The same demo world as the binary test, but run in-process, so the trace is read from the
// desktop rather than from a file.
TEST(WorkflowWorlds, TheDemoWorldEndsAsItsWorkedExampleShows) {
    FileRun f("demo.json", {"Sequence 01", "--select-all"});

    expectOutcome(runSyncHelper(f.run), true, "", "");
    EXPECT_EQ(f.run.steps, (std::vector<std::string>{
                               kFirstStep,
                               kSyncDisabledLine,
                               "focus Timelines \u2192 Sequence 01",
                               "select all Select All",
                               kSyncLine,
                               kDialogLine,
                               "audio value 1",
                               "ok button",
                               kDeselectLine,
                           }));
    std::vector<nlohmann::json> activations = f.traced("activate");
    ASSERT_EQ(activations.size(), 1u);
    EXPECT_EQ(activations[0].at("pid"), 4242);
    std::vector<nlohmann::json> timeouts = f.traced("timeout");
    ASSERT_EQ(timeouts.size(), 1u);
    EXPECT_EQ(timeouts[0].at("element"), "premiere");
    EXPECT_EQ(timeouts[0].at("seconds"), 3);
    EXPECT_EQ(f.pressed(), (std::vector<std::string>{"seq1", "selectAll", "sync", "audio", "ok",
                                                     "deselectAll"}));
    EXPECT_TRUE(f.traced("key").empty());
    EXPECT_EQ(f.run.dump.front(), "AXWindow/AXDialog AXTitle=\"Synchronize Clips\"");
    // The progress window stays 4 s after OK; the run ends when it closes.
    const double deselectAt = f.traced("action").back().at("t");
    double okAt = 0;
    // The loop keeps the time of the last "ok" press.
    for (const nlohmann::json& line : f.traced("action"))
        if (line.at("element") == "ok") okAt = line.at("t");
    EXPECT_GE(deselectAt - okAt, 4.0);
    EXPECT_LE(deselectAt - okAt, 4.15);
}

// Localized titles appear verbatim in the steps, while presses are checked by element id.
TEST(WorkflowWorlds, AGermanPremiereSynchronizesThroughAnUntitledDialog) {
    FileRun f("german.json", {"Sequenz 01", "--select-all"});

    expectOutcome(runSyncHelper(f.run), true, "", "");
    EXPECT_EQ(f.run.steps, (std::vector<std::string>{
                               "premiere com.adobe.PremierePro.24 pid 5120",
                               "menu Clip \u2192 Synchronisieren... (disabled)",
                               "focus Timeline-Bedienfelder \u2192 Sequenz 01",
                               "select all Alles auswählen",
                               "menu Clip \u2192 Synchronisieren...",
                               "dialog \"Clips synchronisieren\"",
                               "audio value 1",
                               "ok button",
                               "deselect Auswahl aufheben",
                           }));
    EXPECT_EQ(f.pressed(),
              (std::vector<std::string>{"sequenz01", "allesAuswaehlen", "synchronisieren", "audio",
                                        "ok", "auswahlAufheben"}));
    EXPECT_TRUE(f.traced("key").empty());
}

// There are no arguments, so no focus or Select All steps appear. The message joins the alert's
// two static texts with a space: "Synchronization failed." and "Some clips ... in common."
TEST(WorkflowWorlds, AnErrorAlertAfterOkEndsTheRunAsFailed) {
    FileRun f("error-alert.json", {});

    expectOutcome(runSyncHelper(f.run), false, "failed",
                  "Synchronization failed. Some clips could not be synchronized because they have "
                  "no audio in common.");
    EXPECT_EQ(f.run.steps, confirmedSteps());
    EXPECT_EQ(f.run.dump, (std::vector<std::string>{
                              "AXWindow/AXDialog AXTitle=\"Adobe Premiere Pro\"",
                              "  AXImage AXDescription=\"caution\"",
                              "  AXStaticText value=Synchronization failed.",
                              "  AXStaticText value=Some clips could not be synchronized because "
                              "they have no audio in common.",
                              "  AXButton AXTitle=\"OK\"",
                          }));
    EXPECT_EQ(f.pressed(), (std::vector<std::string>{"sync", "audio", "ok", "alertOk"}));
    EXPECT_TRUE(f.traced("key").empty());
}

// There are no arguments, so the steps go straight from the Premiere line to the enabled
// Synchronize menu. After the 900 s wait, both windows that are still open are listed.
TEST(WorkflowWorlds, ARussianPremiereWhoseProgressNeverEndsTimesOut) {
    FileRun f("russian-stuck-progress.json", {});

    expectOutcome(runSyncHelper(f.run), false, "timeout", "Premiere is still syncing.");
    EXPECT_EQ(f.run.steps, (std::vector<std::string>{
                               kFirstStep,
                               "menu Клип \u2192 Синхронизировать...",
                               "dialog \"Синхронизация\"",
                               "audio value 1",
                               "ok button",
                               "still open: AXWindow/ \"Синхронизация клипов\" blocking=true",
                               "still open: AXWindow/AXFloatingWindow \"Медиабраузер\" blocking=false",
                           }));
    EXPECT_EQ(f.pressed(), (std::vector<std::string>{"sync", "audio", "ok"}));
    EXPECT_GE(f.sim->clockSeconds(), 900.0);
}

}  // namespace
