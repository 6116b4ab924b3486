// Whole runs on small simulated Premieres: choosing Audio, confirming the
// dialog and waiting for it to close.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "helper/workflow_world.h"

namespace {

using namespace workflow_world;
using platform::sim::SimDesktop;

// kDeepAudio is an Audio check box with value 1 that below() nests at a chosen depth, and
// kShallowAudio is an Audio radio button with value 0 placed after it at the top level. The
// pressed id and the value line therefore show whether the nested one still counted as a control.
const std::string kDeepAudio =
    R"({"id": "deep", "AXRole": "AXCheckBox", "AXTitle": "Audio", "AXValue": 1})";
const std::string kShallowAudio =
    R"({"id": "shallow", "AXRole": "AXRadioButton", "AXTitle": "Audio", "AXValue": 0})";

// One row of the Audio-choice table. valueLine is the step logged after the dialog line: "audio
// value " followed by the pressed control's AXValue, or "?" when that value is absent or an error
// object, as in the plain-button and Cyrillic rows.
struct AudioChoice {
    const char* name;
    // Joined with ", " before the OK button, so this must be a comma-separated list of JSON
    // objects with no trailing comma.
    std::string controls;  // the dialog's children before its OK button
    std::string chosen;    // id of the control pressed
    std::string valueLine;
};

// gtest calls this to print a parameter in failure messages, so a failing row shows only its name
// instead of its JSON.
void PrintTo(const AudioChoice& c, std::ostream* os) { *os << c.name; }

class WorkflowAudioChoice : public testing::TestWithParam<AudioChoice> {};

// A successful run presses four elements in order: the Synchronize item, the row's chosen control,
// OK, and deselectAll. Its steps are confirmedSteps with the OK-button confirmation and the row's
// value line, then the deselect line.
TEST_P(WorkflowAudioChoice, PressesTheFirstAudioLabelledChoiceInPreOrder) {
    const AudioChoice& c = GetParam();
    World world;
    // OK comes last, so in a pre-order walk every Audio candidate of the row is met before it.
    world.dialog = dialogWith(c.controls + ", " + button("ok", "OK"));
    SimRun r(world.text());

    expectOutcome(runSyncHelper(r.run), true, "", "");
    EXPECT_EQ(r.pressed(), (std::vector<std::string>{"sync", c.chosen, "ok", "deselectAll"}));
    std::vector<std::string> steps = confirmedSteps("ok button", c.valueLine);
    steps.push_back(kDeselectLine);
    EXPECT_EQ(r.run.steps, steps);
}

// Taken together, the rows show the following. Static text and pop-up buttons titled Audio are
// skipped. A title beginning with "audio" in any case matches, but "Use Audio" does not. A button
// matches by AXDescription. A control nested in a group wins over a later top-level one. Ten
// levels of nesting still count and eleven do not. The Cyrillic spelling of Audio also matches.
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

// With no Audio control, the run fails with error "audio" right after the dialog line. The outline
// dump indents two spaces per level. Only the Synchronize item is pressed and key code 53 is
// posted once. AXDefaultButton is never read, so the failure happens before any confirmer is
// looked for.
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
    EXPECT_EQ(r.sim->counters().byAttribute.count("AXDefaultButton"), 0u);
}

// The stages run by hand up to chooseAudioAndConfirm, so the counters can be scoped to that one
// stage.
TEST(WorkflowAudioChoice, TheDialogIsWalkedOnceForTheOutlineAndOnceForTheControls) {
    World world;
    SimRun r(world.text());
    r.started();
    platform::Element item;
    ASSERT_FALSE(checkMenuAndSelect(r.run, item));
    ASSERT_FALSE(openDialog(r.run, item));
    // Drops the reads and presses of the menu check and of opening, so the counts below belong to
    // chooseAudioAndConfirm alone.
    r.sim->resetCounters();
    // A nonzero busy count proves the stage resets it rather than leaving it alone.
    r.run.busy = 5;
    ASSERT_FALSE(chooseAudioAndConfirm(r.run));
    // Three elements: the dialog, Audio and OK.
    EXPECT_EQ(r.sim->counters().byAttribute.at("AXChildren"), 6u);
    // Each of the three elements is read for AXChildren once per walk: 3 × 2 = 6.
    EXPECT_EQ(r.run.controls.size(), 3u);
    // Two actions, Audio and then OK, with OK pressed 0.2 simulated seconds after Audio.
    EXPECT_EQ(r.sim->counters().actions, 2u);
    EXPECT_NEAR(actionTime(r, "ok") - actionTime(r, "audio"), 0.2, 1e-9) << "200 ms after Audio";
    EXPECT_EQ(r.run.busy, 0) << "the close wait counts from zero";
}

// One row of the confirmer table. readsDefault says whether AXDefaultButton is read once (true) or
// never (false).
struct Confirmation {
    const char* name;
    std::string controls;     // the dialog's children after Audio
    std::string dialogExtra;  // further members of the dialog
    std::string confirmer;    // id of the button pressed, "" for the Return key
    bool readsDefault;
};

void PrintTo(const Confirmation& c, std::ostream* os) { *os << c.name; }

class WorkflowConfirmation : public testing::TestWithParam<Confirmation> {};

// The confirmer is chosen in order. First an OK-labelled button is pressed without reading the
// default button. Otherwise the dialog's AXDefaultButton is pressed when it refers to an element.
// Otherwise key code 36 is posted and run.ok is left null.
TEST_P(WorkflowConfirmation, PressesTheOkButtonElseTheDefaultButtonElsePostsReturn) {
    const Confirmation& c = GetParam();
    World world;
    // Audio is always the first child, so row controls follow it. dialogExtra adds dialog-level
    // members such as AXDefaultButton.
    world.dialog =
        dialogWith(kAudio + (c.controls.empty() ? "" : ", " + c.controls), c.dialogExtra);
    // Key 36 sent to pid 4242 closes the dialog, so rows that fall back to the key still succeed.
    // Rows that press a button never post a key.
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

// The default button points at Cancel, so rows that press "ok" prove an OK title wins over the
// default.
const std::string kDefaultIsCancel = R"(, "AXDefaultButton": {"ref": "cancel"})";

// The title match accepts "OK", "Ok", the Cyrillic "ОК", a Kelvin-sign K and an AXDescription of
// OK. It rejects "ok" and "OK " with a trailing blank. A default button given as a string or null
// is not an element and falls through to Return.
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

// This OK button has no press action, so the dialog never closes. The run fails with "timeout", no
// key is traced, and the simulated clock shows 6.0 to 6.15 s of waiting after OK was pressed.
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

}  // namespace
