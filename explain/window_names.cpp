/*
 * Numbers each window when first named; emplace keeps an existing number, so later names reuse it.
 */
#include "window_names.h"

namespace explain {

std::string WindowNames::operator()(const WindowVerdict& verdict) {
    const std::size_t number = numbers_.emplace(verdict.window, numbers_.size() + 1).first->second;
    return "W" + std::to_string(number) + " " + windowName(verdict);
}

}  // namespace explain
