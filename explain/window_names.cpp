#include "window_names.h"

#include <algorithm>

namespace explain {

std::string WindowNames::operator()(const WindowVerdict& verdict) {
    auto known = std::find_if(numbered_.begin(), numbered_.end(),
                              [&](const Element& window) { return os_.equal(window, verdict.window); });
    const auto number = static_cast<std::size_t>(known - numbered_.begin()) + 1;
    if (known == numbered_.end()) numbered_.push_back(verdict.window);
    return "W" + std::to_string(number) + " " + windowName(verdict);
}

std::string WindowNames::operator()(Run& run, const Element& window,
                                    const std::vector<WindowVerdict>& verdicts) {
    for (const WindowVerdict& verdict : verdicts)
        if (os_.equal(verdict.window, window)) return (*this)(verdict);
    return (*this)(judgeWindow(run, window));
}

}  // namespace explain
