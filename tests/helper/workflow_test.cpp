// Whole runs of the Synchronize workflow, in-process on small simulated
// Premieres on the virtual clock: opening the dialog, choosing Audio and
// confirming, and waiting for the synchronize to finish.

#include "workflow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "helper/sim_run.h"
#include "report.h"

namespace {

using platform::sim::SimDesktop;

// The first step of every run on a World: it names the Premiere app the helper found, and its
// bundle and pid 4242 match the second app in World::text.
const std::string kFirstStep = "premiere com.adobe.PremierePro.25 pid 4242";
// The step logged for the Clip menu's Synchronize item when it reads as enabled; the arrow is
// U+2192 inside a narrow literal, so the comparison is on its UTF-8 bytes.
const std::string kSyncLine = "menu Clip \u2192 Synchronize...";
// The same step when the item reads as disabled. Several failure cases log it once per attempt,
// because the item is read again each time.
const std::string kSyncDisabledLine = "menu Clip \u2192 Synchronize... (disabled)";
// The dialog step quotes the dialog's title, so it matches only when the dialog keeps the default
// title that dialogWith gives it.
const std::string kDialogLine = "dialog \"Synchronize Clips\"";
const std::string kDeselectLine = "deselect Deselect All";

// A button with this id and title that closes the Synchronize dialog.
std::string button(const std::string& id, const std::string& title) {
    // The id and title are spliced unescaped into raw JSON, so neither may contain a quote.
    // Pressing the button closes syncDialog, which is what lets the close wait after the
    // confirmation succeed.
    return R"({"id": ")" + id + R"(", "AXRole": "AXButton", "AXTitle": ")" + title +
           R"(", "actions": {"AXPress": {"do": [{"close": "syncDialog"}]}}})";
}

// An Audio radio button starting at AXValue 0. Its press sets the value to 1, so runs that choose
// it log "audio value 1". The value is read after the press: controls without an action log their
// own unchanged value.
const std::string kAudio =
    R"({"id": "audio", "AXRole": "AXRadioButton", "AXTitle": "Audio", "AXValue": 0,
        "actions": {"AXPress": {"do": [{"set": "audio", "attr": "AXValue", "value": 1}]}}})";

// The OK button with these effects when pressed.
std::string okDoing(const std::string& effects) {
    // The effects are a JSON array spliced in as the "do" list, so a test can script what follows
    // OK: closing the dialog, opening a progress window or alert, changing AXWindows, and delayed
    // effects under "after".
    return R"({"id": "ok", "AXRole": "AXButton", "AXTitle": "OK", "actions": {"AXPress": {"do": )" +
           effects + "}}}";
}

// Members of the Synchronize dialog (after its id).
std::string dialogWith(const std::string& children, const std::string& extra = "",
                       const std::string& title = R"("Synchronize Clips")") {
    // Returns dialog members without braces, and callers wrap them after an id. `extra` is pasted
    // straight after the title, so it must start with a comma. `title` is raw JSON, so it can be
    // an object such as {"hang": true} that makes reading the title hang.
    return R"("AXRole": "AXWindow", "AXSubrole": "AXDialog", "AXModal": true, "AXTitle": )" +
           title + extra + R"(, "AXChildren": [)" + children + "]";
}

