// One walk of a window in the form a recording writes it: the walk's
// elements as world-file definitions, with the walk's own ids. A recording
// keeps this rather than the walk itself, and of a walk that found the same
// tree below the window as the window's previous walk it keeps only the
// window's own attributes: nothing else of it is written.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "capture/captured_application.h"

namespace capture {

struct WalkedWindow {
    // The walk's ids in table order: [0] the stand-in, [1] the window. Only
    // the window's own when the tree is the one before.
    std::vector<std::string> ids;
    nlohmann::ordered_json window;  // its definition, its children in place
    nlohmann::ordered_json defs;    // elements met only as values outside its tree
    // The tree below the window is the one of its previous walk: `defs` is
    // empty, and with `childrenAsBefore` the value of the window's
    // "AXChildren" is left out (null in its place): it is the one written
    // before.
    bool sameTreeAsBefore = false;
    bool childrenAsBefore = false;
};

// The walk of a window, as the capture of an application element whose
// "AXWindows" lists that window only (element 0 stands for the application,
// element 1 is the window). None when the walk holds no window.
std::optional<WalkedWindow> walkedWindow(const CapturedApplication& walk);

// Its children and the elements in `defs`: two walks that agree here found
// the same tree below the window.
nlohmann::ordered_json treeBelow(const WalkedWindow& walked);

// Drops what the previous walk, whose treeBelow() was the same, already gave.
void keepOnlyTheWindow(WalkedWindow& walked);

}  // namespace capture
