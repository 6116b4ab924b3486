/*
 * Walks a world JSON in file order and reports each element definition, text, id definition and id
 * name to a WorldVisitor. It sends "apps" entries' "ui" values, "defs" entries and the "do" lists
 * of "keys" and "events" down different paths, and treats unknown top-level keys as notes. A
 * counter numbers elements as they are entered. walkWorld walks twice: an IdCollector pass maps
 * ids to element numbers, so the second pass can give a "set" effect's value its target's number
 * even when that element is defined later. Both passes number alike because they walk the same
 * JSON the same way.
 */
#include "redact/world_walk.h"

#include <array>
#include <utility>

namespace redact {

namespace {

// An object holding any of these keys is not an element definition. specialKey tries them in this
// order, so an object with both "ref" and "error" counts as "ref". Objects marked "error" or
// "hang" give the visitor nothing.
constexpr std::array<std::string_view, 4> kSpecialKeys = {"ref", "error", "hang", "opaque"};
// Top-level keys with a meaning in the world format; the others are notes.
constexpr std::array<std::string_view, 11> kWorldKeys = {
    "clock", "trusted", "latency", "failKeyDown", "apps", "keys",
    "events", "defs", "activation", "frontmost", "system"};
// App keys that are not notes; only "ui" is walked, the rest are skipped.
constexpr std::array<std::string_view, 4> kAppKeys = {"bundle", "pid", "version", "ui"};
// Effect keys that name an id. Each one present as a string is reported, and the last known id
// among them, in this order, becomes the target of a "set" value.
constexpr std::array<std::string_view, 6> kTargetKeys = {"open", "close", "set", "unset", "renew", "quit"};

template <typename List>
bool isOneOf(std::string_view key, const List& list) {
    for (std::string_view entry : list)
        if (entry == key) return true;
    return false;
}

// Returns the key's literal, which is null-terminated, so callers can compare it as a C string;
// null when the object has none.
const char* specialKey(const Json& object) {
    for (std::string_view key : kSpecialKeys)
        if (object.contains(key)) return key.data();
    return nullptr;
}

class Walk {
public:
    // `ids` is empty in the collecting pass, so there every "set" target is kNoElement.
    Walk(WorldVisitor& visitor, std::map<std::string, std::size_t> ids)
        : visitor_(visitor), ids_(std::move(ids)) {}

    // A non-object root yields nothing; known world keys with no branch here ("clock", "system"…)
    // are skipped unvisited.
    void world(Json& root) {
        if (!root.is_object()) return;
        for (auto& [key, value] : root.items()) {
            if (key == "apps" && value.is_array()) {
                for (Json& app : value) this->app(app);
            } else if (key == "defs" && value.is_array()) {
                for (Json& def : value) element(def, kNoElement, "");
            } else if ((key == "keys" || key == "events") && value.is_array()) {
                for (Json& entry : value)
                    if (entry.is_object() && entry.contains("do")) effects(entry["do"]);
            } else if (!isOneOf(key, kWorldKeys)) {
                note(value, key);
            }
        }
    }

private:
    void app(Json& app) {
        if (!app.is_object()) return;
        for (auto& [key, value] : app.items()) {
            if (key == "ui" && value.is_object()) {
                // An object here becomes an element with no parent and attribute "".
                attributeValue(value, "", kNoElement);
            } else if (!isOneOf(key, kAppKeys)) {
                note(value, key);
            }
        }
    }

    void element(Json& def, std::size_t parent, std::string_view attribute) {
        // The number is taken before the children are walked, so a parent always numbers lower
        // than its descendants.
        const std::size_t index = next_++;
        visitor_.element(def, index, parent, attribute);
        for (auto& [key, value] : def.items()) {
            if (key == "id") {
                // A non-string "id" is dropped; any key other than "id" and "actions", "AXRole"
                // included, is walked as an attribute.
                if (value.is_string()) visitor_.idDefined(value.get_ref<std::string&>(), index);
            } else if (key == "actions") {
                actions(value);
            } else {
                attributeValue(value, key, index);
            }
        }
    }

    void actions(Json& table) {
        if (!table.is_object()) return;
        // An action's reactions may be one object or an array of them.
        for (auto& [name, reactions] : table.items()) {
            if (reactions.is_array()) {
                for (Json& reaction : reactions) this->reaction(reaction);
            } else {
                reaction(reactions);
            }
        }
    }

    void reaction(Json& reaction) {
        if (reaction.is_object() && reaction.contains("do")) effects(reaction["do"]);
    }

