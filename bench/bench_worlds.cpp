/*
 * Builds the JSON worlds the benchmarks load into the simulated desktop, each returned as a
 * compact string. Small builders (element, menuItem, withKey, withSubmenu, topMenu, radio) return
 * objects by value, and larger builders fill them in and move them into arrays, so each tree is
 * put together bottom-up. premiere wraps any UI in a virtual-clock world that also lists a second
 * application with no UI. premiereWithMenu puts the Synchronize dialog and the progress window
 * under "defs", and actions reach them by id: the sync item's press opens syncDialog, and OK
 * closes it and opens progress.
 */
#include "bench_worlds.h"

#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace bench {
namespace {

using nlohmann::json;

// Every titled element starts here; elements that carry AXValue, AXDescription or AXHelp instead
// of a title are written out as literals.
json element(std::string_view role, std::string_view title) {
    return {{"AXRole", role}, {"AXTitle", title}};
}

// ---- the 1,000-element tree ------------------------------------------------

json control(int n) {
    const std::string name = "Control " + std::to_string(n);
    json c;
    // The kind cycles with n % 6, so each run of six consecutive numbers gives one of each kind:
    // for n = 8, 8 % 6 = 2 gives a check box titled "Control 8". Separately, every number ending
    // in 7 is disabled: n = 7 is static text (7 % 6 = 1) with AXEnabled false.
    switch (n % 6) {
        case 0:
            c = element("AXButton", name);
            break;
        case 1:
            c = {{"AXRole", "AXStaticText"}, {"AXValue", name + " caption"}};
            break;
        case 2:
            c = element("AXCheckBox", name);
            c["AXValue"] = n % 2;
            break;
        case 3:
            c = {{"AXRole", "AXTextField"}, {"AXDescription", name}, {"AXValue", "00:00:01:00"}};
            break;
        case 4:
            c = element("AXPopUpButton", name);
            c["AXValue"] = "Option " + std::to_string(n % 5);
            break;
        default:
            c = {{"AXRole", "AXSlider"}, {"AXHelp", name}, {"AXValue", 0.5}};
            break;
    }
    if (n % 10 == 7) c["AXEnabled"] = false;
    return c;
}

// One window, 9 groups, 90 subgroups and 900 controls make the 1,000 elements of kTreeElements; n
// runs from 0 to 899 across the nested loops, so every control title is distinct.
json tree() {
    json window = element("AXWindow", "Effect Controls");
    window["id"] = "tree";
    window["AXSubrole"] = "AXStandardWindow";
    int n = 0;
    json groups = json::array();
    for (int g = 0; g < 9; ++g) {
        json group = {{"AXRole", "AXGroup"}, {"AXDescription", "Panel " + std::to_string(g)}};
        json subgroups = json::array();
        for (int s = 0; s < 10; ++s) {
            json subgroup = {{"AXRole", "AXGroup"}};
            json controls = json::array();
            for (int c = 0; c < 10; ++c) controls.push_back(control(n++));
            // Arrays are moved into place so the nested loops do not copy each subtree as it
            // grows.
            subgroup["AXChildren"] = std::move(controls);
            subgroups.push_back(std::move(subgroup));
        }
        group["AXChildren"] = std::move(subgroups);
        groups.push_back(std::move(group));
    }
    window["AXChildren"] = std::move(groups);
    return window;
}

// ---- the menu bar ----------------------------------------------------------

json menuItem(std::string_view title) {
    json item = element("AXMenuItem", title);
    item["AXEnabled"] = true;
    return item;
}

// Takes the item by value and returns it, so calls nest as withKey(menuItem(...), ...); the
// modifiers are stored as a bare integer.
json withKey(json item, std::string_view character, int modifiers) {
    item["AXMenuItemCmdChar"] = character;
    item["AXMenuItemCmdModifiers"] = modifiers;
    return item;
}

// Wraps the items in a single AXMenu child, the same shape topMenu gives a menu-bar item, so
// submenus and top menus have one layout.
json withSubmenu(json item, json items) {
    item["AXChildren"] = json::array({{{"AXRole", "AXMenu"}, {"AXChildren", std::move(items)}}});
    return item;
}

json topMenu(std::string_view title, json items) {
    json menu = element("AXMenuBarItem", title);
    menu["AXChildren"] = json::array({{{"AXRole", "AXMenu"}, {"AXChildren", std::move(items)}}});
    return menu;
}

// 35 characters; the generic item at index i takes the one at i % 35, so i = 37 wraps around to
// the third, "D".
constexpr std::string_view kKeyCharacters = "BCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// 40 items, two of them submenus of 5 items: 50 index entries. `special`
// items replace the generic ones at the start (or, with `atEnd`, the end).
json menuContents(std::string_view menu, std::vector<json> special, bool atEnd = false,
               json ownSubmenu = nullptr) {
    constexpr int kItems = 40;
    json items = json::array();
    // Specials take slots from the generic run, so every menu has 40 items: Edit's two specials
    // leave 38 generic ones.
    const int generic = kItems - static_cast<int>(special.size());
    if (!atEnd)
        for (json& item : special) items.push_back(std::move(item));
    for (int i = 0; i < generic; ++i) {
        const std::string title = std::string(menu) + " Command " + std::to_string(i + 1);
        json item = menuItem(title);
        // Every fourth item from i = 1 gets a key equivalent with modifiers i % 3: i = 5 gets "G"
        // with modifiers 2.
        if (i % 4 == 1)
            item = withKey(std::move(item), kKeyCharacters.substr(i % kKeyCharacters.size(), 1),
                           i % 3);
        // Index 10 always gets a generated five-item submenu. Index 25 gets one only when no
        // ownSubmenu is given; otherwise the whole item at 25, key included, is replaced by
        // ownSubmenu. Either way each menu adds ten submenu entries, provided it keeps at least 26
        // generic items.
        if (i == 10 || (i == 25 && ownSubmenu.is_null())) {
            json sub = json::array();
            for (int s = 0; s < 5; ++s) sub.push_back(menuItem(title + "." + std::to_string(s + 1)));
            item = withSubmenu(std::move(item), std::move(sub));
        } else if (i == 25) {
            item = std::move(ownSubmenu);
        }
        items.push_back(std::move(item));
    }
    // With atEnd the specials follow every generic item, which makes them the last items of the
    // menu.
    if (atEnd)
        for (json& item : special) items.push_back(std::move(item));
    return items;
}

json menuBar(bool syncEnabled) {
    json sync = menuItem("Synchronize...");
    // The id lets the world's actions and the benchmarks name this item.
    sync["id"] = "sync";
    sync["AXEnabled"] = syncEnabled;
    // Pressing opens the element with id "syncDialog", which premiereWithMenu places under defs.
    sync["actions"] = {{"AXPress", {{"do", json::array({{{"open", "syncDialog"}}})}}}};

    json sequences = json::array();
    for (int s = 1; s <= 5; ++s) {
        json line = menuItem("Sequence 0" + std::to_string(s));
        line["id"] = "seq" + std::to_string(s);
        sequences.push_back(std::move(line));
    }
    // The five sequences seq1 to seq5 form the Timelines submenu, which is handed to the Window
    // menu and takes its generic slot 25.
    json timelines = withSubmenu(menuItem("Timelines"), std::move(sequences));

    // Select All and Deselect All share the key "A" and differ only in modifiers, 0 and 1.
    json selectAll = withKey(menuItem("Select All"), "A", 0);
    selectAll["id"] = "selectAll";
    json deselectAll = withKey(menuItem("Deselect All"), "A", 1);
    deselectAll["id"] = "deselectAll";

    json bar = json::array();
    bar.push_back(topMenu("Premiere Pro", menuContents("Premiere Pro", {})));
    bar.push_back(topMenu("File", menuContents("File", {})));
    bar.push_back(topMenu("Clip", menuContents("Clip", {std::move(sync)})));
    // Option+Command+A and Control+Command+A: read past by `shortcut`.
    bar.push_back(topMenu("Sequence", menuContents("Sequence", {withKey(menuItem("Select Next"), "a", 2)})));
    bar.push_back(topMenu("Markers", menuContents("Markers", {withKey(menuItem("Add All"), "A", 4)})));
    bar.push_back(topMenu("Graphics and Titles", menuContents("Graphics and Titles", {})));
    bar.push_back(topMenu("Effects", menuContents("Effects", {})));
    bar.push_back(topMenu("Workspaces", menuContents("Workspaces", {})));
    bar.push_back(topMenu("View", menuContents("View", {})));
    bar.push_back(topMenu("Window", menuContents("Window", {}, false, std::move(timelines))));
    bar.push_back(topMenu("Help", menuContents("Help", {})));
    // Edit goes last, with its specials at the end, so Select All and Deselect All are the final
    // two items of the whole bar. Twelve menus of 50 entries each give the 600 of kMenuEntries.
    bar.push_back(topMenu("Edit", menuContents("Edit", {std::move(selectAll), std::move(deselectAll)}, true)));
    return {{"AXRole", "AXMenuBar"}, {"AXChildren", std::move(bar)}};
}

json mainWindow() {
    json window = element("AXWindow", "Project: Interview");
    window["id"] = "main";
    window["AXSubrole"] = "AXStandardWindow";
    return window;
}

// Takes the UI by value and stamps it as the application element. The world also lists a second
// running application, pid 301, which has no UI.
json premiere(json ui) {
    ui["id"] = "premiere";
    ui["AXRole"] = "AXApplication";
    ui["AXTitle"] = "Adobe Premiere Pro 2025";
    return json{{"clock", "virtual"},
                {"apps", json::array({{{"bundle", "com.apple.finder"}, {"pid", 301}},
                                      {{"bundle", "com.adobe.PremierePro.25"},
                                       {"pid", 4242},
                                       {"ui", std::move(ui)}}})}};
}

// ---- the Synchronize dialog and the progress window ------------------------

json radio(std::string_view title, std::string_view id = "") {
    // Every radio starts unselected. Only a radio given an id gets a press action, which sets its
    // own AXValue to 1, so in the dialog only Audio can be chosen by pressing.
    json r = element("AXRadioButton", title);
    r["AXValue"] = 0;
    if (!id.empty()) {
        r["id"] = id;
        r["actions"] = {{"AXPress", {{"do", json::array({{{"set", id}, {"attr", "AXValue"}, {"value", 1}}})}}}};
    }
    return r;
}

json syncDialog(double progressSeconds) {
    // OK always closes the dialog and opens the progress window. The timed close is added only for
    // progressSeconds >= 0, so -1 leaves the progress window open for good, while 0 still
    // schedules a close.
    json okEffects = json::array({{{"close", "syncDialog"}}, {{"open", "progress"}}});
    if (progressSeconds >= 0)
        okEffects.push_back({{"after", progressSeconds}, {"do", json::array({{{"close", "progress"}}})}});
    json ok = element("AXButton", "OK");
    ok["id"] = "ok";
    ok["actions"] = {{"AXPress", {{"do", std::move(okEffects)}}}};

    json point = {{"AXRole", "AXGroup"}, {"AXDescription", "Synchronize Point"}};
    point["AXChildren"] = json::array({radio("Clip Start"), radio("Clip End"), radio("Timecode"),
                                       {{"AXRole", "AXTextField"}, {"AXValue", "00:00:00:00"}},
                                       radio("Numbered Clip Marker"), radio("Audio", "audio"),
                                       element("AXPopUpButton", "Track Channel")});
    json dialog = element("AXWindow", "Synchronize Clips");
    dialog["id"] = "syncDialog";
    dialog["AXSubrole"] = "AXDialog";
    dialog["AXModal"] = true;
    dialog["AXChildren"] = json::array({std::move(point),
                                        element("AXCheckBox", "Move sync point to zero"),
                                        element("AXButton", "Cancel"), std::move(ok)});
    return dialog;
}

json progressWindow() {
    json window = element("AXWindow", "Synchronizing");
    window["id"] = "progress";
    window["AXChildren"] = json::array({{{"AXRole", "AXStaticText"}, {"AXValue", "Analyzing audio..."}},
                                        {{"AXRole", "AXProgressIndicator"}, {"AXValue", 0.4}},
                                        element("AXButton", "Cancel")});
    return window;
}

}  // namespace

std::string treeWorld() {
    // The 1,000-element window is the application's only window.
    json world = premiere({{"AXWindows", json::array({tree()})}});
    return world.dump();
}

namespace {

json premiereWithMenu(bool syncEnabled, double progressSeconds) {
    json world = premiere({{"AXWindows", json::array({mainWindow()})}, {"AXMenuBar", menuBar(syncEnabled)}});
    // The dialog and the progress window sit under defs, outside the UI tree, so they appear only
    // when an effect opens them by id.
    world["defs"] = json::array({syncDialog(progressSeconds), progressWindow()});
    return world;
}

}  // namespace

// Synchronize is disabled here, and a progress window, if one were opened, would never close.
std::string menuWorld() { return premiereWithMenu(false, -1).dump(); }

std::string wholeRunWorld(double progressSeconds) {
    return premiereWithMenu(true, progressSeconds).dump();
}

}  // namespace bench
