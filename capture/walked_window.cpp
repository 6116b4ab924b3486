/*
 * Turns one window walk into world-file JSON, gives the part that two walks compare, and strips a
 * walk whose tree below the window matches the one before.
 */
#include "capture/walked_window.h"

#include <utility>

#include "capture/readable_ids.h"
#include "capture/world_writer.h"

namespace capture {

using json = nlohmann::ordered_json;

std::optional<WalkedWindow> walkedWindow(const CapturedApplication& walk) {
    json local = worldJson(walk);
    json& standIn = local["apps"][0]["ui"];
    auto windows = standIn.find("AXWindows");
    // Fewer than two elements, or no first window object with an id, gives none.
    if (walk.elements.size() < 2 || windows == standIn.end() || !windows->is_array() || windows->empty() ||
        !windows->front().is_object() || !windows->front().contains("id")) {
        return std::nullopt;
    }
    WalkedWindow walked;
    walked.ids = readableIds(walk.elements);
    // Moved out of the local document, which is dropped on return.
    walked.window = std::move(windows->front());
    walked.defs = local.contains("defs") ? std::move(local["defs"]) : json::array();
    return walked;
}

json treeBelow(const WalkedWindow& walked) {
    auto children = walked.window.find("AXChildren");
    // A two-item array: the children, or null when there are none, then the defs.
    return json::array({children != walked.window.end() ? *children : json(nullptr), walked.defs});
}

void keepOnlyTheWindow(WalkedWindow& walked) {
    walked.sameTreeAsBefore = true;
    // A new vector: resizing, or assigning to it, keeps the room of all the ids.
    walked.ids = std::vector<std::string>{walked.ids.at(0), walked.ids.at(1)};
    if (auto children = walked.window.find("AXChildren"); children != walked.window.end() && !children->is_null()) {
        *children = nullptr;  // in place, so that the attributes keep their order
        // Set only when a non-null children value was there to drop.
        walked.childrenAsBefore = true;
    }
    walked.defs = json::array();
}

}  // namespace capture
