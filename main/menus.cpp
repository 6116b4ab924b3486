/*
 * Builds a flat index of Premiere's menu items from the accessibility tree and searches it for the
 * Synchronize command, the Select All and Deselect All items by key equivalent, and the line of
 * the open timeline named `run.sequence`. Each search calls menuItems afresh, so it sees the menus
 * as they are at that call. findSync and focusTimeline add step logging, which stops once
 * `run.premiere` reports Premiere lost. focusTimeline presses the found line, or sends Shift+3 at
 * most once per run through `run.focusKeySent`.
 */
#include "menus.h"

#include <algorithm>
#include <array>
#include <optional>

#include "report.h"

namespace {

constexpr std::string_view kArrow = " \u2192 ";

// Top-level menus under which the Synchronize command is preferred.
constexpr std::array<std::string_view, 7> kClipMenus = {
    "Clip", "Clips", "Clip ", "Klip", "クリップ", "클립", "剪辑"};

// Top-level menus whose items beginning with "Timeline" list open timelines.
constexpr std::array<std::string_view, 6> kWindowMenus = {
    "Window", "Fenster", "Fenêtre", "Ventana", "Finestra", "Janela"};

// Passed to sleepMicroseconds after a focus press or key, so 0.3 seconds.
constexpr std::uint64_t kFocusPause = 300'000;

}  // namespace

std::vector<MenuEntry> menuItems(Run& run) {
    Platform& os = run.os;
    std::vector<MenuEntry> index;
    std::optional<Value> menuBar = attr(os, run.app, "AXMenuBar");
    const Element* bar = menuBar ? std::get_if<Element>(&*menuBar) : nullptr;
    if (!bar || !*bar) return index;
    // Every element met counts against the walk budget; past it the menu
    // bar ends as if the rest were not there.
    std::size_t met = 0;
    // Only item and subitem lists are counted, each as a whole after it is read. A list that takes
    // the count past kWalkBudget adds none of its entries, while entries already indexed are
    // returned.
    auto within = [&](const std::vector<Element>& elements) {
        met += elements.size();
        return met <= kWalkBudget;
    };
    for (const Element& top : kids(os, *bar)) {
        const std::string menu = title(os, top);
        for (const Element& list : kids(os, top)) {
            std::vector<Element> items = kids(os, list);
            if (!within(items)) return index;
            for (const Element& item : items) {
                // Each item is pushed before its submenu's items, and only one submenu level is
                // walked, so items of a submenu's own submenus are never indexed.
                index.push_back({menu, item});
                for (const Element& submenu : kids(os, item)) {
                    std::vector<Element> subitems = kids(os, submenu);
                    if (!within(subitems)) return index;
                    for (const Element& subitem : subitems) index.push_back({menu, subitem});
                }
            }
        }
    }
    return index;
}

bool matches(const Run& run, std::string_view title) {
    return run.syncTitle && run.syncTitle->search(title);
}

SyncChoice syncChoice(Run& run, const std::function<void(const SyncCandidate&)>& seen) {
    Platform& os = run.os;
    SyncChoice choice;
    for (MenuEntry& entry : menuItems(run)) {
        // Items with children are skipped, so an item that only opens a submenu is never a
        // candidate.
        if (!matches(run, title(os, entry.item)) || !kids(os, entry.item).empty()) continue;
        SyncCandidate& candidate = choice.candidates.emplace_back();
        candidate.menu = std::move(entry.menu);
        candidate.item = std::move(entry.item);
    }
    // Titles and enabled states are read in a second pass, so `seen` runs only after the whole
    // menu walk is done.
    for (SyncCandidate& candidate : choice.candidates) {
        candidate.title = title(os, candidate.item);
        candidate.enabled = enabled(os, candidate.item);
        if (seen) seen(candidate);
    }
    for (SyncCandidate& candidate : choice.candidates)
        candidate.inClipMenu = text::isOneOf(candidate.menu, kClipMenus);
    auto inClipMenu = std::find_if(choice.candidates.begin(), choice.candidates.end(),
                                   [](const SyncCandidate& c) { return c.inClipMenu; });
    // With no Clip-menu candidate, chosen stays 0, the first of all; candidates under Edit then
    // Clip give chosen 1.
    if (inClipMenu != choice.candidates.end())
        choice.chosen = static_cast<std::size_t>(inClipMenu - choice.candidates.begin());
    return choice;
}