// A small English Premiere: Edit (Select All, Deselect All), Clip
// (Synchronize...), Window (Timelines > Sequence 01), a project window "main"
// open at start and the Synchronize dialog "syncDialog" among the defs.
struct World {
    // Members added to the Synchronize item after its title; an empty string leaves it with only a
    // role and title. By default, pressing it opens syncDialog.
    std::string sync = R"("actions": {"AXPress": {"do": [{"open": "syncDialog"}]}})";
    // By default the dialog holds kAudio and an OK button that closes it, which is the shortest
    // path to success.
    std::string dialog = dialogWith(kAudio + ", " + button("ok", "OK"));
    // Premiere's AXWindows at start, as refs into defs; adding syncDialog here makes the dialog
    // already open before any press.
    std::string windows = R"([{"ref": "main"}])";
    // Deselect All follows Select All in the Edit menu, with the same command char and modifier 1
    // rather than 0. Setting this member to empty removes the item from the menu.
    std::string deselect =
        R"({"id": "deselectAll", "AXRole": "AXMenuItem", "AXTitle": "Deselect All",
                               "AXMenuItemCmdChar": "A", "AXMenuItemCmdModifiers": 1})";
    std::string defs;  // further definitions, each preceded by a comma
    std::string top;   // further top-level members, each preceded by a comma

    // Assembles the whole world: a virtual clock, a Finder app, and Premiere (pid 4242) with Edit,
    // Clip and Window menus. syncDialog and main sit in defs, followed by `defs`, and `top` is
    // pasted before the closing brace. Optional members get their leading comma only when
    // non-empty, so the JSON stays well formed either way.
    std::string text() const {
        return R"({"clock": "virtual", "apps": [
            {"bundle": "com.apple.finder", "pid": 301},
            {"bundle": "com.adobe.PremierePro.25", "pid": 4242, "ui": {
             "id": "premiere", "AXRole": "AXApplication", "AXTitle": "Adobe Premiere Pro 2025",
             "AXWindows": )" +
               windows + R"(,
             "AXMenuBar": {"AXRole": "AXMenuBar", "AXChildren": [
               {"AXRole": "AXMenuBarItem", "AXTitle": "Edit", "AXChildren": [{"AXRole": "AXMenu", "AXChildren": [
                 {"id": "selectAll", "AXRole": "AXMenuItem", "AXTitle": "Select All",
                  "AXMenuItemCmdChar": "A", "AXMenuItemCmdModifiers": 0})" +
               (deselect.empty() ? "" : ", " + deselect) + R"(]}]},
               {"AXRole": "AXMenuBarItem", "AXTitle": "Clip", "AXChildren": [{"id": "clipMenu", "AXRole": "AXMenu", "AXChildren": [
                 {"id": "sync", "AXRole": "AXMenuItem", "AXTitle": "Synchronize...")" +
               (sync.empty() ? "" : ", " + sync) + R"(}]}]},
               {"AXRole": "AXMenuBarItem", "AXTitle": "Window", "AXChildren": [{"AXRole": "AXMenu", "AXChildren": [
                 {"AXRole": "AXMenuItem", "AXTitle": "Timelines", "AXChildren": [{"AXRole": "AXMenu", "AXChildren": [
                   {"id": "seq1", "AXRole": "AXMenuItem", "AXTitle": "Sequence 01"}]}]}]}]}]}}}],
          "defs": [
            {"id": "main", "AXRole": "AXWindow", "AXSubrole": "AXStandardWindow", "AXTitle": "Project"},
            {"id": "syncDialog", )" +
               dialog + "}" + defs + "]" + top + "}";
    }
};

// Starts with a comma so it can be appended to World::defs. The window has no subrole, which is
// why its still-open line reads "AXWindow/ \"Synchronizing\"".
const std::string kProgress =
    R"(, {"id": "progress", "AXRole": "AXWindow", "AXTitle": "Synchronizing", "AXChildren": [
          {"AXRole": "AXStaticText", "AXValue": "Synchronizing 4 clips"},
          {"AXRole": "AXProgressIndicator", "AXValue": 0.25}]})";

// An alert whose OK closes it. When a test opens it after OK, the run fails with its texts and its
// outline, and the test expects alertOk among the presses.
const std::string kAlert =
    R"(, {"id": "alert", "AXRole": "AXWindow", "AXSubrole": "AXDialog", "AXTitle": "Adobe Premiere Pro",
          "AXChildren": [
            {"AXRole": "AXImage", "AXDescription": "caution"},
            {"AXRole": "AXStaticText", "AXValue": "Synchronization failed."},
            {"AXRole": "AXStaticText", "AXValue": "The clips have no audio in common."},
            {"id": "alertOk", "AXRole": "AXButton", "AXTitle": "OK",
             "actions": {"AXPress": {"do": [{"close": "alert"}]}}}]})";
// The alert's two static texts joined by one space; failed runs report this as their message.
const std::string kAlertText = "Synchronization failed. The clips have no audio in common.";
// The dump format: role and subrole joined by a slash, then a quoted title or description. Static
// text appears as value= without quotes, and each child is indented by two spaces.
const std::vector<std::string> kAlertOutline = {
    "AXWindow/AXDialog AXTitle=\"Adobe Premiere Pro\"",
    "  AXImage AXDescription=\"caution\"",
    "  AXStaticText value=Synchronization failed.",
    "  AXStaticText value=The clips have no audio in common.",
    "  AXButton AXTitle=\"OK\"",
};

using KeyLine =
    std::tuple<std::int64_t, std::int64_t, bool, std::int64_t>;  // pid, code, down, flags

// Collects every "key" trace line in order as a tuple, so a run's posted keys can be compared
// whole against press().
std::vector<KeyLine> keyLines(const SimRun& r) {
    std::vector<KeyLine> keys;
    for (const nlohmann::json& line : r.traced("key"))
        keys.emplace_back(line.at("pid"), line.at("code"), line.at("down"), line.at("flags"));
    return keys;
}

// One key as it appears in the trace: a down event and then an up event, both for pid 4242 and
// with the same flags. For example, press(20, 0x20000) is the pair the opening tests call Shift+3.
std::vector<KeyLine> press(std::int64_t code, std::int64_t flags = 0) {
    return {{4242, code, true, flags}, {4242, code, false, flags}};
}

// Uses EXPECT rather than ASSERT, so a wrong outcome reports every mismatched field instead of
// stopping at the first.
void expectOutcome(const Outcome& outcome, bool ok, const std::string& error,
                   const std::string& message) {
    EXPECT_EQ(outcome.ok, ok);
    EXPECT_EQ(outcome.error, error);
    EXPECT_EQ(outcome.message, message);
}

