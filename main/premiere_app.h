// Which running application is Premiere.
#pragma once

#include <optional>

#include "platform/platform.h"

// The first running application whose bundle identifier begins with
// "com.adobe.PremierePro" and whose process is alive, in the platform's
// order; none when none runs.
std::optional<platform::RunningApplication> findPremiere(platform::Platform& os);