Element findSync(Run& run) {
    return syncChoice(run, [&](const SyncCandidate& candidate) {
               // Read after Premiere was lost, its title and state are not Premiere's.
               if (run.premiere.lost()) return;
               std::string line = "menu " + candidate.menu + std::string(kArrow) + candidate.title;
               if (!candidate.enabled) line += " (disabled)";
               // Polling calls this every 100 ms: an unchanged state is logged once.
               if (!run.steps.empty() && text::canonicallyEqual(run.steps.back(), line)) return;
               log(run, std::move(line));
           })
        .item();
}

ShortcutMatch findShortcut(Run& run, bool deselect) {
    Platform& os = run.os;
    const std::int64_t wantedModifiers = deselect ? 1 : 0;  // Shift+Command : Command
    for (MenuEntry& entry : menuItems(run)) {
        std::optional<Value> character = attr(os, entry.item, "AXMenuItemCmdChar");
        const std::string* text = character ? std::get_if<std::string>(&*character) : nullptr;
        if (!text || text::upperCase(*text) != "A") continue;
        std::optional<Value> modifiers = attr(os, entry.item, "AXMenuItemCmdModifiers");
        const std::int64_t* mask = modifiers ? std::get_if<std::int64_t>(&*modifiers) : nullptr;
        // The modifiers must be an integer equal to the wanted mask; a missing value or one of
        // another kind skips the item. The character is upper-cased first, so "a" also counts, and
        // the first match in index order wins.
        if (mask && *mask == wantedModifiers)
            return {std::move(entry.item), std::move(entry.menu), *text, *mask};
    }
    return {};
}

Element shortcut(Run& run, bool deselect) { return findShortcut(run, deselect).item; }

TimelineFocus findTimelineFocus(Run& run,
                                const std::function<void(const TimelineItem&)>& ambiguous) {
    Platform& os = run.os;
    TimelineFocus focus;
    for (const MenuEntry& entry : menuItems(run)) {
        std::string itemTitle = title(os, entry.item);
        // Items titled Timeline or Timelines count in any menu; in a Window menu, any title
        // beginning with Timeline also counts.
        bool timelineItem = text::canonicallyEqual(itemTitle, "Timelines") ||
                            text::canonicallyEqual(itemTitle, "Timeline");
        if (!timelineItem && text::isOneOf(entry.menu, kWindowMenus)) {
            itemTitle = title(os, entry.item);
            timelineItem = text::startsWith(itemTitle, "Timeline");
        }
        if (!timelineItem) continue;

        TimelineItem& item = focus.items.emplace_back();
        item.menu = entry.menu;
        item.title = itemTitle;
        std::vector<Element> submenus = kids(os, entry.item);
        if (submenus.empty()) continue;
        item.hasSubmenu = true;
        // Only the first submenu's children are taken as open-timeline lines.
        std::vector<Element> openLines = kids(os, submenus.front());
        item.lineCount = openLines.size();
        // An empty name matches no open timeline: titles are not even read.
        if (run.sequence.empty()) openLines.clear();
        std::vector<std::pair<Element, std::string>> named;
        for (const Element& line : openLines) {
            std::string lineTitle = title(os, line);
            item.lineTitles.push_back(lineTitle);
            if (text::canonicallyEqual(lineTitle, run.sequence))
                named.emplace_back(line, std::move(lineTitle));
        }
        item.named = named.size();
        // Exactly one match ends the search. Two or more are reported through `ambiguous`, and the
        // search moves on, so the name can still resolve under a later timeline item.
        if (named.size() == 1) {
            focus.line = named.front().first;
            focus.itemTitle = item.title;
            focus.lineTitle = named.front().second;
            return focus;
        }
        if (named.size() > 1 && ambiguous) ambiguous(item);
    }
    return focus;
}

void focusTimeline(Run& run) {
    Platform& os = run.os;
    TimelineFocus focus = findTimelineFocus(run, [&](const TimelineItem& item) {
        if (run.premiere.lost()) return;
        log(run, "focus: " + std::to_string(item.named) + " open lines are named \"" +
                     run.sequence + "\"");
    });
    // What it could not read is Premiere gone, not a missing timeline: no
    // Shift+3 for it, and the workflow ends the run.
    if (run.premiere.lost()) return;
    // This branch leaves focusKeySent unchanged, so a later call that finds no line may still send
    // Shift+3.
    if (focus.line) {
        log(run, "focus " + focus.itemTitle + std::string(kArrow) + focus.lineTitle);
        press(os, focus.line);
        os.sleepMicroseconds(kFocusPause);
        return;
    }

    if (run.focusKeySent) {
        log(run, "focus: shift+3 already sent");
        return;
    }
    // Set before the key is sent, so every later call in the run only logs that it was already
    // sent.
    run.focusKeySent = true;
    log(run, "focus shift+3");
    key(os, run.pid, kDigit3Key, true);
    os.sleepMicroseconds(kFocusPause);
}