// The steps after the first `count` ones.
std::vector<std::string> stepsAfter(const Run& run, std::size_t count) {
    // A run shorter than `count` gives an empty tail. The comparison then fails plainly, rather
    // than the iterator being moved past end().
    if (run.steps.size() < count) return {};
    return std::vector<std::string>(run.steps.begin() + static_cast<std::ptrdiff_t>(count),
                                    run.steps.end());
}

// The steps of a run without "--select-all" up to the confirmation.
std::vector<std::string> confirmedSteps(const std::string& confirmLine = "ok button",
                                        const std::string& valueLine = "audio value 1") {
    // Five steps, so stepsAfter(run, 5) yields what follows the confirmation; successful runs add
    // kDeselectLine. The defaults fit the default World.
    return {kFirstStep, kSyncLine, kDialogLine, valueLine, confirmLine};
}

// Runs the phases before the completion wait, none of which may end the run.
void upToCompletion(SimRun& r) {
    // The phases are called one by one here, so the run is started first. Each phase returns an
    // empty PhaseResult while the run goes on. The message after the ASSERT is evaluated only on
    // failure, and only then is ->error read.
    r.started();
    // Filled in by checkMenuAndSelect and handed to openDialog, which presses it.
    platform::Element item;
    PhaseResult ended = checkMenuAndSelect(r.run, item);
    ASSERT_FALSE(ended) << ended->error;
    ended = openDialog(r.run, item);
    ASSERT_FALSE(ended) << ended->error;
    ended = chooseAudioAndConfirm(r.run);
    ASSERT_FALSE(ended) << ended->error;
}

// The virtual time of the first action on `id`. Without one, it records a failure and returns 0,
// so any time difference built on it also lands outside its range.
double actionTime(const SimRun& r, const std::string& id) {
    for (const nlohmann::json& line : r.traced("action"))
        if (line.at("element") == id) return line.at("t");
    ADD_FAILURE() << "no action on " << id;
    return 0;
}

// ------------------------------------------------------------ opening the dialog

struct OpeningFailure {
    const char* name;
    std::string sync;  // members of the Synchronize item
    // Every step of the run, including the three attempt lines and the focus lines.
    std::vector<std::string> steps;
    // Compared with a 0.25 s tolerance against run.times at the steps that start with "attempt ".
    std::vector<double> attemptTimes;  // times of the three attempt lines
    std::string error;
    // How many times Synchronize is pressed; it is also the expected total count of actions, since
    // nothing else gets pressed.
    std::size_t presses;
};

// gtest calls this to print a parameter in failure output, so only the case name appears instead
// of the whole struct.
void PrintTo(const OpeningFailure& c, std::ostream* os) { *os << c.name; }

class WorkflowOpeningFails : public testing::TestWithParam<OpeningFailure> {};

// Runs three attempts that never produce a dialog. In the disabled case only attempt 2 presses the
// item, giving 1 press; the enabled case presses on every attempt, giving 3. The error comes from
// the item's state at the end: "disabled" or "dialog".
TEST_P(WorkflowOpeningFails, LogsEveryAttemptAndJudgesTheItemAtTheEnd) {
    const OpeningFailure& c = GetParam();
    World world;
    world.sync = c.sync;
    SimRun r(world.text());

    expectOutcome(runSyncHelper(r.run), false, c.error,
                  "Premiere didn't open the Synchronize window.");
    EXPECT_EQ(r.run.steps, c.steps);
    // The attempt times are picked by index from run.times, so the two vectors must line up one to
    // one.
    ASSERT_EQ(r.run.times.size(), r.run.steps.size());
    std::vector<double> attemptTimes;
    for (std::size_t i = 0; i < r.run.steps.size(); ++i)
        if (r.run.steps[i].starts_with("attempt ")) attemptTimes.push_back(r.run.times[i]);
    ASSERT_EQ(attemptTimes.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(attemptTimes[i], c.attemptTimes[i], 0.25) << i;
    EXPECT_EQ(r.pressed(), std::vector<std::string>(c.presses, "sync"));
    EXPECT_EQ(r.sim->counters().actions, c.presses);
    // Exactly one down/up pair of code 20 with 0x20000 flags. The second focus step only logs
    // "already sent" and posts nothing.
    EXPECT_EQ(keyLines(r), press(20, 0x20000)) << "Shift+3 once, before attempt 1 only";
    // No dialog was found, so no outline was taken.
    EXPECT_TRUE(r.run.dump.empty());
}

// The two cases differ only in AXEnabled. This changes the attempt lines and times, the press
// count, and the final error.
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
        // The case name becomes the test-name suffix, so it must keep to letters, digits and
        // underscores.
        return std::string(info.param.name);
    });

// syncDialog is open before the run, and pressing the item opens an unrelated "render" window with
// first set. The run still succeeds through the old dialog, found without polling: its step
// carries time 0.0.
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

// A key rule enables the item when code 20 arrives with shift. The check after the focus step then
// reads it as enabled and the dialog opens, so no "attempt 1" line is ever logged.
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
    // Spliced as the "do" list of the code-20 key rule; "renew" on clipMenu kills every handle
    // into that menu read so far.
    std::string keyEffects;
    // An empty error means the run must succeed.
    std::string error;  // "" for success
    std::vector<std::string> steps;
};

