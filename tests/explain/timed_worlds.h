// Worlds in which everything comes from timed events, as in a recording:
// presses do nothing, and the dialog, windows, alerts, busy stretches and
// quits fall due at moments drawn from a seed. Each kind stresses one way in
// which Premiere leaves sync-helper waiting.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace explaintest {

// Each kind picks one branch of the switch in timedWorld; HungInDialog and LateDialog act earlier
// instead, through the Audio control and the dialog's opening time.
enum class TimedKind {
    BusyBeforeDialog,   // the window list hangs from before the dialog opens
    BusyDuringDialog,   // ... from within the wait for the dialog
    BusyAfterDialog,    // ... during the completion wait
    HungInWindow,       // a new window whose subrole never answers turns into an alert
    HungInDialog,       // a control of the dialog never answers
    Latency,            // every request takes time
    Quit,               // Premiere quits at some moment of any phase
    DeepTree,           // a progress indicator and texts deeper than 10 levels
    UnlistedWindow,     // a blocking window in no window list
    LateDialog,         // the dialog appears long after the start: opened by hand
};

// Returns the enumerator's own spelling; "?" is reached only by a value outside the listed ones.
inline const char* kindName(TimedKind kind) {
    switch (kind) {
        case TimedKind::BusyBeforeDialog: return "BusyBeforeDialog";
        case TimedKind::BusyDuringDialog: return "BusyDuringDialog";
        case TimedKind::BusyAfterDialog: return "BusyAfterDialog";
        case TimedKind::HungInWindow: return "HungInWindow";
        case TimedKind::HungInDialog: return "HungInDialog";
        case TimedKind::Latency: return "Latency";
        case TimedKind::Quit: return "Quit";
        case TimedKind::DeepTree: return "DeepTree";
        case TimedKind::UnlistedWindow: return "UnlistedWindow";
        case TimedKind::LateDialog: return "LateDialog";
    }
    return "?";
}

// A generated world as JSON, plus the command-line arguments for the run, which are either empty
// or a sequence name with --select-all.
struct TimedWorld {
    nlohmann::ordered_json world;
    std::vector<std::string> args;
};

