/*
 * Writes the menus section of the report. It shows the Synchronize candidates with the chosen one
 * marked, the items found for Select All and Deselect All by their key equivalents, and the
 * timeline items with the line that would be pressed to focus the sequence. Each part asks one
 * lookup (syncChoice, findShortcut, findTimelineFocus) and only turns its result into indented
 * lines. A warning is added when no Synchronize item exists.
 */
#include "menu_report.h"

#include "menus.h"
#include "ui.h"

namespace explain {

namespace {

const std::string kArrow = " \u2192 ";

void explainSynchronize(Run& run, Explanation& out) {
    SyncChoice choice = syncChoice(run);
    out.line("Synchronize: leaf menu items whose title matches " +
                 std::string(text::kSyncTitlePattern) + ", case ignored",
             1);
    // With no candidates there is nothing for choice.chosen to index, so the section stops before
    // the disabled check below.
    if (choice.candidates.empty()) {
        out.line("none: sync-helper would end with \"menu\"", 2);
        out.warn("No Synchronize item in the menus: sync-helper would end with \"menu\" "
                 "(Synchronize isn't in Premiere's menu).");
        return;
    }
    for (std::size_t i = 0; i < choice.candidates.size(); ++i) {
        const SyncCandidate& candidate = choice.candidates[i];
        std::string line = candidate.menu + kArrow + candidate.title;
        if (!candidate.enabled) line += " (disabled)";
        // Only the candidate at choice.chosen is marked. Its wording depends on whether that
        // candidate sits in a Clip menu.
        if (i == choice.chosen) {
            line += candidate.inClipMenu
                        ? "  <- chosen: the first candidate in a Clip menu"
                        : "  <- chosen: the first candidate, since none is in a Clip menu";
        }
        out.line(line, 2);
    }
    // Reached only with at least one candidate, where choice.chosen is taken as an index into
    // candidates.
    if (!choice.candidates[choice.chosen].enabled) {
        out.line("The chosen item reads as disabled now: sync-helper would wait for it to "
                 "become enabled, and press it on its third try regardless.",
                 2);
    }
}

void explainShortcut(Run& run, bool deselect, Explanation& out) {
    const std::string name = deselect ? "Deselect All" : "Select All";
    const std::string keys = deselect ? "Shift+Command+A" : "Command+A";
    // One flag picks the label and key text shown and also what findShortcut searches for.
    ShortcutMatch match = findShortcut(run, deselect);
    if (!match.item) {
        out.line(name + ": no item with the key equivalent " + keys +
                     (deselect ? ": --deselect-only would end with \"select\", and a finished "
                                 "synchronize leaves the clips selected"
                               : ": --select-all would end with \"select\""),
                 1);
        return;
    }
    out.line(name + ": " + match.menu + kArrow + title(run.os, match.item) +
                 ", found by its key equivalent " + keys + " (AXMenuItemCmdChar " +
                 inQuotes(match.character) + ", AXMenuItemCmdModifiers " +
                 std::to_string(match.modifiers) + ")",
             1);
}

// Example: an item with a submenu, lineCount 2 and titles A and B reads "2 open: " followed by A
// and B quoted and comma-separated. The count comes from lineCount, not from the number of titles.
std::string openLines(const TimelineItem& item) {
    if (!item.hasSubmenu) return "no submenu: passed over";
    std::string text = std::to_string(item.lineCount) + " open";
    for (std::size_t i = 0; i < item.lineTitles.size(); ++i)
        text += (i == 0 ? ": " : ", ") + inQuotes(item.lineTitles[i]);
    return text;
}

void explainTimelineFocus(Run& run, Explanation& out) {
    TimelineFocus focus = findTimelineFocus(run);
    out.line("Timeline items (menu items that list the open timelines):", 1);
    if (focus.items.empty()) out.line("none", 2);
    for (const TimelineItem& item : focus.items)
        out.line(item.menu + kArrow + item.title + ": " + openLines(item), 2);

    const std::string named = inQuotes(run.sequence);
    for (const TimelineItem& item : focus.items) {
        // A sequence name on more than one open line under one item is ambiguous, so that item
        // presses none of them.
        if (item.named > 1)
            out.line("Under " + item.menu + kArrow + item.title + ", " +
                         std::to_string(item.named) + " open lines are named " + named +
                         ": none of them is pressed",
                     1);
    }
    if (focus.line) {
        // The menu shown is the one of the last timeline item listed, next to the item and line
        // titles the focus found.
        out.line("Focus for " + named + ": " + focus.items.back().menu + kArrow +
                     focus.itemTitle + kArrow + focus.lineTitle +
                     " would be pressed",
                 1);
    } else if (run.sequence.empty()) {
        out.line("Focus: no sequence named, so no open line matches: Shift+3 would be sent", 1);
    } else {
        out.line("Focus for " + named +
                     ": no timeline item lists exactly one open line of that name: Shift+3 "
                     "would be sent",
                 1);
    }
    out.line("(sync-helper focuses the timeline with --select-all, with --deselect-only while "
             "Deselect All is disabled, and before its second and third tries to open the "
             "Synchronize dialog.)",
             1);
}

}  // namespace

// The heading comes first, then the four parts in a fixed order: Synchronize, Select All, Deselect
// All and timeline focus.
void explainMenus(Run& run, Explanation& out) {
    out.line("Menus");
    explainSynchronize(run, out);
    explainShortcut(run, false, out);
    explainShortcut(run, true, out);
    explainTimelineFocus(run, out);
}

}  // namespace explain
