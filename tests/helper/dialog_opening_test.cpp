// Whole runs on small simulated Premieres: the attempts to open the
// Synchronize dialog.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "helper/workflow_world.h"

namespace {

using namespace workflow_world;
using platform::sim::SimDesktop;

// One failed opening. steps is the whole expected log, error is the outcome's error code, and
// presses is how many times the Synchronize item is pressed.
struct OpeningFailure {
    const char* name;
    std::string sync;  // members of the Synchronize item
    std::vector<std::string> steps;
    std::vector<double> attemptTimes;  // times of the three attempt lines
    std::string error;
    std::size_t presses;
};

void PrintTo(const OpeningFailure& c, std::ostream* os) { *os << c.name; }

class WorkflowOpeningFails : public testing::TestWithParam<OpeningFailure> {};

// Three attempts are always logged. The Shift+3 focus key (code 20 with modifier 0x20000) is
// posted only once, and later attempts log "already sent". The error is taken from the item's
// state at the last attempt, and with no dialog, nothing is dumped.
TEST_P(WorkflowOpeningFails, LogsEveryAttemptAndJudgesTheItemAtTheEnd) {
    const OpeningFailure& c = GetParam();
    World world;
    world.sync = c.sync;
    SimRun r(world.text());

    expectOutcome(runSyncHelper(r.run), false, c.error,
                  "Premiere didn't open the Synchronize window.");
    EXPECT_EQ(r.run.steps, c.steps);
    // times runs parallel to steps, one entry per logged line, so the attempt lines' times can be
    // picked out by index.
    ASSERT_EQ(r.run.times.size(), r.run.steps.size());
    std::vector<double> attemptTimes;
    for (std::size_t i = 0; i < r.run.steps.size(); ++i)
        if (r.run.steps[i].starts_with("attempt ")) attemptTimes.push_back(r.run.times[i]);
    ASSERT_EQ(attemptTimes.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(attemptTimes[i], c.attemptTimes[i], 1e-9) << i;
    EXPECT_EQ(r.pressed(), std::vector<std::string>(c.presses, "sync"));
    EXPECT_EQ(r.sim->counters().actions, c.presses);
    EXPECT_EQ(keyLines(r), press(20, 0x20000)) << "Shift+3 once, before attempt 1 only";
    EXPECT_TRUE(r.run.dump.empty());
}

// The disabled item is pressed once and its last attempt reports "no dialog" rather than
// "disabled". The enabled item is pressed on each of the three attempts. The two rows reach their
// attempt lines at different simulated times.
INSTANTIATE_TEST_SUITE_P(
    WorkflowOpeningFails, WorkflowOpeningFails,
    testing::Values(
        OpeningFailure{"ItemStaysDisabled",
                       R"("AXEnabled": false)",
                       {kFirstStep, kSyncDisabledLine, "attempt 0: disabled", "focus shift+3",
                        kSyncDisabledLine, "attempt 1: disabled", "focus: shift+3 already sent",
                        kSyncDisabledLine, "attempt 2: no dialog"},
                       {0.3, 3.2, 8.7},
                       "disabled",
                       1},
        OpeningFailure{"ItemEnabledButNoWindowOpens",
                       R"("AXEnabled": true)",
                       {kFirstStep, kSyncLine, "attempt 0: no dialog", "focus shift+3", kSyncLine,
                        "attempt 1: no dialog", "focus: shift+3 already sent", kSyncLine,
                        "attempt 2: no dialog"},
                       {3.0, 6.4, 9.4},
                       "dialog",
                       3}),
    [](const testing::TestParamInfo<OpeningFailure>& info) {
        return std::string(info.param.name);
    });

// The window list already holds syncDialog, and pressing the item opens a Render window as well.
// The dialog wait finds the old dialog at time 0.0 and the run succeeds on it.
TEST(WorkflowOpening, AnOldSynchronizeWindowIsTakenAtTheFirstCheck) {
    World world;
    world.windows = R"([{"ref": "main"}, {"ref": "syncDialog"}])";
    world.sync = R"("actions": {"AXPress": {"do": [{"open": "render", "first": true}]}})";
    world.defs = R"(, {"id": "render", "AXRole": "AXWindow", "AXTitle": "Render"})";
    SimRun r(world.text());

    expectOutcome(runSyncHelper(r.run), true, "", "");
    std::vector<std::string> steps = confirmedSteps();
    steps.push_back(kDeselectLine);
    EXPECT_EQ(r.run.steps, steps);
    EXPECT_EQ(r.run.times[2], 0.0) << "the dialog wait needed no poll";
    EXPECT_EQ(r.pressed(), (std::vector<std::string>{"sync", "audio", "ok", "deselectAll"}));
}

// Shift+3 enables the item, so attempt 1 finds it enabled, presses it, and the dialog opens. No
// "attempt 1" line is logged because that attempt succeeds.
TEST(WorkflowOpening, TheItemBecomingEnabledAfterTheFocusKeyIsPressedOnAttemptOne) {
    World world;
    world.sync = R"("AXEnabled": false, "actions": {"AXPress": {"do": [{"open": "syncDialog"}]}})";
    world.top = R"(, "keys": [{"pid": 4242, "code": 20, "shift": true,
                              "do": [{"set": "sync", "attr": "AXEnabled", "value": true}]}])";
    SimRun r(world.text());

    expectOutcome(runSyncHelper(r.run), true, "", "");
    EXPECT_EQ(r.run.steps,
              (std::vector<std::string>{kFirstStep, kSyncDisabledLine, "attempt 0: disabled",
                                        "focus shift+3", kSyncLine, kDialogLine, "audio value 1",
                                        "ok button", kDeselectLine}));
}

