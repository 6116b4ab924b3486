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
    // The verdict among `verdicts` for this window, else one judged now.
    std::string operator()(Run& run, const Element& window, const Verdicts& verdicts);

private:
    ElementMap<std::size_t> numbers_;
};

}  // namespace explain