void PrintTo(const RenewedMenu& c, std::ostream* os) { *os << c.name; }

class WorkflowRenewedMenu : public testing::TestWithParam<RenewedMenu> {};

// The first action must be on sync and the second must not be, so the item is pressed only once.
// Every action's result must be 0, which a press on a handle taken before the renewal would not
// give.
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
    // With a single action, the comparison is between "" and "sync" and passes.
    EXPECT_NE(actions.size() > 1 ? actions[1].at("element") : "", "sync") << "one press only";
    for (const nlohmann::json& action : actions)
        EXPECT_EQ(action.at("result"), 0) << "pressed a dead handle: " << action.dump();
}

// In AndEnabled, the renewal comes before the enable in the same key rule. The run succeeds only
// if the item is read and pressed through the handle taken after the key.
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
    const char* name;
    std::string pressEffects;
    std::string error;
};

void PrintTo(const VanishingDialog& c, std::ostream* os) { *os << c.name; }

class WorkflowVanishingDialog : public testing::TestWithParam<VanishingDialog> {};

TEST_P(WorkflowVanishingDialog, EndsTheRunWithoutAnotherAttempt) {
    const VanishingDialog& c = GetParam();
    World world;
    world.sync = R"("AXEnabled": true, "actions": {"AXPress": {"do": )" + c.pressEffects + "}}";
    // Reading the dialog's title hangs. Together with the close scheduled one second after the
    // press, the dialog is gone once the dialog wait returns.
    world.dialog = dialogWith(kAudio + ", " + button("ok", "OK"), "", R"({"hang": true})");
    SimRun r(world.text());

    expectOutcome(runSyncHelper(r.run), false, c.error,
                  "Premiere didn't open the Synchronize window.");
    // The item is pressed once and never again, even though the dialog vanished.
    EXPECT_EQ(r.pressed(), std::vector<std::string>{"sync"});
    // No attempt lines at all: the run ends on the first press instead of entering the retry loop.
    for (const std::string& step : r.run.steps) EXPECT_FALSE(step.starts_with("attempt")) << step;
    // The last step is a fresh menu line. The item is reread after the dialog vanishes, and its
    // state decides between "dialog" and "disabled".
    EXPECT_EQ(r.run.steps.back().substr(0, 5), "menu ");
}

// The second case also disables the item in the press effects. The final reread therefore reports
// "disabled" instead of "dialog".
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

// ------------------------------------------------------------ Audio and confirmation

// `leaf` placed `levels` levels below the dialog (1: a direct child).
std::string below(int levels, const std::string& leaf) {
    // The leaf is wrapped in levels-1 groups. For example, below(1, x) is x itself, a direct
    // child, and below(10, x) nests x in 9 groups, placing it ten levels down.
    std::string nested = leaf;
    for (int level = 1; level < levels; ++level)
        nested = R"({"AXRole": "AXGroup", "AXChildren": [)" + nested + "]}";
    return nested;
}

// Already on (AXValue 1) and without actions, so it logs "audio value 1" with no change from the
// press.
const std::string kDeepAudio =
    R"({"id": "deep", "AXRole": "AXCheckBox", "AXTitle": "Audio", "AXValue": 1})";
// A plain Audio radio button at value 0. It is chosen only when kDeepAudio is placed too deep to
// count.
const std::string kShallowAudio =
    R"({"id": "shallow", "AXRole": "AXRadioButton", "AXTitle": "Audio", "AXValue": 0})";

struct AudioChoice {
    const char* name;
    // Spliced before ", " and the OK button, so it must be one or more JSON elements with no
    // trailing comma.
    std::string controls;  // the dialog's children before its OK button
    // The id expected second among the presses, after sync and before ok.
    std::string chosen;    // id of the control pressed
    // The value logged after the press. "?" stands for a value that is missing or reads as an
    // error.
    std::string valueLine;
};

void PrintTo(const AudioChoice& c, std::ostream* os) { *os << c.name; }

class WorkflowAudioChoice : public testing::TestWithParam<AudioChoice> {};

// Only the first matching control is pressed. Across the cases, AXStaticText and AXPopUpButton
// never count, a title or description must begin with the label, and the control must be at most
// ten levels deep.
TEST_P(WorkflowAudioChoice, PressesTheFirstAudioLabelledChoiceInPreOrder) {
    const AudioChoice& c = GetParam();
    World world;
    // The case's controls come before an OK that closes the dialog, so every case ends in success.
    world.dialog = dialogWith(c.controls + ", " + button("ok", "OK"));
    SimRun r(world.text());

    expectOutcome(runSyncHelper(r.run), true, "", "");
    EXPECT_EQ(r.pressed(), (std::vector<std::string>{"sync", c.chosen, "ok", "deselectAll"}));
    std::vector<std::string> steps = confirmedSteps("ok button", c.valueLine);
    steps.push_back(kDeselectLine);
    EXPECT_EQ(r.run.steps, steps);
}

