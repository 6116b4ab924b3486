// The backend's run lock, answered by the simulated desktop: the lock of its
// world file, which sync-helper over the simulated backend takes too, so that
// runs of both on one world exclude each other. The desktop holds it.
#include "platform/macos/run_lock.h"

#include "platform/macos-standin/standin.h"

namespace platform::macos {

RunLock lockRuns(LockFile&) { return standin::desktop().takeRunLock(); }

}  // namespace platform::macos
