#include "timeline.h"

#include <algorithm>
#include <optional>
#include <memory>
#include <set>
#include <string_view>

#include "completion_watch.h"
#include "dialog_controls.h"
#include "dialog_report.h"
#include "element_index.h"
#include "judged_windows.h"
#include "kept_looks.h"
#include "platform/sim/sim_clock.h"
#include "ui.h"
#include "window_names.h"
#include "window_verdict.h"
#include "windows.h"
#include "workflow.h"

namespace explain {

namespace {

bool hasVisibleText(const std::string& text) {
    return text.find_first_not_of(' ') != std::string::npos;
}

bool same(Run& run, const Element& a, const Element& b) { return a && b && run.os.equal(a, b); }

constexpr std::uint64_t kTimeoutMicros = static_cast<std::uint64_t>(kMessagingTimeout * 1e6);
// From taking the dialog to the first look of sync-helper's wait for it to
// close: Audio, the pause before OK, OK, the pause after it.
constexpr std::uint64_t kTakenToCloseCheck = kAfterAudio + kAfterConfirm;

class Timeline {
public:
    Timeline(Run& run, const LoadedWorld& world, ObservingPlatform& observer, Explanation& out)
        : run_(run),
          desktop_(*world.desktop),
          observer_(observer),
          out_(out),
          names_(desktop_),
          before_(elementSet(desktop_)),
          judged_(run, desktop_, observer, before_),
          touched_(world.touched),
          nextTouched_(touched_.begin()),
          seen_(desktop_),
          warned_(elementSet(desktop_)) {
        before_.insert(run.before.begin(), run.before.end());
    }

    void follow(const std::vector<std::uint64_t>& events) {
        moments_.insert(0);
        moments_.insert(events.begin(), events.end());
        while (!moments_.empty()) {
            const std::uint64_t at = *moments_.begin();
            moments_.erase(moments_.begin());
            look(at);
        }
        conclude(events.empty());
    }

private:
    enum class Phase { AwaitingDialog, DialogOpen, DialogGone };

    void advanceTo(std::uint64_t at) {
        const std::uint64_t now = platform::sim::toMicros(desktop_.clockSeconds());
        if (now < at) desktop_.sleepMicroseconds(at - now);
    }

    // What the effects due by `at` named is judged again.
    void forgetTouched(std::uint64_t at) {
        for (; nextTouched_ != touched_.end() && nextTouched_->first <= at; ++nextTouched_)
            judged_.touched(nextTouched_->second);
    }

    void look(std::uint64_t at) {
        advanceTo(at);
        forgetTouched(at);
        const std::uint64_t unanswered = observer_.unanswered();
        std::optional<std::vector<Element>> open = windowList(run_.os, run_.app);
        listUnanswered_ = observer_.unanswered() != unanswered;
        Verdicts verdicts(desktop_);
        for (const Element& window : open.value_or(std::vector<Element>{}))
            verdicts.add(judged_.verdict(window));

        DialogChoice choice;
        if (phase_ == Phase::AwaitingDialog) choice = keptDialog(run_, judged_, verdicts);

        std::vector<std::string> events;  // what makes this moment worth a section
        std::vector<std::string> notes;   // said only within such a section
        if (open) changes(verdicts, events);
        std::vector<Listed> listing = list(open.has_value(), verdicts, choice);
        if (listing != lastListing_) events.emplace_back();
        lastListing_ = std::move(listing);

        if (phase_ == Phase::DialogOpen) dialogGone(at, open, events);
        if (phase_ == Phase::DialogGone) completion(at, open, verdicts, events, notes);

        if (at != 0 && events.empty() && !choice.window) return;
        out_.blank();
        out_.line(at == 0 ? "At the start (0.0 s): sync-helper takes stock of these windows "
                            "before it presses anything, so none of them is new"
                          : "At " + secondsText(at));
        for (const Listed& listed : lastListing_) out_.line(listed.text(), 1);
        if (!open) out_.line("The window list could not be read.", 1);
        textWarnings(at, verdicts, choice);
        for (const std::string& line : events)
            if (!line.empty()) out_.line(line, 1);
        for (const std::string& line : notes) out_.line(line, 1);
        if (choice.window) takeDialog(at, choice, verdicts);
    }

