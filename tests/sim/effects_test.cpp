// Actions and their reactions, effects on windows, attributes and lives,
// and timed effects.
#include "sim_support.h"

namespace simtest {
namespace {

using Lines = std::vector<std::string>;

// The reaction list is used in order and its last entry repeats once the list runs out. Presses 1
// to 3 return -25204, 0 and -25206, and presses 4 and 5 stay on -25206. An entry with no "result"
// answers 0. A different action name does not advance AXPress's place in the list.
TEST(SimActions, ReactionsGoInSequenceAndTheLastRepeats) {
    // Each reaction object gives the code that performAction returns through "result". The empty
    // object {} carries no code, so it answers 0.
    auto sim = load(R"({"clock": "virtual", "apps": [{"pid": 1, "ui": {"id": "app",
        "actions": {"AXPress": [{"result": -25204}, {}, {"result": -25206}]}}}]})");
    Element app = sim->applicationElement(1);
    std::vector<int> results;
    // Five presses against three reactions, so the last two presses reuse the third reaction.
    for (int i = 0; i < 5; ++i) results.push_back(sim->performAction(app, "AXPress"));
    EXPECT_EQ(results, (std::vector<int>{-25204, 0, -25206, -25206, -25206}));
    // Each action counts on its own.
    EXPECT_EQ(sim->performAction(app, "AXShowMenu"), 0);
    // Every performAction call adds one "action <id> <result>" line, failing calls included.
    // AXShowMenu has no reaction in this world and still gets a line with 0.
    EXPECT_EQ(traceSummary(*sim), (Lines{"action app -25204", "action app 0", "action app -25206",
                                         "action app -25206", "action app -25206", "action app 0"}));
}

// The reaction carries only a failing result and no "do", so the element's AXValue must still read
// as the integer it was loaded with.
TEST(SimActions, RefusedActionChangesNothing) {
    auto sim = load(R"({"clock": "virtual", "apps": [{"pid": 1, "ui": {"id": "app", "AXValue": 0,
        "actions": {"AXPress": {"result": -25206}}}}]})");
    Element app = sim->applicationElement(1);
    EXPECT_EQ(sim->performAction(app, "AXPress"), -25206);
    // read returns the result code, the kind of value and the value, separated by spaces.
    EXPECT_EQ(read(*sim, app, "AXValue"), "0 int 0");
}

// Shared world for the window tests. pid 1 has no AXWindows list and pid 3 has an empty one, which
// is the target of "in". pid 2 starts with "main" by ref and has one action per window effect. Its
// menu bar is three levels deep for the renew test. "main" and "dialog" live in defs and are
// placed by ref or by open.
constexpr std::string_view kWindows = R"({
  "clock": "virtual",
  "apps": [
    {"pid": 1, "ui": {"id": "noWindows"}},
    {"pid": 2, "ui": {"id": "app", "AXWindows": [{"ref": "main"}],
      "actions": {
        "Open": {"do": [{"open": "dialog"}]},
        "OpenFirst": {"do": [{"open": "dialog", "first": true}]},
        "OpenThere": {"do": [{"open": "dialog", "in": "other"}]},
        "Close": {"do": [{"close": "dialog"}]},
        "CloseMain": {"do": [{"close": "main"}]},
        "Rebuild": {"do": [{"renew": "menu"}]}
      },
      "AXMenuBar": {"id": "menu", "AXChildren": [{"id": "item", "AXTitle": "Item",
                    "AXChildren": [{"id": "leaf", "AXTitle": "Leaf"}]}]}}},
    {"pid": 3, "ui": {"id": "other", "AXWindows": []}}
  ],
  "defs": [
    {"id": "main", "AXTitle": "Main"},
    {"id": "dialog", "AXTitle": "Dialog", "AXChildren": [{"id": "button", "AXTitle": "OK"}]}
  ]
})";

