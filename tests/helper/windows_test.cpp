// The window watch: which windows are new, which block, which one is the
// Synchronize dialog, and the check that recognises and dismisses error
// alerts while Premiere synchronizes.

#include "windows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "helper/sim_run.h"

namespace {

using platform::Element;

// A plain standard window titled "Project" with no dialog subrole. Most cases list it as open at
// start.
constexpr const char* kMain =
    R"({"id": "main", "AXRole": "AXWindow", "AXSubrole": "AXStandardWindow", "AXTitle": "Project"})";

// A started run on a Premiere whose window list is `windowItems` (JSON items),
// with the windows named in `oldIds` taken as open at start.
struct WindowWorld {
    // Builds the app world around the given window items and extra members, then starts the run.
    // It stores handles for oldIds in run.before as the windows open at start. Counters are reset
    // last, so tests count only their own requests.
    WindowWorld(const std::string& windowItems, const std::vector<std::string>& oldIds,
                const std::string& rest = "")
        : r(premiereWorld(R"("AXWindows": [)" + windowItems + "]", rest)) {
        r.started();
        for (const std::string& id : oldIds) r.run.before.push_back(r.element(id));
        r.sim->resetCounters();
    }
    SimRun r;
};

using KeyLine =
    std::tuple<std::int64_t, std::int64_t, bool, std::int64_t>;  // pid, code, down, flags

// Turns each traced "key" line into a (pid, code, down, flags) tuple so whole sequences compare at
// once.
std::vector<KeyLine> keyLines(const SimRun& r) {
    std::vector<KeyLine> keys;
    for (const nlohmann::json& line : r.traced("key"))
        keys.emplace_back(line.at("pid"), line.at("code"), line.at("down"), line.at("flags"));
    return keys;
}

// One Return press with code 36, down then up, to pid 4242 with no flags.
const std::vector<KeyLine> kReturnPress = {{4242, 36, true, 0}, {4242, 36, false, 0}};

// ---------------------------------------------------------------- isNew

TEST(WindowIsNew, EveryWindowIsNewWhenNothingWasOpenAtStart) {
    // With run.before empty, every listed window counts as new.
    WindowWorld w(std::string(kMain) + R"(, {"id": "other", "AXRole": "AXWindow"})", {});
    for (const Element& window : windows(*w.r.sim, w.r.run.app))
        EXPECT_TRUE(isNew(w.r.run, window));
}

// The fresh handle to "main" still matches the stored one. The single read counted is the window
// list that windows fetches, so isNew itself makes no request.
TEST(WindowIsNew, AFreshHandleToAWindowOpenAtStartIsNotNew) {
    WindowWorld w(std::string(kMain) + R"(, {"id": "other", "AXRole": "AXWindow"})", {"main"});
    std::vector<Element> open = windows(*w.r.sim, w.r.run.app);
    ASSERT_EQ(open.size(), 2u);
    EXPECT_FALSE(isNew(w.r.run, open[0]));
    EXPECT_TRUE(isNew(w.r.run, open[1]));
    EXPECT_EQ(w.r.sim->counters().reads, 1u) << "isNew asks Premiere nothing";
}

// "main" closes and reopens at 1 s, and the 1.5 s sleep passes that event. Its new handle matches
// nothing in run.before, so it is new even though it has the same id.
TEST(WindowIsNew, AWindowReopenedInANewLifeIsNew) {
    WindowWorld w(kMain, {"main"},
                  R"("events": [{"at": 1, "do": [{"close": "main"}, {"open": "main"}]}])");
    w.r.sim->sleepMicroseconds(1'500'000);
    std::vector<Element> open = windows(*w.r.sim, w.r.run.app);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_TRUE(isNew(w.r.run, open[0]));
}

// ---------------------------------------------------------------- blocking

struct BlockingCase {
    // Shown as the test's name and in failure output.
    const char* name;
    // Spliced in as raw JSON after "id": "w", so it may add roles, subroles, modal flags and
    // children.
    std::string window;  // members of window "w" after its id (no role unless given)
    bool blocks;
};

// Makes gtest print only the case name instead of the struct's bytes.
void PrintTo(const BlockingCase& c, std::ostream* os) { *os << c.name; }

class WindowBlocking : public testing::TestWithParam<BlockingCase> {};

// The cases expect a window to block when its subrole is exactly one of three dialog subroles,
// when AXModal is the boolean true, or when it or a descendant down to six levels has a progress
// or busy indicator role. Role and subrole checks are case-sensitive, and a number, null or error
// for AXModal means not modal.
TEST_P(WindowBlocking, JudgesByDialogSubroleModalFlagOrIndicatorWithinSixLevels) {
    const BlockingCase& c = GetParam();
    // An empty member string yields just {"id": "w"}, a window with nothing readable.
    WindowWorld w(R"({"id": "w")" + (c.window.empty() ? "" : ", " + c.window) + "}", {});
    EXPECT_EQ(blocking(w.r.run, w.r.element("w")), c.blocks);
}

// Child items for the indicator cases. below nests them the named number of levels under the
// window.
const std::string kProgress = R"({"AXRole": "AXProgressIndicator"})";
const std::string kBusy = R"({"AXRole": "AXBusyIndicator"})";

// The name generator makes each instance's test name the case name.
INSTANTIATE_TEST_SUITE_P(
    WindowBlocking, WindowBlocking,
    testing::Values(
        BlockingCase{"DialogSubrole", R"("AXSubrole": "AXDialog")", true},
        BlockingCase{"SystemDialogSubrole", R"("AXSubrole": "AXSystemDialog")", true},
        BlockingCase{"FloatingDialogSubrole", R"("AXSubrole": "AXFloatingDialog")", true},
        BlockingCase{"SubroleInSmallLettersIsNoDialog", R"("AXSubrole": "axdialog")", false},
        BlockingCase{"SubroleInSmallLettersButModal", R"("AXSubrole": "axdialog", "AXModal": true)",
                     true},
        BlockingCase{"StandardWindow", R"("AXSubrole": "AXStandardWindow", "AXTitle": "Project")",
                     false},
        BlockingCase{"Modal", R"("AXModal": true)", true},
        BlockingCase{"ModalFalse", R"("AXModal": false)", false},
        BlockingCase{"ModalAsNumberIsNotModal", R"("AXModal": 1)", false},
        BlockingCase{"ModalWithoutValue", R"("AXModal": null)", false},
        BlockingCase{"ModalUnreadable", R"("AXModal": {"error": -25204})", false},
        BlockingCase{"NothingReadable", "", false},
        BlockingCase{"ProgressIndicatorSixLevelsBelow",
                     R"("AXChildren": [)" + below(6, kProgress) + "]", true},
        BlockingCase{"ProgressIndicatorSevenLevelsBelow",
                     R"("AXChildren": [)" + below(7, kProgress) + "]", false},
        BlockingCase{"BusyIndicatorSixLevelsBelow", R"("AXChildren": [)" + below(6, kBusy) + "]",
                     true},
        BlockingCase{"BusyIndicatorSevenLevelsBelow", R"("AXChildren": [)" + below(7, kBusy) + "]",
                     false},
        BlockingCase{"IndicatorInALaterBranch",
                     R"("AXChildren": [{"AXRole": "AXStaticText", "AXValue": "Working"},
                                       {"AXRole": "AXGroup", "AXChildren": [)" +
                         kProgress + "]}]",
                     true},
        BlockingCase{
            "IndicatorBesideAnUnreadableChild",
            R"("AXChildren": [{"AXRole": {"error": -25202}, "AXChildren": {"error": -25202}},)" +
                kBusy + "]",
            true},
        BlockingCase{"WindowItselfABusyIndicator", R"("AXRole": "AXBusyIndicator")", true},
        BlockingCase{"WindowItselfAProgressIndicator", R"("AXRole": "AXProgressIndicator")", true},
        BlockingCase{"IndicatorRoleInSmallLetters",
                     R"("AXChildren": [{"AXRole": "axprogressindicator"}])", false}),
    [](const testing::TestParamInfo<BlockingCase>& info) { return std::string(info.param.name); });

// The subrole alone decides: its one read is AXSubrole. AXModal is false and the children hold no
// indicator, but neither is read.
TEST(WindowBlocking, ADialogSubroleDecidesWithoutFurtherRequests) {
    WindowWorld w(R"({"id": "w", "AXRole": "AXWindow", "AXSubrole": "AXDialog", "AXModal": false,
                      "AXChildren": [{"AXRole": "AXButton"}]})",
                  {});
    EXPECT_TRUE(blocking(w.r.run, w.r.element("w")));
    EXPECT_EQ(w.r.sim->counters().reads, 1u);
    EXPECT_EQ(w.r.sim->counters().byAttribute.count("AXSubrole"), 1u);
}

