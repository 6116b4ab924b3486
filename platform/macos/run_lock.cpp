#include "platform/macos/run_lock.h"

#include <unistd.h>

#include <climits>
#include <string>

namespace platform::macos {

namespace {

constexpr const char kLockName[] = "com.velloran.sync-helper.lock";

}  // namespace

RunLock lockRuns(LockFile& held) {
    // The folder the system gives each user (/var/folders/.../T/), from
    // confstr rather than $TMPDIR: the program reads no environment, a
    // caller may start it without TMPDIR or with another one, and the folder
    // is the user's alone, so no one else can put a file in the lock's place.
    char folder[PATH_MAX];
    const std::size_t size = ::confstr(_CS_DARWIN_USER_TEMP_DIR, folder, sizeof folder);
    if (size == 0 || size > sizeof folder) return RunLock::Unavailable;
    std::string path(folder);
    if (path.empty()) return RunLock::Unavailable;
    if (path.back() != '/') path += '/';
    return held.take(path + kLockName, true);
}

}  // namespace platform::macos