// "Use Audio" does not match, but the plain button with description "Audio" does. In
// FirstOfTwoInPreOrder, "Audio 1" inside a group is reached before the later sibling titled
// "Audio", and its string value "on" is logged as is.
INSTANTIATE_TEST_SUITE_P(
    WorkflowAudioChoice, WorkflowAudioChoice,
    testing::Values(
        AudioChoice{"StaticTextLabelledAudioIsPassedOver",
                    R"({"AXRole": "AXStaticText", "AXValue": "Audio"},
                       {"AXRole": "AXGroup", "AXChildren": [
                         {"id": "video", "AXRole": "AXRadioButton", "AXTitle": "Video"},)" +
                        kAudio + "]}",
                    "audio", "audio value 1"},
        AudioChoice{"PopUpLabelledAudioIsPassedOver",
                    R"({"AXRole": "AXPopUpButton", "AXTitle": "Audio"},
                       {"id": "box", "AXRole": "AXCheckBox", "AXTitle": "Audio", "AXValue": 1})",
                    "box", "audio value 1"},
        AudioChoice{
            "LabelInSmallLettersWithMoreText",
            R"({"id": "tracks", "AXRole": "AXCheckBox", "AXTitle": "audio tracks", "AXValue": 0})",
            "tracks", "audio value 0"},
        AudioChoice{"AudioAfterOtherTextIsNoMatch",
                    R"({"id": "use", "AXRole": "AXRadioButton", "AXTitle": "Use Audio"},
                       {"id": "plain", "AXRole": "AXButton", "AXDescription": "Audio"})",
                    "plain", "audio value ?"},
        AudioChoice{"FirstOfTwoInPreOrder",
                    R"({"AXRole": "AXGroup", "AXChildren": [
                         {"id": "inner", "AXRole": "AXCheckBox", "AXTitle": "Audio 1", "AXValue": "on"}]},
                       {"id": "outer", "AXRole": "AXRadioButton", "AXTitle": "Audio", "AXValue": 0})",
                    "inner", "audio value on"},
        AudioChoice{"TenLevelsDownIsStillAControl", below(10, kDeepAudio) + ", " + kShallowAudio,
                    "deep", "audio value 1"},
        AudioChoice{"ElevenLevelsDownIsNoControl", below(11, kDeepAudio) + ", " + kShallowAudio,
                    "shallow", "audio value 0"},
        AudioChoice{
            "CyrillicLabel",
            R"({"id": "ru", "AXRole": "AXRadioButton", "AXTitle": "Аудио", "AXValue": {"error": -25204}})",
            "ru", "audio value ?"}),
    [](const testing::TestParamInfo<AudioChoice>& info) { return std::string(info.param.name); });

// The dialog has only a static text "Audio" and a Video radio button. The run stops after the
// dialog step with error "audio", the dialog's outline in dump, and one press of key code 53.
TEST(WorkflowAudioChoice, WithoutAnAudioChoiceEscapeIsPostedAndTheRunEnds) {
    World world;
    world.dialog = dialogWith(R"({"AXRole": "AXStaticText", "AXValue": "Audio"},
                                 {"id": "video", "AXRole": "AXRadioButton", "AXTitle": "Video"},)" +
                              button("ok", "OK"));
    SimRun r(world.text());

    expectOutcome(runSyncHelper(r.run), false, "audio",
                  "Audio wasn't found in the Synchronize window.");
    EXPECT_EQ(r.run.steps, (std::vector<std::string>{kFirstStep, kSyncLine, kDialogLine}));
    EXPECT_EQ(r.run.dump,
              (std::vector<std::string>{
                  "AXWindow/AXDialog AXTitle=\"Synchronize Clips\"", "  AXStaticText value=Audio",
                  "  AXRadioButton AXTitle=\"Video\"", "  AXButton AXTitle=\"OK\""}));
    EXPECT_EQ(r.pressed(), std::vector<std::string>{"sync"});
    EXPECT_EQ(keyLines(r), press(53));
    // The run ends before confirming, so AXDefaultButton is never read.
    EXPECT_EQ(r.sim->counters().byAttribute.count("AXDefaultButton"), 0u);
}

TEST(WorkflowAudioChoice, TheDialogIsWalkedOnceForTheOutlineAndOnceForTheControls) {
    World world;
    SimRun r(world.text());
    // The phases run by hand so the counters can be reset between opening the dialog and the Audio
    // phase. From then on, only that phase's reads are counted.
    r.started();
    platform::Element item;
    ASSERT_FALSE(checkMenuAndSelect(r.run, item));
    ASSERT_FALSE(openDialog(r.run, item));
    r.sim->resetCounters();
    // Set to a nonzero value to show that the phase sets run.busy back to 0 before the close wait.
    r.run.busy = 5;
    ASSERT_FALSE(chooseAudioAndConfirm(r.run));
    // Three elements: the dialog, Audio and OK.
    EXPECT_EQ(r.sim->counters().byAttribute.at("AXChildren"), 6u);
    // One entry per element walked: the dialog, Audio and OK.
    EXPECT_EQ(r.run.controls.size(), 3u);
    // Two actions: Audio and then OK, with nothing pressed in between.
    EXPECT_EQ(r.sim->counters().actions, 2u);
    // The gap is measured on the virtual clock, so it can be held to a 1e-9 tolerance.
    EXPECT_NEAR(actionTime(r, "ok") - actionTime(r, "audio"), 0.2, 1e-9) << "200 ms after Audio";
    EXPECT_EQ(r.run.busy, 0) << "the close wait counts from zero";
}

