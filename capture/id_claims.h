// The ids of a recording's file: every element of a later walk gets one that
// no other element of the file has, its walk's own where that is free, else
// numbered on from it ("window:Rendering#2" for a second window of that
// title). Claiming costs the same however many ids the file already holds.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace capture {

class IdClaims {
public:
    // An id already in the file: never given out.
    void reserve(const std::string& id) { taken_.insert(id); }

    // `wanted` if it is free, else its base (`wanted` without a "#N" at its
    // end) numbered with the lowest free number from 2.
    std::string claim(const std::string& wanted);

private:
    std::unordered_set<std::string> taken_;
    // Per base, the lowest number that may still be free: ids are only ever
    // added, so every number below it stays taken.
    std::unordered_map<std::string, std::size_t> next_;
};

}  // namespace capture
