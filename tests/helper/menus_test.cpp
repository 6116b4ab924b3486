// Premiere's menu bar as sync-helper reads it: the (menu, item) index, the
// Synchronize title test and lookup, Select All / Deselect All by key
// equivalent, and giving the timeline of the named sequence keyboard focus.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "helper/sim_run.h"
#include "menus.h"

namespace {

using nlohmann::json;

// A menu item; `extra` adds or replaces attributes (and "actions").
json item(const std::string& id, const json& titleValue, const json& extra = json::object()) {
    // Starts from an empty object, so an empty id leaves "id" out and the item cannot be looked up
    // by same(); update() runs last, so `extra` can replace AXRole or AXTitle as well as add
    // attributes such as AXChildren from opens().
    json element = json::object();
    if (!id.empty()) element["id"] = id;
    element["AXRole"] = "AXMenuItem";
    // A null title leaves AXTitle absent, which is how the tests build untitled entries; any other
    // JSON value, such as the number 12, is stored as given.
    if (!titleValue.is_null()) element["AXTitle"] = titleValue;
    element.update(extra);
    return element;
}

// The "AXChildren" of an item that opens a submenu with these items.
json opens(const std::vector<json>& items) {
    // The submenu is the item's one child, an AXMenu whose children are the items; the result is
    // meant as the `extra` of item(), where it sets AXChildren.
    json submenu = {{"AXRole", "AXMenu"}, {"AXChildren", json(items)}};
    return {{"AXChildren", json::array({submenu})}};
}

// A top-level menu; a null title leaves "AXTitle" out.
json menu(const json& titleValue, const std::vector<json>& items) {
    // A top-level menu is an AXMenuBarItem holding one AXMenu list, so its items are children of
    // that list and not of the bar item.
    json list = {{"AXRole", "AXMenu"}, {"AXChildren", json(items)}};
    json top = {{"AXRole", "AXMenuBarItem"}, {"AXChildren", json::array({list})}};
    if (!titleValue.is_null()) top["AXTitle"] = titleValue;
    return top;
}

// Wraps the menus in one AXMenuBar element and hands its JSON text on as the "AXMenuBar" entry;
// `rest` goes on unchanged, and the tests use it for "defs" and "events".
std::string worldWithMenus(const json& menus, std::string_view rest = "") {
    json bar = {{"AXRole", "AXMenuBar"}, {"AXChildren", menus}};
    return premiereWorld("\"AXMenuBar\": " + bar.dump(), rest);
}

// Separates the menu or item part of a logged line from the entry title: "menu Clip" + kArrow +
// "Synchronize" is one whole step.
constexpr const char* kArrow = " \u2192 ";

// Uses the simulator's own equality rather than comparing handles, so an element reached through
// the menu walk matches the one looked up by id; an unknown id fails the test through the EXPECT
// as well as returning false, and a null element gives false.
bool same(SimRun& s, const Element& element, std::string_view id) {
    Element expected = s.element(id);
    EXPECT_TRUE(expected) << "no element " << id;
    return element && expected && s.sim->equal(element, expected);
}

// Flattens the index into (menu name, item title) pairs in index order, reading each title through
// title() at call time, so the tests compare plain strings.
std::vector<std::pair<std::string, std::string>> menuAndTitles(SimRun& s) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const MenuEntry& entry : menuItems(s.run))
        pairs.emplace_back(entry.menu, title(s.run.os, entry.item));
    return pairs;
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

// ---------------------------------------------------------------------------
// The menu index

TEST(MenuIndex, ListsItemsAndTheirDirectSubmenusInMenuBarOrder) {
    // B opens a submenu whose first item B1 opens another; B1a is in the world but not expected in
    // the index.
    json menus = json::array({
        menu("File", {item("open", "Open")}),
        menu("Clip", {item("A", "A"),
                      item("B", "B", opens({item("B1", "B1", opens({item("B1a", "B1a")})),
                                            item("B2", "B2")})),
                      item("C", "C")}),
        menu("Window", {item("W", "W")}),
    });
    SimRun s(worldWithMenus(menus));
    s.started();

    // Submenu items follow their parent directly, before the parent's next sibling, and carry the
    // top-level menu's name rather than the parent item's title.
    EXPECT_EQ(menuAndTitles(s), (Pairs{{"File", "Open"},
                                       {"Clip", "A"},
                                       {"Clip", "B"},
                                       {"Clip", "B1"},
                                       {"Clip", "B2"},
                                       {"Clip", "C"},
                                       {"Window", "W"}}));
    // File's Open is 0, then A, B, and B's two children at 3 and 4, before C and W.
    std::vector<MenuEntry> index = menuItems(s.run);
    ASSERT_EQ(index.size(), 7u);
    EXPECT_TRUE(same(s, index[3].item, "B1"));
    EXPECT_TRUE(same(s, index[4].item, "B2"));
}

