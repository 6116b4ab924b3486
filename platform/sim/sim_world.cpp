/*
 * The World's lookups: attribute names are interned to small integer ids, nodes and applications
 * are found by id, pid or linear scan, effect lists are stored under numeric ids, and trace lines
 * are stamped with the clock's time.
 */
#include "platform/sim/sim_world.h"

namespace platform::sim {

const AttrValue* Node::find(AttrId attr) const {
    for (const auto& [id, value] : attrs) {
        if (id == attr) return &value;
    }
    return nullptr;
}

AttrValue* Node::find(AttrId attr) {
    for (auto& [id, value] : attrs) {
        if (id == attr) return &value;
    }
    return nullptr;
}

AttrId AttributeNames::intern(std::string_view name) {
    // A name seen before keeps its id, and a new name's id is the count so far. For example, the
    // constructor makes "AXChildren" 0, "AXWindows" 1 and "AXFrontmost" 2.
    if (auto it = index_.find(name); it != index_.end()) return it->second;
    auto id = static_cast<AttrId>(names_.size());
    names_.emplace_back(name);
    index_.emplace(std::string(name), id);
    return id;
}

std::optional<AttrId> AttributeNames::find(std::string_view name) const {
    if (auto it = index_.find(name); it != index_.end()) return it->second;
    return std::nullopt;
}

World::World()
    : axChildren(names.intern("AXChildren")),
      axWindows(names.intern("AXWindows")),
      axFrontmost(names.intern("AXFrontmost")) {
    // An empty list added later never gets an entry of its own; it returns this id 0.
    effectLists.emplace_back();  // EffectListId 0: no effects
}

std::string World::nameOf(NodeIndex node) const {
    // Node 7 with no id, or an index past the table, is named "#7".
    if (node < nodes.size() && !nodes[node].id.empty()) return nodes[node].id;
    // Appended rather than `"#" + ...`, which GCC 12 wrongly flags with
    // -Wrestrict in optimised builds.
    std::string name = "#";
    return name.append(std::to_string(node));
}

std::optional<NodeIndex> World::nodeById(std::string_view id) const {
    if (auto it = ids.find(id); it != ids.end()) return it->second;
    return std::nullopt;
}

AppIndex World::appByPid(std::int32_t pid) const {
    // With two applications on one pid, the first in the list wins.
    for (AppIndex i = 0; i < apps.size(); ++i) {
        if (apps[i].pid == pid) return i;
    }
    return kNoApp;
}

AppIndex World::appOfElement(NodeIndex node) const {
    for (AppIndex i = 0; i < apps.size(); ++i) {
        if (apps[i].ui == node) return i;
    }
    return kNoApp;
}

EffectListId World::addEffectList(std::vector<Effect> effects) {
    if (effects.empty()) return 0;
    effectLists.push_back(std::move(effects));
    // Nonempty lists get ids from 1 upward in the order they are added.
    return static_cast<EffectListId>(effectLists.size() - 1);
}

Trace::Line World::line(const char* op) const {
    Trace::Line line;
    line["t"] = clock.nowSeconds();
    line["op"] = op;
    return line;
}

}  // namespace platform::sim
