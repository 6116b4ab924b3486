// A world with the user's names taken out: found by their kind (paths, file
// names, the login and full name, and what Premiere lists as the user's),
// each replaced by the same placeholder everywhere, ids and the references
// to them included, while every text sync-helper's rules read stays as it is.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "redact/names.h"
#include "redact/world_walk.h"

namespace redact {

struct Options {
    std::vector<std::string> keep;     // --keep: texts never replaced
    std::vector<std::string> replace;  // --replace: texts always replaced
};

struct Redaction {
    Json world;
    // Every name replaced, with its placeholder, in the order found. Only for
    // tests and checks: the report never shows a name.
    std::vector<Name> names;
    // By kind: names, and the places (texts and ids) where they were replaced.
    std::array<std::size_t, kNameKinds> namesOfKind{};
    std::array<std::size_t, kNameKinds> placesOfKind{};
    std::size_t idsChanged = 0;
    // The texts that leave as they were, each once, in file order: those that
    // sync-helper's rules read, those kept with --keep, and all others.
    std::vector<std::string> keptRead;
    std::vector<std::string> keptAsked;
    std::vector<std::string> keptOther;
    // Texts that hold a name and were kept all the same because sync-helper
    // reads them, or were replaced with --replace although it reads them.
    std::vector<std::string> warnings;

    // The world laid out as ax-capture writes it, ending in a line feed.
    std::string text() const;
    // Applies the same replacements to another text (a result line, a
    // report): what the original world's text would read as once redacted.
    std::string replaced(const std::string& text) const;

    std::shared_ptr<const Names> found;
};

// `world` must be a world that loads. Throws platform::sim::WorldError if
// the redacted world does not load (which would be a fault of the redaction).
Redaction redactWorld(const Json& world, const Options& options);

}  // namespace redact
