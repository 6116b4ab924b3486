// Ids for the captured elements: readable, and the same for the same tree on
// every capture, so that a fixture's reactions and traces can name them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "capture/captured_application.h"

namespace capture {

// One id per element, in table order. An element's id is its role without
// "AX" and its title, "menuItem:Synchronize..."; just the role when it has no
// title. Where several elements would share one, each gets "#N" after it,
// numbered in table order ("staticText#3").
std::vector<std::string> readableIds(const std::vector<CapturedElement>& elements);

// The title as it goes into an id: white space folded, at most 40
// characters, bytes that are not UTF-8 replaced.
std::string idTitle(std::string_view title);

}  // namespace capture
