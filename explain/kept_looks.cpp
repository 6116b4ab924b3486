/*
 * Answers the dialog choice and the alert watch's look from judgments kept in JudgedWindows. The
 * title test and the failure-wording test are cached on each judgment, so each runs once per
 * judgment rather than once per moment.
 */
#include "kept_looks.h"

#include "menus.h"

namespace explain {

DialogChoice keptDialog(Run& run, JudgedWindows& judged, const Verdicts& verdicts) {
    for (const WindowVerdict& verdict : verdicts.list()) {
        Judged& kept = *judged.judge(verdict.window);
        // A window that was judged again has a fresh Judged, so its title is tested anew.
        if (!kept.synchronizeTitle) kept.synchronizeTitle = matches(run, verdict.title);
        if (*kept.synchronizeTitle) return {verdict.window, true};
    }
    for (const WindowVerdict& verdict : verdicts.list())
        if (verdict.isNew) return {verdict.window, false};
    return {};
}

WatchLook keptWatchLook(Run& run, JudgedWindows& judged, const Verdicts* verdicts,
                        bool listUnanswered, std::uint64_t& unanswered) {
    WatchLook look;
    unanswered = 0;
    if (!verdicts) {
        // With no readable window list the look stays empty. Only the list read itself can count,
        // as one unanswered request.
        unanswered = listUnanswered ? 1 : 0;
        return look;
    }
    for (const WindowVerdict& verdict : verdicts->list()) {
        if (!verdict.isNew) continue;
        unanswered += judged.judge(verdict.window)->blockUnanswered;
        if (verdict.blocking) look.blockers.emplace_back(verdict.window, verdict.blocking);
    }
    look.kind = look.blockers.empty() ? WatchLook::Kind::Clear : WatchLook::Kind::Blocked;
    for (const auto& [window, blocking] : look.blockers) {
        Judged& kept = *judged.judge(window);
        unanswered += kept.textUnanswered;
        // Blockers are checked in list order, and the first whose texts carry failure wording
        // makes the look an alert. Blockers after it are never reached, so their text time-outs
        // are not added.
        if (!kept.failureWording) kept.failureWording = run.failureWording.search(kept.shown);
        if (*kept.failureWording) {
            look.kind = WatchLook::Kind::Alert;
            look.alert = window;
            look.alertText = kept.shown;
            break;
        }
    }
    return look;
}

}  // namespace explain