// pid 1 has no AXWindows, so pid 2's list is the first window list, and "dialog" is appended after
// "Main". Pressing Open again while the dialog is open changes nothing. Only the action line is
// traced for that press.
TEST(SimEffects, OpenAppendsToTheFirstApplicationWithAWindowList) {
    auto sim = load(kWindows);
    Element app = sim->applicationElement(2);
    sim->performAction(app, "Open");
    EXPECT_EQ(windowTitles(*sim, app), (Lines{"Main", "Dialog"}));
    // Already open: nothing happens and nothing is traced.
    sim->performAction(app, "Open");
    EXPECT_EQ(windowTitles(*sim, app), (Lines{"Main", "Dialog"}));
    // The effect's "open dialog" line follows the action line that caused it.
    EXPECT_EQ(traceSummary(*sim), (Lines{"action app 0", "open dialog", "action app 0"}));
}

// With "first": true the dialog is put ahead of "Main". It is closed before OpenThere so that
// "in": "other" then puts it in pid 3's list, leaving pid 2 with only "Main".
TEST(SimEffects, OpenFirstAndOpenInAnotherApplication) {
    auto sim = load(kWindows);
    Element app = sim->applicationElement(2);
    sim->performAction(app, "OpenFirst");
    EXPECT_EQ(windowTitles(*sim, app), (Lines{"Dialog", "Main"}));
    // Closes the dialog so that it is no longer open anywhere when OpenThere runs.
    sim->performAction(app, "Close");
    sim->performAction(app, "OpenThere");
    EXPECT_EQ(windowTitles(*sim, app), (Lines{"Main"}));
    EXPECT_EQ(windowTitles(*sim, sim->applicationElement(3)), (Lines{"Dialog"}));
}

// Closing a window makes every handle taken inside it fail: reads return -25202 with no value, and
// so do actions. Opening it again gives new handles that work, while the old ones keep failing and
// compare unequal to the new ones.
TEST(SimEffects, CloseEndsTheLifeOfTheWindowAndItsDescendants) {
    auto sim = load(kWindows);
    Element app = sim->applicationElement(2);
    sim->performAction(app, "Open");
    // Index 1 because "Main" stays at index 0 and Open appends.
    Element dialog = listOf(*sim, app, "AXWindows").at(1);
    Element button = listOf(*sim, dialog, "AXChildren").at(0);
    ASSERT_EQ(titleOf(*sim, button), "OK");

    sim->performAction(app, "Close");
    EXPECT_EQ(windowTitles(*sim, app), (Lines{"Main"}));
    // The window and its descendant button both fail the same way once closed.
    EXPECT_EQ(read(*sim, dialog, "AXTitle"), "-25202 none");
    EXPECT_EQ(read(*sim, button, "AXTitle"), "-25202 none");
    // A failed action on a dead handle is still traced, with its code.
    EXPECT_EQ(sim->performAction(button, "AXPress"), -25202);
    // Closing what is not open does nothing.
    sim->performAction(app, "Close");
    EXPECT_EQ(traceSummary(*sim), (Lines{"action app 0", "open dialog", "action app 0", "close dialog",
                                         "action button -25202", "action app 0"}));

    // Reopened, it lives a new life: old handles stay dead, new ones work.
    sim->performAction(app, "Open");
    Element again = listOf(*sim, app, "AXWindows").at(1);
    EXPECT_EQ(titleOf(*sim, again), "Dialog");
    EXPECT_EQ(titleOf(*sim, listOf(*sim, again, "AXChildren").at(0)), "OK");
    EXPECT_EQ(read(*sim, dialog, "AXTitle"), "-25202 none");
    // equal tells two lives of the same id apart.
    EXPECT_FALSE(sim->equal(dialog, again));
}

// A window placed by ref at load time is closed by a "close" effect just like one opened later,
// and its old handle fails afterwards.
TEST(SimEffects, ClosingAWindowOpenFromTheStartWorksToo) {
    auto sim = load(kWindows);
    Element app = sim->applicationElement(2);
    Element main = listOf(*sim, app, "AXWindows").at(0);
    sim->performAction(app, "CloseMain");
    EXPECT_TRUE(windowTitles(*sim, app).empty());
    EXPECT_EQ(read(*sim, main, "AXTitle"), "-25202 none");
}

