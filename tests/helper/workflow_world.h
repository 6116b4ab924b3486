// Small simulated Premieres for whole runs of the Synchronize workflow, and
// readers of how a run went.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "helper/sim_run.h"
#include "report.h"
#include "workflow.h"

namespace workflow_world {


inline const std::string kFirstStep = "premiere com.adobe.PremierePro.25 pid 4242";
inline const std::string kSyncLine = "menu Clip \u2192 Synchronize...";
inline const std::string kSyncDisabledLine = "menu Clip \u2192 Synchronize... (disabled)";
inline const std::string kDialogLine = "dialog \"Synchronize Clips\"";
inline const std::string kDeselectLine = "deselect Deselect All";

// A button with this id and title that closes the Synchronize dialog.
inline std::string button(const std::string& id, const std::string& title) {
    return R"({"id": ")" + id + R"(", "AXRole": "AXButton", "AXTitle": ")" + title +
           R"(", "actions": {"AXPress": {"do": [{"close": "syncDialog"}]}}})";
}

inline const std::string kAudio =
    R"({"id": "audio", "AXRole": "AXRadioButton", "AXTitle": "Audio", "AXValue": 0,
        "actions": {"AXPress": {"do": [{"set": "audio", "attr": "AXValue", "value": 1}]}}})";

// The OK button with these effects when pressed.
inline std::string okDoing(const std::string& effects) {
    return R"({"id": "ok", "AXRole": "AXButton", "AXTitle": "OK", "actions": {"AXPress": {"do": )" +
           effects + "}}}";
}

// Members of the Synchronize dialog (after its id).
inline std::string dialogWith(const std::string& children, const std::string& extra = "",
                       const std::string& title = R"("Synchronize Clips")") {
    return R"("AXRole": "AXWindow", "AXSubrole": "AXDialog", "AXModal": true, "AXTitle": )" +
           title + extra + R"(, "AXChildren": [)" + children + "]";
}

// A small English Premiere: Edit (Select All, Deselect All), Clip
// (Synchronize...), Window (Timelines > Sequence 01), a project window "main"
// open at start and the Synchronize dialog "syncDialog" among the defs.
struct World {
    std::string sync = R"("actions": {"AXPress": {"do": [{"open": "syncDialog"}]}})";
    std::string dialog = dialogWith(kAudio + ", " + button("ok", "OK"));
    std::string windows = R"([{"ref": "main"}])";
    std::string deselect =
        R"({"id": "deselectAll", "AXRole": "AXMenuItem", "AXTitle": "Deselect All",
                               "AXMenuItemCmdChar": "A", "AXMenuItemCmdModifiers": 1})";
    std::string clipItems;  // further items of the Clip menu before Synchronize, each followed by a comma
    std::string defs;  // further definitions, each preceded by a comma
    std::string top;   // further top-level members, each preceded by a comma

    std::string text() const {
        return R"({"clock": "virtual", "apps": [
            {"bundle": "com.apple.finder", "pid": 301},
            {"bundle": "com.adobe.PremierePro.25", "pid": 4242, "ui": {
             "id": "premiere", "AXRole": "AXApplication", "AXTitle": "Adobe Premiere Pro 2025",
             "AXWindows": )" +
               windows + R"(,
             "AXMenuBar": {"AXRole": "AXMenuBar", "AXChildren": [
               {"AXRole": "AXMenuBarItem", "AXTitle": "Edit", "AXChildren": [{"AXRole": "AXMenu", "AXChildren": [
                 {"id": "selectAll", "AXRole": "AXMenuItem", "AXTitle": "Select All",
                  "AXMenuItemCmdChar": "A", "AXMenuItemCmdModifiers": 0})" +
               (deselect.empty() ? "" : ", " + deselect) + R"(]}]},
               {"AXRole": "AXMenuBarItem", "AXTitle": "Clip", "AXChildren": [{"id": "clipMenu", "AXRole": "AXMenu", "AXChildren": [)" + clipItems + R"(
                 {"id": "sync", "AXRole": "AXMenuItem", "AXTitle": "Synchronize...")" +
               (sync.empty() ? "" : ", " + sync) + R"(}]}]},
               {"AXRole": "AXMenuBarItem", "AXTitle": "Window", "AXChildren": [{"AXRole": "AXMenu", "AXChildren": [
                 {"AXRole": "AXMenuItem", "AXTitle": "Timelines", "AXChildren": [{"AXRole": "AXMenu", "AXChildren": [
                   {"id": "seq1", "AXRole": "AXMenuItem", "AXTitle": "Sequence 01"}]}]}]}]}]}}}],
          "defs": [
            {"id": "main", "AXRole": "AXWindow", "AXSubrole": "AXStandardWindow", "AXTitle": "Project"},
            {"id": "syncDialog", )" +
               dialog + "}" + defs + "]" + top + "}";
    }
};

inline const std::string kProgress =
    R"(, {"id": "progress", "AXRole": "AXWindow", "AXTitle": "Synchronizing", "AXChildren": [
          {"AXRole": "AXStaticText", "AXValue": "Synchronizing 4 clips"},
          {"AXRole": "AXProgressIndicator", "AXValue": 0.25}]})";

inline const std::string kAlert =
    R"(, {"id": "alert", "AXRole": "AXWindow", "AXSubrole": "AXDialog", "AXTitle": "Adobe Premiere Pro",
          "AXChildren": [
            {"AXRole": "AXImage", "AXDescription": "caution"},
            {"AXRole": "AXStaticText", "AXValue": "Synchronization failed."},
            {"AXRole": "AXStaticText", "AXValue": "The clips have no audio in common."},
            {"id": "alertOk", "AXRole": "AXButton", "AXTitle": "OK",
             "actions": {"AXPress": {"do": [{"close": "alert"}]}}}]})";
