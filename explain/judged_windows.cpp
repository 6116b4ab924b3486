/*
 * Keeps one judgment per window so that windows are not judged again at every moment. The first
 * judge() call for a window reads its role, subrole and title, checks whether it is new, runs the
 * blocking test and walks its tree ten levels deep. It also records which element ids that walk
 * reached. touched() drops each kept judgment whose walk reached a named id, or all of them when
 * everything changed, so the next judge() rebuilds it. Unanswered-request counts are taken as
 * differences of the observer's running counter around each group of reads.
 */
#include "judged_windows.h"

#include "ui.h"
#include "windows.h"

namespace explain {

JudgedWindows::JudgedWindows(Run& run, platform::sim::SimDesktop& desktop,
                             ObservingPlatform& observer, const ElementSet& before)
    : run_(run),
      desktop_(desktop),
      observer_(observer),
      before_(before),
      judged_(elementMap<std::shared_ptr<Judged>>(desktop)) {}

std::shared_ptr<Judged> JudgedWindows::judge(const Element& window) {
    if (auto kept = judged_.find(window); kept != judged_.end()) return kept->second;
    auto made = std::make_shared<Judged>();
    Judged& judged = *made;
    WindowVerdict& verdict = judged.verdict;
    verdict.window = window;
    verdict.role = role(run_.os, window);
    verdict.subrole = str(run_.os, window, "AXSubrole");
    verdict.title = title(run_.os, window);
    verdict.isNew = before_.count(window) == 0;
    // The counter is read before and after the blocking test. The difference is only that test's
    // unanswered requests, which are kept apart from those of the text reading below.
    std::uint64_t unanswered = observer_.unanswered();
    verdict.blocking = blockingTest(run_, window);
    judged.blockUnanswered = observer_.unanswered() - unanswered;

    // The alert watch's walk; its elements are also all that the blocking
    // test can have read, so their ids say when to judge again.
    unanswered = observer_.unanswered();
    const std::vector<Element> reached = all(run_.os, window, 0, 10);
    if (verdict.isNew) judged.shown = joinedStaticTexts(run_, reached);
    judged.textUnanswered = observer_.unanswered() - unanswered;
    for (const Element& element : reached) {
        std::string id = desktop_.idOf(element);
        // Elements without an id can never be named by a later touch, so they are left out of the
        // index.
        if (!id.empty()) reachedBy_[std::move(id)].push_back(window);
    }
    judged_.insert_or_assign(window, made);
    return made;
}

void JudgedWindows::touched(const Touched& touched) {
    if (touched.everything) {
        judged_.clear();
        reachedBy_.clear();
        return;
    }
    for (const std::string& id : touched.ids) {
        auto reached = reachedBy_.find(id);
        if (reached == reachedBy_.end()) continue;
        // A window can be listed under several ids. Erasing it again after an earlier id already
        // removed it does nothing.
        for (const Element& window : reached->second) judged_.erase(window);
        reachedBy_.erase(reached);
    }
}

}  // namespace explain
