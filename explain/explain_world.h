// The whole report on one world: sync-helper's own run over it, from the
// moment of its timeline where that run is placed, as it went.
#pragma once

#include <string>
#include <vector>

#include "explanation.h"
#include "start_moment.h"
#include "world_source.h"

namespace explain {

struct Explained {
    Explanation report;
    StartMoment start;
    std::string resultLine;  // the line sync-helper prints, without its line feed
};

// `args` is sync-helper's command line; `shownName` names the world in the
// report's first line.
Explained explainWorld(const LoadedWorld& world, const std::string& shownName,
                       const std::vector<std::string>& args);

}  // namespace explain