// ---------------------------------------------------------------- dialog

struct DialogCase {
    const char* name;
    // Raw JSON items spliced into the app's AXWindows list.
    std::string windows;           // items of Premiere's window list
    std::vector<std::string> old;  // ids open at start
    // An empty string makes the test expect a null element.
    std::string expected;          // id of the window found, "" for none
};

void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.name; }

class WindowDialog : public testing::TestWithParam<DialogCase> {};

// The cases expect this order: first any window, old or new, whose title begins with the
// synchronize pattern, ignoring case. Failing that, the first window not open at start. Failing
// that, none. "Resynchronize" fails the anchored match, and an unreadable title counts as empty.
TEST_P(WindowDialog, PrefersASynchronizeTitleThenTheFirstNewWindow) {
    const DialogCase& c = GetParam();
    WindowWorld w(c.windows, c.old);
    Element found = dialog(w.r.run);
    if (c.expected.empty()) {
        EXPECT_EQ(found, nullptr);
    } else {
        ASSERT_NE(found, nullptr);
        EXPECT_TRUE(w.r.sim->equal(found, w.r.element(c.expected)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    WindowDialog, WindowDialog,
    testing::Values(
        DialogCase{"FirstWindowWhenNothingWasOpenAtStart",
                   R"({"id": "a", "AXRole": "AXWindow", "AXTitle": "Project"},
                      {"id": "b", "AXRole": "AXWindow", "AXTitle": "Effects"})",
                   {},
                   "a"},
        DialogCase{"OldSynchronizeWindowBeatsAnEarlierNewWindow",
                   R"({"id": "fresh", "AXRole": "AXWindow", "AXTitle": "Export"},
                      {"id": "old", "AXRole": "AXWindow", "AXTitle": "Synchronize Clips"})",
                   {"old"},
                   "old"},
        DialogCase{"TitleMatchIgnoresCase",
                   R"({"id": "fresh", "AXRole": "AXWindow"},
                      {"id": "sync", "AXRole": "AXWindow", "AXTitle": "SYNCHRONISIEREN"})",
                   {},
                   "sync"},
        DialogCase{"TitleInAnotherLanguage",
                   std::string(kMain) +
                       R"(, {"id": "sync", "AXRole": "AXWindow", "AXTitle": "Синхронизировать"})",
                   {"main", "sync"},
                   "sync"},
        DialogCase{"FirstOfTwoNewWindowsWithOtherTitles",
                   std::string(kMain) + R"(, {"id": "a", "AXRole": "AXWindow", "AXTitle": "Export"},
                                            {"id": "b", "AXRole": "AXWindow"})",
                   {"main"},
                   "a"},
        DialogCase{"TitleWithSynchronizeInsideIsNoMatch",
                   R"({"id": "resync", "AXRole": "AXWindow", "AXTitle": "Resynchronize"},
                      {"id": "fresh", "AXRole": "AXWindow", "AXTitle": "Untitled"})",
                   {"resync"},
                   "fresh"},
        DialogCase{"UnreadableTitleCountsAsEmpty",
                   std::string(kMain) +
                       R"(, {"id": "a", "AXRole": "AXWindow", "AXTitle": {"error": -25204}})",
                   {"main"},
                   "a"},
        DialogCase{"NoWindows", "", {}, ""},
        DialogCase{"OnlyOldWindowsWithOtherTitles", kMain, {"main"}, ""}),
    [](const testing::TestParamInfo<DialogCase>& info) { return std::string(info.param.name); });