// renew on "menu" ends the lives of the menu bar and everything below it, so all three old handles
// fail. The window "main", which is outside that subtree, keeps working. The rebuilt tree gives a
// new leaf handle, which differs from the old one and equals handleFor("leaf"), so handleFor
// follows the current life.
TEST(SimEffects, RenewGivesNewLivesBelowTheElementOnly) {
    auto sim = load(kWindows);
    Element app = sim->applicationElement(2);
    Element menu = elementOf(*sim, app, "AXMenuBar");
    Element item = listOf(*sim, menu, "AXChildren").at(0);
    Element leaf = listOf(*sim, item, "AXChildren").at(0);
    Element main = listOf(*sim, app, "AXWindows").at(0);

    sim->performAction(app, "Rebuild");
    // Each of the menu, the item and the leaf is checked, showing renew reaches every depth below
    // the element.
    for (const Element& old : {menu, item, leaf}) {
        EXPECT_EQ(read(*sim, old, "AXChildren"), "-25202 none");
    }
    EXPECT_EQ(titleOf(*sim, main), "Main");
    Element newMenu = elementOf(*sim, app, "AXMenuBar");
    Element newLeaf = listOf(*sim, listOf(*sim, newMenu, "AXChildren").at(0), "AXChildren").at(0);
    EXPECT_EQ(titleOf(*sim, newLeaf), "Leaf");
    EXPECT_FALSE(sim->equal(leaf, newLeaf));
    EXPECT_TRUE(sim->equal(newLeaf, sim->handleFor("leaf")));
}

// "a" lists both "app" and itself as children, so walking the tree to renew it meets each element
// again. The walk must still finish. Both old handles then fail, and a fresh applicationElement(1)
// sees a list of one child.
TEST(SimEffects, RenewSurvivesACycleOfChildren) {
    auto sim = load(R"({"clock": "virtual", "apps": [{"pid": 1, "ui": {"id": "app",
        "AXChildren": [{"id": "a", "AXChildren": [{"ref": "app"}, {"ref": "a"}]}],
        "actions": {"AXPress": {"do": [{"renew": "app"}]}}}}]})");
    Element app = sim->applicationElement(1);
    Element a = listOf(*sim, app, "AXChildren").at(0);
    sim->performAction(app, "AXPress");
    EXPECT_EQ(read(*sim, app, "AXChildren"), "-25202 none");
    EXPECT_EQ(read(*sim, a, "AXChildren"), "-25202 none");
    EXPECT_EQ(read(*sim, sim->applicationElement(1), "AXChildren"), "0 list 1");
}

// Two reactions run on successive presses. The first sets a bool and an element given inline with
// its own id. It also sets an opaque value, which reads back with kind "other". Its last set
// targets "dialogButton" while the dialog is not open. The second press unsets AXEnabled and
// unsets an attribute that never existed, which fails nothing. It then gives AXTitle a hanging
// value, which reads as -25204, and opens the dialog.
TEST(SimEffects, SetAndUnsetChangeAttributesOfReachableElements) {
    auto sim = load(R"({"clock": "virtual",
      "apps": [{"pid": 1, "ui": {"id": "app", "AXWindows": [], "AXEnabled": false,
        "actions": {"AXPress": [
          {"do": [{"set": "app", "attr": "AXEnabled", "value": true},
                  {"set": "app", "attr": "AXFocused", "value": {"id": "focus", "AXTitle": "new"}},
                  {"set": "app", "attr": "AXSize", "value": {"opaque": "w=1 h=2"}},
                  {"set": "dialogButton", "attr": "AXTitle", "value": "changed while closed"}]},
          {"do": [{"unset": "app", "attr": "AXEnabled"}, {"unset": "app", "attr": "Missing"},
                  {"set": "app", "attr": "AXTitle", "value": {"hang": true}},
                  {"open": "dialog"}]}
        ]}}}],
      "defs": [{"id": "dialog", "AXChildren": [{"id": "dialogButton", "AXTitle": "OK"}]}]})");
    Element app = sim->applicationElement(1);
    sim->performAction(app, "AXPress");
    EXPECT_EQ(read(*sim, app, "AXEnabled"), "0 bool true");
    EXPECT_EQ(titleOf(*sim, elementOf(*sim, app, "AXFocused")), "new");
    // The opaque string comes back verbatim with kind "other".
    EXPECT_EQ(read(*sim, app, "AXSize"), "0 other w=1 h=2");

    sim->performAction(app, "AXPress");
    // An unset attribute reads with the same code as one that was never defined (-25205).
    EXPECT_EQ(read(*sim, app, "AXEnabled"), "-25205 none");
    EXPECT_EQ(read(*sim, app, "AXTitle"), "-25204 none");
    // The set on the closed dialog's button did nothing.
    Element dialog = listOf(*sim, app, "AXWindows").at(0);
    EXPECT_EQ(titleOf(*sim, listOf(*sim, dialog, "AXChildren").at(0)), "OK");
}

