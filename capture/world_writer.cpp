/*
 * Turns a captured application into a world-file JSON object: "about", the virtual clock,
 * "system", then one app entry whose "ui" is the tree under element 0, and a "defs" array for
 * elements no tree attribute reached. A Writer walks from element 0, defining each element the
 * first time a tree-holding attribute reaches it and marking it in a flag vector; every later
 * reach, and any reach through an attribute that holds no tree, becomes {"ref": id}.
 * remainingDefinitions must run after the root's definition, since it defines whatever that walk
 * left unmarked.
 */
#include "capture/world_writer.h"

#include <cmath>
#include <type_traits>
#include <vector>

#include "capture/json_layout.h"
#include "capture/readable_ids.h"

namespace capture {

namespace {

using json = nlohmann::ordered_json;

// Holds a reference to the application's element vector, so the application must outlive the
// Writer.
class Writer {
public:
    explicit Writer(const CapturedApplication& application)
        : elements_(application.elements),
          ids_(readableIds(application.elements)),
          defined_(application.elements.size(), false) {}

    json definition(ElementIndex index) {
        // Marking before the attributes are read means an element reached again from inside its
        // own subtree is written as a reference instead of being defined without end.
        defined_[index] = true;
        json element = json::object();
        element["id"] = ids_[index];
        for (const RecordedAttribute& attribute : elements_[index].attributes)
            element[attribute.name] = value(attribute.value, attribute.holdsTree);
        return element;
    }

    // Elements never held by a tree attribute, in the order they were met.
    json remainingDefinitions() {
        json defs = json::array();
        for (ElementIndex i = 0; i < elements_.size(); ++i) {
            // Defining element i can define others through its tree attributes; each is marked
            // then, so this loop never defines it a second time.
            if (!defined_[i]) defs.push_back(definition(i));
        }
        return defs;
    }

private:
    json link(ElementLink link, bool inPlace) {
        // `inPlace` is the attribute's holdsTree flag: only a tree attribute's first reach defines
        // in place, and a link through any other attribute is always a reference.
        if (inPlace && !defined_[link.element]) return definition(link.element);
        return {{"ref", ids_[link.element]}};
    }

    json value(const RecordedValue& recorded, bool holdsTree) {
        if (const auto* one = std::get_if<ElementLink>(&recorded)) return link(*one, holdsTree);
        if (const auto* many = std::get_if<ElementLinks>(&recorded)) {
            json list = json::array();
            for (ElementLink item : *many) list.push_back(link(item, holdsTree));
            return list;
        }
        return plainValueJson(recorded);
    }

    const std::vector<CapturedElement>& elements_;
    std::vector<std::string> ids_;
    std::vector<bool> defined_;
};

}  // namespace

json plainValueJson(const RecordedValue& recorded) {
    return std::visit(
        [](const auto& v) -> json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, NoValue>) {
                return nullptr;
            } else if constexpr (std::is_same_v<T, double>) {
                // JSON has no infinity or NaN; the text keeps what was read.
                if (!std::isfinite(v)) return {{"opaque", std::to_string(v)}};
                return v;
            } else if constexpr (std::is_same_v<T, ElementLink> || std::is_same_v<T, ElementLinks>) {
                return nullptr;  // elements need the table that holds them
            } else if constexpr (std::is_same_v<T, platform::OtherValue>) {
                return {{"opaque", v.description}};
            } else if constexpr (std::is_same_v<T, ReadFailure>) {
                return {{"error", v.code}};
            } else {
                return v;
            }
        },
        recorded);
}

json worldJson(const CapturedApplication& application) {
    json world = json::object();
    const std::optional<CaptureFacts>& facts = application.facts;
    if (facts) world["about"] = aboutJson(*facts, application.bundle, application.pid);
    world["clock"] = "virtual";
    // So that a replay of the capture says of itself what the machine said.
    if (facts) world["system"] = systemJson(*facts);
    json app = json::object();
    app["bundle"] = application.bundle;
    app["pid"] = application.pid;
    if (facts && !facts->applicationVersion.empty()) app["version"] = facts->applicationVersion;
    // With no elements the app entry has no "ui" and the world no "defs"; the Writer is not built,
    // since definition(0) would index an empty vector.
    if (application.elements.empty()) {
        world["apps"] = json::array({app});
        return world;
    }
    Writer writer(application);
    app["ui"] = writer.definition(0);
    world["apps"] = json::array({app});
    // "defs" is written only when some element was left undefined by the walk from the root.
    if (json defs = writer.remainingDefinitions(); !defs.empty()) world["defs"] = std::move(defs);
    return world;
}

std::string worldText(const CapturedApplication& application) {
    return layOut(worldJson(application)) + "\n";
}

}  // namespace capture