// An error from the window list itself means no dialog at all.
TEST(WindowDialog, UnreadableWindowListGivesNone) {
    SimRun r(premiereWorld(R"("AXWindows": {"error": -25204})"));
    r.started();
    EXPECT_EQ(dialog(r.run), nullptr);
}

// ---------------------------------------------------------------- alertWatch

// An alert window: static texts (an empty one has no label at all) and buttons
// with ids ID-b0, ID-b1, ...
std::string alert(const std::string& id, const std::vector<std::string>& texts,
                  const std::vector<std::string>& buttons, const std::string& extra = "") {
    // Builds a dialog window titled "Adobe Premiere Pro". extra is appended right before
    // AXChildren, so it must start with a comma. Static texts come first, then the buttons.
    std::string json =
        R"({"id": ")" + id +
        R"(", "AXRole": "AXWindow", "AXSubrole": "AXDialog", "AXTitle": "Adobe Premiere Pro")" +
        extra + R"(, "AXChildren": [)";
    // first keeps the comma off the first child, whichever loop writes it.
    bool first = true;
    for (const std::string& text : texts) {
        json += first ? "" : ", ";
        json += text.empty() ? R"({"AXRole": "AXStaticText"})"
                             : R"({"AXRole": "AXStaticText", "AXValue": ")" + text + R"("})";
        first = false;
    }
    // Buttons get ids such as alert-b0 and alert-b1, so tests can name which one was pressed.
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        json += first ? "" : ", ";
        json += R"({"id": ")" + id + "-b" + std::to_string(i) +
                R"(", "AXRole": "AXButton", "AXTitle": ")" + buttons[i] + R"("})";
        first = false;
    }
    return json + "]}";
}

