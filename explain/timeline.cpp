#include "timeline.h"

#include <algorithm>
#include <optional>
#include <set>

#include "completion_watch.h"
#include "dialog_controls.h"
#include "dialog_report.h"
#include "element_index.h"
#include "platform/sim/sim_clock.h"
#include "ui.h"
#include "window_names.h"
#include "window_verdict.h"
#include "windows.h"

namespace explain {

namespace {

bool hasVisibleText(const std::string& text) {
    return text.find_first_not_of(' ') != std::string::npos;
}

bool same(Run& run, const Element& a, const Element& b) { return a && b && run.os.equal(a, b); }

class Timeline {
public:
    Timeline(Run& run, platform::sim::SimDesktop& desktop, Explanation& out)
        : run_(run),
          desktop_(desktop),
          out_(out),
          names_(desktop),
          before_(elementSet(desktop)),
          seen_(desktop),
          warned_(elementSet(desktop)) {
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

    void look(std::uint64_t at) {
        advanceTo(at);
        std::optional<std::vector<Element>> open = windowList(run_.os, run_.app);
        Verdicts verdicts(desktop_);
        for (const Element& window : open.value_or(std::vector<Element>{}))
            verdicts.add(judgeWindow(run_, window, before_.count(window) == 0));

        DialogChoice choice;
        if (phase_ == Phase::AwaitingDialog) choice = findDialog(run_);

        std::vector<std::string> events;  // what makes this moment worth a section
        std::vector<std::string> notes;   // said only within such a section
        changes(verdicts, events);
        std::vector<std::string> listing = list(open.has_value(), verdicts, choice);
        if (listing != lastListing_) events.emplace_back();
        lastListing_ = listing;

        if (phase_ == Phase::DialogOpen) dialogGone(at, open, events);
        if (phase_ == Phase::DialogGone) completion(at, verdicts, events, notes);

        if (at != 0 && events.empty() && !choice.window) return;
        out_.blank();
        out_.line(at == 0 ? "At the start (0.0 s): sync-helper takes stock of these windows "
                            "before it presses anything, so none of them is new"
                          : "At " + secondsText(at));
        for (const std::string& line : listing) out_.line(line, 1);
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
    void changes(const Verdicts& verdicts, std::vector<std::string>& events) {
        if (lookedBefore_) {
            for (const WindowVerdict& verdict : seen_.list())
                if (!verdicts.find(verdict.window)) events.push_back("closed: " + names_(verdict));
            for (const WindowVerdict& verdict : verdicts.list())
                if (!seen_.find(verdict.window)) events.push_back("opened: " + names_(verdict));
        } else {
            for (const WindowVerdict& verdict : verdicts.list()) names_(verdict);
        }
        seen_ = verdicts;
        lookedBefore_ = true;
    }

    std::vector<std::string> list(bool readable, const Verdicts& verdicts,
                                  const DialogChoice& choice) {
        std::vector<std::string> lines;
        if (readable && verdicts.list().empty()) lines.push_back("no windows");
        for (const WindowVerdict& verdict : verdicts.list()) {
            std::string line = names_(verdict) + ": " +
                               (verdict.isNew ? "new" : "open at the start") + ", " +
                               blockingReason(verdict.blocking);
            if (same(run_, choice.window, verdict.window))
                line += choice.byTitle ? "; dialog() takes it by its title"
                                       : "; dialog() takes it as the first new window";
            else if (same(run_, run_.box, verdict.window))
                line += "; the Synchronize dialog";
            lines.push_back(std::move(line));
        }
        if (phase_ == Phase::AwaitingDialog && !choice.window && readable)
            lines.push_back("dialog() takes none: no title begins with a Synchronize word and "
                            "no window is new");
        return lines;
    }

    // New windows that block nothing while they show text, such as a progress
    // message: the completion wait does not wait for them.
    void textWarnings(std::uint64_t at, const Verdicts& verdicts, const DialogChoice& choice) {
        for (const WindowVerdict& verdict : verdicts.list()) {
            if (!verdict.isNew || verdict.blocking) continue;
            if (same(run_, run_.box, verdict.window) || same(run_, choice.window, verdict.window))
                continue;
            std::string shown = joinedStaticTexts(run_, all(run_.os, verdict.window, 0, 10));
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
        WindowVerdict taken = verdict ? *verdict : judgeWindow(run_, choice.window);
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
        completionStart_ = at + kAfterConfirm;
        moments_.insert(completionStart_);
        phase_ = Phase::DialogGone;
        events.push_back((open ? std::string("The Synchronize dialog is gone")
                               : std::string("The Synchronize dialog counts as gone, since the "
                                             "window list cannot be read")) +
                         ": had sync-helper confirmed it just now, its completion wait would "
                         "begin at " +
                         secondsText(completionStart_) + ".");
    }

    void completion(std::uint64_t at, const Verdicts& verdicts, std::vector<std::string>& events,
                    std::vector<std::string>& notes) {
        if (at < completionStart_) return;
        if (!completion_) {
            completion_.emplace(run_, names_, completionStart_);
            moments_.insert(completion_->deadline());
            events.push_back("The completion wait begins (1 s after OK, as sync-helper pauses "
                             "after confirming; the dialog was gone then).");
        }
        if (!completion_->ended())
            completion_->look(at, verdicts, events, notes);
        else
            completion_->followLeftovers(at, verdicts, events);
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
            WindowVerdict verdict = judgeWindow(run_, window);
            const std::string name = names_(verdict);
            out_.line(name + " was open at the start and holds an Audio control. Had it been "
                             "the one window to open after sync-helper took stock:");
            explainDialog(run_, DialogChoice{window, false}, verdict, name, out_, 1);
        }
        run_.box = nullptr;
    }

    Run& run_;
    platform::sim::SimDesktop& desktop_;
    Explanation& out_;
    WindowNames names_;
    ElementSet before_;  // run.before, for telling new windows at a glance
    std::set<std::uint64_t> moments_;
    Phase phase_ = Phase::AwaitingDialog;

    bool lookedBefore_ = false;
    Verdicts seen_;  // the windows of the last look, as judged then
    std::vector<std::string> lastListing_;
    ElementSet warned_;

    std::string boxName_;
    std::uint64_t dialogAt_ = 0;
    std::uint64_t completionStart_ = 0;
    std::optional<CompletionWatch> completion_;
};

}  // namespace

void explainTimeline(Run& run, platform::sim::SimDesktop& desktop,
                     const std::vector<std::uint64_t>& moments, Explanation& out) {
    Timeline(run, desktop, out).follow(moments);
}

}  // namespace explain