TEST(MenuIndex, TopLevelTitleThatIsMissingOrNotTextGivesEmptyMenu) {
    // A null title leaves AXTitle out and 7 is a number; both give an empty menu name while their
    // items stay listed, and the two menus titled Edit both stay in the index.
    json menus = json::array({
        menu(nullptr, {item("", "Untitled item")}),
        menu(7, {item("", "Numbered item")}),
        menu("Edit", {item("", "E1")}),
        menu("Edit", {item("", "E2")}),
    });
    SimRun s(worldWithMenus(menus));
    s.started();

    EXPECT_EQ(menuAndTitles(s), (Pairs{{"", "Untitled item"},
                                       {"", "Numbered item"},
                                       {"Edit", "E1"},
                                       {"Edit", "E2"}}));
}

TEST(MenuIndex, MissingOrUnreadableMenuBarGivesEmptyIndex) {
    // Each world lacks a usable menu bar in its own way: no key, a read error, null, a string, or
    // an array instead of one element.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"no menu bar", premiereWorld("")},
        {"read fails", premiereWorld(R"("AXMenuBar": {"error": -25204})")},
        {"no value", premiereWorld(R"("AXMenuBar": null)")},
        {"text", premiereWorld(R"("AXMenuBar": "Menu")")},
        {"list of elements", premiereWorld(R"("AXMenuBar": [{"AXRole": "AXMenuBar"}])")},
    };
    for (const auto& [name, world] : cases) {
        SCOPED_TRACE(name);
        SimRun s(world);
        s.started();
        EXPECT_TRUE(menuItems(s.run).empty());
        // steps still holds only the start step, so none of these cases logs anything.
        EXPECT_EQ(s.run.steps, std::vector<std::string>{kPremiereStep});
    }
}

TEST(MenuIndex, UnreadableChildrenContributeNothingAndTheWalkGoesOn) {
    // A top-level item whose AXChildren reads as an error adds no entries; the walk still goes on
    // to Edit and View.
    json broken = {{"AXRole", "AXMenuBarItem"},
                   {"AXTitle", "Broken"},
                   {"AXChildren", {{"error", -25205}}}};
    // The first Edit item's submenu fails to read, yet the item itself is listed; only its
    // children are lost, and "Next" follows it.
    json menus = json::array({
        broken,
        menu("Edit", {item("", "Opens nothing readable", {{"AXChildren", {{"error", -25204}}}}),
                      item("", "Next")}),
        menu("View", {item("", "V")}),
    });
    SimRun s(worldWithMenus(menus));
    s.started();

    EXPECT_EQ(menuAndTitles(s),
              (Pairs{{"Edit", "Opens nothing readable"}, {"Edit", "Next"}, {"View", "V"}}));
}

TEST(MenuIndex, IsBuiltAfreshOnEveryCall) {
    // The list carries the id clipList so that an event can replace its children; "late" is
    // defined in `rest` but joins the list only at time 1.
    json clipMenu = {{"AXRole", "AXMenuBarItem"},
                     {"AXTitle", "Clip"},
                     {"AXChildren", json::array({{{"id", "clipList"},
                                                  {"AXRole", "AXMenu"},
                                                  {"AXChildren", json::array({item("A", "A")})}}})}};
    std::string rest = R"("defs": [{"id": "late", "AXRole": "AXMenuItem", "AXTitle": "Late"}],
        "events": [{"at": 1, "do": [{"set": "clipList", "attr": "AXChildren",
                                     "value": [{"ref": "A"}, {"ref": "late"}]}]}])";
    SimRun s(worldWithMenus(json::array({clipMenu}), rest));
    s.started();

    // Before the event fires only A is listed.
    EXPECT_EQ(menuAndTitles(s), (Pairs{{"Clip", "A"}}));
    // Moves the simulator's clock so the event at 1 fires; an index kept from the first call would
    // still list only A.
    s.sim->sleepMicroseconds(1'000'000);
    EXPECT_EQ(menuAndTitles(s), (Pairs{{"Clip", "A"}, {"Clip", "Late"}}));
}

// ---------------------------------------------------------------------------
// The Synchronize title test