// A new window with no dialog subrole that still blocks through its progress indicator. Its text
// has no failure wording.
const std::string kProgressWindow =
    R"({"id": "progress", "AXRole": "AXWindow", "AXTitle": "Synchronizing", "AXChildren": [
        {"AXRole": "AXStaticText", "AXValue": "Synchronizing 4 clips"},
        {"AXRole": "AXProgressIndicator", "AXValue": 0.5}]})";

struct AlertCase {
    const char* name;
    // Spliced after kMain in the window list, which is why it is empty or starts an item.
    std::string windows;           // after "main", which is always open at start
    std::vector<std::string> old;  // further ids open at start
    bool result;
    // Expected run.alertText afterwards: the window's static-text labels joined by single blanks.
    std::string alertText;             // "" when no alert is recorded
    // Ids of the pressed buttons, in order.
    std::vector<std::string> pressed;  // ids
    // Whether a Return press is expected instead of a button press.
    bool returnKey;
};

void PrintTo(const AlertCase& c, std::ostream* os) { *os << c.name; }

class AlertWatch : public testing::TestWithParam<AlertCase> {};

// The cases expect true when no new blocking window exists, or when the first new blocking window
// whose static texts carry failure wording gets handled. They expect false when new blocking
// windows exist but none has that wording. Handling means recording the texts, replacing the dump
// with the window's outline and pressing its first button in pre-order, or pressing Return when it
// has no button.
TEST_P(AlertWatch, HandlesOnlyTheFirstNewBlockingWindowWithFailureWording) {
    const AlertCase& c = GetParam();
    std::vector<std::string> old = c.old;
    old.push_back("main");
    WindowWorld w(std::string(kMain) + (c.windows.empty() ? "" : ", " + c.windows), old);
    ::Run& run = w.r.run;
    // busy, alertText and dump are preset so the checks below can tell what the watch changed.
    // busy must stay 7.
    run.busy = 7;
    run.alertText = "";
    run.dump = {"earlier outline"};

    EXPECT_EQ(alertWatch(run), c.result);
    EXPECT_EQ(run.alertText, c.alertText);
    EXPECT_EQ(w.r.pressed(), c.pressed);
    EXPECT_EQ(keyLines(w.r), c.returnKey ? kReturnPress : std::vector<KeyLine>{});
    EXPECT_EQ(run.busy, 7);
    if (c.alertText.empty())
        EXPECT_EQ(run.dump, std::vector<std::string>{"earlier outline"});
    else
        EXPECT_NE(run.dump.front(), "earlier outline");
    // The single step is the one already there before the watch is called.
    EXPECT_TRUE(run.steps.size() == 1u) << "the watch logs nothing";
}

