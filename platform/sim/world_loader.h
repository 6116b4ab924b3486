// Turns a world file's JSON into a World, checking it as it goes.
#pragma once

#include <memory>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/sim/sim_world.h"

namespace platform::sim {

// Builds the world and starts its clock. Throws WorldError whose message is
// "<JSON path>: <what is wrong>" (the caller adds the file name).
std::unique_ptr<World> loadWorld(const nlohmann::ordered_json& root);

// Parses world text, then loads it. Throws WorldError.
std::unique_ptr<World> loadWorldText(std::string_view text);

}  // namespace platform::sim
