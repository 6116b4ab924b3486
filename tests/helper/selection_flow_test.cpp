// The menu check and clip selection of a run: the Synchronize item must be in
// the menu, the open windows are taken stock of, the command line is read,
// and Select All or Deselect All is pressed as the flags ask.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "helper/sim_run.h"
#include "menus.h"
#include "windows.h"
#include "workflow.h"

namespace {

using nlohmann::json;
using Steps = std::vector<std::string>;
using Ids = std::vector<std::string>;

const std::string kMenuStep = "menu Clip \u2192 Synchronize";

// A small Premiere: Edit holds Select All and Deselect All, Clip holds
// Synchronize, Window lists the open timelines. Each part can be changed or
// left out before the world is written.
struct Premiere {
    // Select All and Deselect All share the key "A" and differ only in AXMenuItemCmdModifiers, so
    // the lookups must tell them apart by more than the key.
    json selectAll = {{"id", "selectAll"}, {"AXRole", "AXMenuItem"}, {"AXTitle", "Select All"},
                      {"AXMenuItemCmdChar", "A"}, {"AXMenuItemCmdModifiers", 0}};
    json deselectAll = {{"id", "deselectAll"}, {"AXRole", "AXMenuItem"},
                        {"AXTitle", "Deselect All"}, {"AXMenuItemCmdChar", "A"},
                        {"AXMenuItemCmdModifiers", 1}};
    // Synchronize has no AXEnabled here; tests that need it disabled set it.
    json sync = {{"id", "sync"}, {"AXRole", "AXMenuItem"}, {"AXTitle", "Synchronize"}};
    // One timeline, "Sequence 01" with id seq1, listed under Window → Timelines.
    json timelines = json::array({{{"id", "seq1"}, {"AXRole", "AXMenuItem"}, {"AXTitle", "Sequence 01"}}});
    // The window list only refers to "main", whose definition world() always adds to defs.
    json windows = json::array({{{"ref", "main"}}});
    // Timed changes, reactions to sent keys, and extra element definitions; all three start empty.
    json events = json::array();
    json keys = json::array();
    json defs = json::array();

    // Builds the menu bar from the members; a member set to null leaves that item out, and Undo
    // and Speed/Duration... always stand before the tested items.
    std::string world() const {
        auto menu = [](const char* name, json items) {
            json list = {{"AXRole", "AXMenu"}, {"AXChildren", std::move(items)}};
            return json{{"AXRole", "AXMenuBarItem"}, {"AXTitle", name},
                        {"AXChildren", json::array({list})}};
        };
        json edit = json::array({{{"AXRole", "AXMenuItem"}, {"AXTitle", "Undo"}}});
        if (!selectAll.is_null()) edit.push_back(selectAll);
        if (!deselectAll.is_null()) edit.push_back(deselectAll);
        json clip = json::array({{{"AXRole", "AXMenuItem"}, {"AXTitle", "Speed/Duration..."}}});
        if (!sync.is_null()) clip.push_back(sync);
        json timelineItem = {{"AXRole", "AXMenuItem"}, {"AXTitle", "Timelines"},
                             {"AXChildren", json::array({{{"AXRole", "AXMenu"},
                                                          {"AXChildren", timelines}}})}};
        json bar = {{"AXRole", "AXMenuBar"},
                    {"AXChildren", json::array({menu("Edit", edit), menu("Clip", clip),
                                                menu("Window", json::array({timelineItem}))})}};
        // The Project window is appended to any defs a test sets, so "main" always resolves.
        json allDefs = defs;
        allDefs.push_back({{"id", "main"}, {"AXRole", "AXWindow"},
                           {"AXSubrole", "AXStandardWindow"}, {"AXTitle", "Project"}});
        // rest is dumped as an object and its outer braces stripped, because premiereWorld takes
        // bare top-level members: {"defs":[…],"events":[],"keys":[]} becomes
        // "defs":[…],"events":[],"keys":[].
        json rest = {{"events", events}, {"keys", keys}, {"defs", allDefs}};
        std::string restText = rest.dump();
        return premiereWorld("\"AXMenuBar\": " + bar.dump() + ", \"AXWindows\": " + windows.dump(),
                             restText.substr(1, restText.size() - 2));
    }
};

// Virtual time of the first action on the element with this id; a test failure and -1 when it was
// never pressed.
double pressTime(const SimRun& s, std::string_view id) {
    for (const json& line : s.traced("action"))
        if (line.at("element") == id) return line.at("t").get<double>();
    ADD_FAILURE() << "no press of " << id;
    return -1;
}

// Checks that exactly one key down and one key up went to pid 4242, both with the same code and
// flags.
void expectShift3Sent(const SimRun& s) {
    std::vector<json> keys = s.traced("key");
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].at("down"), true);
    EXPECT_EQ(keys[1].at("down"), false);
    for (const json& line : keys) {
        EXPECT_EQ(line.at("pid"), 4242);
        EXPECT_EQ(line.at("code"), 20);
        EXPECT_EQ(line.at("flags"), 0x20000);
    }
}