INSTANTIATE_TEST_SUITE_P(
    AlertWatch, AlertWatch,
    testing::Values(
        AlertCase{"NoNewWindow", "", {}, true, "", {}, false},
        AlertCase{"NewWindowThatDoesNotBlock",
                  R"({"id": "log", "AXRole": "AXWindow", "AXSubrole": "AXStandardWindow",
                      "AXChildren": [{"AXRole": "AXStaticText", "AXValue": "Error log"}]})",
                  {},
                  true,
                  "",
                  {},
                  false},
        AlertCase{"ProgressWithoutFailureWording", kProgressWindow, {}, false, "", {}, false},
        AlertCase{"AlertWithButton",
                  alert("alert", {"Synchronization failed."}, {"OK"}),
                  {},
                  true,
                  "Synchronization failed.",
                  {"alert-b0"},
                  false},
        AlertCase{"AlertWithoutButton",
                  alert("alert", {"Synchronization failed."}, {}),
                  {},
                  true,
                  "Synchronization failed.",
                  {},
                  true},
        AlertCase{"FirstButtonEvenWhenAnotherIsTheDefault",
                  alert("alert", {"Could not synchronize."}, {"Details", "OK"},
                        R"(, "AXDefaultButton": {"ref": "alert-b1"})"),
                  {},
                  true,
                  "Could not synchronize.",
                  {"alert-b0"},
                  false},
        AlertCase{"ButtonNestedInAGroupComesFirstInPreOrder",
                  R"({"id": "alert", "AXRole": "AXWindow", "AXModal": true, "AXChildren": [
                      {"AXRole": "AXGroup", "AXChildren": [
                          {"AXRole": "AXStaticText", "AXValue": "Unable to synchronize."},
                          {"id": "inner", "AXRole": "AXButton", "AXTitle": "Help"}]},
                      {"id": "outer", "AXRole": "AXButton", "AXTitle": "OK"}]})",
                  {},
                  true,
                  "Unable to synchronize.",
                  {"inner"},
                  false},
        AlertCase{"LatinCapitals",
                  alert("alert", {"COULD NOT SYNCHRONIZE"}, {"OK"}),
                  {},
                  true,
                  "COULD NOT SYNCHRONIZE",
                  {"alert-b0"},
                  false},
        AlertCase{"CapitalFirstLetter",
                  alert("alert", {"Error while synchronizing"}, {"OK"}),
                  {},
                  true,
                  "Error while synchronizing",
                  {"alert-b0"},
                  false},
        AlertCase{"CyrillicCapitals",
                  alert("alert", {"ОШИБКА СИНХРОНИЗАЦИИ"}, {"ОК"}),
                  {},
                  true,
                  "ОШИБКА СИНХРОНИЗАЦИИ",
                  {"alert-b0"},
                  false},
        AlertCase{"CyrillicCapitalsOfAnotherFragment",
                  alert("alert", {"НЕ УДАЛОСЬ"}, {}),
                  {},
                  true,
                  "НЕ УДАЛОСЬ",
                  {},
                  true},
        AlertCase{"FragmentInsideAWord",
                  alert("alert", {"Synchronisierung: Audiofehler"}, {"OK"}),
                  {},
                  true,
                  "Synchronisierung: Audiofehler",
                  {"alert-b0"},
                  false},
        AlertCase{"JapaneseWording",
                  alert("alert", {"同期に失敗しました"}, {"OK"}),
                  {},
                  true,
                  "同期に失敗しました",
                  {"alert-b0"},
                  false},
        AlertCase{
            "WordingOnlyInTheTitleIsNoAlert",
            R"({"id": "alert", "AXRole": "AXWindow", "AXSubrole": "AXDialog", "AXTitle": "Error",
                      "AXChildren": [{"AXRole": "AXStaticText", "AXValue": "Please wait"},
                                     {"AXRole": "AXButton", "AXTitle": "Cancel"}]})",
            {},
            false,
            "",
            {},
            false},
        AlertCase{"WordingOnlyOnAButtonIsNoAlert",
                  alert("alert", {"Synchronizing clips"}, {"Report Error"}),
                  {},
                  false,
                  "",
                  {},
                  false},
        AlertCase{"AlertAlreadyOpenAtStartIsIgnored",
                  alert("alert", {"Synchronization failed."}, {"OK"}),
                  {"alert"},
                  true,
                  "",
                  {},
                  false},
        AlertCase{"AlertAlreadyOpenAtStartBesideProgress",
                  alert("alert", {"Synchronization failed."}, {"OK"}) + ", " + kProgressWindow,
                  {"alert"},
                  false,
                  "",
                  {},
                  false},
        AlertCase{"TwoAlertsOnlyTheFirstIsHandled",
                  alert("first", {"Synchronization failed."}, {"OK"}) + ", " +
                      alert("second", {"Another error."}, {"OK"}),
                  {},
                  true,
                  "Synchronization failed.",
                  {"first-b0"},
                  false},
        AlertCase{"ProgressBeforeAnAlert",
                  kProgressWindow + ", " + alert("alert", {"Unable to synchronize."}, {"OK"}),
                  {},
                  true,
                  "Unable to synchronize.",
                  {"alert-b0"},
                  false},
        AlertCase{"TextsJoinedWithSingleBlanks",
                  alert("alert", {"Synchronization failed.", "The clips have no audio."}, {"OK"}),
                  {},
                  true,
                  "Synchronization failed. The clips have no audio.",
                  {"alert-b0"},
                  false},
        AlertCase{"EmptyLabelAddsABlank",
                  alert("alert", {"Error", "", "x"}, {"OK"}),
                  {},
                  true,
                  "Error  x",
                  {"alert-b0"},
                  false}),
    [](const testing::TestParamInfo<AlertCase>& info) { return std::string(info.param.name); });