// Premiere rebuilds its Clip menu when the focus key arrives: every handle
// read before then is dead.
struct RenewedMenu {
    const char* name;
    std::string sync;
    // A JSON array of effects run when the Shift+3 key arrives, spliced in as the key's "do"
    // member.
    std::string keyEffects;
    std::string error;  // "" for success
    std::vector<std::string> steps;
};

void PrintTo(const RenewedMenu& c, std::ostream* os) { *os << c.name; }

class WorkflowRenewedMenu : public testing::TestWithParam<RenewedMenu> {};

// The first action is on the Synchronize item and no second action is on it. Every traced action
// must report result 0; a press on a handle from before the renewal would report otherwise.
TEST_P(WorkflowRenewedMenu, TheLatestHandleIsPressedAndJudged) {
    const RenewedMenu& c = GetParam();
    World world;
    world.sync = c.sync;
    world.top =
        R"(, "keys": [{"pid": 4242, "code": 20, "shift": true, "do": )" + c.keyEffects + "}]";
    SimRun r(world.text());

    Outcome outcome = runSyncHelper(r.run);
    EXPECT_EQ(outcome.ok, c.error.empty());
    EXPECT_EQ(outcome.error, c.error);
    EXPECT_EQ(r.run.steps, c.steps);
    std::vector<nlohmann::json> actions = r.traced("action");
    ASSERT_FALSE(actions.empty());
    EXPECT_EQ(actions.front().at("element"), "sync");
    EXPECT_NE(actions.size() > 1 ? actions[1].at("element") : "", "sync") << "one press only";
    for (const nlohmann::json& action : actions)
        EXPECT_EQ(action.at("result"), 0) << "pressed a dead handle: " << action.dump();
}

INSTANTIATE_TEST_SUITE_P(
    WorkflowRenewedMenu, WorkflowRenewedMenu,
    testing::Values(
        RenewedMenu{
            "AndEnabled",
            R"("AXEnabled": false, "actions": {"AXPress": {"do": [{"open": "syncDialog"}]}})",
            R"([{"renew": "clipMenu"}, {"set": "sync", "attr": "AXEnabled", "value": true}])",
            "",
            {kFirstStep, kSyncDisabledLine, "attempt 0: disabled", "focus shift+3", kSyncLine,
             kDialogLine, "audio value 1", "ok button", kDeselectLine}},
        // A dead handle reads as enabled: only the latest shows the item disabled.
        RenewedMenu{"AndStillDisabled",
                    R"("AXEnabled": false)",
                    R"([{"renew": "clipMenu"}])",
                    "disabled",
                    {kFirstStep, kSyncDisabledLine, "attempt 0: disabled", "focus shift+3",
                     kSyncDisabledLine, "attempt 1: disabled", "focus: shift+3 already sent",
                     kSyncDisabledLine, "attempt 2: no dialog"}}),
    [](const testing::TestParamInfo<RenewedMenu>& info) { return std::string(info.param.name); });

// The dialog's title takes Premiere 3 s to answer, and the dialog closes 1 s
// after it opened: the dialog wait saw it, the call after finds nothing.
struct VanishingDialog {
    // pressEffects is what pressing the item does: the dialog opens and closes one second later,
    // and in one row the item is also disabled. error is then judged from the item's state once
    // the dialog has gone.
    const char* name;
    std::string pressEffects;
    std::string error;
};

void PrintTo(const VanishingDialog& c, std::ostream* os) { *os << c.name; }

class WorkflowVanishingDialog : public testing::TestWithParam<VanishingDialog> {};

// The run stops after the single press without logging any attempt, and its last step is a "menu "
// line.
TEST_P(WorkflowVanishingDialog, EndsTheRunWithoutAnotherAttempt) {
    const VanishingDialog& c = GetParam();
    World world;
    world.sync = R"("AXEnabled": true, "actions": {"AXPress": {"do": )" + c.pressEffects + "}}";
    // The third argument to dialogWith is what makes reading the dialog's title take 3 s.
    world.dialog = dialogWith(kAudio + ", " + button("ok", "OK"), "", R"({"hang": true})");
    SimRun r(world.text());

    expectOutcome(runSyncHelper(r.run), false, c.error,
                  "Premiere didn't open the Synchronize window.");
    EXPECT_EQ(r.pressed(), std::vector<std::string>{"sync"});
    for (const std::string& step : r.run.steps) EXPECT_FALSE(step.starts_with("attempt")) << step;
    EXPECT_EQ(r.run.steps.back().substr(0, 5), "menu ");
}

INSTANTIATE_TEST_SUITE_P(
    WorkflowVanishingDialog, WorkflowVanishingDialog,
    testing::Values(
        VanishingDialog{
            "ItemStillEnabled",
            R"([{"open": "syncDialog"}, {"after": 1, "do": [{"close": "syncDialog"}]}])", "dialog"},
        VanishingDialog{
            "ItemNowDisabled",
            R"([{"open": "syncDialog"}, {"set": "sync", "attr": "AXEnabled", "value": false},
                            {"after": 1, "do": [{"close": "syncDialog"}]}])",
            "disabled"}),
    [](const testing::TestParamInfo<VanishingDialog>& info) {
        return std::string(info.param.name);
    });

}  // namespace
