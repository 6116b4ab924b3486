// Platform functions are the seam: nothing may be thrown across it. The only
// thing a backend's own code can throw is an allocation failing; it becomes
// the function's failure result.
#pragma once

namespace platform {

template <typename R, typename F>
R guarded(R fallback, F&& f) noexcept {
    try {
        return f();
    } catch (...) {
        return fallback;
    }
}

}  // namespace platform
