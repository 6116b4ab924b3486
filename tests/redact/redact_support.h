// Redacting worlds in-process, and running sync-helper and ax-explain on a
// world and on its redaction, on the virtual clock.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "explain_world.h"
#include "helper/sim_run.h"
#include "redact/names.h"
#include "redact/redaction.h"
#include "world_source.h"

namespace redacttest {

using redact::Json;

inline redact::Redaction redacted(const std::string& world, redact::Options options = {}) {
    return redact::redactWorld(Json::parse(world), options);
}

// The one JSON line of a whole run of sync-helper.
inline std::string resultOf(const std::string& world, std::vector<std::string> args) {
    SimRun s(world, std::move(args));
    const Outcome outcome = runSyncHelper(s.run);
    return resultLine(s.run, outcome);
}

// ax-explain's whole report.
inline std::string explanationOf(const std::string& world, const std::optional<std::string>& sequence) {
    explain::LoadedWorld loaded = explain::worldFromText(world);
    const std::vector<std::string> args =
        sequence ? std::vector<std::string>{*sequence} : std::vector<std::string>{};
    return explain::explainWorld(loaded, "world", args).report.text();
}

// A Premiere (pid 4242, application element "premiere") on the virtual
// clock with these menus (comma-separated menu bar items), the windows open
// at the start (refs or definitions) and further top-level members.
inline std::string premiere(const std::string& menus, const std::string& windows, const std::string& rest = "") {
    return R"({"clock": "virtual", "apps": [{"bundle": "com.adobe.PremierePro.25", "pid": 4242, "ui": {
        "id": "premiere", "AXRole": "AXApplication", "AXTitle": "Adobe Premiere Pro 2025",
        "AXWindows": [)" + windows + R"(], "AXMenuBar": {"AXRole": "AXMenuBar", "AXChildren": [)" + menus +
           "]}}}]" + (rest.empty() ? "" : ", " + rest) + "}";
}

inline std::string menu(const std::string& title, const std::string& items) {
    return R"({"AXRole": "AXMenuBarItem", "AXTitle": ")" + title +
           R"(", "AXChildren": [{"AXRole": "AXMenu", "AXChildren": [)" + items + "]}]}";
}

inline std::string item(const std::string& title, const std::string& extra = "") {
    return R"({"AXRole": "AXMenuItem", "AXTitle": ")" + title + "\"" + (extra.empty() ? "" : ", " + extra) + "}";
}

inline std::string submenu(const std::string& title, const std::string& items) {
    return item(title, R"("AXChildren": [{"AXRole": "AXMenu", "AXChildren": [)" + items + "]}]");
}

// Edit with Select All and Deselect All, Clip with Synchronize..., which
// opens "syncDialog" with Audio and OK; Window lists these open timelines.
inline std::string premiereMenus(const std::string& timelineItems) {
    return menu("Edit", item("Select All", R"("AXMenuItemCmdChar": "A", "AXMenuItemCmdModifiers": 0)") + ", " +
                            item("Deselect All", R"("AXMenuItemCmdChar": "A", "AXMenuItemCmdModifiers": 1)")) +
           ", " +
           menu("Clip", item("Synchronize...", R"("id": "sync", "actions": {"AXPress": {"do": [{"open": "syncDialog"}]}})")) +
           ", " + menu("Window", submenu("Timelines", timelineItems));
}

inline const std::string kSyncDialog = R"({"id": "syncDialog", "AXRole": "AXWindow", "AXSubrole": "AXDialog",
    "AXTitle": "Synchronize Clips", "AXModal": true, "AXChildren": [
      {"id": "audio", "AXRole": "AXRadioButton", "AXTitle": "Audio", "AXValue": 0,
       "actions": {"AXPress": {"do": [{"set": "audio", "attr": "AXValue", "value": 1}]}}},
      {"id": "ok", "AXRole": "AXButton", "AXTitle": "OK",
       "actions": {"AXPress": {"do": [{"close": "syncDialog"}]}}}]})";

// True when the text holds the name in any case of its ASCII letters.
inline bool holds(const std::string& text, const std::string& name) {
    return redact::folded(text).find(redact::folded(name)) != std::string::npos;
}

inline std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A fresh folder for files, removed after the test.
class TempFolder : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/redact-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::filesystem::path write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return dir / name;
    }

    std::filesystem::path dir;
};

}  // namespace redacttest
