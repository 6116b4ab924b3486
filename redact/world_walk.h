// A world file's structure, walked once for each concern of the redaction:
// every element definition, every text with the attribute it belongs to,
// every id and every name of one. The walk follows the world format only
// (what is an element, a reference, an effect); it knows nothing of what the
// texts mean. It is given worlds that loaded, so their shape is valid.
#pragma once

#include <cstddef>
#include <limits>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace redact {

using Json = nlohmann::ordered_json;

inline constexpr std::size_t kNoElement = std::numeric_limits<std::size_t>::max();

// Where a text stands.
struct TextPlace {
    enum class Kind {
        Attribute,  // an attribute's text, in its element or in a "set" effect
        Described,  // inside a value of another kind (an array, an "opaque" description)
        Note,       // under "about" or another key the simulation ignores
    };
    Kind kind = Kind::Attribute;
    std::string_view attribute;       // the attribute's name; the note's key
    std::size_t element = kNoElement;  // whose attribute it is
    bool inEffect = false;             // the value of a "set" effect
};

class WorldVisitor {
public:
    virtual ~WorldVisitor() = default;
    // An element definition, numbered in walk order. `parent` is the element
    // whose attribute holds it, or the target of the "set" effect that gives
    // it; `attribute` that attribute ("" in "defs" or an app's "ui").
    virtual void element(Json& /*definition*/, std::size_t /*index*/, std::size_t /*parent*/,
                         std::string_view /*attribute*/) {}
    virtual void text(std::string& /*text*/, const TextPlace& /*place*/) {}
    // The "id" of element `index`.
    virtual void idDefined(std::string& /*id*/, std::size_t /*index*/) {}
    // An id named by a reference (`attribute` holds it, in `element`) or by
    // an effect (`attribute` is the effect's key: "open", "in", "set"...).
    virtual void idNamed(std::string& /*id*/, std::string_view /*attribute*/, std::size_t /*element*/) {}
};

// Visits the whole world in file order.
void walkWorld(Json& world, WorldVisitor& visitor);

// The element numbers of the ids the world defines, as walkWorld numbers them.
std::map<std::string, std::size_t> elementIds(const Json& world);

}  // namespace redact