    // Closed and opened windows are found by lookup in the other look, not by
    // comparing every pair; a closed one is named as it was last seen. Windows
    // are numbered in the order of the list, the first look's all at once.
    // A list that cannot be read says nothing of what opened or closed.
    void changes(const Verdicts& verdicts, std::vector<std::string>& events) {
        if (lookedBefore_) {
            for (const WindowVerdict& verdict : seen_.list()) {
                if (verdicts.find(verdict.window)) continue;
                events.push_back("closed: " + names_(verdict));
                judged_.forget(verdict.window);
            }
            for (const WindowVerdict& verdict : verdicts.list())
                if (!seen_.find(verdict.window)) events.push_back("opened: " + names_(verdict));
        } else {
            for (const WindowVerdict& verdict : verdicts.list()) names_(verdict);
        }
        seen_ = verdicts;
        lookedBefore_ = true;
    }

    // One line of a moment's listing: a window's kept line and what it is
    // to the workflow, or a line of its own. Kept lines are shared, not
    // copied, from moment to moment.
    struct Listed {
        std::shared_ptr<const Judged> judged;
        std::string_view role;  // after the window's line
        std::string_view own;   // the line when there is no window

        std::string text() const { return judged ? judged->line + std::string(role) : std::string(own); }
        bool operator==(const Listed& other) const {
            if (!judged || !other.judged) return !judged && !other.judged && own == other.own;
            return role == other.role && (judged == other.judged || judged->line == other.judged->line);
        }
    };

    std::vector<Listed> list(bool readable, const Verdicts& verdicts, const DialogChoice& choice) {
        std::vector<Listed> lines;
        if (readable && verdicts.list().empty()) lines.push_back({nullptr, {}, "no windows"});
        for (const WindowVerdict& verdict : verdicts.list()) {
            std::shared_ptr<Judged> judged = judged_.judge(verdict.window);
            if (judged->line.empty())
                judged->line = names_(verdict) + ": " + (verdict.isNew ? "new" : "open at the start") +
                               ", " + blockingReason(verdict.blocking);
            std::string_view role;
            if (same(run_, choice.window, verdict.window))
                role = choice.byTitle ? "; dialog() takes it by its title"
                                      : "; dialog() takes it as the first new window";
            else if (same(run_, run_.box, verdict.window))
                role = "; the Synchronize dialog";
            lines.push_back({std::move(judged), role, {}});
        }
        if (phase_ == Phase::AwaitingDialog && !choice.window && readable)
            lines.push_back({nullptr, {},
                             "dialog() takes none: no title begins with a Synchronize word and no "
                             "window is new"});
        return lines;
    }

    // New windows that block nothing while they show text, such as a progress
    // message: the completion wait does not wait for them.
    void textWarnings(std::uint64_t at, const Verdicts& verdicts, const DialogChoice& choice) {
        for (const WindowVerdict& verdict : verdicts.list()) {
            if (!verdict.isNew || verdict.blocking) continue;
            if (same(run_, run_.box, verdict.window) || same(run_, choice.window, verdict.window))
                continue;
            const std::string& shown = judged_.judge(verdict.window)->shown;
            if (!hasVisibleText(shown)) continue;
            const std::string name = names_(verdict);
            out_.line(name + " shows text: " + inQuotes(shown), 1);
            if (!warned_.insert(verdict.window).second) continue;
            out_.warn(name + " is new at " + secondsText(at) + " and shows text (" +
                      inQuotes(shown) + ") but is " + blockingReason(verdict.blocking) +
                      ". The completion wait does not wait for such a window: sync-helper "
                      "could report success while it is still open.");
        }
    }