// Worked timeline. The clock goes to 1 s, and the press runs there, opening "progress" at once.
// The two 4 s effects are due at 5 s. The nested delays 2 s + 0.5 s set "half" at 3.5 s. After 2
// 499 999 µs the clock is at 3.499999 s and AXTitle is still undefined; one more microsecond
// reaches 3.5 s exactly, and the due effect runs.
TEST(SimEffects, AfterAppliesWhenTheVirtualClockPassesItsTime) {
    auto sim = load(R"({"clock": "virtual",
      "apps": [{"pid": 1, "ui": {"id": "app", "AXWindows": [],
        "actions": {"AXPress": {"do": [{"open": "progress"},
          {"after": 4, "do": [{"close": "progress"}]},
          {"after": 4, "do": [{"set": "app", "attr": "AXTitle", "value": "done"}]},
          {"after": 2, "do": [{"after": 0.5, "do": [{"set": "app", "attr": "AXTitle", "value": "half"}]}]}
        ]}}}}],
      "defs": [{"id": "progress", "AXTitle": "Rendering"}]})");
    Element app = sim->applicationElement(1);
    sim->sleepMicroseconds(1'000'000);
    sim->performAction(app, "AXPress");
    sim->sleepMicroseconds(2'499'999);
    EXPECT_EQ(read(*sim, app, "AXTitle"), "-25205 none");
    sim->sleepMicroseconds(1);
    EXPECT_EQ(titleOf(*sim, app), "half");
    EXPECT_EQ(windowTitles(*sim, app), (Lines{"Rendering"}));
    // One long sleep passes the 5 s mark: both effects apply, in order.
    sim->sleepMicroseconds(10'000'000);
    EXPECT_TRUE(windowTitles(*sim, app).empty());
    EXPECT_EQ(titleOf(*sim, app), "done");
    const auto& trace = sim->trace();
    // Three lines: the action, the open and the close. The set effects add no line of their own.
    ASSERT_EQ(trace.size(), 3u);
    EXPECT_EQ(trace[1]["op"], "open");
    EXPECT_EQ(trace[1]["t"], 1.0);
    EXPECT_EQ(trace[2]["op"], "close");
    // Times are seconds as doubles and record when the effect was due (5.0), not when the sleep
    // ended (13.5).
    EXPECT_EQ(trace[2]["t"], 5.0);
}

// Events at time 0 apply during load, so "A" is open before any sleep. The two events at 2 s run
// in file order: "b" is appended first, then "a" is closed and reopened at the front, giving A, B.
// Closing "c", which was never open, adds no trace line.
TEST(SimEffects, TimedEventsApplyAtTheirMomentInScheduleOrder) {
    auto sim = load(R"({"clock": "virtual",
      "apps": [{"pid": 1, "ui": {"id": "app", "AXWindows": []}}],
      "events": [
        {"at": 2, "do": [{"open": "b"}]},
        {"at": 0, "do": [{"open": "a"}]},
        {"at": 2, "do": [{"close": "a"}, {"open": "a", "first": true}]},
        {"at": 3, "do": [{"close": "c"}]}
      ],
      "defs": [{"id": "a", "AXTitle": "A"}, {"id": "b", "AXTitle": "B"}, {"id": "c"}]})");
    Element app = sim->applicationElement(1);
    EXPECT_EQ(windowTitles(*sim, app), (Lines{"A"}));
    // 1.999999 s is still short of the events due at 2 s.
    sim->sleepMicroseconds(1'999'999);
    EXPECT_EQ(windowTitles(*sim, app), (Lines{"A"}));
    // The clock reaches 6.999999 s, passing both the 2 s and 3 s events.
    sim->sleepMicroseconds(5'000'000);
    EXPECT_EQ(windowTitles(*sim, app), (Lines{"A", "B"}));
    EXPECT_EQ(traceSummary(*sim), (Lines{"open a", "open b", "close a", "open a"}));
    // The last traced effect is stamped 2.0 because the 3 s close did nothing.
    EXPECT_EQ(sim->trace().back()["t"], 2.0);
}