TEST(MenuTitles, SynchronizeTitlesMatchInEveryLanguageIgnoringCase) {
    // Matching ignores case and allows trailing text such as "...", but the title must begin with
    // the word: a leading blank, the prefix "Re", a cut-short word, or the word on a later line
    // all fail.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"synchronize", true},
        {"Synchronize...", true},
        {"SYNCHRONISIEREN", true},
        {"Synchronisieren", true},
        {"Sincronizar", true},
        {"Synkroniser", true},
        {"Synchronizuj", true},
        {"Синхронизировать", true},
        {"СИНХРОНИЗИРОВАТЬ", true},
        {"同期", true},
        {"동기화...", true},
        {"同步", true},
        {"", false},
        {"Resynchronize", false},
        {" Synchronize", false},
        {"Synchron", false},
        {"Sync", false},
        {"Merge Clips", false},
        {"Clip\nSynchronize", false},  // "^" anchors at the start of the whole title only
    };
    // matches() is given the text alone, so one started world with no menu bar serves every case.
    SimRun s(premiereWorld(""));
    s.started();
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE("title \"" + text + "\"");
        EXPECT_EQ(matches(s.run, text), expected);
    }
}

// ---------------------------------------------------------------------------
// The Synchronize lookup

// Two candidates: "first" under Sequence, "second" under the menu named.
TEST(MenuTitles, ClipMenuNamesAreWholeTextsUpToCanonicalEquivalence) {
    // Unlike the Synchronize test, a Clip menu name is taken whole and with its case: one trailing
    // blank is accepted and two are not, and a decomposed spelling equals its composed one.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"Clip", true},
        {"Clips", true},
        {"Clip ", true},
        {"Klip", true},
        {"クリップ", true},
        {"クリッフ\u309A", true},  // the same title, decomposed
        {"클립", true},
        {"\u110F\u1173\u11AF\u1105\u1175\u11B8", true},  // 클립 decomposed into jamo
        {"剪辑", true},
        {"clip", false},
        {"CLIP", false},
        {" Clip", false},
        {"Clip  ", false},
        {"Clip Menu", false},
        {"Klipp", false},
    };
    for (const auto& [menuName, isClip] : cases) {
        SCOPED_TRACE("menu \"" + menuName + "\"");
        // Sequence comes first in menu-bar order, so whenever the named menu is not taken as a
        // Clip menu, the Sequence item is the one found.
        json menus = json::array({menu("Sequence", {item("first", "Synchronize")}),
                                  menu(menuName, {item("second", "Synchronize")})});
        SimRun s(worldWithMenus(menus));
        s.started();
        Element found = findSync(s.run);
        EXPECT_TRUE(same(s, found, isClip ? "second" : "first"));
    }
}

TEST(MenuFindSync, LogsEveryCandidateAndPrefersTheClipMenu) {
    json menus = json::array({menu("Sequence", {item("seqSync", "Synchronize")}),
                              menu("Clip", {item("clipSync", "Synchronize...")})});
    SimRun s(worldWithMenus(menus));
    s.started();

    // The Clip item wins though the Sequence item comes first.
    EXPECT_TRUE(same(s, findSync(s.run), "clipSync"));
    // Each candidate is logged in menu-bar order, the one not chosen too, with its title as read,
    // dots included.
    const std::vector<std::string> lines = {std::string("menu Sequence") + kArrow + "Synchronize",
                                            std::string("menu Clip") + kArrow + "Synchronize..."};
    EXPECT_EQ(laterSteps(s), lines);

    // The last step is the second line, so the first differs and both come again.
    EXPECT_TRUE(same(s, findSync(s.run), "clipSync"));
    // With both lines logged again, the first call's two steps plus two more make four.
    EXPECT_EQ(laterSteps(s), (std::vector<std::string>{lines[0], lines[1], lines[0], lines[1]}));
    // Finding the item only looks; nothing is pressed.
    EXPECT_TRUE(s.pressed().empty());
}

TEST(MenuFindSync, WithoutClipMenuTheFirstCandidateWins) {
    // Nest fails the title test; with no Clip menu, "one" wins over Edit's "Synchronise", which is
    // still logged.
    json menus = json::array({menu("Sequence", {item("", "Nest"), item("one", "Synchronize")}),
                              menu("Edit", {item("two", "Synchronise")})});
    SimRun s(worldWithMenus(menus));
    s.started();

    EXPECT_TRUE(same(s, findSync(s.run), "one"));
    EXPECT_EQ(laterSteps(s),
              (std::vector<std::string>{std::string("menu Sequence") + kArrow + "Synchronize",
                                        std::string("menu Edit") + kArrow + "Synchronise"}));
}

