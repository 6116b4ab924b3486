#include "platform/macos/processes.h"

#include <errno.h>
#include <signal.h>
#include <sys/types.h>

namespace platform::macos {

bool processExists(std::int32_t pid) {
    // kill() with 0 or a negative pid reaches a whole group, not one process.
    if (pid <= 0) return false;
    // Signal 0 checks only that the process could be signalled: EPERM means
    // it exists under another user, ESRCH that it has ended (and been reaped).
    if (kill(static_cast<pid_t>(pid), 0) == 0) return true;
    return errno == EPERM;
}

}  // namespace platform::macos
