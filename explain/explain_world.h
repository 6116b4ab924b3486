// The whole report on one world: what sync-helper would make of it.
#pragma once

#include <optional>
#include <string>

#include "explanation.h"
#include "world_source.h"

namespace explain {

// `shownName` names the world in the report's first line.
Explanation explainWorld(LoadedWorld& world, const std::string& shownName,
                         const std::optional<std::string>& sequence);

}  // namespace explain
