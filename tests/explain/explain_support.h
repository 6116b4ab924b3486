// Small simulated Premieres for ax-explain, and readers of its report.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "explain_world.h"
#include "world_source.h"

namespace explaintest {

// A top-level menu with these items (JSON objects, comma-separated).
inline std::string menu(const std::string& title, const std::string& items) {
    return R"({"AXRole": "AXMenuBarItem", "AXTitle": ")" + title +
           R"(", "AXChildren": [{"AXRole": "AXMenu", "AXChildren": [)" + items + "]}]}";
}

inline std::string item(const std::string& title, const std::string& extra = "") {
    return R"({"AXRole": "AXMenuItem", "AXTitle": ")" + title + "\"" +
           (extra.empty() ? "" : ", " + extra) + "}";
}

inline std::string keyItem(const std::string& title, const std::string& character, int modifiers) {
    return item(title, R"("AXMenuItemCmdChar": ")" + character +
                           R"(", "AXMenuItemCmdModifiers": )" + std::to_string(modifiers));
}

// An item that opens a submenu of open timelines with these titles.
inline std::string timelines(const std::string& title, const std::vector<std::string>& lines) {
    std::string entries;
    for (const std::string& line : lines) entries += (entries.empty() ? "" : ", ") + item(line);
    return item(title, R"("AXChildren": [{"AXRole": "AXMenu", "AXChildren": [)" + entries + "]}]");
}

inline const std::string kEdit =
    menu("Edit", keyItem("Select All", "A", 0) + ", " + keyItem("Deselect All", "A", 1));
inline const std::string kClip = menu("Clip", item("Synchronize..."));

// A Premiere (pid 4242) with these menus, the project window "main" open at
// the start, further definitions (each preceded by a comma), timed events and
// further top-level members (each preceded by a comma, such as "latency").
// It gives no press an effect: whatever sync-helper's run presses reaches
// the simulated world and changes nothing there.
struct World {
    std::string menus = kEdit + ", " + kClip;
    std::string main = R"({"id": "main", "AXRole": "AXWindow", "AXSubrole": "AXStandardWindow",
                            "AXTitle": "Project"})";
    std::string windows = R"([{"ref": "main"}])";
    std::string defs;
    std::string events;
    std::string top;

    std::string text() const {
        return R"({"apps": [{"bundle": "com.adobe.PremierePro.25", "pid": 4242, "ui": {
                   "id": "premiere", "AXRole": "AXApplication", "AXWindows": )" +
               windows + R"(, "AXMenuBar": {"AXRole": "AXMenuBar", "AXChildren": [)" + menus +
               R"(]}}}], "defs": [)" + main + defs + R"(], "events": [)" + events + "]" + top + "}";
    }
};

// A window definition with these members after its id.
inline std::string window(const std::string& id, const std::string& members) {
    return R"(, {"id": ")" + id + R"(", )" + members + "}";
}

inline const std::string kAudioRadio = R"({"AXRole": "AXRadioButton", "AXTitle": "Audio"})";
inline const std::string kOkButton = R"({"AXRole": "AXButton", "AXTitle": "OK"})";

// The Synchronize dialog "syncDialog" with this title and these controls.
inline std::string dialog(const std::string& title, const std::string& controls,
                          const std::string& extra = "") {
    return window("syncDialog", R"("AXRole": "AXWindow", "AXSubrole": "AXDialog", "AXTitle": ")" +
                                    title + "\"" + extra + R"(, "AXChildren": [)" + controls + "]");
}

// Opens the window at `opens` and closes it at `closes`.
inline std::string shown(const std::string& id, double opens, double closes) {
    return R"({"at": )" + std::to_string(opens) + R"(, "do": [{"open": ")" + id + R"("}]}, {"at": )" +
           std::to_string(closes) + R"(, "do": [{"close": ")" + id + R"("}]})";
}

inline const std::string kResultHeading = "The result line sync-helper prints:";

// The line after the heading of the result line in a report's lines; empty
// when there is none.
inline std::string resultLineIn(const std::vector<std::string>& lines) {
    auto heading = std::find(lines.begin(), lines.end(), kResultHeading);
    return heading == lines.end() || heading + 1 == lines.end() ? "" : *(heading + 1);
}

// The same in a report as ax-explain prints it.
inline std::string resultLineIn(const std::string& text) {
    const std::size_t heading = text.find("\n" + kResultHeading + "\n");
    if (heading == std::string::npos) return "";
    const std::size_t from = heading + kResultHeading.size() + 2;
    return text.substr(from, text.find('\n', from) - from);
}

struct Report {
    std::vector<std::string> lines;
    std::vector<std::string> warnings;
    std::string result;  // the result line it ends with

    bool hasLine(const std::string& part) const { return contains(lines, part); }
    bool hasWarning(const std::string& part) const { return contains(warnings, part); }

    static bool contains(const std::vector<std::string>& texts, const std::string& part) {
        return std::any_of(texts.begin(), texts.end(), [&](const std::string& text) {
            return text.find(part) != std::string::npos;
        });
    }
};

inline std::size_t lineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// The report on a world for sync-helper's command line `args`.
inline Report explained(const std::string& world, const std::vector<std::string>& args = {}) {
    explain::LoadedWorld loaded = explain::worldFromText(world);
    explain::Explained explanation = explain::explainWorld(loaded, "test world", args);
    return {explanation.report.lines(), explanation.report.warnings(),
            resultLineIn(explanation.report.lines())};
}

// The same with a sequence named as sync-helper's first argument.
inline Report explained(const std::string& world, const std::optional<std::string>& sequence) {
    return explained(world, sequence ? std::vector<std::string>{*sequence} : std::vector<std::string>{});
}

}  // namespace explaintest