TEST(MenuFindSync, DisabledClipCandidateBeatsEnabledOneElsewhere) {
    // A disabled item under Clip beats an enabled one under Sequence, and the first Clip menu is
    // chosen over the later "Clips" one.
    json menus = json::array({
        menu("Sequence", {item("elsewhere", "Synchronize")}),
        menu("Clip", {item("", "Speed"), item("clipSync", "Synchronize", {{"AXEnabled", false}})}),
        menu("Clips", {item("laterClip", "Synchronize")}),
    });
    SimRun s(worldWithMenus(menus));
    s.started();

    EXPECT_TRUE(same(s, findSync(s.run), "clipSync"));
    // Step 0 is the start step and 1 the Sequence line, so 2 is the Clip line with its suffix.
    EXPECT_EQ(s.run.steps.at(2), std::string("menu Clip") + kArrow + "Synchronize (disabled)");
}

TEST(MenuFindSync, DisabledSuffixOnlyWhenEnabledReadsAsFalse) {
    // Only a JSON false adds the suffix; a missing attribute, true, the number 0, the text "false"
    // and a read error all count as not disabled.
    const std::vector<std::pair<json, std::string>> cases = {
        {json::object(), ""},
        {{{"AXEnabled", true}}, ""},
        {{{"AXEnabled", false}}, " (disabled)"},
        {{{"AXEnabled", 0}}, ""},
        {{{"AXEnabled", "false"}}, ""},
        {{{"AXEnabled", {{"error", -25204}}}}, ""},
    };
    for (const auto& [extra, suffix] : cases) {
        SCOPED_TRACE("attributes " + extra.dump());
        SimRun s(worldWithMenus(json::array({menu("Clip", {item("sync", "Synchronize", extra)})})));
        s.started();
        EXPECT_TRUE(same(s, findSync(s.run), "sync"));
        EXPECT_EQ(laterSteps(s),
                  std::vector<std::string>{std::string("menu Clip") + kArrow + "Synchronize" + suffix});
    }
}

TEST(MenuFindSync, UnchangedLineIsLoggedOnceAndAgainWhenEnabledStateChanges) {
    // sync starts disabled, is enabled at 1 and disabled again at 2.
    std::string rest = R"("events": [
        {"at": 1, "do": [{"set": "sync", "attr": "AXEnabled", "value": true}]},
        {"at": 2, "do": [{"set": "sync", "attr": "AXEnabled", "value": false}]}])";
    SimRun s(worldWithMenus(
        json::array({menu("Clip", {item("sync", "Synchronize", {{"AXEnabled", false}})})}), rest));
    s.started();
    const std::string disabled = std::string("menu Clip") + kArrow + "Synchronize (disabled)";
    const std::string enabled = std::string("menu Clip") + kArrow + "Synchronize";

    // Three calls with nothing changed log one line: a line equal to the last step is not logged
    // again.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(same(s, findSync(s.run), "sync"));
    EXPECT_EQ(laterSteps(s), std::vector<std::string>{disabled});

    s.sim->sleepMicroseconds(1'000'000);
    for (int i = 0; i < 3; ++i) findSync(s.run);
    EXPECT_EQ(laterSteps(s), (std::vector<std::string>{disabled, enabled}));

    // Disabled differs from the last step, which is the enabled line, so it is logged again though
    // it matched an earlier one.
    s.sim->sleepMicroseconds(1'000'000);
    findSync(s.run);
    EXPECT_EQ(laterSteps(s), (std::vector<std::string>{disabled, enabled, disabled}));
}

TEST(MenuFindSync, ACanonicallyEquivalentLineCountsAsUnchanged) {
    // Premiere rebuilds the item with its accent decomposed: the same title.
    std::string rest = R"("events": [
        {"at": 1, "do": [{"set": "sync", "attr": "AXTitle", "value": "Sincronizacio\u0301n"}]}])";
    // The title starts with a precomposed ó and is retitled at 1 with o plus a combining accent;
    // only the first spelling is ever logged.
    SimRun s(worldWithMenus(
        json::array({menu("Clip", {item("sync", "Sincronizaci\u00f3n")})}), rest));
    s.started();

    findSync(s.run);
    s.sim->sleepMicroseconds(1'000'000);
    findSync(s.run);
    EXPECT_EQ(laterSteps(s),
              std::vector<std::string>{std::string("menu Clip") + kArrow + "Sincronizaci\u00f3n"});
}