    // Strings become Attribute texts, plain objects child elements, "ref" an id name owned by
    // `owner`, an "opaque" string a Described text. Numbers and booleans give nothing.
    void attributeValue(Json& value, std::string_view attribute, std::size_t owner, bool inEffect = false) {
        if (value.is_string()) {
            visitor_.text(value.get_ref<std::string&>(), {TextPlace::Kind::Attribute, attribute, owner, inEffect});
        } else if (value.is_object()) {
            const char* special = specialKey(value);
            if (special == nullptr) {
                element(value, owner, attribute);
            } else if (std::string_view(special) == "ref" && value["ref"].is_string()) {
                visitor_.idNamed(value["ref"].get_ref<std::string&>(), attribute, owner);
            } else if (std::string_view(special) == "opaque" && value["opaque"].is_string()) {
                described(value["opaque"], attribute, owner);
            }
        } else if (value.is_array()) {
            bool elements = true;
            for (const Json& item : value) {
                // A non-object item gets "" rather than null, so any string or number in the array
                // marks it as not a list of elements. For example, [{"ref": "main"}, {"ref":
                // "progress"}] gives two id names, while ["a", 1] or [{"error": 1}] is reported as
                // Described texts.
                const char* special = item.is_object() ? specialKey(item) : "";
                if (special != nullptr && std::string_view(special) != "ref") elements = false;
            }
            if (!elements) {
                described(value, attribute, owner);
                return;
            }
            // Nested items keep `inEffect`, so elements built inside a "set" value stay marked.
            for (Json& item : value) attributeValue(item, attribute, owner, inEffect);
        }
    }

    // Every string inside a value of another kind.
    void described(Json& value, std::string_view attribute, std::size_t owner) {
        if (value.is_string()) {
            visitor_.text(value.get_ref<std::string&>(), {TextPlace::Kind::Described, attribute, owner, false});
        } else if (value.is_structured()) {
            // Only values are reported; object keys inside are not.
            for (Json& item : value) described(item, attribute, owner);
        }
    }

    void note(Json& value, std::string_view key) {
        if (value.is_string()) {
            visitor_.text(value.get_ref<std::string&>(), {TextPlace::Kind::Note, key, kNoElement, false});
        } else if (value.is_structured()) {
            // Inside an object each string is reported under its own key, and inside an array
            // under the enclosing key. For example, {"about": {"by": "x"}} reports "x" under "by".
            for (auto& [inner, item] : value.items()) note(item, value.is_object() ? std::string_view(inner) : key);
        }
    }

    void effects(Json& list) {
        if (!list.is_array()) return;
        for (Json& effect : list) {
            if (!effect.is_object()) continue;
            std::size_t target = kNoElement;
            for (std::string_view key : kTargetKeys) {
                auto named = effect.find(key);
                if (named == effect.end() || !named->is_string()) continue;
                // The target is set only for ids the first pass found; the name is reported either
                // way.
                if (auto known = ids_.find(named->get<std::string>()); known != ids_.end()) target = known->second;
                visitor_.idNamed(named->get_ref<std::string&>(), key, kNoElement);
            }
            if (auto in = effect.find("in"); in != effect.end() && in->is_string())
                visitor_.idNamed(in->get_ref<std::string&>(), "in", kNoElement);
            if (effect.contains("set") && effect.contains("value") && effect.contains("attr") &&
                effect["attr"].is_string()) {
                const std::string attribute = effect["attr"].get<std::string>();
                // The value is walked as the target's attribute, so objects in it become elements
                // whose parent is the target.
                attributeValue(effect["value"], attribute, target, true);
            }
            // Effects nested under "after" are walked in place, in file order.
            if (effect.contains("after") && effect.contains("do")) effects(effect["do"]);
        }
    }

    WorldVisitor& visitor_;
    std::map<std::string, std::size_t> ids_;
    std::size_t next_ = 0;
};

class IdCollector : public WorldVisitor {
public:
    void idDefined(std::string& id, std::size_t index) override { ids.emplace(id, index); }
    // emplace keeps the first number when an id is defined twice.
    std::map<std::string, std::size_t> ids;
};

}  // namespace

std::map<std::string, std::size_t> elementIds(const Json& world) {
    IdCollector collector;
    // The collector changes nothing, and a large world is not copied.
    Walk(collector, {}).world(const_cast<Json&>(world));
    return std::move(collector.ids);
}

void walkWorld(Json& world, WorldVisitor& visitor) {
    // Ids are collected from the whole world before any visit, so forward references resolve.
    Walk(visitor, elementIds(world)).world(world);
}

}  // namespace redact
