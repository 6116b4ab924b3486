// ax-explain's verdicts on small worlds, one case per decision sync-helper
// makes: each names the lines the report must hold, all its warnings and,
// where the case is about how the run ends, a part of its result line.
// The run presses what sync-helper presses in the simulated world; these
// worlds give no press an effect, so their dialogs and windows come and go
// only with their timed events.
#include <gtest/gtest.h>

#include "explain/explain_support.h"

namespace {

using namespace explaintest;

struct Case {
    std::string name;
    World world;
    // Passed to explained as the sequence to focus; left empty in most cases.
    std::optional<std::string> sequence;
    std::vector<std::string> lines;     // each a part of some line
    std::vector<std::string> warnings;  // each a part of a warning; no other warning
    std::string result = "";            // a part of the result line; none checked when empty
};

// Lets gtest name a failing parameter by its case name.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Builds a default World and lets a function fill it in; the cases pass captureless lambdas, which
// convert to this plain function pointer.
World with(void (*change)(World&)) {
    World world;
    change(world);
    return world;
}

// The dialog opens at 1 s and closes at 2 s; a window `progress` defined by
// `members` opens with the close and closes at `closes`.
World synchronizing(const std::string& progressMembers, double closes) {
    World world;
    world.defs = dialog("Synchronize Clips", kAudioRadio + ", " + kOkButton) +
                 window("progress", progressMembers);
    // The progress window opens at 2 s, the moment the dialog closes, and stays until `closes`.
    world.events = shown("syncDialog", 1, 2) + ", " + shown("progress", 2, closes);
    return world;
}

// The dialog, opened at 1 s and closed at 2 s, defined by `definition`.
World dialogWorld(const std::string& definition) {
    World world;
    world.defs = definition;
    // Only the dialog comes and goes; once it closes, main is the only window left.
    world.events = shown("syncDialog", 1, 2);
    return world;
}

// A window open at the start with these members.
World openAtStart(const std::string& members) {
    World world;
    world.defs = window("other", members);
    // other is listed after main, so reports number it W2.
    world.windows = R"([{"ref": "main"}, {"ref": "other"}])";
    return world;
}

// Groups nested `levels` deep around `inner`.
std::string nested(int levels, const std::string& inner) {
    // Each pass adds one group on the outside. Placed in a window's children, nested(1, indicator)
    // leaves the indicator 2 levels below the window, and nested(6, ...) leaves it 7.
    std::string tree = inner;
    for (int i = 0; i < levels; ++i) tree = R"({"AXRole": "AXGroup", "AXChildren": [)" + tree + "]}";
    return tree;
}

// An untitled layout area with a floating subrole: it has no dialog subrole, no AXModal and no
// title.
const std::string kUntitledFloating =
    R"("AXRole": "AXLayoutArea", "AXSubrole": "AXFloatingWindow", "AXTitle": "")";

class Verdicts : public testing::TestWithParam<Case> {};

TEST_P(Verdicts, NameEachDecisionAndItsReason) {
    const Case& c = GetParam();
    // c.sequence goes in as it is; std::nullopt means no sequence is named.
    Report report = explained(c.world.text(), c.sequence);
    std::string all;
    for (const std::string& line : report.lines) all += line + "\n";
    // Every line and warning goes into one text, which is shown with any failed expectation.
    for (const std::string& warning : report.warnings) all += "warning: " + warning + "\n";
    for (const std::string& line : c.lines) EXPECT_TRUE(report.hasLine(line)) << line << "\n" << all;
    for (const std::string& warning : c.warnings)
        EXPECT_TRUE(report.hasWarning(warning)) << warning << "\n" << all;
    // Comparing counts turns any warning the case does not list into a failure.
    EXPECT_EQ(report.warnings.size(), c.warnings.size()) << all;
    EXPECT_NE(report.result, "") << all;
    // An empty c.result passes here, since find("") returns 0; the line above still requires some
    // result line.
    EXPECT_NE(report.result.find(c.result), std::string::npos) << c.result << "\n" << all;
}

INSTANTIATE_TEST_SUITE_P(
    Menus, Verdicts,
    testing::Values(
        Case{"SynchronizeInTheClipMenuBeatsAnEarlierOne",
             with([](World& w) {
                 // Sequence → Synchronize comes first, yet the Clip item is chosen even while
                 // disabled. Each attempt that finds it disabled is logged, and the press follows
                 // at 5.66 s.
                 w.menus = menu("Sequence", item("Synchronize")) + ", " +
                           menu("Clip", item("Synchronize...", R"("AXEnabled": false)")) + ", " + kEdit;
             }),
             {},
             {"    Sequence \u2192 Synchronize",
              "Clip \u2192 Synchronize... (disabled)  <- chosen: the first candidate in a Clip menu",
              "reads as disabled now",
              "At 0.3 s: sync-helper logs \"attempt 0: disabled\"",
              "At 3.16 s: sync-helper logs \"attempt 1: disabled\"",
              "At 5.66 s: sync-helper performs AXPress on AXMenuItem \"Synchronize...\""},
             {},
             R"("error":"disabled")"},
        Case{"WithoutAClipMenuTheFirstCandidate",
             with([](World& w) {
                 // Neither menu is named Clip, so the first candidate, Élément's, wins over the
                 // later Séquence item.
                 w.menus = menu("\u00C9l\u00E9ment", item("Synchroniser\u2026")) + ", " +
                           menu("S\u00E9quence", item("Synchroniser les marques")) + ", " + kEdit;
             }),
             {},
             {"\u00C9l\u00E9ment \u2192 Synchroniser\u2026  <- chosen: the first candidate, since "
              "none is in a Clip menu"},
             {}},
        Case{"SelectionCommandsByTheirKeyEquivalents",
             with([](World& w) {
                 // File's Archive also uses A but carries modifiers 2, so it is neither command.
                 // Select All still matches with a lowercase "a", as the expected line shows.
                 w.menus = kClip + ", " + menu("File", keyItem("Archive", "A", 2)) + ", " +
                           menu("Edit", keyItem("Deselect All", "A", 1) + ", " + keyItem("Select All", "a", 0));
             }),
             {},
             {"Select All: Edit \u2192 Select All, found by its key equivalent Command+A "
              "(AXMenuItemCmdChar \"a\", AXMenuItemCmdModifiers 0)",
              "Deselect All: Edit \u2192 Deselect All, found by its key equivalent Shift+Command+A "
              "(AXMenuItemCmdChar \"A\", AXMenuItemCmdModifiers 1)"},
             {}},
        Case{"NoSelectionCommands",
             with([](World& w) { w.menus = kClip; }),
             {},
             {"Select All: no item with the key equivalent Command+A",
              "Deselect All: no item with the key equivalent Shift+Command+A"},
             {}},
        Case{"FocusPressesTheOneLineOfThatName",
             with([](World& w) {
                 // Two open lines with different names: the named sequence matches exactly one of
                 // them, so that line is pressed at 3.0 s.
                 w.menus = kEdit + ", " + kClip + ", " +
                           menu("Window", timelines("Timelines", {"Sequence 01", "Sequence 02"}));
             }),
             "Sequence 01",
             {"Window \u2192 Timelines: 2 open: \"Sequence 01\", \"Sequence 02\"",
              "Focus for \"Sequence 01\": Window \u2192 Timelines \u2192 Sequence 01 would be pressed",
              "At 3.0 s: sync-helper performs AXPress on AXMenuItem \"Sequence 01\""},
             {},
             "\"attempt 0: no dialog\",\"focus Timelines \u2192 Sequence 01\""},
        Case{"TwoLinesOfTheSameNameFallBackToShift3",
             with([](World& w) {
                 // Two lines share the requested name, so no single line can be pressed and
                 // Shift+3 is posted instead.
                 w.menus = kEdit + ", " + kClip + ", " +
                           menu("Window", timelines("Timelines", {"Sequence 01", "Sequence 01"}));
             }),
             "Sequence 01",
             {"Under Window \u2192 Timelines, 2 open lines are named \"Sequence 01\"",
              "no timeline item lists exactly one open line of that name: Shift+3 would be sent",
              "At 3.0 s: sync-helper posts Shift+3 to Premiere"},
             {},
             R"("focus: 2 open lines are named \"Sequence 01\"","focus shift+3")"},
        Case{"NoSequenceNamedSendsShift3",
             with([](World& w) {
                 // One line is open, but no sequence is named, so nothing is matched against it
                 // and Shift+3 is sent.
                 w.menus = kEdit + ", " + kClip + ", " +
                           menu("Window", timelines("Timelines", {"Sequence 01"}));
             }),
             {},
             {"Window \u2192 Timelines: 1 open", "Focus: no sequence named", "Shift+3 would be sent",
              "At 3.0 s: sync-helper posts Shift+3 to Premiere"},
             {},
             R"("attempt 0: no dialog","focus shift+3")"}),
    [](const auto& info) { return info.param.name; });

// Held back while the report shows no Menus section for a run that ends at
// the menu, before it takes stock of the windows: the report then names the
// ending but not the menus that led to it.
INSTANTIATE_TEST_SUITE_P(
    MenuEnding, Verdicts,
    testing::Values(Case{"NoSynchronizeItem",
                         with([](World& w) { w.menus = kEdit + ", " + menu("Clip", item("Resynchronize")); }),
                         {},
                         {"none: sync-helper would end with \"menu\"",
                          "sync-helper ends at 0.0 s: \"menu\", \"Synchronize isn't in Premiere's menu.\""},
                         {"No Synchronize item in the menus"},
                         R"("error":"menu")"}),
    [](const auto& info) { return info.param.name; });

// Each of the first four cases holds one reason to block: a dialog subrole, AXModal true, an
// indicator within 6 levels, or the window itself being an indicator. The last case probes each
// limit. AXDialogue is no dialog subrole and AXModal false does not block. nested(6) puts the
// indicator 7 levels down, one past the 6 searched; the window and its six groups make the 7
// elements counted.
INSTANTIATE_TEST_SUITE_P(
    Blocking, Verdicts,
    testing::Values(
        Case{"ByADialogSubrole",
             openAtStart(R"("AXRole": "AXWindow", "AXSubrole": "AXDialog", "AXTitle": "Export")"),
             {},
             {"W2 AXWindow/AXDialog \"Export\": open at the start, blocking: its subrole AXDialog is a "
              "dialog subrole"},
             {}},
        Case{"ByAXModal",
             openAtStart(R"("AXRole": "AXWindow", "AXSubrole": "AXFloatingWindow", "AXModal": true)"),
             {},
             {"W2 untitled AXWindow/AXFloatingWindow: open at the start, blocking: AXModal is true"},
             {}},
        Case{"ByAnIndicatorTwoLevelsDown",
             openAtStart(R"("AXRole": "AXWindow", "AXChildren": [)" +
                         nested(1, R"({"AXRole": "AXProgressIndicator"})") + "]"),
             {},
             {"blocking: AXProgressIndicator at 2 levels below the window"},
             {}},
        Case{"AWindowThatIsABusyIndicator",
             openAtStart(R"("AXRole": "AXBusyIndicator")"),
             {},
             {"blocking: AXBusyIndicator at the window itself"},
             {}},
        Case{"NotByAnIndicatorSevenLevelsDown",
             openAtStart(R"("AXRole": "AXWindow", "AXSubrole": "AXDialogue", "AXModal": false, "AXChildren": [)" +
                         nested(6, R"({"AXRole": "AXProgressIndicator"})") + "]"),
             {},
             {"not blocking: subrole AXDialogue is no dialog subrole, AXModal false, no progress or busy "
              "indicator within 6 levels (7 elements searched)"},
             {}}),
    [](const auto& info) { return info.param.name; });

// The dialog opens at 1 s; the cases vary its title, its Audio control and its confirmation. An
// untitled or otherwise titled dialog is taken as the first new window, and Audio may be labelled
// in AXDescription. With no button named OK, the default button is pressed if AXDefaultButton
// holds an element; otherwise Return is sent, and a button titled "ok" in lowercase does not
// count.
INSTANTIATE_TEST_SUITE_P(
    Dialog, Verdicts,
    testing::Values(
        Case{"TakenByItsTitleWithAudioAndOk",
             dialogWorld(dialog("Synchronize Clips", kAudioRadio + ", " + kOkButton)),
             {},
             {"W2 AXWindow/AXDialog \"Synchronize Clips\": new, blocking: its subrole AXDialog is a "
              "dialog subrole; dialog() would take it by its title",
              "The Synchronize dialog: W2 AXWindow/AXDialog \"Synchronize Clips\", taken by its title",
              "Audio: AXRadioButton labelled \"Audio\" in AXTitle, would be pressed",
              "OK: AXButton named by its label \"OK\" in AXTitle, would be pressed",
              "AXRadioButton AXTitle=\"Audio\"",
              "At 1.2 s: sync-helper performs AXPress on AXButton \"OK\"",
              "sync-helper ends at 2.2 s: success"},
             {},
             R"("ok":true)"},
        Case{"UntitledTakenAsTheFirstNewWindow",
             dialogWorld(dialog("", kAudioRadio + ", " + kOkButton)),
             {},
             {"The Synchronize dialog: W2 untitled AXWindow/AXDialog, taken as the first new window"},
             {"(W2 untitled AXWindow/AXDialog) has no title"}},
        Case{"TitledOtherwiseTakenAsTheFirstNewWindow",
             dialogWorld(dialog("Clips synchronisieren", kAudioRadio + ", " + kOkButton)),
             {},
             {"taken as the first new window (its title does not begin with a Synchronize word)"},
             {}},
        Case{"AudioLabelledInItsDescription",
             dialogWorld(dialog("Synchronize Clips",
                                R"({"AXRole": "AXRadioButton", "AXTitle": "", "AXDescription": "audio"}, )" +
                                    kOkButton)),
             {},
             {"Audio: AXRadioButton labelled \"audio\" in AXDescription"},
             {}},
        Case{"NoAudioControl",
             dialogWorld(dialog("Synchronize Clips",
                                R"({"AXRole": "AXRadioButton", "AXTitle": "Clip Start"},
                                   {"AXRole": "AXStaticText", "AXValue": "Audio"}, )" + kOkButton)),
             {},
             {"sync-helper would press Escape and end with \"audio\"",
              "passed over: AXRadioButton labelled \"Clip Start\" in AXTitle",
              "At 1.0 s: sync-helper posts Escape to Premiere",
              "sync-helper ends at 1.06 s: \"audio\", \"Audio wasn't found in the Synchronize window.\""},
             {"has no Audio control"},
             R"("error":"audio")"},
        Case{"ConfirmedByTheDefaultButton",
             dialogWorld(dialog("Sincronizar clips",
                                kAudioRadio + R"(, {"id": "accept", "AXRole": "AXButton", "AXDescription": "Aceptar"})",
                                R"(, "AXDefaultButton": {"ref": "accept"})")),
             {},
             {"OK: no button is named OK; the dialog's default button (AXDefaultButton), AXButton "
              "labelled \"Aceptar\" in AXDescription, would be pressed",
              "At 1.2 s: sync-helper performs AXPress on AXButton \"Aceptar\""},
             {},
             R"("ok":true)"},
        Case{"ConfirmedByReturnWithoutOk",
             dialogWorld(dialog("Synchronize Clips",
                                kAudioRadio + R"(, {"AXRole": "AXButton", "AXTitle": "ok"})",
                                R"(, "AXDefaultButton": "OK")")),
             {},
             {"(AXDefaultButton holds OK, not an element): the Return key would be sent",
              "At 1.2 s: sync-helper posts Return to Premiere"},
             {"has no OK button"},
             R"("audio value ?","return key")"},
        Case{"DialogThatNeverCloses",
             with([](World& w) {
                 // The dialog is never closed: after OK is pressed at 1.2 s the wait runs 6 s and
                 // ends in a timeout at 7.2 s.
                 w.defs = dialog("Synchronize Clips", kAudioRadio + ", " + kOkButton);
                 // Only an open event; no close follows.
                 w.events = R"({"at": 1, "do": [{"open": "syncDialog"}]})";
             }),
             {},
             {"At 1.2 s: sync-helper performs AXPress on AXButton \"OK\"",
              "sync-helper ends at 7.2 s: \"timeout\", \"The Synchronize window didn't close.\""},
             {},
             R"("error":"timeout","message":"The Synchronize window didn't close.")"},
        // Taken stock of before the press, so never new: not taken, for all
        // its Audio control.
        Case{"UntitledDialogOpenAtTheStartIsNotTaken",
             with([](World& w) {
                 w.defs = dialog("", kAudioRadio + ", " + kOkButton);
                 // syncDialog is listed first and so becomes W1. Open from the start, it never
                 // counts as new, so the attempts at 3.0, 6.36 and 9.36 s find no dialog.
                 w.windows = R"([{"ref": "syncDialog"}, {"ref": "main"}])";
             }),
             {},
             {"W1 untitled AXWindow/AXDialog: open at the start, blocking: its subrole AXDialog is a "
              "dialog subrole",
              "At 3.0 s: sync-helper logs \"attempt 0: no dialog\"",
              "At 9.36 s: sync-helper logs \"attempt 2: no dialog\"",
              "W1 untitled AXWindow/AXDialog was open when sync-helper took stock and holds an Audio control",
              "sync-helper ends at 9.36 s: \"dialog\", \"Premiere didn't open the Synchronize window.\""},
             {"W1 untitled AXWindow/AXDialog holds an Audio control but was open from the start"},
             R"("dialog":[],"error":"dialog")"},
        Case{"NothingToTakeInAStaticWorld",
             World{},
             {},
             {"Start: the world as it is, from 0.0 s: no window of this world is ever taken by its title",
              "At 3.0 s: sync-helper logs \"attempt 0: no dialog\"",
              "At 6.36 s: sync-helper logs \"attempt 1: no dialog\"",
              "At 9.36 s: sync-helper logs \"attempt 2: no dialog\"",
              "sync-helper ends at 9.36 s: \"dialog\", \"Premiere didn't open the Synchronize window.\""},
             {},
             R"("dialog":[],"error":"dialog")"}),
    [](const auto& info) { return info.param.name; });

// What follows the dialog's close at 2 s depends on how each new window is judged. A progress
// indicator holds the wait until its window closes at 7.0 s. A dialog-subrole window with failure
// wording is taken for an error alert, and its Close button is pressed at once.
INSTANTIATE_TEST_SUITE_P(
    Completion, Verdicts,
    testing::Values(
        // What the completion wait does not see: an untitled floating window
        // with a progress message, no indicator and no AXModal.
        Case{"UntitledFloatingProgressWithoutIndicator",
             [] {
                 World w;
                 // The dialog here is an untitled floating layout area, W2, and it is still taken
                 // and pressed; the progress window, W3, has the same traits plus a progress text.
                 w.defs = window("syncDialog", kUntitledFloating + R"(, "AXChildren": [)" + kAudioRadio +
                                                   ", " + kOkButton + "]") +
                          window("progress", kUntitledFloating + R"(, "AXChildren": [
                                     {"AXRole": "AXStaticText", "AXValue": "Synchronizing 4 clips"}])");
                 // Progress opens at 2.2 s, the moment success is reported, and closes at 9.0 s:
                 // 9.0 − 2.2 = 6.8 s later, the gap the warning names.
                 w.events = shown("syncDialog", 1, 2) + ", " + shown("progress", 2.2, 9);
                 return w;
             }(),
             {},
             {"W3 untitled AXLayoutArea/AXFloatingWindow: new, not blocking: subrole AXFloatingWindow is no "
              "dialog subrole, AXModal not there, no progress or busy indicator within 6 levels (2 "
              "elements searched); shows text \"Synchronizing 4 clips\"",
              "At 2.2 s: sync-helper logs \"deselect Deselect All\"",
              "sync-helper ends at 2.2 s: success",
              "W3 untitled AXLayoutArea/AXFloatingWindow, open when sync-helper reported success, closes at "
              "9.0 s, 6.8 s later."},
             {"(W2 untitled AXLayoutArea/AXFloatingWindow) has no title",
              "W3 untitled AXLayoutArea/AXFloatingWindow is new at 2.2 s and shows text (\"Synchronizing 4 "
              "clips\") but is not blocking",
              "sync-helper would report success at 2.2 s while W3 untitled AXLayoutArea/AXFloatingWindow was "
              "still open; it closes 6.8 s later."},
             R"("ok":true)"},
        Case{"ProgressIndicatorHoldsTheWaitUntilItCloses",
             synchronizing(R"("AXRole": "AXWindow", "AXTitle": "Synchronizing", "AXChildren": [
                               {"AXRole": "AXStaticText", "AXValue": "Synchronizing 4 clips"},
                               {"AXRole": "AXProgressIndicator"}])",
                           7),
             {},
             {"W3 AXWindow/(no subrole) \"Synchronizing\": new, blocking: AXProgressIndicator at 1 level "
              "below the window",
              "At 7.0 s, sync-helper reads the window list:",
              "closed: W3 AXWindow/(no subrole) \"Synchronizing\"",
              "sync-helper ends at 7.0 s: success"},
             {},
             R"("deselect Deselect All"],"times":[0.0,0.0,1.0,1.2,1.2,7.0])"},
        Case{"ErrorAlertEndsAsFailed",
             synchronizing(R"("AXRole": "AXWindow", "AXSubrole": "AXDialog", "AXChildren": [
                               {"AXRole": "AXStaticText", "AXValue": "Synchronization failed."},
                               {"AXRole": "AXButton", "AXTitle": "Close"}])",
                           20),
             {},
             {"W3 untitled AXWindow/AXDialog: new, blocking: its subrole AXDialog is a dialog subrole; "
              "shows failure wording (\"Synchronization failed.\"): the completion wait takes it for an "
              "error alert",
              "At 2.2 s: sync-helper performs AXPress on AXButton \"Close\"",
              "sync-helper ends at 2.2 s: \"failed\", \"Synchronization failed.\""},
             {},
             R"("error":"failed","message":"Synchronization failed.")"},
        Case{"ProgressThatNeverClosesTimesOut",
             [] {
                 // A modal progress window; its closing time of 1 is dropped when the events are
                 // replaced below.
                 World w = synchronizing(R"("AXRole": "AXWindow", "AXModal": true)", 1);
                 // Progress opens at 2 s and never closes, so the wait ends in a timeout at 902.2
                 // s, 900 s after the 2.2 s point.
                 w.events = shown("syncDialog", 1, 2) + R"(, {"at": 2, "do": [{"open": "progress"}]})";
                 return w;
             }(),
             {},
             {"W3 untitled AXWindow/(no subrole): new, blocking: AXModal is true",
              R"(At 902.2 s: sync-helper logs "still open: AXWindow/ "" blocking=true")",
              "sync-helper ends at 902.2 s: \"timeout\", \"Premiere is still syncing.\""},
             {},
             R"("error":"timeout","message":"Premiere is still syncing.")"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