// Each static text gives its first non-empty label in title, description, value, help order, so
// "title" wins over "not this". The value 3 counts as empty text, which adds an empty part and
// leaves a trailing blank. The failure wording lies only in the help.
TEST(AlertWatch, StaticTextsAreLabelledByTitleDescriptionValueOrHelp) {
    WindowWorld w(
        std::string(kMain) + R"(, {"id": "alert", "AXRole": "AXWindow", "AXSubrole": "AXDialog",
                  "AXChildren": [
                      {"AXRole": "AXStaticText", "AXTitle": "title", "AXValue": "not this"},
                      {"AXRole": "AXStaticText", "AXDescription": "description"},
                      {"AXRole": "AXStaticText", "AXValue": "value"},
                      {"AXRole": "AXStaticText", "AXHelp": "help failed"},
                      {"AXRole": "AXStaticText", "AXValue": 3}]})",
        {"main"});
    EXPECT_TRUE(alertWatch(w.r.run));
    EXPECT_EQ(w.r.run.alertText, "title description value help failed ");
}

// The hanging role read costs 3 s, during which the event at 1 s rewrites the first text. Reading
// its label only afterwards yields the new wording.
TEST(AlertWatch, ReadsEveryRoleBeforeTheLabelsOfTheStaticTexts) {
    // The second element's role takes 3 s to answer; meanwhile the alert's
    // text is rewritten. Roles first, then labels: the text read is the new one.
    WindowWorld w(
        std::string(kMain) + R"(, {"id": "alert", "AXRole": "AXWindow", "AXSubrole": "AXDialog",
                  "AXChildren": [
                      {"id": "text", "AXRole": "AXStaticText", "AXValue": "Synchronization failed."},
                      {"AXRole": {"hang": true}}]})",
        {"main"},
        R"("events": [{"at": 1, "do": [{"set": "text", "attr": "AXValue", "value": "Sync failed: disk full."}]}])");
    EXPECT_TRUE(alertWatch(w.r.run));
    EXPECT_EQ(w.r.run.alertText, "Sync failed: disk full.");
}

// The outline is made the way describe makes it. The opaque AXPosition shows nowhere, the empty
// static text gets a line with its role alone, and the earlier two lines are gone, not added to.
TEST(AlertWatch, RecordedAlertReplacesTheDumpWithItsOutline) {
    WindowWorld w(std::string(kMain) + ", " +
                      alert("alert", {"Synchronization failed.", ""}, {"OK"},
                            R"(, "AXDescription": "alert", "AXPosition": {"opaque": "x=1 y=2"})"),
                  {"main"});
    w.r.run.dump = {"AXWindow/AXDialog AXTitle=\"Synchronize Clips\"", "  AXButton AXTitle=\"OK\""};
    EXPECT_TRUE(alertWatch(w.r.run));
    EXPECT_EQ(w.r.run.dump,
              (std::vector<std::string>{
                  "AXWindow/AXDialog AXTitle=\"Adobe Premiere Pro\" AXDescription=\"alert\"",
                  "  AXStaticText value=Synchronization failed.",
                  "  AXStaticText",
                  "  AXButton AXTitle=\"OK\"",
              }));
}