TEST(MenuFindSync, OnlyTheLastStepSuppressesARepeat) {
    SimRun s(worldWithMenus(json::array({menu("Clip", {item("sync", "Synchronize")})})));
    s.started();
    const std::string line = std::string("menu Clip") + kArrow + "Synchronize";

    // The step logged between the two calls makes the same line new again, since only the last
    // step is compared.
    findSync(s.run);
    log(s.run, "something else");
    findSync(s.run);
    EXPECT_EQ(laterSteps(s), (std::vector<std::string>{line, "something else", line}));
}

TEST(MenuFindSync, ItemThatOpensASubmenuIsNeverACandidate) {
    // The parent's title matches, but it opens a submenu and is passed over; its child
    // "Synchronize Now" matches by its start and is found, logged under the Clip menu.
    json withMatchingChild = json::array({menu(
        "Clip", {item("parent", "Synchronize", opens({item("", "By Audio"),
                                                      item("child", "Synchronize Now")}))})});
    SimRun s(worldWithMenus(withMatchingChild));
    s.started();
    EXPECT_TRUE(same(s, findSync(s.run), "child"));
    EXPECT_EQ(laterSteps(s),
              std::vector<std::string>{std::string("menu Clip") + kArrow + "Synchronize Now"});

    // Without a matching child the parent alone is not taken: nothing is found and nothing is
    // logged.
    json withoutMatchingChild = json::array(
        {menu("Clip", {item("parent", "Synchronize", opens({item("", "By Audio")}))})});
    SimRun t(worldWithMenus(withoutMatchingChild));
    t.started();
    EXPECT_EQ(findSync(t.run), nullptr);
    EXPECT_EQ(t.run.steps, std::vector<std::string>{kPremiereStep});
}

TEST(MenuFindSync, NoCandidateGivesNoneAndLeavesStepsUnchanged) {
    // Resynchronize and the leading blank fail the title test, while null and 12 give no text
    // title.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"no menu bar", premiereWorld("")},
        {"no matching title",
         worldWithMenus(json::array({menu("Clip", {item("", "Resynchronize"),
                                                   item("", " Synchronize"), item("", nullptr),
                                                   item("", 12)})}))},
    };
    for (const auto& [name, world] : cases) {
        SCOPED_TRACE(name);
        SimRun s(world);
        s.started();
        EXPECT_EQ(findSync(s.run), nullptr);
        EXPECT_EQ(s.run.steps, std::vector<std::string>{kPremiereStep});
        // run.times stays at its one entry, like steps, so a failed search records nothing there
        // either.
        EXPECT_EQ(s.run.times.size(), 1u);
    }
}

// ---------------------------------------------------------------------------
// Select All and Deselect All by key equivalent

TEST(MenuShortcut, KeyEquivalentDecidesSelectAllAndDeselectAll) {
    struct Case {
        const char* name;
        json character;  // null: attribute missing
        json modifiers;  // null: attribute missing
        bool selectAll;
        bool deselectAll;
    };
    // Per the names in this table: mask 0 with "a" or "A" gives Select All and mask 1 gives
    // Deselect All; every other mask, a second character, another letter, a missing attribute or a
    // value of the wrong JSON type gives neither.
    const std::vector<Case> cases = {
        {"Command+a", "a", 0, true, false},
        {"Command+A", "A", 0, true, false},
        {"Shift+Command+A", "A", 1, false, true},
        {"Shift+Command+a", "a", 1, false, true},
        {"Option+Command+A", "A", 2, false, false},
        {"Control+Command+A", "A", 4, false, false},
        {"Shift+Option+Command+A", "A", 3, false, false},
        {"no Command", "A", 8, false, false},
        {"two characters", "AA", 0, false, false},
        {"another letter", "B", 0, false, false},
        {"character missing", nullptr, 0, false, false},
        {"modifiers missing", "A", nullptr, false, false},
        {"modifiers as text", "A", "0", false, false},
        {"character as number", 65, 0, false, false},
    };
    // The candidate sits between two plain items, and a null in the table leaves its attribute
    // out.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json extra = json::object();
        if (!c.character.is_null()) extra["AXMenuItemCmdChar"] = c.character;
        if (!c.modifiers.is_null()) extra["AXMenuItemCmdModifiers"] = c.modifiers;
        json menus = json::array({menu("Edit", {item("", "Undo"), item("candidate", "Candidate", extra),
                                                item("", "Redo")})});
        SimRun s(worldWithMenus(menus));
        s.started();

        // The flag picks the lookup: false for Select All, true for Deselect All.
        Element selectAll = shortcut(s.run, false);
        Element deselectAll = shortcut(s.run, true);
        EXPECT_EQ(selectAll != nullptr, c.selectAll);
        EXPECT_EQ(deselectAll != nullptr, c.deselectAll);
        if (selectAll) {
            EXPECT_TRUE(same(s, selectAll, "candidate"));
        }
        if (deselectAll) {
            EXPECT_TRUE(same(s, deselectAll, "candidate"));
        }
        // Neither lookup logs a step or presses anything.
        EXPECT_EQ(s.run.steps.size(), 1u);
        EXPECT_TRUE(s.pressed().empty());
    }
}

