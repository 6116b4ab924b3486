// Premiere's menu bar: the (menu, item) index, the Synchronize command, the
// selection commands found by their key equivalents, and timeline focus.
#pragma once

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

// The Synchronize menu item, preferring one in a Clip menu, or null. Logs
// each candidate with its enabled state, skipping a line equal to the last step.
Element findSync(Run& run);

// Select All (false) or Deselect All (true), found by their key equivalents
// Command+A and Shift+Command+A; null when the menu has neither.
Element shortcut(Run& run, bool deselect);

// Gives the timeline of `run.sequence` keyboard focus through the menu of
// open timelines, or falls back to Shift+3 once per run.
void focusTimeline(Run& run);
