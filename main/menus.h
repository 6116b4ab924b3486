// Premiere's menu bar: the (menu, item) index, the Synchronize command, the
// selection commands found by their key equivalents, and timeline focus.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "run.h"
#include "ui.h"

// One entry of the menu index: an item and the title of its top-level menu.
struct MenuEntry {
    std::string menu;
    Element item;
};

// Every item of every top-level menu and of their direct submenus, in
// menu-bar order, built afresh on every call. Empty without a menu bar.
std::vector<MenuEntry> menuItems(Run& run);

// True when a title begins with the word for synchronizing in one of the
// supported languages, ignoring case.
bool matches(const Run& run, std::string_view title);

// A leaf menu item whose title passes `matches`, with the title and enabled
// state read for its step line.
struct SyncCandidate {
    std::string menu;
    Element item;
    std::string title;
    bool enabled = true;
    bool inClipMenu = false;
};

// The Synchronize candidates in menu-index order and the one chosen: the
// first in a Clip menu, else the first of all.
struct SyncChoice {
    std::vector<SyncCandidate> candidates;
    std::size_t chosen = 0;  // meaningful only with candidates

    Element item() const { return candidates.empty() ? nullptr : candidates[chosen].item; }
};

// Collects and chooses; `seen` is called for each candidate as soon as its
// title and enabled state are read.
SyncChoice syncChoice(Run& run, const std::function<void(const SyncCandidate&)>& seen = {});

// The Synchronize menu item, preferring one in a Clip menu, or null. Logs
// each candidate with its enabled state, skipping a line equal to the last
// step, and none once Premiere is lost (run.premiere).
Element findSync(Run& run);

// A menu item found by its key equivalent, with what was read to find it.
struct ShortcutMatch {
    Element item;  // null when no item carries the key equivalent
    std::string menu;
    std::string character;       // "AXMenuItemCmdChar" as read
    std::int64_t modifiers = 0;  // "AXMenuItemCmdModifiers"
};

// Select All (false) or Deselect All (true), found by their key equivalents
// Command+A and Shift+Command+A.
ShortcutMatch findShortcut(Run& run, bool deselect);
// The item alone; null when the menu has neither.
Element shortcut(Run& run, bool deselect);

// A menu item that lists open timelines, as the focus looked at it.
struct TimelineItem {
    std::string menu;
    std::string title;
    bool hasSubmenu = false;
    std::size_t lineCount = 0;
    std::vector<std::string> lineTitles;  // read only when a sequence is named
    std::size_t named = 0;                // lines named `run.sequence`
};

// Where the focus goes: the one open line named `run.sequence` under the
// first timeline item that has exactly one, else none (Shift+3 instead).
struct TimelineFocus {
    std::vector<TimelineItem> items;  // in menu order, up to the one used
    Element line;
    std::string itemTitle;
    std::string lineTitle;
};

// Finds it without pressing anything; `ambiguous` is called for each
// timeline item with two or more lines of that name, when it is met.
TimelineFocus findTimelineFocus(Run& run,
                                const std::function<void(const TimelineItem&)>& ambiguous = {});

// Gives the timeline of `run.sequence` keyboard focus through the menu of
// open timelines, or falls back to Shift+3 once per run.
// Does nothing more once Premiere is lost (run.premiere).
void focusTimeline(Run& run);
