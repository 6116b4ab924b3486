// The lines ax-capture writes on standard error after a recording: the
// totals and how the recording ended, then one line per window seen with
// its id in the file, role, subrole and title (as first seen), and when it
// opened and closed, then one line per busy stretch with its start and
// length.
#pragma once

#include <string>
#include <vector>

#include "capture/recording.h"
#include "capture/recording_writer.h"

namespace capture {

std::vector<std::string> recordingSummary(const Recording& recording, const RecordedWorld& written);

}  // namespace capture
