#include "window_names.h"

namespace explain {

std::string WindowNames::operator()(const WindowVerdict& verdict) {
    const std::size_t number = numbers_.emplace(verdict.window, numbers_.size() + 1).first->second;
    return "W" + std::to_string(number) + " " + windowName(verdict);
}

std::string WindowNames::operator()(Run& run, const Element& window, const Verdicts& verdicts) {
    if (const WindowVerdict* verdict = verdicts.find(window)) return (*this)(*verdict);
    return (*this)(judgeWindow(run, window));
}

}  // namespace explain
