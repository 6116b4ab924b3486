// Verdicts kept from moment to moment. Judging every open window again at
// each moment would cost moments times the windows' trees; a window is judged
// again only when an effect has named it, or an element its judgment
// reached, since it was last judged.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "element_index.h"
#include "observing_platform.h"
#include "run.h"
#include "window_verdict.h"
#include "world_source.h"

namespace explain {

struct Judged {
    WindowVerdict verdict;
    // The static texts within 10 levels, joined as the alert watch joins
    // them; read for new windows only, the ones that watch looks at.
    std::string shown;
    // Requests Premiere left unanswered in the blocking test and in reading
    // the texts: each costs sync-helper's look its messaging time-out.
    std::uint64_t blockUnanswered = 0;
    std::uint64_t textUnanswered = 0;
    std::string line;  // the listing's line, made once the window is named
    std::optional<bool> failureWording;  // whether `shown` has it, once asked
    std::optional<bool> synchronizeTitle;  // whether the title names Synchronize, once asked
};

class JudgedWindows {
public:
    JudgedWindows(Run& run, platform::sim::SimDesktop& desktop, ObservingPlatform& observer,
                  const ElementSet& before);

    // The window's judgment, made now unless one is kept. It stays valid
    // for whoever holds it after it is judged again.
    std::shared_ptr<Judged> judge(const Element& window);
    // Its verdict, shared with the judgment.
    std::shared_ptr<const WindowVerdict> verdict(const Element& window) {
        std::shared_ptr<Judged> judged = judge(window);
        return {judged, &judged->verdict};
    }
    // Effects named these elements: the windows whose judgment reached one
    // are judged again when next asked for.
    void touched(const Touched& touched);
    // A window that closed: its judgment is no longer needed.
    void forget(const Element& window) { judged_.erase(window); }

private:
    Run& run_;
    platform::sim::SimDesktop& desktop_;
    ObservingPlatform& observer_;
    const ElementSet& before_;
    ElementMap<std::shared_ptr<Judged>> judged_;
    // Element id -> the windows whose last judgment reached it.
    std::unordered_map<std::string, std::vector<Element>> reachedBy_;
};

}  // namespace explain