struct Confirmation {
    const char* name;
    // An empty string leaves kAudio as the only child, which forces the Return fallback.
    std::string controls;     // the dialog's children after Audio
    std::string dialogExtra;  // further members of the dialog
    // Also decides the expected confirm step: "ok button" for a pressed button, "return key" for
    // an empty id.
    std::string confirmer;    // id of the button pressed, "" for the Return key
    // Whether AXDefaultButton is read exactly once; it stays unread when an OK button was found
    // first.
    bool readsDefault;
};

void PrintTo(const Confirmation& c, std::ostream* os) { *os << c.name; }

class WorkflowConfirmation : public testing::TestWithParam<Confirmation> {};

// The key rule closes the dialog on code 36, so the Return path can succeed. run.ok is null
// exactly when no button was pressed, and key lines are expected only on that path.
TEST_P(WorkflowConfirmation, PressesTheOkButtonElseTheDefaultButtonElsePostsReturn) {
    const Confirmation& c = GetParam();
    World world;
    world.dialog =
        dialogWith(kAudio + (c.controls.empty() ? "" : ", " + c.controls), c.dialogExtra);
    world.top = R"(, "keys": [{"pid": 4242, "code": 36, "do": [{"close": "syncDialog"}]}])";
    SimRun r(world.text());

    expectOutcome(runSyncHelper(r.run), true, "", "");
    std::vector<std::string> pressed = {"sync", "audio"};
    if (!c.confirmer.empty()) pressed.push_back(c.confirmer);
    pressed.push_back("deselectAll");
    EXPECT_EQ(r.pressed(), pressed);
    std::vector<std::string> steps =
        confirmedSteps(c.confirmer.empty() ? "return key" : "ok button");
    steps.push_back(kDeselectLine);
    EXPECT_EQ(r.run.steps, steps);
    EXPECT_EQ(keyLines(r), c.confirmer.empty() ? press(36) : std::vector<KeyLine>{});
    EXPECT_EQ(r.sim->counters().byAttribute.count("AXDefaultButton"), c.readsDefault ? 1u : 0u);
    EXPECT_EQ(r.run.ok == nullptr, c.confirmer.empty());
}

// Points the default button at Cancel. In cases where OK wins, Cancel is not pressed and the
// default is not even read.
const std::string kDefaultIsCancel = R"(, "AXDefaultButton": {"ref": "cancel"})";

// "OK", "Ok", the Cyrillic "ОК", "O" with a Kelvin sign, and an AXDescription of "OK" all match. A
// lowercase "ok" and "OK " with a trailing blank do not. A default that is not an element ref, or
// is null, falls through to Return.
INSTANTIATE_TEST_SUITE_P(
    WorkflowConfirmation, WorkflowConfirmation,
    testing::Values(
        Confirmation{"OkButtonRatherThanTheDefault",
                     button("cancel", "Cancel") + ", " + button("ok", "OK"), kDefaultIsCancel, "ok",
                     false},
        Confirmation{"CyrillicOk", button("cancel", "Cancel") + ", " + button("ok", "ОК"),
                     kDefaultIsCancel, "ok", false},
        Confirmation{"OkInMixedCase", button("cancel", "Cancel") + ", " + button("ok", "Ok"),
                     kDefaultIsCancel, "ok", false},
        Confirmation{"OkWrittenWithAKelvinSign",
                     button("cancel", "Cancel") + ", " + button("ok", "O\u212A"), kDefaultIsCancel,
                     "ok", false},
        Confirmation{"OkNamedByDescription",
                     button("cancel", "Cancel") +
                         R"(, {"id": "ok", "AXRole": "AXButton", "AXDescription": "OK",
                        "actions": {"AXPress": {"do": [{"close": "syncDialog"}]}}})",
                     kDefaultIsCancel, "ok", false},
        Confirmation{"OkInSmallLettersFallsToTheDefault",
                     button("lower", "ok") + ", " + button("cancel", "Cancel"), kDefaultIsCancel,
                     "cancel", true},
        Confirmation{"DefaultButton", button("sync2", "Synchronize"),
                     R"(, "AXDefaultButton": {"ref": "sync2"})", "sync2", true},
        Confirmation{"OkWithATrailingBlankFallsToReturn", button("blank", "OK "), "", "", true},
        Confirmation{"StaticTextOkFallsToReturn", R"({"AXRole": "AXStaticText", "AXValue": "OK"})",
                     "", "", true},
        Confirmation{"DefaultButtonOfAnotherKindFallsToReturn", button("go", "Go"),
                     R"(, "AXDefaultButton": "OK")", "", true},
        Confirmation{"DefaultButtonWithoutValueFallsToReturn", button("go", "Go"),
                     R"(, "AXDefaultButton": null)", "", true},
        Confirmation{"ReturnKey", "", "", "", true}),
    [](const testing::TestParamInfo<Confirmation>& info) { return std::string(info.param.name); });