// Every random value comes from one engine drawn in a fixed order, so a kind and a seed give the
// same world each time; adding or moving a draw shifts every later value.
inline TimedWorld timedWorld(TimedKind kind, std::uint32_t seed) {
    using Json = nlohmann::ordered_json;
    // Mixes seed and kind into one engine seed, wrapping modulo 2^32: seed 1 with Latency (value
    // 5) gives 7919 + 5 = 7924, so kinds that share a seed draw different streams.
    std::mt19937 draw(seed * 7919u + static_cast<std::uint32_t>(kind));
    // Times in tenths of a second, so that they land on and between polls.
    auto between = [&](double low, double high) {
        // Rounds to two decimals: a draw of 1.23456 becomes 123.456, rounds to 123 and comes back
        // as 1.23.
        return std::round(std::uniform_real_distribution<double>(low, high)(draw) * 100) / 100;
    };
    // True with probability p; each call advances the engine even when its result only toggles a
    // flag.
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(draw) < p; };

    // update merges `more` over the defaults, so a key given there replaces the role or title.
    auto item = [](const std::string& title, Json more = Json::object()) {
        Json item = {{"AXRole", "AXMenuItem"}, {"AXTitle", title}};
        item.update(more);
        return item;
    };
    // Wraps the items in one AXMenu under an AXMenuBarItem with the given title.
    auto menu = [](const std::string& title, Json items) {
        return Json{{"AXRole", "AXMenuBarItem"}, {"AXTitle", title},
                    {"AXChildren", Json::array({Json{{"AXRole", "AXMenu"}, {"AXChildren", items}}})}};
    };
    // Both selection items use the key A and differ only by AXMenuItemCmdModifiers, 0 for Select
    // All and 1 for Deselect All.
    Json edit = menu("Edit", Json::array({item("Select All", {{"AXMenuItemCmdChar", "A"}, {"AXMenuItemCmdModifiers", 0}}),
                                          item("Deselect All", {{"AXMenuItemCmdChar", "A"}, {"AXMenuItemCmdModifiers", 1}})}));
    // Synchronize... is disabled in about one world in five, because AXEnabled takes the negation
    // of chance(0.2).
    Json clip = menu("Clip", Json::array({item("Synchronize...", {{"AXEnabled", !chance(0.2)}})}));
    // Window → Timelines lists one open line, Sequence 01, the name the arguments may ask to
    // focus.
    Json timelines = menu("Window", Json::array({item("Timelines", {{"AXChildren", Json::array({Json{
        {"AXRole", "AXMenu"}, {"AXChildren", Json::array({item("Sequence 01")})}}})}})}));
    // At the start Premiere's window list holds only main; every other window appears through
    // events.
    Json ui = {{"id", "premiere"}, {"AXRole", "AXApplication"},
               {"AXWindows", Json::array({Json{{"ref", "main"}}})},
               {"AXMenuBar", {{"AXRole", "AXMenuBar"}, {"AXChildren", Json::array({edit, clip, timelines})}}}};

    Json audio = {{"AXRole", "AXRadioButton"}, {"AXTitle", "Audio"}, {"AXValue", 0}};
    // HungInDialog turns either the Audio title or its role into a hang marker, chosen by a coin.
    if (kind == TimedKind::HungInDialog) audio[chance(0.5) ? "AXTitle" : "AXRole"] = Json{{"hang", true}};
    // main is listed from the start; sync, progress and alert enter only through events. In
    // HungInWindow the alert's subrole is a hang marker instead of AXDialog.
    Json defs = Json::array({
        Json{{"id", "main"}, {"AXRole", "AXWindow"}, {"AXSubrole", "AXStandardWindow"}, {"AXTitle", "Project"}},
        Json{{"id", "sync"}, {"AXRole", "AXWindow"}, {"AXSubrole", "AXDialog"}, {"AXTitle", "Synchronize Clips"},
             {"AXChildren", Json::array({audio, Json{{"AXRole", "AXButton"}, {"AXTitle", "OK"}}})}},
        Json{{"id", "progress"}, {"AXRole", "AXWindow"}, {"AXTitle", "Synchronizing"},
             {"AXChildren", Json::array({Json{{"AXRole", "AXProgressIndicator"}}})}},
        Json{{"id", "alert"}, {"AXRole", "AXWindow"}, {"AXSubrole", kind == TimedKind::HungInWindow ? Json{{"hang", true}} : Json("AXDialog")},
             {"AXChildren", Json::array({Json{{"id", "alertText"}, {"AXRole", "AXStaticText"}, {"AXValue", ""}},
                                         Json{{"AXRole", "AXButton"}, {"AXTitle", "OK"}}})}}});

    const bool late = kind == TimedKind::LateDialog;
    // The dialog's lifetime: for example, it opens at 1.0, closes at 1.0 + 0.5 = 1.5, and is done
    // at 1.5 + 2.0 = 3.5. A late dialog opens between 15 and 60 s instead of by 2.5 s.
    const double opens = late ? between(15, 60) : between(0.1, 2.5);
    const double closes = opens + between(0.2, 3);
    const double done = closes + between(0.5, 8);
    Json events = Json::array();
    // Events are appended in creation order, not sorted by time, so a kind's events may follow
    // later ones in the array.
    auto at = [&](double time, Json effects) { events.push_back(Json{{"at", time}, {"do", effects}}); };
    at(opens, Json::array({Json{{"open", "sync"}}}));
    // Closing sync and opening progress share one moment, so no time passes with neither window
    // open.
    at(closes, Json::array({Json{{"close", "sync"}}, Json{{"open", "progress"}}}));
    at(done, Json::array({Json{{"close", "progress"}}}));
    // Any kind has a 30% chance of an alert with failure text. It falls anywhere from the dialog's
    // close to 2 s after done, which may be after progress has closed.
    if (chance(0.3)) {
        const double alerted = between(closes, done + 2);
        at(alerted, Json::array({Json{{"open", "alert"}}, Json{{"set", "alertText"}, {"attr", "AXValue"},
                                                               {"value", "The clips could not be synchronized."}}}));
    }

    // Makes the window list a hang marker at `from`, and restores a list holding main alone after
    // `length` seconds.
    auto busy = [&](double from, double length) {
        at(from, Json::array({Json{{"set", "premiere"}, {"attr", "AXWindows"}, {"value", Json{{"hang", true}}}}}));
        at(from + length, Json::array({Json{{"set", "premiere"}, {"attr", "AXWindows"},
                                            {"value", Json::array({Json{{"ref", "main"}}})}}}));
    };
    // Every world runs on the virtual clock; only Latency adds a delay below.
    Json world = {{"clock", "virtual"}};
    switch (kind) {
        // Clamped at 0 so the hang never starts before the world does: opens 0.3 with a lead of
        // 1.5 gives max(0, -1.2) = 0.
        case TimedKind::BusyBeforeDialog: busy(std::max(0.0, opens - between(0.1, 2)), between(0.5, 5)); break;
        case TimedKind::BusyDuringDialog: busy(opens + between(0, 1), between(0.5, 4)); break;
        case TimedKind::BusyAfterDialog: busy(closes + between(0, 2), between(1, 12)); break;
        case TimedKind::HungInWindow:
            // The alert opens with its hanging subrole within 1 s of the close. It turns modal and
            // shows its text 1 to 4 s after the close, so never before it opened.
            at(closes + between(0, 1), Json::array({Json{{"open", "alert"}}}));
            at(closes + between(1, 4), Json::array({Json{{"set", "alert"}, {"attr", "AXModal"}, {"value", true}},
                                                    Json{{"set", "alertText"}, {"attr", "AXValue"}, {"value", "Synchronize failed."}}}));
            break;
        case TimedKind::Latency: world["latency"] = between(0.01, 0.4); break;
        // The quit may fall before the dialog opens, while it is open, during progress, or after
        // done.
        case TimedKind::Quit: at(between(0, done + 2), Json::array({Json{{"quit", "premiere"}}})); break;
        case TimedKind::DeepTree: {
            Json tree = Json{{"AXRole", chance(0.5) ? "AXProgressIndicator" : "AXStaticText"}, {"AXValue", "Working"}};
            // 8 to 15 groups wrap the innermost element; since the outermost group is the window's
            // child, the indicator or text lies 9 to 16 levels below the window.
            const int levels = 8 + static_cast<int>(draw() % 8);
            for (int i = 0; i < levels; ++i)
                tree = Json{{"AXRole", "AXGroup"}, {"AXChildren", Json::array({tree})}};
            defs.push_back(Json{{"id", "deep"}, {"AXRole", "AXWindow"}, {"AXTitle", "Deep"}, {"AXChildren", Json::array({tree})}});
            at(closes + between(0, 2), Json::array({Json{{"open", "deep"}}}));
            // Deep opens within 2 s of the close and closes 2 to 20 s after it, possibly at the
            // very moment it opened.
            at(closes + between(2, 20), Json::array({Json{{"close", "deep"}}}));
            break;
        }
        case TimedKind::UnlistedWindow:
            // The hidden dialog sits under the application's AXChildren and never in AXWindows, so
            // no window list names it.
            ui["AXChildren"] = Json::array({Json{{"id", "hidden"}, {"AXRole", "AXWindow"}, {"AXSubrole", "AXDialog"},
                                                 {"AXTitle", "Synchronize Clips"}}});
            break;
        case TimedKind::HungInDialog:
        // These kinds need no events of their own: their change was made to the Audio control or
        // to the opening time above.
        case TimedKind::LateDialog: break;
    }
    world["apps"] = Json::array({Json{{"bundle", "com.adobe.PremierePro.25"}, {"pid", 4242}, {"ui", ui}}});
    world["defs"] = defs;
    world["events"] = events;
    TimedWorld made{world, {}};
    // Drawn last, after every kind-specific draw: half the worlds ask for Sequence 01 with
    // --select-all, and the rest pass no arguments.
    if (chance(0.5)) made.args = {"Sequence 01", "--select-all"};
    return made;
}

}  // namespace explaintest