// ---------------------------------------------------------------------------

TEST(SelectionFlow, MissingSynchronizeEndsEveryRunWithMenuBeforeAnythingIsSent) {
    // With Synchronize gone, every command line shape, none included, ends at the menu check.
    const std::vector<std::vector<std::string>> commandLines = {
        {}, {"Sequence 01"}, {"Sequence 01", "--deselect-only"}, {"Sequence 01", "--select-all"}};
    for (const auto& args : commandLines) {
        SCOPED_TRACE(json(args).dump());
        Premiere premiere;
        premiere.sync = nullptr;
        SimRun s(premiere.world(), args);

        Outcome outcome = runSyncHelper(s.run);

        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.error, "menu");
        EXPECT_EQ(outcome.message, "Synchronize isn't in Premiere's menu.");
        // Only the start-up step is logged, and nothing is pressed or sent.
        EXPECT_EQ(s.run.steps, Steps{kPremiereStep});
        EXPECT_TRUE(s.pressed().empty());
        EXPECT_TRUE(s.traced("key").empty());
    }
}

// What the command line turns into, on a Premiere where both selection
// commands are enabled and "Sequence 01" is the one open timeline.
TEST(SelectionFlow, CommandLineNamesTheSequenceAndFlagsCanStandAnywhere) {
    // sequence is always the first argument, even when it is spelled like a flag; flags count at
    // any position, matched exactly and case-sensitively, and other arguments are ignored.
    struct Case {
        std::vector<std::string> args;
        std::string sequence;
        bool selectAll;
        bool endsRun;  // deselect-only
        Ids pressed;
        // Set only where the first argument names no open timeline, so focusing falls back to
        // Shift+3.
        bool shift3 = false;
    };
    const std::vector<Case> cases = {
        {{}, "", false, false, {}},
        {{"Sequence 01"}, "Sequence 01", false, false, {}},
        {{"Sequence 01", "--select-all"}, "Sequence 01", true, false, {"seq1", "selectAll"}},
        {{"Sequence 01", "extra", "--select-all"}, "Sequence 01", true, false, {"seq1", "selectAll"}},
        {{"--select-all"}, "--select-all", true, false, {"selectAll"}, true},
        {{"Sequence 01", "--SELECT-ALL"}, "Sequence 01", false, false, {}},
        {{"Sequence 01", "--select-all "}, "Sequence 01", false, false, {}},
        {{"Sequence 01", "-select-all"}, "Sequence 01", false, false, {}},
        {{"Sequence 01", "--deselect-only"}, "Sequence 01", false, true, {"deselectAll"}},
        {{"--deselect-only"}, "--deselect-only", false, true, {"deselectAll"}},
        {{"Sequence 01", "--Deselect-Only"}, "Sequence 01", false, false, {}},
        {{"Sequence 01", "--select-all", "--deselect-only"}, "Sequence 01", true, true, {"deselectAll"}},
        {{"Sequence 01", "--deselect-only", "--select-all"}, "Sequence 01", true, true, {"deselectAll"}},
        {{"--select-all", "--deselect-only"}, "--select-all", true, true, {"deselectAll"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(json(c.args).dump());
        SimRun s(Premiere{}.world(), c.args);
        // Start-up must pass first so checkMenuAndSelect can be called on its own.
        s.started();
        Element syncItem;

        PhaseResult ended = checkMenuAndSelect(s.run, syncItem);

        EXPECT_EQ(s.run.sequence, c.sequence);
        EXPECT_EQ(s.run.selectAll, c.selectAll);
        // Only deselect-only ends the run here, and then with success and empty error and message.
        EXPECT_EQ(ended.has_value(), c.endsRun);
        if (ended) {
            EXPECT_TRUE(ended->ok);
            EXPECT_EQ(ended->error, "");
            EXPECT_EQ(ended->message, "");
        }
        EXPECT_EQ(s.pressed(), c.pressed);
        EXPECT_EQ(s.traced("key").size(), c.shift3 ? 2u : 0u);
        // The Synchronize element is handed back through syncItem in every case.
        EXPECT_TRUE(syncItem && s.sim->equal(syncItem, s.element("sync")));
        EXPECT_EQ(s.run.steps.at(1), kMenuStep);
    }
}

TEST(SelectionFlow, WithoutFlagsNothingIsSentAndTimelineIsNotFocused) {
    Premiere premiere;
    premiere.timelines = json::array();  // focusing would have to fall back to Shift+3
    SimRun s(premiere.world(), {"Sequence 01"});
    s.started();
    Element syncItem;

    EXPECT_FALSE(checkMenuAndSelect(s.run, syncItem).has_value());

    // Only the menu step follows start-up, and the clock stays at 0, so no focusing or pause
    // happened.
    EXPECT_EQ(laterSteps(s), Steps{kMenuStep});
    EXPECT_TRUE(s.pressed().empty());
    EXPECT_TRUE(s.traced("key").empty());
    EXPECT_FALSE(s.run.focusKeySent);
    EXPECT_NEAR(s.sim->clockSeconds(), 0, 1e-9);
}

// A timeline whose title equals the flag is still focused by pressing its entry; Select All
// follows 0.3 s later, and the clock ends 0.4 s after that.
TEST(SelectionFlow, SelectAllFocusesTheTimelineThenPressesAndPauses400ms) {
    Premiere premiere;
    // The only open timeline happens to be named like the flag.
    premiere.timelines = json::array({{{"id", "odd"}, {"AXRole", "AXMenuItem"},
                                       {"AXTitle", "--select-all"}}});
    premiere.selectAll["AXEnabled"] = false;  // pressed all the same
    SimRun s(premiere.world(), {"--select-all"});
    s.started();
    Element syncItem;

    EXPECT_FALSE(checkMenuAndSelect(s.run, syncItem).has_value());

    EXPECT_EQ(laterSteps(s), (Steps{kMenuStep, "focus Timelines \u2192 --select-all",
                                    "select all Select All"}));
    EXPECT_EQ(s.pressed(), (Ids{"odd", "selectAll"}));
    EXPECT_NEAR(pressTime(s, "odd"), 0, 1e-9);
    EXPECT_NEAR(pressTime(s, "selectAll"), 0.3, 1e-9);
    // 0.7 s is the 0.3 s after focusing plus the 400 ms pause after Select All.
    EXPECT_NEAR(s.sim->clockSeconds(), 0.7, 1e-9);
    EXPECT_TRUE(s.traced("key").empty());
}

// With no timeline entry, focusing falls back to Shift+3, and Select All is found only because the
// key reaction gives it its key equivalent.
TEST(SelectionFlow, SelectAllIsLookedUpOnlyAfterFocusing) {
    Premiere premiere;
    premiere.timelines = json::array();
    // Premiere shows the key equivalent of Select All only once the timeline
    // has focus, which here the Shift+3 key gives it.
    premiere.selectAll.erase("AXMenuItemCmdChar");
    premiere.keys = json::array({{{"pid", 4242}, {"code", 20}, {"shift", true},
                                  {"do", json::array({{{"set", "selectAll"},
                                                       {"attr", "AXMenuItemCmdChar"},
                                                       {"value", "A"}}})}}});
    SimRun s(premiere.world(), {"Sequence 01", "--select-all"});
    s.started();
    Element syncItem;

    EXPECT_FALSE(checkMenuAndSelect(s.run, syncItem).has_value());

    EXPECT_EQ(laterSteps(s), (Steps{kMenuStep, "focus shift+3", "select all Select All"}));
    expectShift3Sent(s);
    EXPECT_EQ(s.pressed(), Ids{"selectAll"});
    // Select All is pressed when Shift+3 ends at 0.36 s, and the 400 ms pause brings the clock to
    // 0.76 s.
    EXPECT_NEAR(pressTime(s, "selectAll"), 0.36, 1e-9);
    EXPECT_NEAR(s.sim->clockSeconds(), 0.76, 1e-9);
}

// The timeline is focused through its entry before Select All is looked up, so the failure comes
// after that press.
TEST(SelectionFlow, MissingSelectAllEndsWithSelectAfterFocusing) {
    Premiere premiere;
    premiere.selectAll = nullptr;
    SimRun s(premiere.world(), {"Sequence 01", "--select-all"});

    Outcome outcome = runSyncHelper(s.run);

    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error, "select");
    EXPECT_EQ(outcome.message, "Select All isn't in Premiere's menu.");
    EXPECT_EQ(laterSteps(s), (Steps{kMenuStep, "focus Timelines \u2192 Sequence 01"}));
    EXPECT_EQ(s.pressed(), Ids{"seq1"});  // Deselect All (Shift+Command+A) is not taken instead
}

// A missing Deselect All ends the run before any focusing: no press and no key.
TEST(SelectionFlow, MissingDeselectAllEndsWithSelect) {
    Premiere premiere;
    premiere.deselectAll = nullptr;
    SimRun s(premiere.world(), {"Sequence 01", "--deselect-only"});

    Outcome outcome = runSyncHelper(s.run);

    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error, "select");
    EXPECT_EQ(outcome.message, "Deselect All isn't in Premiere's menu.");
    EXPECT_EQ(laterSteps(s), Steps{kMenuStep});
    EXPECT_TRUE(s.pressed().empty());  // Select All (Command+A) is not taken instead
    EXPECT_TRUE(s.traced("key").empty());
}

