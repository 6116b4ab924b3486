// The backend's pause, clock and calendar, on the simulated desktop's clock.
#include "platform/macos/system_time.h"

#include "platform/macos-standin/standin.h"

namespace platform::macos {

void pauseMicroseconds(std::uint64_t microseconds) { standin::desktop().sleepMicroseconds(microseconds); }

double monotonicSeconds() { return standin::desktop().now(); }

double calendarSeconds() { return standin::desktop().calendarSeconds(); }

}  // namespace platform::macos
