// The backend's process check, answered by the simulated desktop: its pids
// are the world's, which the kernel here does not know.
#include "platform/macos/processes.h"

#include "platform/macos-standin/standin.h"

namespace platform::macos {

bool processExists(std::int32_t pid) { return standin::desktop().isProcessAlive(pid); }

}  // namespace platform::macos