    void takeDialog(std::uint64_t at, const DialogChoice& choice, const Verdicts& verdicts) {
        const WindowVerdict* verdict = verdicts.find(choice.window);
        WindowVerdict taken = verdict ? *verdict : judged_.judge(choice.window)->verdict;
        boxName_ = names_(taken);
        explainDialog(run_, choice, taken, boxName_, out_, 1);
        dialogAt_ = at;
        phase_ = Phase::DialogOpen;
    }

    void dialogGone(std::uint64_t at, const std::optional<std::vector<Element>>& open,
                    std::vector<std::string>& events) {
        if (open && std::any_of(open->begin(), open->end(),
                                [&](const Element& window) { return same(run_, window, run_.box); }))
            return;
        const std::string gone = open ? "The Synchronize dialog is gone"
                                      : "The Synchronize dialog counts as gone, since the window "
                                        "list cannot be read";
        phase_ = Phase::DialogGone;
        if (at <= dialogAt_ + kTakenToCloseCheck) {
            // Gone before sync-helper, which confirms it as soon as it has
            // chosen Audio, ends its pause after OK: that pause decides.
            completionStart_ = dialogAt_ + kTakenToCloseCheck;
            events.push_back(gone + ": sync-helper, which took it at " + secondsText(dialogAt_) +
                             ", would press OK at " + secondsText(dialogAt_ + kAfterAudio) +
                             " and begin its completion wait after its pause of 1 s, at " +
                             secondsText(completionStart_) + ".");
        } else {
            // Open longer than sync-helper would keep it: someone else
            // confirmed it, and sync-helper is taken to confirm it then.
            completionStart_ = at + kAfterConfirm;
            events.push_back(gone + ": had sync-helper confirmed it just now, its completion wait "
                                    "would begin at " +
                             secondsText(completionStart_) + ".");
        }
        moments_.insert(completionStart_);
    }

    // The first look of sync-helper's wait for the dialog to close. The
    // dialog is gone by then, but a window list that does not answer holds
    // the look for the whole messaging time-out.
    bool closeChecked(std::uint64_t at, const std::optional<std::vector<Element>>& open,
                      std::vector<std::string>& events) {
        if (closeChecked_) return true;
        closeChecked_ = true;
        if (open && std::any_of(open->begin(), open->end(),
                                [&](const Element& window) { return same(run_, window, run_.box); })) {
            // It counted as gone while the list could not be read, and is back.
            events.push_back("The Synchronize dialog is open again: sync-helper's wait for it to "
                             "close goes on.");
            phase_ = Phase::DialogOpen;
            closeChecked_ = false;
            return false;
        }
        if (open || !listUnanswered_) return true;
        closeHeldUp_ = true;
        completionStart_ = at + kTimeoutMicros;
        moments_.insert(completionStart_);
        events.push_back("The window list does not answer: sync-helper's check that the dialog "
                         "has closed waits out its " +
                         secondsText(kTimeoutMicros) +
                         " messaging time-out, counts Premiere as busy and takes the dialog as "
                         "closed; its completion wait begins at " +
                         secondsText(completionStart_) + ".");
        return false;
    }

