/*
 * Gives out ids that are unique within a recording's file, numbering on from the wanted id when
 * that id is taken.
 */
#include "capture/id_claims.h"

#include <cctype>

namespace capture {

namespace {

bool allDigits(const std::string& text, std::size_t from) {
    for (std::size_t i = from; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

}  // namespace

std::string IdClaims::claim(const std::string& wanted) {
    if (taken_.insert(wanted).second) return wanted;
    std::string base = wanted;
    // A suffix is stripped only when it is all digits: "x#b" keeps its base and becomes "x#b#2".
    if (const std::size_t hash = base.rfind('#');
        hash != std::string::npos && hash + 1 < base.size() && allDigits(base, hash + 1)) {
        base.erase(hash);
    }
    // Starting at 2 and moving past each id handed out: with "a" taken, claim("a") gives "a#2",
    // and a later claim("a#2") gives "a#3".
    std::size_t& next = next_.try_emplace(base, 2).first->second;
    for (;; ++next) {
        std::string id = base + "#" + std::to_string(next);
        if (taken_.insert(id).second) {
            ++next;
            return id;
        }
    }
}

}  // namespace capture