inline const std::string kAlertText = "Synchronization failed. The clips have no audio in common.";
inline const std::vector<std::string> kAlertOutline = {
    "AXWindow/AXDialog AXTitle=\"Adobe Premiere Pro\"",
    "  AXImage AXDescription=\"caution\"",
    "  AXStaticText value=Synchronization failed.",
    "  AXStaticText value=The clips have no audio in common.",
    "  AXButton AXTitle=\"OK\"",
};

using KeyLine =
    std::tuple<std::int64_t, std::int64_t, bool, std::int64_t>;  // pid, code, down, flags

inline std::vector<KeyLine> keyLines(const SimRun& r) {
    std::vector<KeyLine> keys;
    for (const nlohmann::json& line : r.traced("key"))
        keys.emplace_back(line.at("pid"), line.at("code"), line.at("down"), line.at("flags"));
    return keys;
}

inline std::vector<KeyLine> press(std::int64_t code, std::int64_t flags = 0) {
    return {{4242, code, true, flags}, {4242, code, false, flags}};
}

inline void expectOutcome(const Outcome& outcome, bool ok, const std::string& error,
                   const std::string& message) {
    EXPECT_EQ(outcome.ok, ok);
    EXPECT_EQ(outcome.error, error);
    EXPECT_EQ(outcome.message, message);
}

// The steps after the first `count` ones.
inline std::vector<std::string> stepsAfter(const Run& run, std::size_t count) {
    if (run.steps.size() < count) return {};
    return std::vector<std::string>(run.steps.begin() + static_cast<std::ptrdiff_t>(count),
                                    run.steps.end());
}

// The steps of a run without "--select-all" up to the confirmation.
inline std::vector<std::string> confirmedSteps(const std::string& confirmLine = "ok button",
                                        const std::string& valueLine = "audio value 1") {
    return {kFirstStep, kSyncLine, kDialogLine, valueLine, confirmLine};
}

// Runs the phases before the completion wait, none of which may end the run.
inline void upToCompletion(SimRun& r) {
    r.started();
    platform::Element item;
    PhaseResult ended = checkMenuAndSelect(r.run, item);
    ASSERT_FALSE(ended) << ended->error;
    ended = openDialog(r.run, item);
    ASSERT_FALSE(ended) << ended->error;
    ended = chooseAudioAndConfirm(r.run);
    ASSERT_FALSE(ended) << ended->error;
}

inline double actionTime(const SimRun& r, const std::string& id) {
    for (const nlohmann::json& line : r.traced("action"))
        if (line.at("element") == id) return line.at("t");
    ADD_FAILURE() << "no action on " << id;
    return 0;
}

}  // namespace workflow_world