TEST(MenuShortcut, FirstQualifyingItemInMenuBarOrderWinsWhateverItsState) {
    // The key equivalents the table above names Command+A and Shift+Command+a.
    json a0 = {{"AXMenuItemCmdChar", "A"}, {"AXMenuItemCmdModifiers", 0}};
    json a1 = {{"AXMenuItemCmdChar", "a"}, {"AXMenuItemCmdModifiers", 1}};
    json disabledA0 = a0;
    disabledA0["AXEnabled"] = false;
    // A disabled File item titled "All" wins Select All over Edit's enabled "Select All", and a
    // submenu item under File wins Deselect All: position in menu-bar order decides, not state or
    // title.
    json menus = json::array({
        menu("File", {item("", "Open"), item("fileSelect", "All", disabledA0),
                      item("more", "More", opens({item("subDeselect", "Deselect", a1)}))}),
        menu("Edit", {item("editSelect", "Select All", a0),
                      item("editDeselect", "Deselect All", a1)}),
    });
    SimRun s(worldWithMenus(menus));
    s.started();

    EXPECT_TRUE(same(s, shortcut(s.run, false), "fileSelect"));
    EXPECT_TRUE(same(s, shortcut(s.run, true), "subDeselect"));
}

TEST(MenuShortcut, UnreadableMenuBarGivesNone) {
    SimRun s(premiereWorld(R"("AXMenuBar": {"error": -25204})"));
    s.started();
    EXPECT_EQ(shortcut(s.run, false), nullptr);
    EXPECT_EQ(shortcut(s.run, true), nullptr);
}

// ---------------------------------------------------------------------------
// Timeline focus

// A timeline item whose submenu lists these open timelines.
json timelines(const std::string& itemTitle, const std::vector<json>& entries, const std::string& id = "") {
    // A timeline item opens a submenu that lists the open sequences by title.
    return item(id, itemTitle, opens(entries));
}

// One row: the menu bar, the sequence name set on the run, the steps the call should log and the
// ids it should press.
struct FocusCase {
    const char* name;
    json menus;
    std::string sequence;
    std::vector<std::string> steps;    // logged by the call
    std::vector<std::string> pressed;  // element ids
};

// For example focusLine("Timelines", "Sequence 02") gives "focus Timelines → Sequence 02".
std::string focusLine(const std::string& itemTitle, const std::string& entry) {
    return "focus " + itemTitle + kArrow + entry;
}

