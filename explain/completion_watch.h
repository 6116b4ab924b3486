// sync-helper's completion wait followed over a world's moments: what each
// look of the alert watch sees, where and how the wait ends, and which new
// windows were still open when it reported success.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "explanation.h"
#include "run.h"
#include "window_names.h"
#include "window_verdict.h"
#include "windows.h"

namespace explain {

class CompletionWatch {
public:
    CompletionWatch(Run& run, WindowNames& names, std::uint64_t start);

    // When the wait gives up, if nothing ends it before.
    std::uint64_t deadline() const;
    bool ended() const { return ended_; }

    // One look at `at`, a moment the wait is running: `look` is what
    // sync-helper's alert watch sees then, `busyUntil` when that look gets
    // its last answer, later than `at` when Premiere leaves requests
    // unanswered. Lines that make the moment worth a section go to
    // `events`, the others to `notes`.
    void look(std::uint64_t at, const WatchLook& look, std::uint64_t busyUntil,
              const Verdicts& verdicts, std::vector<std::string>& events,
              std::vector<std::string>& notes);

    // After a success: notes the windows then open that have closed since.
    void followLeftovers(std::uint64_t at, const Verdicts& verdicts,
                         std::vector<std::string>& events);

    // A warning for each window still open when the wait reported success.
    void warn(Explanation& out) const;

private:
    void end(std::uint64_t at, std::string line, std::vector<std::string>& events);

    struct Leftover {
        Element window;  // null once it has closed
        std::string name;
        std::string fate;
    };

    Run& run_;
    WindowNames& names_;
    std::uint64_t start_;
    bool ended_ = false;
    std::uint64_t endedAt_ = 0;
    std::string lastWaiting_;
    std::vector<Leftover> leftovers_;
};

}  // namespace explain