    void completion(std::uint64_t at, const std::optional<std::vector<Element>>& open,
                    const Verdicts& verdicts, std::vector<std::string>& events,
                    std::vector<std::string>& notes) {
        if (at < completionStart_) return;
        if (!completion_ && !closeChecked(at, open, events)) return;
        if (!completion_) {
            completion_.emplace(run_, names_, completionStart_);
            moments_.insert(completion_->deadline());
            events.push_back(closeHeldUp_
                                 ? "The completion wait begins (once the check that the dialog "
                                   "has closed got its answer)."
                                 : "The completion wait begins (1 s after OK, as sync-helper "
                                   "pauses after confirming; the dialog was gone then).");
        }
        if (completion_->ended()) {
            completion_->followLeftovers(at, verdicts, events);
        } else if (at < nextLook_) {
            notes.push_back("The completion wait does not see this moment: its look at " +
                            secondsText(lastLook_) + " waits for Premiere until " +
                            secondsText(nextLook_ - kPollInterval) + ".");
        } else {
            std::uint64_t unanswered = 0;
            const WatchLook look = keptWatchLook(run_, judged_, open ? &verdicts : nullptr,
                                                 listUnanswered_, unanswered);
            const std::uint64_t busyUntil = at + unanswered * kTimeoutMicros;
            completion_->look(at, look, busyUntil, verdicts, events, notes);
            if (busyUntil > at && !completion_->ended()) {
                lastLook_ = at;
                nextLook_ = busyUntil + kPollInterval;
                moments_.insert(nextLook_);
            }
        }
    }

    void conclude(bool noEvents) {
        if (completion_) {
            completion_->warn(out_);
            return;
        }
        out_.blank();
        if (phase_ == Phase::DialogOpen) {
            out_.line("The Synchronize dialog (" + boxName_ + ", taken at " + secondsText(dialogAt_) +
                      ") is still open at the end: the completion wait never begins.");
            return;
        }
        out_.line("No window was taken as the Synchronize dialog: after pressing Synchronize, "
                  "sync-helper would end with \"dialog\" (or \"disabled\" while Synchronize is "
                  "disabled).");
        if (noEvents)
            out_.line("This world has no timed events, so every window in it was open when "
                      "sync-helper took stock and none counts as new. Windows that only a press "
                      "opens are not judged, since ax-explain presses nothing. Record the "
                      "synchronize (ax-capture --record) to see the dialog and what follows it "
                      "come and go.");
        dialogsOpenAtTheStart();
    }

    // A dialog already open when the recording began is not new, so dialog()
    // passes it over; judged as if it had opened later, it shows what a run
    // would do with it. Its Audio control tells it apart.
    void dialogsOpenAtTheStart() {
        for (const Element& window : windows(run_.os, run_.app)) {
            if (isNew(run_, window)) continue;
            run_.box = window;
            collectControls(run_);
            if (!findAudio(run_).element) continue;
            WindowVerdict verdict = judged_.judge(window)->verdict;
            const std::string name = names_(verdict);
            out_.line(name + " was open at the start and holds an Audio control. Had it been "
                             "the one window to open after sync-helper took stock:");
            explainDialog(run_, DialogChoice{window, false}, verdict, name, out_, 1);
        }
        run_.box = nullptr;
    }

    Run& run_;
    platform::sim::SimDesktop& desktop_;
    ObservingPlatform& observer_;
    Explanation& out_;
    WindowNames names_;
    ElementSet before_;  // run.before, for telling new windows at a glance
    JudgedWindows judged_;
    const std::map<std::uint64_t, Touched>& touched_;
    std::map<std::uint64_t, Touched>::const_iterator nextTouched_;
    bool listUnanswered_ = false;  // the window list did not answer at this moment
    std::set<std::uint64_t> moments_;
    Phase phase_ = Phase::AwaitingDialog;

    bool lookedBefore_ = false;
    Verdicts seen_;  // the windows of the last look, as judged then
    std::vector<Listed> lastListing_;
    ElementSet warned_;

    std::string boxName_;
    std::uint64_t dialogAt_ = 0;
    std::uint64_t completionStart_ = 0;
    bool closeChecked_ = false;
    bool closeHeldUp_ = false;  // the window list did not answer that check
    std::optional<CompletionWatch> completion_;
    std::uint64_t lastLook_ = 0;  // the wait's last look that Premiere held up
    std::uint64_t nextLook_ = 0;  // and the wait's next look after it
};

}  // namespace

void explainTimeline(Run& run, const LoadedWorld& world, ObservingPlatform& observer,
                     Explanation& out) {
    Timeline(run, world, observer, out).follow(world.moments);
}

}  // namespace explain