std::vector<FocusCase> focusCases() {
    // The line logged when no single entry is pressed and Shift+3 is sent instead.
    const std::string shift = "focus shift+3";
    const std::vector<json> two = {item("s1", "Sequence 01"), item("s2", "Sequence 02")};
    // Read together: the name must equal an entry's title exactly; Timelines and Timeline count
    // under any menu; Timeline Panel counts under Window and Janela but not under View, nor in
    // lower case, nor under a lower-case window; an item with no children is skipped; two equal
    // entries log a count line and the search goes on; the first single match in menu order is
    // pressed.
    return {
        {"empty sequence matches no entry, not even an untitled one",
         json::array({menu("Window", {timelines("Timelines",
                                                {item("untitled", nullptr), item("blank", ""),
                                                 item("s1", "Sequence 01")})})}),
         "",
         {shift},
         {}},
        {"one matching entry among two is pressed",
         json::array({menu("Window", {timelines("Timelines", two)})}),
         "Sequence 02",
         {focusLine("Timelines", "Sequence 02")},
         {"s2"}},
        {"two matching entries give the count line and the fall-back",
         json::array({menu("Window", {timelines("Timelines", {item("a", "Sequence 01"),
                                                              item("b", "Sequence 01")})})}),
         "Sequence 01",
         {"focus: 2 open lines are named \"Sequence 01\"", shift},
         {}},
        {"case differs",
         json::array({menu("Window", {timelines("Timelines", two)})}),
         "sequence 01",
         {shift},
         {}},
        {"trailing blank differs",
         json::array({menu("Window", {timelines("Timelines", two)})}),
         "Sequence 01 ",
         {shift},
         {}},
        {"entry with a trailing blank",
         json::array({menu("Window", {timelines("Timelines", {item("s1", "Sequence 01 ")})})}),
         "Sequence 01",
         {shift},
         {}},
        {"entry that only begins with the name",
         json::array({menu("Window", {timelines("Timelines", {item("copy", "Sequence 01 copy"),
                                                              item("s1", "Sequence 01")})})}),
         "Sequence 01",
         {focusLine("Timelines", "Sequence 01")},
         {"s1"}},
        {"Timelines under a menu that is not a Window menu",
         json::array({menu("Sequence", {timelines("Timelines", two)})}),
         "Sequence 01",
         {focusLine("Timelines", "Sequence 01")},
         {"s1"}},
        {"Timeline under a menu that is not a Window menu",
         json::array({menu("Sequence", {timelines("Timeline", two)})}),
         "Sequence 01",
         {focusLine("Timeline", "Sequence 01")},
         {"s1"}},
        {"Timeline Panel under Window",
         json::array({menu("Window", {timelines("Timeline Panel", two)})}),
         "Sequence 02",
         {focusLine("Timeline Panel", "Sequence 02")},
         {"s2"}},
        {"Timeline Panel under a decomposed Fenêtre",
         json::array({menu("Fene\u0302tre", {timelines("Timeline: Séquences", two)})}),
         "Sequence 02",
         {focusLine("Timeline: Séquences", "Sequence 02")},
         {"s2"}},
        {"Timeline Panel under Janela",
         json::array({menu("Janela", {timelines("Timeline Panel", two)})}),
         "Sequence 01",
         {focusLine("Timeline Panel", "Sequence 01")},
         {"s1"}},
        {"Timeline Panel under View",
         json::array({menu("View", {timelines("Timeline Panel", two)})}),
         "Sequence 01",
         {shift},
         {}},
        {"timeline panel in lower case under Window",
         json::array({menu("Window", {timelines("timeline panel", two)})}),
         "Sequence 01",
         {shift},
         {}},
        {"Window in lower case",
         json::array({menu("window", {timelines("Timeline Panel", two)})}),
         "Sequence 01",
         {shift},
         {}},
        {"Japanese Window menu: only the exact titles count",
         json::array({menu("ウィンドウ",
                           {timelines("Timeline Panel", {item("p", "Sequence 01")}),
                            timelines("タイムライン", {item("j", "Sequence 01")}),
                            timelines("Timelines", {item("t", "Sequence 01")})})}),
         "Sequence 01",
         {focusLine("Timelines", "Sequence 01")},
         {"t"}},
        {"timeline item without children is passed over",
         json::array({menu("Window", {item("", "Timelines"),
                                      timelines("Timeline", {item("s1", "Sequence 01")})})}),
         "Sequence 01",
         {focusLine("Timeline", "Sequence 01")},
         {"s1"}},
        {"an ambiguous item is logged and a later single match is pressed",
         json::array({menu("Sequence", {timelines("Timelines", {item("a", "Seq"), item("b", "Seq")})}),
                      menu("Window", {timelines("Timeline Panel", {item("c", "Seq")})})}),
         "Seq",
         {"focus: 2 open lines are named \"Seq\"", focusLine("Timeline Panel", "Seq")},
         {"c"}},
        {"the first single match in menu order is pressed",
         json::array({menu("Window", {timelines("Timelines", {item("first", "Seq")}),
                                      timelines("Timeline", {item("second", "Seq")})})}),
         "Seq",
         {focusLine("Timelines", "Seq")},
         {"first"}},
        {"empty menu index", json::array(), "Seq", {shift}, {}},
    };
}

