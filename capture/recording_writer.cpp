/*
 * Turns a Recording into one world file by copying the initial capture's JSON and then turning
 * each recorded event, in recording order, into timed effects. Writer keeps the world, the ids the
 * file already holds, and per-window state: the window's file id, its attributes as a replay would
 * have them, and its last walk's ids. effectsOf reads and updates that state, so events must go
 * through it in order. Ids from a new walk are claimed against those already taken and rewritten
 * by rename before their definitions go under "defs". write() moves the world out, so each Writer
 * writes once.
 */
#include "capture/recording_writer.h"

#include <cmath>
#include <map>
#include <optional>
#include <vector>

#include "capture/id_claims.h"
#include "capture/json_layout.h"
#include "capture/readable_ids.h"
#include "capture/world_writer.h"

namespace capture {

namespace {

using json = nlohmann::ordered_json;
// A walk's own ids, as world_writer gives them, to the ids in the file.
using Names = std::map<std::string, std::string>;

// Depth-first over every array and object: an object with a string "id" is recorded under it, a
// later one with the same id replacing the earlier. The pointers point into `value` and hold only
// while it is unchanged.
void collectDefinitions(const json& value, std::map<std::string, const json*>& out) {
    if (value.is_array()) {
        for (const json& item : value) collectDefinitions(item, out);
    } else if (value.is_object()) {
        if (auto id = value.find("id"); id != value.end() && id->is_string()) out[id->get<std::string>()] = &value;
        for (const json& item : value) collectDefinitions(item, out);
    }
}

// The ids the file holds before any later walk: never given out again.
IdClaims claimsOf(const json& world) {
    std::map<std::string, const json*> defined;
    collectDefinitions(world, defined);
    IdClaims claims;
    for (const auto& entry : defined) claims.reserve(entry.first);
    return claims;
}

// Definitions and references take the file's ids; nothing else is an id.
void rename(json& value, const Names& names) {
    if (value.is_array()) {
        for (json& item : value) rename(item, names);
        return;
    }
    if (!value.is_object()) return;
    for (auto& item : value.items()) {
        json& member = item.value();
        // Only string members named "id" or "ref" are rewritten, and only when `names` has them;
        // any other member is walked into, so a string under another key never changes.
        if ((item.key() == "id" || item.key() == "ref") && member.is_string()) {
            if (auto name = names.find(member.get<std::string>()); name != names.end()) member = name->second;
        } else {
            rename(member, names);
        }
    }
}

class Writer {
public:
    explicit Writer(const Recording& recording)
        : recording_(recording), world_(worldJson(recording.initial)), claims_(claimsOf(world_)),
          windows_(recording.windows.size()) {
        // readableIds is indexed by element: a window present at the start takes its initial
        // element's id and is listed in recording order. A window that opened later keeps an empty
        // id until its opening.
        const std::vector<std::string> ids = readableIds(recording.initial.elements);
        std::map<std::string, const json*> defined;
        collectDefinitions(world_, defined);
        for (std::size_t i = 0; i < windows_.size(); ++i) {
            const std::optional<ElementIndex> initial = recording.windows[i].initial;
            if (!initial) continue;
            windows_[i].id = ids.at(*initial);
            listed_.push_back(i);
            if (auto definition = defined.find(windows_[i].id); definition != defined.end()) {
                windows_[i].current = *definition->second;
                windows_[i].current.erase("id");
            }
        }
        // The first id names the application; with no ids, application_ stays empty.
        if (!ids.empty()) application_ = ids.front();
    }

    RecordedWorld write() {
        // The initial defs are copied first, so definitions from later walks are appended after
        // them.
        json defs = world_.contains("defs") ? world_["defs"] : json::array();
        json events = json::array();
        for (const RecordedEvent& event : recording_.events) {
            // busyFromTheStart runs only for a BusyBegan at 0, and it rewrites the initial list as
            // it answers; the event then adds nothing.
            if (event.happening == Happening::BusyBegan && event.at == 0 && busyFromTheStart()) continue;
            json effects = effectsOf(event, defs);
            if (effects.empty()) continue;
            // Milliseconds: finer than any poll, and short to read.
            const double at = std::round(event.at * 1000) / 1000;
            // Events that round to the same millisecond share one entry: 2.0001 and 2.0004 both
            // become 2, and the second's effects are appended after the first's.
            if (!events.empty() && events.back()["at"].get<double>() == at) {
                for (json& effect : effects) events.back()["do"].push_back(std::move(effect));
            } else {
                events.push_back({{"at", at}, {"do", std::move(effects)}});
            }
        }
        if (!defs.empty()) world_["defs"] = std::move(defs);
        if (!events.empty()) world_["events"] = std::move(events);
        RecordedWorld written;
        written.world = std::move(world_);
        // One id per Recording::windows entry, in its order; a window that never opened gives an
        // empty string.
        for (const WindowState& window : windows_) written.windowIds.push_back(window.id);
        return written;
    }

private:
    struct WindowState {
        std::string id;
        json current = json::object();  // its attributes as a replay has them now
        Names lastNames;                // its last walk's ids to the file's
    };

