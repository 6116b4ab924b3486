// Handles as keys. A report follows every window of a world over all its
// moments; comparing each handle with every other one would make it grow
// with the square of the windows, so handles are looked up by the
// simulated desktop's identity hash and compared only on a collision.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <unordered_set>

#include "platform/sim/sim_desktop.h"
#include "ui.h"

namespace explain {

struct ElementHash {
    platform::sim::SimDesktop* desktop;
    std::size_t operator()(const Element& element) const { return desktop->identityHash(element); }
};

struct SameElement {
    platform::sim::SimDesktop* desktop;
    bool operator()(const Element& a, const Element& b) const { return desktop->equal(a, b); }
};

template <typename T>
using ElementMap = std::unordered_map<Element, T, ElementHash, SameElement>;
using ElementSet = std::unordered_set<Element, ElementHash, SameElement>;

template <typename T>
ElementMap<T> elementMap(platform::sim::SimDesktop& desktop) {
    return ElementMap<T>(0, ElementHash{&desktop}, SameElement{&desktop});
}

inline ElementSet elementSet(platform::sim::SimDesktop& desktop) {
    return ElementSet(0, ElementHash{&desktop}, SameElement{&desktop});
}

}  // namespace explain