// Deselect-only runs always end with success; Deselect All is pressed when
// it is enabled within 1.5 s, after focusing the timeline only when it was
// not enabled at first.
TEST(SelectionFlow, DeselectOnlyPressesDeselectAllWhenItBecomesEnabled) {
    struct Case {
        const char* name;
        json enabled;  // "AXEnabled" of Deselect All; null: attribute missing
        json events;
        std::string sequence;
        Steps steps;
        Ids pressed;
        bool keySent;
    };
    // One timed event that enables Deselect All at the given virtual time.
    auto enableAt = [](double at) {
        return json::array({{{"at", at}, {"do", json::array({{{"set", "deselectAll"},
                                                               {"attr", "AXEnabled"},
                                                               {"value", true}}})}}});
    };
    // Enabled or unreadable means an immediate press; otherwise the timeline is focused (Shift+3
    // when the sequence names no timeline) and the wait runs, so an enable at 1.8 s still falls
    // inside 0.36 s + 1.5 s = 1.86 s.
    const std::vector<Case> cases = {
        {"enabled at once", true, json::array(), "Sequence 01",
         {kMenuStep, "deselect Deselect All"}, {"deselectAll"}, false},
        {"enabled state unreadable", nullptr, json::array(), "Sequence 01",
         {kMenuStep, "deselect Deselect All"}, {"deselectAll"}, false},
        {"disabled throughout", false, json::array(), "Sequence 02",
         {kMenuStep, "focus shift+3", "nothing selected"}, {}, true},
        {"enabled during the wait", false, enableAt(1.0), "Sequence 02",
         {kMenuStep, "focus shift+3", "deselect Deselect All"}, {"deselectAll"}, true},
        {"enabled late in the wait", false, enableAt(1.8), "Sequence 02",
         {kMenuStep, "focus shift+3", "deselect Deselect All"}, {"deselectAll"}, true},
        {"disabled, the timeline entry is pressed", false, json::array(), "Sequence 01",
         {kMenuStep, "focus Timelines \u2192 Sequence 01", "nothing selected"}, {"seq1"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Premiere premiere;
        // A null case leaves AXEnabled out of the item altogether.
        if (!c.enabled.is_null()) premiere.deselectAll["AXEnabled"] = c.enabled;
        premiere.events = c.events;
        SimRun s(premiere.world(), {c.sequence, "--deselect-only"});

        Outcome outcome = runSyncHelper(s.run);

        // Every case succeeds, including those where nothing could be deselected.
        EXPECT_TRUE(outcome.ok);
        EXPECT_EQ(outcome.error, "");
        EXPECT_EQ(outcome.message, "");
        EXPECT_EQ(laterSteps(s), c.steps);
        EXPECT_EQ(s.pressed(), c.pressed);
        if (c.keySent)
            expectShift3Sent(s);
        else
            EXPECT_TRUE(s.traced("key").empty());
    }
}

// Deselect All enabled from the start is pressed at time 0, with the clock still at 0 afterwards.
TEST(SelectionFlow, DeselectAllEnabledAtOnceIsPressedWithoutWaiting) {
    Premiere premiere;
    premiere.deselectAll["AXEnabled"] = true;
    SimRun s(premiere.world(), {"Sequence 01", "--deselect-only"});

    EXPECT_TRUE(runSyncHelper(s.run).ok);

    EXPECT_EQ(s.pressed(), Ids{"deselectAll"});  // the timeline entry is not pressed
    EXPECT_NEAR(pressTime(s, "deselectAll"), 0, 1e-9);
    EXPECT_NEAR(s.sim->clockSeconds(), 0, 1e-9);
}

// An empty sequence name matches no timeline, so Shift+3 is sent before the 1.5 s wait.
TEST(SelectionFlow, DisabledDeselectAllIsWaitedForOneAndAHalfSeconds) {
    Premiere premiere;
    premiere.deselectAll["AXEnabled"] = false;
    SimRun s(premiere.world(), {"", "--deselect-only"});

    EXPECT_TRUE(runSyncHelper(s.run).ok);

    // Shift+3 takes 0.36 s; the wait looks every 100 ms and once more at its end.
    const double waited = s.sim->clockSeconds() - 0.36;
    EXPECT_GE(waited, 1.5 - 1e-9);
    EXPECT_LT(waited, 1.6 + 1e-9);
    EXPECT_EQ(s.run.steps.back(), "nothing selected");
    // The "nothing selected" step carries the clock at the end of the wait, rounded to tenths.
    EXPECT_NEAR(s.run.times.back(), std::round(s.sim->clockSeconds() * 10) / 10, 1e-9);
}

// Enabled at 1.0 s, Deselect All is pressed at the next 100 ms look, so between 1.0 s and 1.1 s.
TEST(SelectionFlow, DeselectAllIsPressedAtTheFirstLookThatSeesItEnabled) {
    Premiere premiere;
    premiere.deselectAll["AXEnabled"] = false;
    premiere.events = json::array({{{"at", 1.0}, {"do", json::array({{{"set", "deselectAll"},
                                                                       {"attr", "AXEnabled"},
                                                                       {"value", true}}})}}});
    SimRun s(premiere.world(), {"", "--deselect-only"});

    EXPECT_TRUE(runSyncHelper(s.run).ok);

    const double pressed = pressTime(s, "deselectAll");
    EXPECT_GE(pressed, 1.0 - 1e-9);
    EXPECT_LT(pressed, 1.1 + 1e-9);
    EXPECT_NEAR(s.sim->clockSeconds(), pressed, 1e-9);  // nothing after the press
}

// The window list is taken before Select All is pressed, so a window that the press opens counts
// as new and the Project window does not.
TEST(SelectionFlow, WindowsOpenedBySelectAllCountAsNewLater) {
    Premiere premiere;
    premiere.selectAll["actions"] = {{"AXPress", {{"do", json::array({{{"open", "popup"}}})}}}};
    premiere.defs = json::array({{{"id", "popup"}, {"AXRole", "AXWindow"}, {"AXTitle", "Clips"}}});
    SimRun s(premiere.world(), {"Sequence 01", "--select-all"});
    s.started();
    Element syncItem;

    EXPECT_FALSE(checkMenuAndSelect(s.run, syncItem).has_value());

    ASSERT_EQ(s.traced("open").size(), 1u);
    EXPECT_EQ(s.run.before.size(), 1u);
    EXPECT_FALSE(isNew(s.run, s.element("main")));
    EXPECT_TRUE(isNew(s.run, s.element("popup")));
}

// A window list that reads back an error leaves before empty rather than ending the run.
TEST(SelectionFlow, UnreadableWindowListLeavesNothingOpenBefore) {
    Premiere premiere;
    premiere.windows = {{"error", -25204}};
    SimRun s(premiere.world(), {"Sequence 01"});
    s.started();
    Element syncItem;

    EXPECT_FALSE(checkMenuAndSelect(s.run, syncItem).has_value());
    EXPECT_TRUE(s.run.before.empty());
}

// The whole run of a small English Premiere in which Select All enables
// Synchronize, the dialog offers Audio and a progress window stays 4 s.
TEST(SelectionFlow, SelectAllRunSynchronizesAndDeselectsAtTheEnd) {
    Premiere premiere;
    // Pressing Select All enables Synchronize, which starts disabled, so the menu is looked up a
    // second time after selecting.
    premiere.selectAll["actions"] = {
        {"AXPress", {{"do", json::array({{{"set", "sync"}, {"attr", "AXEnabled"}, {"value", true}}})}}}};
    premiere.sync["AXTitle"] = "Synchronize...";
    premiere.sync["AXEnabled"] = false;
    // Pressing Synchronize opens the dialog defined below.
    premiere.sync["actions"] = {{"AXPress", {{"do", json::array({{{"open", "syncDialog"}}})}}}};
    // Pressing Audio sets its value to 1; OK closes the dialog and opens a progress window that
    // closes itself 4 s later.
    premiere.defs = json::parse(R"([
        {"id": "syncDialog", "AXRole": "AXWindow", "AXSubrole": "AXDialog",
         "AXTitle": "Synchronize Clips", "AXModal": true, "AXChildren": [
          {"id": "audio", "AXRole": "AXRadioButton", "AXTitle": "Audio", "AXValue": 0,
           "actions": {"AXPress": {"do": [{"set": "audio", "attr": "AXValue", "value": 1}]}}},
          {"id": "ok", "AXRole": "AXButton", "AXTitle": "OK",
           "actions": {"AXPress": {"do": [{"close": "syncDialog"}, {"open": "progress"},
                                          {"after": 4, "do": [{"close": "progress"}]}]}}}]},
        {"id": "progress", "AXRole": "AXWindow", "AXTitle": "Rendering",
         "AXChildren": [{"AXRole": "AXProgressIndicator"}]}])");
    SimRun s(premiere.world(), {"Sequence 01", "--select-all"});

    Outcome outcome = runSyncHelper(s.run);

    EXPECT_TRUE(outcome.ok) << outcome.error << ": " << outcome.message;
    // The first menu step notes "(disabled)"; the second, after Select All, finds Synchronize
    // enabled, and Deselect All comes last.
    EXPECT_EQ(laterSteps(s), (Steps{"menu Clip \u2192 Synchronize... (disabled)",
                                    "focus Timelines \u2192 Sequence 01", "select all Select All",
                                    "menu Clip \u2192 Synchronize...", "dialog \"Synchronize Clips\"",
                                    "audio value 1", "ok button", "deselect Deselect All"}));
    EXPECT_EQ(s.pressed(), (Ids{"seq1", "selectAll", "sync", "audio", "ok", "deselectAll"}));
    // The timeline has an entry, so no Shift+3 key is sent.
    EXPECT_TRUE(s.traced("key").empty());
}

}  // namespace