    // A capture that found the window list busy wrote it as -25204: the
    // world then begins with a list that does not answer, as Premiere's did.
    bool busyFromTheStart() {
        json& ui = world_["apps"][0]["ui"];
        auto windows = ui.find("AXWindows");
        if (windows == ui.end() || !windows->is_object() || !windows->contains("error")) return false;
        *windows = {{"hang", true}};
        return true;
    }

    json windowList() const {
        json list = json::array();
        // The list follows listed_, so a window opened in front comes first.
        for (std::size_t window : listed_) list.push_back({{"ref", windows_[window].id}});
        return list;
    }

    json effectsOf(const RecordedEvent& event, json& defs) {
        json effects = json::array();
        switch (event.happening) {
        case Happening::BusyBegan:
            effects.push_back({{"set", application_}, {"attr", "AXWindows"}, {"value", {{"hang", true}}}});
            return effects;
        case Happening::BusyEnded: return effects;  // the ListAnswered after it says how
        case Happening::ListAnswered: {
            const std::optional<RecordedValue>& answer = event.answer;
            if (!answer) {
                // Back to the windows a replay had before; this poll's
                // openings and closings follow.
                effects.push_back({{"set", application_}, {"attr", "AXWindows"}, {"value", windowList()}});
            } else if (const auto* failure = std::get_if<ReadFailure>(&*answer);
                       failure != nullptr && failure->code == platform::kAttributeUnsupported) {
                // Only an unsupported attribute becomes "unset"; any other failure or value goes
                // through plainValueJson.
                effects.push_back({{"unset", application_}, {"attr", "AXWindows"}});
            } else {
                effects.push_back({{"set", application_}, {"attr", "AXWindows"}, {"value", plainValueJson(*answer)}});
            }
            return effects;
        }
        case Happening::Quit:
            effects.push_back({{"quit", application_}});
            return effects;
        case Happening::Closed: {
            WindowState& window = windows_.at(event.window);
            effects.push_back({{"close", window.id}});
            std::erase(listed_, event.window);
            // The closed window leaves the list, and its state is cleared, so a later opening of
            // the same window starts from nothing.
            window.current = json::object();  // no event comes after its closing
            window.lastNames.clear();
            return effects;
        }
        case Happening::Opened:
        case Happening::OpenedInFront:
        case Happening::Changed: break;
        }
        // An opening or change that has no walk adds nothing.
        if (!event.walk) return effects;
        const WalkedWindow& walked = *event.walk;
        WindowState& window = windows_.at(event.window);
        const bool opening = event.happening != Happening::Changed;
        Names names;
        if (!opening && walked.sameTreeAsBefore) {
            names = window.lastNames;  // the same tree: the elements already written stand
        } else {
            // Each walked id from index 1 on gets a file id. Index 1 is the window itself, so on a
            // change it is skipped and the window keeps the id it already has.
            for (std::size_t i = 1; i < walked.ids.size(); ++i) {
                if (i == 1 && !opening) continue;
                names[walked.ids[i]] = claims_.claim(walked.ids[i]);
            }
            for (json definition : walked.defs) {
                rename(definition, names);
                defs.push_back(std::move(definition));
            }
        }
        // On opening, the window takes the id claimed for it; on a change, its walk's id is mapped
        // onto the existing one.
        if (opening) window.id = names.at(walked.ids[1]);
        names[walked.ids[1]] = window.id;
        json definition = walked.window;
        rename(definition, names);
        // When the children did not change, the ones a replay already has are kept instead of the
        // walk's.
        if (walked.childrenAsBefore) definition["AXChildren"] = window.current["AXChildren"];

        // The full definition, id included, goes under "defs"; "first" marks an opening in front,
        // which also puts the window at the head of listed_.
        if (opening) {
            defs.push_back(definition);
            json open = {{"open", window.id}};
            if (event.happening == Happening::OpenedInFront) {
                open["first"] = true;
                listed_.insert(listed_.begin(), event.window);
            } else {
                listed_.push_back(event.window);
            }
            effects.push_back(std::move(open));
        }
        definition.erase("id");
        // A change is written as the difference: with current {AXTitle:"a", AXFocused:true} and
        // new {AXTitle:"b"}, this gives a set of AXTitle to "b" and an unset of AXFocused.
        if (!opening) {
            for (const auto& item : definition.items()) {
                auto now = window.current.find(item.key());
                if (now == window.current.end() || *now != item.value())
                    effects.push_back({{"set", window.id}, {"attr", item.key()}, {"value", item.value()}});
            }
            for (const auto& item : window.current.items()) {
                if (!definition.contains(item.key())) effects.push_back({{"unset", window.id}, {"attr", item.key()}});
            }
        }
        // These are kept for the window's next Changed, whose unchanged tree reuses lastNames.
        window.current = std::move(definition);
        window.lastNames = std::move(names);
        return effects;
    }

    const Recording& recording_;
    json world_;
    IdClaims claims_;
    std::vector<WindowState> windows_;
    std::vector<std::size_t> listed_;  // the windows a replay lists now, in its order
    std::string application_;          // the application element's id
};

}  // namespace

RecordedWorld recordedWorld(const Recording& recording) { return Writer(recording).write(); }

// The text ends in a line feed after layOut's layout of the world.
std::string recordedWorldText(const RecordedWorld& recorded) { return layOut(recorded.world) + "\n"; }

}  // namespace capture