TEST(MenuFocusTimeline, PressesTheOneOpenTimelineNamedOrFallsBackToShift3) {
    for (const FocusCase& c : focusCases()) {
        SCOPED_TRACE(c.name);
        SimRun s(worldWithMenus(c.menus));
        s.started();
        // Set after started(), so the search uses this row's name.
        s.run.sequence = c.sequence;
        // Measured from here, only focusTimeline's own time counts: 0.3 s after a press, or 0.03 +
        // 0.03 + 0.3 = 0.36 s for the fall-back.
        const double start = s.sim->clockSeconds();

        focusTimeline(s.run);

        EXPECT_EQ(laterSteps(s), c.steps);
        EXPECT_EQ(s.pressed(), c.pressed);
        // A row that presses nothing expects the fall-back: focusKeySent set and two key events
        // traced, down then up.
        const bool fellBack = c.pressed.empty();
        EXPECT_EQ(s.run.focusKeySent, fellBack);
        EXPECT_EQ(s.traced("key").size(), fellBack ? 2u : 0u);
        // A press is followed by 300 ms; Shift+3 by 30 ms after each event and 300 ms.
        EXPECT_NEAR(s.sim->clockSeconds() - start, fellBack ? 0.36 : 0.3, 1e-9);
    }
}

TEST(MenuFocusTimeline, Shift3GoesToPremiereWithShiftAndOnlyOncePerRun) {
    SimRun s(worldWithMenus(
        json::array({menu("Window", {timelines("Timelines", {item("s1", "Sequence 01")})})})));
    s.started();
    // An empty name matches no entry, so every call falls back.
    s.run.sequence = "";

    // Only the first call sends the keys; focusKeySent then makes the next two log "already sent"
    // and send nothing.
    focusTimeline(s.run);
    focusTimeline(s.run);
    focusTimeline(s.run);

    EXPECT_EQ(laterSteps(s), (std::vector<std::string>{"focus shift+3", "focus: shift+3 already sent",
                                                       "focus: shift+3 already sent"}));
    std::vector<json> keys = s.traced("key");
    ASSERT_EQ(keys.size(), 2u);
    // Both events carry the same pid, code and flags; only the first is a key-down.
    for (size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(keys[i].dump());
        EXPECT_EQ(keys[i].at("pid"), 4242);
        EXPECT_EQ(keys[i].at("code"), 20);
        EXPECT_EQ(keys[i].at("flags"), 0x20000);
        EXPECT_EQ(keys[i].at("down"), i == 0);
    }
    // The key-up comes 30 ms after the key-down.
    EXPECT_NEAR(keys[1].at("t").get<double>() - keys[0].at("t").get<double>(), 0.03, 1e-9);
    // The clock stays at the first call's 0.36 s, so the second and third calls take no time.
    EXPECT_NEAR(s.sim->clockSeconds(), 0.36, 1e-9);  // later calls only log
    EXPECT_TRUE(s.pressed().empty());
}

TEST(MenuFocusTimeline, PressingAnEntryLeavesTheShift3FallBackAvailable) {
    std::string rest = R"("events": [{"at": 1, "do": [{"set": "s1", "attr": "AXTitle",
                                                       "value": "Renamed"}]}])";
    SimRun s(worldWithMenus(
                 json::array({menu("Window", {timelines("Timelines", {item("s1", "Sequence 01")})})}),
                 rest));
    s.started();
    s.run.sequence = "Sequence 01";

    focusTimeline(s.run);
    focusTimeline(s.run);
    // Each call presses the entry again, and a press leaves focusKeySent false.
    EXPECT_EQ(s.pressed(), (std::vector<std::string>{"s1", "s1"}));
    EXPECT_FALSE(s.run.focusKeySent);
    EXPECT_TRUE(s.traced("key").empty());

    // After the rename at 1 no entry matches, so the third call sends Shift+3, which no earlier
    // press has used up.
    s.sim->sleepMicroseconds(1'000'000);
    focusTimeline(s.run);
    EXPECT_EQ(laterSteps(s).back(), "focus shift+3");
    EXPECT_EQ(s.traced("key").size(), 2u);
}

TEST(MenuFocusTimeline, OnlyTheFirstChildOfATimelineItemIsSearched) {
    // The item has two AXMenu children: the first holds "Other", the second the entry titled Seq.
    json item2 = item("", "Timelines");
    json firstList = {{"AXRole", "AXMenu"}, {"AXChildren", json::array({item("a", "Other")})}};
    json secondList = {{"AXRole", "AXMenu"}, {"AXChildren", json::array({item("b", "Seq")})}};
    item2["AXChildren"] = json::array({firstList, secondList});
    SimRun s(worldWithMenus(json::array({menu("Window", {item2})})));
    s.started();
    s.run.sequence = "Seq";

    focusTimeline(s.run);
    // The second list's entries are still items of the index, but not timelines.
    EXPECT_TRUE(s.pressed().empty());
    EXPECT_EQ(laterSteps(s), std::vector<std::string>{"focus shift+3"});
}

}  // namespace
