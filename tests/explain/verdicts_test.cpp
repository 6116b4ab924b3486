// ax-explain's verdicts on small worlds, one case per decision sync-helper
// makes: each names the lines the report must hold and all its warnings.
#include <gtest/gtest.h>

#include "explain/explain_support.h"

namespace {

using namespace explaintest;

struct Case {
    std::string name;
    World world;
    std::optional<std::string> sequence;
    std::vector<std::string> lines;     // each a part of some line
    std::vector<std::string> warnings;  // each a part of a warning; no other warning
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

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
    world.events = shown("syncDialog", 1, 2) + ", " + shown("progress", 2, closes);
    return world;
}

// The dialog, opened at 1 s and closed at 2 s, defined by `definition`.
World dialogWorld(const std::string& definition) {
    World world;
    world.defs = definition;
    world.events = shown("syncDialog", 1, 2);
    return world;
}

// A window open at the start with these members.
World openAtStart(const std::string& members) {
    World world;
    world.defs = window("other", members);
    world.windows = R"([{"ref": "main"}, {"ref": "other"}])";
    return world;
}

// Groups nested `levels` deep around `inner`.
std::string nested(int levels, const std::string& inner) {
    std::string tree = inner;
    for (int i = 0; i < levels; ++i) tree = R"({"AXRole": "AXGroup", "AXChildren": [)" + tree + "]}";
    return tree;
}

const std::string kUntitledFloating =
    R"("AXRole": "AXLayoutArea", "AXSubrole": "AXFloatingWindow", "AXTitle": "")";

class Verdicts : public testing::TestWithParam<Case> {};

TEST_P(Verdicts, NameEachDecisionAndItsReason) {
    const Case& c = GetParam();
    Report report = explained(c.world.text(), c.sequence);
    std::string all;
    for (const std::string& line : report.lines) all += line + "\n";
    for (const std::string& warning : report.warnings) all += "warning: " + warning + "\n";
    for (const std::string& line : c.lines) EXPECT_TRUE(report.hasLine(line)) << line << "\n" << all;
    for (const std::string& warning : c.warnings)
        EXPECT_TRUE(report.hasWarning(warning)) << warning << "\n" << all;
    EXPECT_EQ(report.warnings.size(), c.warnings.size()) << all;
}

INSTANTIATE_TEST_SUITE_P(
    Menus, Verdicts,
    testing::Values(
        Case{"SynchronizeInTheClipMenuBeatsAnEarlierOne",
             with([](World& w) {
                 w.menus = menu("Sequence", item("Synchronize")) + ", " +
                           menu("Clip", item("Synchronize...", R"("AXEnabled": false)")) + ", " + kEdit;
             }),
             {},
             {"    Sequence \u2192 Synchronize",
              "Clip \u2192 Synchronize... (disabled)  <- chosen: the first candidate in a Clip menu",
              "reads as disabled now"},
             {}},
        Case{"WithoutAClipMenuTheFirstCandidate",
             with([](World& w) {
                 w.menus = menu("\u00C9l\u00E9ment", item("Synchroniser\u2026")) + ", " +
                           menu("S\u00E9quence", item("Synchroniser les marques")) + ", " + kEdit;
             }),
             {},
             {"\u00C9l\u00E9ment \u2192 Synchroniser\u2026  <- chosen: the first candidate, since "
              "none is in a Clip menu"},
             {}},
        Case{"NoSynchronizeItem",
             with([](World& w) { w.menus = kEdit + ", " + menu("Clip", item("Resynchronize")); }),
             {},
             {"none: sync-helper would end with \"menu\""},
             {"No Synchronize item in the menus"}},
        Case{"SelectionCommandsByTheirKeyEquivalents",
             with([](World& w) {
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
                 w.menus = kEdit + ", " + kClip + ", " +
                           menu("Window", timelines("Timelines", {"Sequence 01", "Sequence 02"}));
             }),
             "Sequence 01",
             {"Window \u2192 Timelines: 2 open: \"Sequence 01\", \"Sequence 02\"",
              "Focus for \"Sequence 01\": Window \u2192 Timelines \u2192 Sequence 01 would be pressed"},
             {}},
        Case{"TwoLinesOfTheSameNameFallBackToShift3",
             with([](World& w) {
                 w.menus = kEdit + ", " + kClip + ", " +
                           menu("Window", timelines("Timelines", {"Sequence 01", "Sequence 01"}));
             }),
             "Sequence 01",
             {"Under Window \u2192 Timelines, 2 open lines are named \"Sequence 01\"",
              "no timeline item lists exactly one open line of that name: Shift+3 would be sent"},
             {}},
        Case{"NoSequenceNamedSendsShift3",
             with([](World& w) {
                 w.menus = kEdit + ", " + kClip + ", " +
                           menu("Window", timelines("Timelines", {"Sequence 01"}));
             }),
             {},
             {"Window \u2192 Timelines: 1 open", "Focus: no sequence named", "Shift+3 would be sent"},
             {}}),
    [](const auto& info) { return info.param.name; });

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

INSTANTIATE_TEST_SUITE_P(
    Dialog, Verdicts,
    testing::Values(
        Case{"TakenByItsTitleWithAudioAndOk",
             dialogWorld(dialog("Synchronize Clips", kAudioRadio + ", " + kOkButton)),
             {},
             {"W2 AXWindow/AXDialog \"Synchronize Clips\": new, blocking: its subrole AXDialog is a "
              "dialog subrole; dialog() takes it by its title",
              "Audio: AXRadioButton labelled \"Audio\" in AXTitle, would be pressed",
              "OK: AXButton named by its label \"OK\" in AXTitle, would be pressed",
              "AXRadioButton AXTitle=\"Audio\""},
             {}},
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
              "passed over: AXRadioButton labelled \"Clip Start\" in AXTitle"},
             {"has no Audio control"}},
        Case{"ConfirmedByTheDefaultButton",
             dialogWorld(dialog("Sincronizar clips",
                                kAudioRadio + R"(, {"id": "accept", "AXRole": "AXButton", "AXDescription": "Aceptar"})",
                                R"(, "AXDefaultButton": {"ref": "accept"})")),
             {},
             {"OK: no button is named OK; the dialog's default button (AXDefaultButton), AXButton "
              "labelled \"Aceptar\" in AXDescription, would be pressed"},
             {}},
        Case{"ConfirmedByReturnWithoutOk",
             dialogWorld(dialog("Synchronize Clips",
                                kAudioRadio + R"(, {"AXRole": "AXButton", "AXTitle": "ok"})",
                                R"(, "AXDefaultButton": "OK")")),
             {},
             {"(AXDefaultButton holds OK, not an element): the Return key would be sent"},
             {"has no OK button"}},
        Case{"DialogThatNeverCloses",
             with([](World& w) {
                 w.defs = dialog("Synchronize Clips", kAudioRadio + ", " + kOkButton);
                 w.events = R"({"at": 1, "do": [{"open": "syncDialog"}]})";
             }),
             {},
             {"is still open at the end: the completion wait never begins"},
             {}},
        Case{"DialogOpenAtTheStartJudgedAsIfNew",
             with([](World& w) {
                 w.defs = dialog("", kAudioRadio + ", " + kOkButton);
                 w.windows = R"([{"ref": "syncDialog"}, {"ref": "main"}])";
             }),
             {},
             {"dialog() takes none",
              "W1 untitled AXWindow/AXDialog was open at the start and holds an Audio control",
              "Audio: AXRadioButton labelled \"Audio\" in AXTitle, would be pressed"},
             {"(W1 untitled AXWindow/AXDialog) has no title"}},
        Case{"NothingToTakeInAStaticWorld",
             World{},
             {},
             {"dialog() takes none", "This world has no timed events"},
             {}}),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Completion, Verdicts,
    testing::Values(
        // What the completion wait does not see: an untitled floating window
        // with a progress message, no indicator and no AXModal.
        Case{"UntitledFloatingProgressWithoutIndicator",
             [] {
                 World w;
                 w.defs = window("syncDialog", kUntitledFloating + R"(, "AXChildren": [)" + kAudioRadio +
                                                   ", " + kOkButton + "]") +
                          window("progress", kUntitledFloating + R"(, "AXChildren": [
                                     {"AXRole": "AXStaticText", "AXValue": "Synchronizing 4 clips"}])");
                 w.events = shown("syncDialog", 1, 2) + ", " + shown("progress", 2.2, 9);
                 return w;
             }(),
             {},
             {"W3 untitled AXLayoutArea/AXFloatingWindow shows text: \"Synchronizing 4 clips\"",
              "The completion wait begins",
              "Completion wait ends: no new window blocks, so sync-helper reports success and presses "
              "Deselect All.",
              "Still open then: W3 untitled AXLayoutArea/AXFloatingWindow",
              "closed 6.8 s later"},
             {"(W2 untitled AXLayoutArea/AXFloatingWindow) has no title",
              "W3 untitled AXLayoutArea/AXFloatingWindow is new at 2.2 s and shows text (\"Synchronizing 4 "
              "clips\") but is not blocking",
              "The completion wait would end at 2.2 s and report success while W3 untitled "
              "AXLayoutArea/AXFloatingWindow was still open; it closed at 9.0 s, 6.8 s later."}},
        Case{"ProgressIndicatorHoldsTheWaitUntilItCloses",
             synchronizing(R"("AXRole": "AXWindow", "AXTitle": "Synchronizing", "AXChildren": [
                               {"AXRole": "AXStaticText", "AXValue": "Synchronizing 4 clips"},
                               {"AXRole": "AXProgressIndicator"}])",
                           7),
             {},
             {"Completion wait goes on: W3 AXWindow/(no subrole) \"Synchronizing\" (blocking: "
              "AXProgressIndicator at 1 level below the window)",
              "At 7.0 s", "Completion wait ends: no new window blocks"},
             {}},
        Case{"ErrorAlertEndsAsFailed",
             synchronizing(R"("AXRole": "AXWindow", "AXSubrole": "AXDialog", "AXChildren": [
                               {"AXRole": "AXStaticText", "AXValue": "Synchronization failed."},
                               {"AXRole": "AXButton", "AXTitle": "Close"}])",
                           20),
             {},
             {"shows failure wording, so sync-helper reports \"failed\" with \"Synchronization "
              "failed.\" and dismisses it by pressing its first button, labelled \"Close\""},
             {}},
        Case{"ProgressThatNeverClosesTimesOut",
             [] {
                 World w = synchronizing(R"("AXRole": "AXWindow", "AXModal": true)", 1);
                 w.events = shown("syncDialog", 1, 2) + R"(, {"at": 2, "do": [{"open": "progress"}]})";
                 return w;
             }(),
             {},
             {"At 902.2 s", "Completion wait gives up, 900 s after it began: sync-helper reports "
                            "\"timeout\""},
             {}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
