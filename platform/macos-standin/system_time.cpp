// The backend's pause and clock, on the simulated desktop's clock.
#include "platform/macos/system_time.h"

#include "platform/macos-standin/standin.h"

namespace platform::macos {

void pauseMicroseconds(std::uint64_t microseconds) { standin::desktop().sleepMicroseconds(microseconds); }

double monotonicSeconds() { return standin::desktop().now(); }

}  // namespace platform::macos