// OK has no action, so the dialog never closes and the run ends with "timeout". No Return key is
// posted after the press. The virtual clock is checked to lie 6.0 to 6.15 s past the press.
TEST(WorkflowConfirmation, ADialogThatStaysOpenEndsTheRunAfterFiveSeconds) {
    World world;
    world.dialog = dialogWith(kAudio + R"(, {"id": "ok", "AXRole": "AXButton", "AXTitle": "OK"})");
    SimRun r(world.text());

    expectOutcome(runSyncHelper(r.run), false, "timeout", "The Synchronize window didn't close.");
    EXPECT_EQ(r.run.steps, confirmedSteps());
    EXPECT_EQ(r.pressed(), (std::vector<std::string>{"sync", "audio", "ok"}));
    EXPECT_TRUE(r.traced("key").empty());
    const double waited = r.sim->clockSeconds() - actionTime(r, "ok");
    EXPECT_GE(waited, 6.0);
    EXPECT_LE(waited, 6.15);
}

// ------------------------------------------------------------ busy window list

struct BusyList {
    // One case of unreadable AXWindows at some time after OK.
    const char* name;
    std::string okEffects;
    // The one "busy N" step expected right after the confirmation. N counts each window-list read
    // that hung or failed, in both the close wait and the completion wait.
    std::string busyLine;
    std::string error;  // "" for success
};

void PrintTo(const BusyList& c, std::ostream* os) { *os << c.name; }

class WorkflowBusyWindowList : public testing::TestWithParam<BusyList> {};

// The tail after the five confirmed steps is the busy line, followed by the deselect line on
// success. A failure carries the alert text as its message.
TEST_P(WorkflowBusyWindowList, CountsEveryUnreadableWindowListInTheBusyLine) {
    const BusyList& c = GetParam();
    World world;
    world.dialog = dialogWith(kAudio + ", " + okDoing(c.okEffects));
    world.defs = kProgress + kAlert;
    SimRun r(world.text());

    Outcome outcome = runSyncHelper(r.run);
    std::vector<std::string> tail = {c.busyLine};
    if (c.error.empty()) {
        expectOutcome(outcome, true, "", "");
        tail.push_back(kDeselectLine);
    } else {
        expectOutcome(outcome, false, c.error, kAlertText);
    }
    EXPECT_EQ(stepsAfter(r.run, 5), tail);
    // Guarded by size, so a short run fails the comparison instead of indexing past the end.
    EXPECT_EQ(r.run.steps.size() >= 5 ? r.run.steps[4] : "", "ok button");
}

// In ErrorBeforeAnAlert, the list errors from 2.05 s to 2.25 s after OK, so the polls at 2.1 s and
// 2.2 s count as "busy 2". After that, the list shows the alert and the run fails with its text.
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
    // The progress window opens at OK and gives way to the alert 3 s later. The run fails with the
    // alert's text, its outline replaces the dialog's outline, and its OK is pressed within 3.0 to
    // 3.15 s of the first OK.
    World world;
    world.dialog =
        dialogWith(kAudio + ", " + okDoing(R"([{"close": "syncDialog"}, {"open": "progress"},
        {"after": 3, "do": [{"close": "progress"}, {"open": "alert"}]}])"));
    world.defs = kProgress + kAlert;
    SimRun r(world.text());

    expectOutcome(runSyncHelper(r.run), false, "failed", kAlertText);
    EXPECT_EQ(r.run.steps, confirmedSteps());
    EXPECT_EQ(r.run.dump, kAlertOutline);
    EXPECT_EQ(r.pressed(), (std::vector<std::string>{"sync", "audio", "ok", "alertOk"}));
    EXPECT_TRUE(r.traced("key").empty());
    const double waited = actionTime(r, "alertOk") - actionTime(r, "ok");
    EXPECT_GE(waited, 3.0);
    EXPECT_LE(waited, 3.15);
}

