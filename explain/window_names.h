// Names for windows in a report, numbered as first seen ("W3 untitled
// AXWindow/AXDialog"), so that untitled ones can be told apart from moment
// to moment.
#pragma once

#include <string>
#include <vector>

#include "ui.h"
#include "window_verdict.h"

namespace explain {

class WindowNames {
public:
    explicit WindowNames(Platform& os) : os_(os) {}

    std::string operator()(const WindowVerdict& verdict);
    // The verdict among `verdicts` for this window, else one judged now.
    std::string operator()(Run& run, const Element& window,
                           const std::vector<WindowVerdict>& verdicts);

private:
    Platform& os_;
    std::vector<Element> numbered_;
};

}  // namespace explain
