// Where the macOS backend keeps the lock of sync-helper's runs, apart from
// the rest of the backend so that the stand-in can put the simulated
// desktop's lock (on its world file) in its place.
#pragma once

#include "platform/lock_file.h"
#include "platform/platform.h"

namespace platform::macos {

// Takes the per-user lock into `held`: a file in the user's own temporary
// folder, so that a run of another user neither waits for it nor can hold
// it (see run_lock.cpp).
RunLock lockRuns(LockFile& held);

}  // namespace platform::macos
