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

Element findSync(Run& run) {
    Platform& os = run.os;
    std::vector<MenuEntry> candidates;
    for (MenuEntry& entry : menuItems(run)) {
        if (matches(run, title(os, entry.item)) && kids(os, entry.item).empty())
            candidates.push_back(std::move(entry));
    }
    if (candidates.empty()) return nullptr;

    for (const MenuEntry& candidate : candidates) {
        std::string line = "menu " + candidate.menu + std::string(kArrow) +
                           title(os, candidate.item);
        if (!enabled(os, candidate.item)) line += " (disabled)";
        // Polling calls this every 100 ms: an unchanged state is logged once.
        if (!run.steps.empty() && text::canonicallyEqual(run.steps.back(), line)) continue;
        log(run, std::move(line));
    }

    auto inClipMenu = std::find_if(candidates.begin(), candidates.end(),
                                   [](const MenuEntry& c) { return text::isOneOf(c.menu, kClipMenus); });
    return inClipMenu != candidates.end() ? inClipMenu->item : candidates.front().item;
}

Element shortcut(Run& run, bool deselect) {
    Platform& os = run.os;
    const std::int64_t wantedModifiers = deselect ? 1 : 0;  // Shift+Command : Command
    for (const MenuEntry& entry : menuItems(run)) {
        std::optional<Value> character = attr(os, entry.item, "AXMenuItemCmdChar");
        const std::string* text = character ? std::get_if<std::string>(&*character) : nullptr;
        if (!text || text::upperCase(*text) != "A") continue;
        std::optional<Value> modifiers = attr(os, entry.item, "AXMenuItemCmdModifiers");
        const std::int64_t* mask = modifiers ? std::get_if<std::int64_t>(&*modifiers) : nullptr;
        if (mask && *mask == wantedModifiers) return entry.item;
    }
    return nullptr;
}

void focusTimeline(Run& run) {
    Platform& os = run.os;
    for (const MenuEntry& entry : menuItems(run)) {
        std::string itemTitle = title(os, entry.item);
        bool timelineItem = text::canonicallyEqual(itemTitle, "Timelines") ||
                            text::canonicallyEqual(itemTitle, "Timeline");
        if (!timelineItem && text::isOneOf(entry.menu, kWindowMenus)) {
            itemTitle = title(os, entry.item);
            timelineItem = text::startsWith(itemTitle, "Timeline");
        }
        if (!timelineItem) continue;

        std::vector<Element> submenus = kids(os, entry.item);
        if (submenus.empty()) continue;
        std::vector<Element> openLines = kids(os, submenus.front());
        // An empty name matches no open timeline: titles are not even read.
        if (run.sequence.empty()) openLines.clear();
        std::vector<std::pair<Element, std::string>> named;
        for (const Element& line : openLines) {
            std::string lineTitle = title(os, line);
            if (text::canonicallyEqual(lineTitle, run.sequence))
                named.emplace_back(line, std::move(lineTitle));
        }
        if (named.size() == 1) {
            log(run, "focus " + itemTitle + std::string(kArrow) + named.front().second);
            press(os, named.front().first);
            os.sleepMicroseconds(kFocusPause);
            return;
        }
        if (named.size() > 1) {
            log(run, "focus: " + std::to_string(named.size()) + " open lines are named \"" +
                         run.sequence + "\"");
        }
    }

    if (run.focusKeySent) {
        log(run, "focus: shift+3 already sent");
        return;
    }
    run.focusKeySent = true;
    log(run, "focus shift+3");
    key(os, run.pid, kDigit3Key, true);
    os.sleepMicroseconds(kFocusPause);
}