// The key goes down and then up 30 ms apart, for 60 ms in all, and no accessibility action is
// requested.
TEST(AlertWatch, ReturnKeyGoesToPremiereAsOnePressWithoutModifiers) {
    WindowWorld w(std::string(kMain) + ", " + alert("alert", {"Synchronization failed."}, {}),
                  {"main"});
    const double start = w.r.sim->clockSeconds();
    EXPECT_TRUE(alertWatch(w.r.run));
    std::vector<nlohmann::json> keys = w.r.traced("key");
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keyLines(w.r), kReturnPress);
    EXPECT_NEAR(keys[1].at("t").get<double>() - keys[0].at("t").get<double>(), 0.03, 1e-9);
    EXPECT_NEAR(w.r.sim->clockSeconds() - start, 0.06, 1e-9);
    EXPECT_EQ(w.r.sim->counters().actions, 0u);
}

// Built without WindowWorld, so no window counts as open at start and the lone alert is new. With
// key-down creation failing, only the up event of Return is posted.
TEST(AlertWatch, AKeyDownThatCannotBeCreatedStillLetsTheKeyUpThrough) {
    std::string world = premiereWorld(R"("AXWindows": [)" + alert("alert", {"Error"}, {}) + "]",
                                      R"("failKeyDown": true)");
    SimRun r(world);
    r.started();
    EXPECT_TRUE(alertWatch(r.run));
    EXPECT_EQ(keyLines(r), (std::vector<KeyLine>{{4242, 36, false, 0}}));
}

// The window list turns unreadable at 1 s while an alert is on screen.
struct UnreadableCase {
    // Shown as the test's name.
    const char* name;
    // Raw JSON that the event at 1 s sets as the app's AXWindows.
    const char* value;
    // Expected run time of one alertWatch call on the virtual clock.
    double seconds;  // how long the call takes
};

void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }

class AlertWatchUnreadable : public testing::TestWithParam<UnreadableCase> {};

// Once the window list can't be read, the watch answers false and adds one to busy. It leaves
// alertText, the dump, buttons and keys untouched, even though an alert is still there. Each
// further call counts again, so 3 becomes 4 and then 5.
TEST_P(AlertWatchUnreadable, CountsOneBusyCheckAndAnswersFalseEvenWithAnAlertOnScreen) {
    const UnreadableCase& c = GetParam();
    WindowWorld w(
        std::string(kMain) + ", " + alert("alert", {"Synchronization failed."}, {"OK"}), {"main"},
        std::string(
            R"("events": [{"at": 1, "do": [{"set": "premiere", "attr": "AXWindows", "value": )") +
            c.value + "}]}]");
    // 1.5 s passes the event at 1 s, so the list is already unreadable when the watch starts.
    w.r.sim->sleepMicroseconds(1'500'000);
    ::Run& run = w.r.run;
    run.busy = 3;
    run.dump = {"earlier outline"};
    const double start = w.r.sim->clockSeconds();

    EXPECT_FALSE(alertWatch(run));
    EXPECT_EQ(run.busy, 4);
    EXPECT_EQ(run.alertText, "");
    EXPECT_EQ(run.dump, std::vector<std::string>{"earlier outline"});
    EXPECT_TRUE(w.r.pressed().empty());
    EXPECT_TRUE(w.r.traced("key").empty());
    EXPECT_NEAR(w.r.sim->clockSeconds() - start, c.seconds, 1e-6);

    EXPECT_FALSE(alertWatch(run));
    EXPECT_EQ(run.busy, 5);
}

// An error answers at once, so the call takes 0 s. A read that never answers costs the call 3 s.
INSTANTIATE_TEST_SUITE_P(AlertWatchUnreadable, AlertWatchUnreadable,
                         testing::Values(UnreadableCase{"Error", R"({"error": -25204})", 0},
                                         UnreadableCase{"NoAnswer", R"({"hang": true})", 3}),
                         [](const testing::TestParamInfo<UnreadableCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
