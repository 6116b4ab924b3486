// Names for windows in a report, numbered as first seen ("W3 untitled
// AXWindow/AXDialog"), so that untitled ones can be told apart from moment
// to moment.
#pragma once

#include <cstddef>
#include <string>

#include "element_index.h"
#include "ui.h"
#include "window_verdict.h"

namespace explain {

class WindowNames {
public:
    explicit WindowNames(platform::sim::SimDesktop& desktop)
        : numbers_(elementMap<std::size_t>(desktop)) {}

    std::string operator()(const WindowVerdict& verdict);
    // Whether this window has been named.
    bool known(const Element& window) const { return numbers_.count(window) != 0; }

private:
    ElementMap<std::size_t> numbers_;
};

}  // namespace explain