TEST(WorkflowCompletion, AProgressWindowStillOpenAfter900SecondsIsReportedWithEveryNewWindow) {
    World world;
    // oldAlert is open before the run, so the new-window list leaves it out: only the progress
    // window and the Media Browser get still-open lines.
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
    // The counters are reset after the earlier phases, so the counts below cover only
    // awaitCompletion.
    upToCompletion(r);
    const std::vector<std::string> dialogOutline = r.run.dump;
    r.sim->resetCounters();
    const double start = r.sim->clockSeconds();

    // Ends after 900 s of virtual time with the progress window still open. Each window opened
    // since the start is logged with its blocking flag: true for the subrole-less progress window,
    // false for the floating browser.
    expectOutcome(awaitCompletion(r.run), false, "timeout", "Premiere is still syncing.");
    EXPECT_EQ(stepsAfter(r.run, 5),
              (std::vector<std::string>{
                  "still open: AXWindow/ \"Synchronizing\" blocking=true",
                  "still open: AXWindow/AXFloatingWindow \"Media Browser\" blocking=false"}));
    // A timeout keeps the dialog's outline in dump; only an alert replaces it.
    EXPECT_EQ(r.run.dump, dialogOutline);
    const double waited = r.sim->clockSeconds() - start;
    EXPECT_GE(waited, 900.0);
    EXPECT_LE(waited, 900.2);
    // One window list per call of the watch, about ten calls a second, and
    // one more read for the still-open lines; nothing pressed.
    const std::uint64_t lists = r.sim->counters().byAttribute.at("AXWindows");
    // At about ten polls a second, 900 s gives 9001 to 9003 list reads, plus one for the
    // still-open lines.
    EXPECT_GE(lists, 9001u + 1u);
    EXPECT_LE(lists, 9003u + 1u);
    EXPECT_EQ(r.sim->counters().actions, 0u);
    EXPECT_EQ(r.pressed(), (std::vector<std::string>{"sync", "audio", "ok"}));
}

// Every window-list read after OK fails, so nothing can be listed as still open. The run times out
// with one busy step and no still-open lines.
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
    EXPECT_EQ(r.run.busy, busy);
}

// Deselect All is disabled, yet it is still pressed and AXEnabled is never read. The progress
// window closes 4 s after OK, and its close is what ends the wait.
TEST(WorkflowCompletion, SuccessPressesDeselectAllWithoutLookingAtItsState) {
    World world;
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
    EXPECT_EQ(r.sim->counters().byAttribute.count("AXEnabled"), 0u);
    EXPECT_EQ(r.sim->counters().actions, 1u);
    // The run ends at the same virtual instant as the press, so no settling time follows it.
    EXPECT_EQ(r.sim->clockSeconds(), actionTime(r, "deselectAll")) << "no pause after the press";
    EXPECT_EQ(r.run.dump, dialogOutline);
    // Both alertText and settled are checked after a success: no alert text, and settled is true.
    EXPECT_EQ(r.run.alertText, "");
    EXPECT_TRUE(r.run.settled);
}

// With no Deselect All item, success logs only the five confirmed steps and presses nothing after
// OK.
TEST(WorkflowCompletion, SuccessWithoutDeselectAllInTheMenuPressesNothingMore) {
    World world;
    world.deselect = "";
    SimRun r(world.text());

    expectOutcome(runSyncHelper(r.run), true, "", "");
    EXPECT_EQ(r.run.steps, confirmedSteps());
    EXPECT_EQ(r.pressed(), (std::vector<std::string>{"sync", "audio", "ok"}));
}

// In the default World, OK closes the dialog and opens no other window, so the first check of the
// watch settles. The leftover alertText and the zeroed busy count do not change the success, and
// the clock does not move.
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

struct FileRun {
    // sim is declared before run, so it is built first, and `*sim` is valid when Run is
    // constructed. Swapping the two members would dereference a null pointer.
    FileRun(const std::string& file, std::vector<std::string> args)
        : sim(SimDesktop::fromFile(std::string(WORLDS_DIR) + "/" + file)),
          run(*sim, std::move(args)) {}

    // The ids of every action in trace order. Lines without "op" are skipped, because value()
    // falls back to "".
    std::vector<std::string> pressed() const {
        std::vector<std::string> ids;
        for (const nlohmann::json& line : sim->trace())
            if (line.value("op", "") == "action") ids.push_back(line.at("element"));
        return ids;
    }
    // Every trace line whose op equals `op`, in trace order.
    std::vector<nlohmann::json> traced(const std::string& op) const {
        std::vector<nlohmann::json> lines;
        for (const nlohmann::json& line : sim->trace())
            if (line.value("op", "") == op) lines.push_back(line);
        return lines;
    }

    std::unique_ptr<SimDesktop> sim;
    Run run;
};

// With a sequence name and --select-all, the sequence is focused through Window → Timelines rather
// than Shift+3, so no key lines appear. The trace shows one activation of pid 4242 and one
// 3-second timeout on the premiere element.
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
    for (const nlohmann::json& line : f.traced("action"))
        if (line.at("element") == "ok") okAt = line.at("t");
    EXPECT_GE(deselectAt - okAt, 4.0);
    EXPECT_LE(deselectAt - okAt, 4.15);
}

// Every step follows the German menu and dialog titles. The helper finds Premiere under a
// different bundle and pid, and focuses "Sequenz 01" through the localized Window menu.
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

// With no arguments, no sequence is focused and nothing is selected. The alert's long second text
// is both the message and the fourth line of the outline.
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

// The Russian dialog and the two windows left open keep their titles in the step lines. The run
// stops after the 900-second completion wait with "timeout".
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