// The example world of the format's documentation, driven as the helper
// drives it: the action line comes before the lines of its effects.
TEST(SimEffects, SynchronizeDialogWalkthrough) {
    auto sim = load(R"({"clock": "virtual",
      "apps": [{"bundle": "com.adobe.PremierePro.25", "pid": 4242, "ui": {
        "id": "premiere", "AXWindows": [{"ref": "main"}],
        "AXMenuBar": {"AXChildren": [
          {"id": "selectAll", "AXTitle": "Select All",
           "actions": {"AXPress": {"do": [{"set": "sync", "attr": "AXEnabled", "value": true}]}}},
          {"id": "sync", "AXTitle": "Synchronize...", "AXEnabled": false,
           "actions": {"AXPress": {"do": [{"open": "syncDialog"}]}}}]}}}],
      "defs": [
        {"id": "main", "AXTitle": "Project"},
        {"id": "syncDialog", "AXTitle": "Synchronize Clips", "AXChildren": [
          {"id": "audio", "AXValue": 0,
           "actions": {"AXPress": {"do": [{"set": "audio", "attr": "AXValue", "value": 1}]}}},
          {"id": "ok", "actions": {"AXPress": {"do": [{"close": "syncDialog"}, {"open": "progress"},
                                                     {"after": 4, "do": [{"close": "progress"}]}]}}}]},
        {"id": "progress", "AXTitle": "Rendering"}]})");
    Element app = sim->applicationElement(4242);
    // A successful setMessagingTimeout answers 0 and adds the "timeout" trace line that opens the
    // summary.
    ASSERT_EQ(sim->setMessagingTimeout(app, 3), 0);
    // Menu items in definition order: items[0] enables items[1], which starts disabled.
    std::vector<Element> items = listOf(*sim, elementOf(*sim, app, "AXMenuBar"), "AXChildren");
    EXPECT_EQ(read(*sim, items[1], "AXEnabled"), "0 bool false");
    sim->performAction(items[0], "AXPress");
    EXPECT_EQ(read(*sim, items[1], "AXEnabled"), "0 bool true");
    sim->performAction(items[1], "AXPress");
    EXPECT_EQ(windowTitles(*sim, app), (Lines{"Project", "Synchronize Clips"}));
    // The dialog is window 1 after "Project". controls[0] toggles its own AXValue and controls[1]
    // runs "ok".
    std::vector<Element> controls = listOf(*sim, listOf(*sim, app, "AXWindows").at(1), "AXChildren");
    sim->performAction(controls[0], "AXPress");
    EXPECT_EQ(read(*sim, controls[0], "AXValue"), "0 int 1");
    // "ok" closes the dialog and opens "progress" in one press. The clock is still 0, so the close
    // of "progress" is due at 4 s.
    sim->performAction(controls[1], "AXPress");
    EXPECT_EQ(windowTitles(*sim, app), (Lines{"Project", "Rendering"}));
    // Sleeping exactly to the due time is enough for the timed close to apply.
    sim->sleepMicroseconds(4'000'000);
    EXPECT_EQ(windowTitles(*sim, app), (Lines{"Project"}));
    EXPECT_EQ(traceSummary(*sim),
              (Lines{"timeout", "action selectAll 0", "action sync 0", "open syncDialog", "action audio 0",
                     "action ok 0", "close syncDialog", "open progress", "close progress"}));
}

}  // namespace
}  // namespace simtest
