#include "timeline.h"

#include <algorithm>
#include <set>

#include "dialog_controls.h"
#include "dialog_report.h"
#include "menus.h"
#include "platform/sim/sim_clock.h"
#include "ui.h"
#include "window_verdict.h"
#include "windows.h"

namespace explain {

namespace {

constexpr std::uint64_t kCompletionMicros = static_cast<std::uint64_t>(kCompletionLimit * 1e6);

// A window as it was last seen, for telling what opened and closed.
struct Seen {
    Element window;
    std::string name;
};

bool contains(Run& run, const std::vector<Seen>& seen, const Element& window) {
    return std::any_of(seen.begin(), seen.end(),
                       [&](const Seen& s) { return run.os.equal(s.window, window); });
}

bool hasVisibleText(const std::string& text) {
    return text.find_first_not_of(' ') != std::string::npos;
}

class Timeline {
public:
    Timeline(Run& run, platform::sim::SimDesktop& desktop, Explanation& out)
        : run_(run), desktop_(desktop), out_(out) {}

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
    enum class Phase { AwaitingDialog, DialogOpen, DialogClosed, Completion, Ended };

    // "W3 untitled AXWindow/AXDialog": windows are numbered as first seen, so
    // that untitled ones can be told apart from moment to moment.
    std::string nameOf(const WindowVerdict& verdict) {
        auto known = std::find_if(numbered_.begin(), numbered_.end(), [&](const Element& w) {
            return run_.os.equal(w, verdict.window);
        });
        std::size_t number = static_cast<std::size_t>(known - numbered_.begin()) + 1;
        if (known == numbered_.end()) numbered_.push_back(verdict.window);
        return "W" + std::to_string(number) + " " + windowName(verdict);
    }

    std::string nameOf(const Element& window, const std::vector<WindowVerdict>& verdicts) {
        for (const WindowVerdict& verdict : verdicts)
            if (run_.os.equal(verdict.window, window)) return nameOf(verdict);
        return nameOf(judgeWindow(run_, window));
    }

    void advanceTo(std::uint64_t at) {
        const std::uint64_t now = platform::sim::toMicros(desktop_.clockSeconds());
        if (now < at) desktop_.sleepMicroseconds(at - now);
    }

    void look(std::uint64_t at) {
        advanceTo(at);
        std::optional<std::vector<Element>> open = windowList(run_.os, run_.app);
        std::vector<WindowVerdict> verdicts;
        for (const Element& window : open.value_or(std::vector<Element>{}))
            verdicts.push_back(judgeWindow(run_, window));

        DialogChoice choice;
        if (phase_ == Phase::AwaitingDialog) choice = findDialog(run_);

        std::vector<std::string> events;  // what makes this moment worth a section
        std::vector<std::string> notes;   // said only with such a section
        changes(verdicts, events);
        std::vector<std::string> listing = list(open.has_value(), verdicts, choice);
        if (listing != lastListing_) events.emplace_back();
        lastListing_ = listing;

        if (phase_ == Phase::DialogOpen) dialogGone(at, open, events);
        if (phase_ == Phase::DialogClosed && at >= completionStart_) {
            phase_ = Phase::Completion;
            moments_.insert(completionStart_ + kCompletionMicros);
            events.push_back("The completion wait begins (1 s after OK, as sync-helper pauses "
                             "after confirming; the dialog was gone then).");
        }
        if (phase_ == Phase::Completion) completionLook(at, verdicts, events, notes);
        if (phase_ == Phase::Ended) leftoversClosing(at, verdicts, events);

        const bool first = at == 0;
        if (!first && events.empty() && !choice.window) return;

        out_.blank();
        out_.line(first ? "At the start (0.0 s): sync-helper takes stock of these windows "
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

    void changes(const std::vector<WindowVerdict>& verdicts, std::vector<std::string>& events) {
        std::vector<Seen> now;
        for (const WindowVerdict& verdict : verdicts) now.push_back({verdict.window, nameOf(verdict)});
        if (lookedBefore_) {
            for (const Seen& seen : seen_)
                if (!contains(run_, now, seen.window)) events.push_back("closed: " + seen.name);
            for (const Seen& seen : now)
                if (!contains(run_, seen_, seen.window)) events.push_back("opened: " + seen.name);
        }
        seen_ = std::move(now);
        lookedBefore_ = true;
    }

    std::vector<std::string> list(bool readable, const std::vector<WindowVerdict>& verdicts,
                                  const DialogChoice& choice) {
        std::vector<std::string> lines;
        if (readable && verdicts.empty()) lines.push_back("no windows");
        for (const WindowVerdict& verdict : verdicts) {
            std::string line = nameOf(verdict) + ": " +
                               (verdict.isNew ? "new" : "open at the start") + ", " +
                               blockingReason(verdict.blocking);
            if (choice.window && run_.os.equal(choice.window, verdict.window))
                line += choice.byTitle ? "; dialog() takes it by its title"
                                       : "; dialog() takes it as the first new window";
            else if (run_.box && run_.os.equal(run_.box, verdict.window))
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
    void textWarnings(std::uint64_t at, const std::vector<WindowVerdict>& verdicts,
                      const DialogChoice& choice) {
        for (const WindowVerdict& verdict : verdicts) {
            if (!verdict.isNew || verdict.blocking) continue;
            if (run_.box && run_.os.equal(run_.box, verdict.window)) continue;
            if (choice.window && run_.os.equal(choice.window, verdict.window)) continue;
            std::string shown = joinedStaticTexts(run_, all(run_.os, verdict.window, 0, 10));
            if (!hasVisibleText(shown)) continue;
            out_.line(nameOf(verdict) + " shows text: " + inQuotes(shown), 1);
            if (contains(run_, warned_, verdict.window)) continue;
            warned_.push_back({verdict.window, nameOf(verdict)});
            out_.warn(nameOf(verdict) + " is new at " + secondsText(at) +
                      " and shows text (" + inQuotes(shown) + ") but is " +
                      blockingReason(verdict.blocking) +
                      ". The completion wait does not wait for such a window: sync-helper "
                      "could report success while it is still open.");
        }
    }

    void takeDialog(std::uint64_t at, const DialogChoice& choice,
                    const std::vector<WindowVerdict>& verdicts) {
        auto verdict = std::find_if(verdicts.begin(), verdicts.end(), [&](const WindowVerdict& v) {
            return run_.os.equal(v.window, choice.window);
        });
        WindowVerdict taken = verdict != verdicts.end() ? *verdict : judgeWindow(run_, choice.window);
        boxName_ = nameOf(taken);
        explainDialog(run_, choice, taken, boxName_, out_, 1);
        dialogAt_ = at;
        phase_ = Phase::DialogOpen;
    }

    void dialogGone(std::uint64_t at, const std::optional<std::vector<Element>>& open,
                    std::vector<std::string>& events) {
        if (open && std::any_of(open->begin(), open->end(), [&](const Element& window) {
                return run_.os.equal(window, run_.box);
            }))
            return;
        completionStart_ = at + kAfterConfirm;
        moments_.insert(completionStart_);
        phase_ = Phase::DialogClosed;
        events.push_back(
            (open ? "The Synchronize dialog is gone" : "The Synchronize dialog counts as gone, "
                                                       "since the window list cannot be read") +
            std::string(": had sync-helper confirmed it just now, its completion wait would "
                        "begin at ") +
            secondsText(completionStart_) + ".");
    }

    void completionLook(std::uint64_t at, const std::vector<WindowVerdict>& verdicts,
                        std::vector<std::string>& events, std::vector<std::string>& notes) {
        WatchLook look = watchLook(run_);
        const bool timeUp = at >= completionStart_ + kCompletionMicros;
        switch (look.kind) {
            case WatchLook::Kind::Unreadable:
                notes.push_back("Completion wait: the window list cannot be read; counted as "
                                "busy, the wait goes on.");
                break;
            case WatchLook::Kind::Blocked: {
                std::string blockers;
                for (const auto& [window, blocking] : look.blockers) {
                    if (!blockers.empty()) blockers += "; ";
                    blockers += nameOf(window, verdicts) + " (" +
                                blockingReason(blocking) + ")";
                }
                std::string line = "Completion wait goes on: " + blockers;
                if (line != lastWaiting_) events.push_back(line);
                else notes.push_back(line);
                lastWaiting_ = line;
                break;
            }
            case WatchLook::Kind::Clear:
                end(at,
                    std::string("Completion wait ends: no new window blocks, so sync-helper "
                                "reports success") +
                        (shortcut(run_, true) ? " and presses Deselect All."
                                              : "; Deselect All is not in the menu, so the "
                                                "clips stay selected."),
                    events);
                for (const WindowVerdict& verdict : verdicts)
                    if (verdict.isNew) leftovers_.push_back({verdict.window, nameOf(verdict)});
                if (!leftovers_.empty()) {
                    std::string names;
                    for (const Seen& seen : leftovers_) names += (names.empty() ? "" : "; ") + seen.name;
                    events.push_back("Still open then: " + names);
                }
                return;
            case WatchLook::Kind::Alert: {
                Element button = dismissButton(run_, look.alert);
                end(at, "Completion wait ends: " + nameOf(look.alert, verdicts) +
                            " shows failure wording, so sync-helper reports \"failed\" with " +
                            inQuotes(look.alertText, 200) + " and dismisses it " +
                            (button ? "by pressing its first button, labelled " +
                                          inQuotes(label(run_.os, button))
                                    : std::string("with the Return key (it has no button)")) +
                            ".",
                    events);
                return;
            }
        }
        if (timeUp) {
            end(at, "Completion wait gives up, " + std::to_string(kCompletionMicros / 1'000'000) +
                        " s after it began: sync-helper reports \"timeout\" (Premiere is still "
                        "syncing).",
                events);
        }
    }

    void end(std::uint64_t at, std::string line, std::vector<std::string>& events) {
        phase_ = Phase::Ended;
        endedAt_ = at;
        events.push_back(std::move(line));
    }

    void leftoversClosing(std::uint64_t at, const std::vector<WindowVerdict>& verdicts,
                          std::vector<std::string>& events) {
        std::vector<Seen> now;
        for (const WindowVerdict& verdict : verdicts) now.push_back({verdict.window, ""});
        for (Seen& leftover : leftovers_) {
            if (!leftover.window || contains(run_, now, leftover.window)) continue;
            events.push_back(leftover.name + ", open when the completion wait ended, closed " +
                             secondsText(at - endedAt_) + " later.");
            closedLeftovers_.push_back(leftover.name + " was still open; it closed at " +
                                       secondsText(at) + ", " + secondsText(at - endedAt_) +
                                       " later.");
            leftover.window = nullptr;
        }
    }

    void conclude(bool noEvents) {
        switch (phase_) {
            case Phase::AwaitingDialog:
                out_.blank();
                out_.line("No window was taken as the Synchronize dialog: after pressing "
                          "Synchronize, sync-helper would end with \"dialog\" (or \"disabled\" "
                          "while Synchronize is disabled).");
                if (noEvents)
                    out_.line("This world has no timed events, so every window in it was open "
                              "when sync-helper took stock and none counts as new. Windows that "
                              "only a press opens are not judged, since ax-explain presses "
                              "nothing. Record the synchronize (ax-capture --record) to see the "
                              "dialog and what follows it come and go.");
                dialogsOpenAtTheStart();
                return;
            case Phase::DialogOpen:
                out_.blank();
                out_.line("The Synchronize dialog (" + boxName_ + ", taken at " +
                          secondsText(dialogAt_) +
                          ") is still open at the end: the completion wait never begins.");
                return;
            case Phase::DialogClosed:
            case Phase::Completion:
                return;  // a moment for each step was scheduled
            case Phase::Ended:
                break;
        }
        for (const Seen& leftover : leftovers_) {
            if (!leftover.window) continue;
            closedLeftovers_.push_back(leftover.name +
                                       " was still open, and still is at the end of the world.");
        }
        for (const std::string& leftover : closedLeftovers_)
            out_.warn("The completion wait would end at " + secondsText(endedAt_) +
                      " and report success while " + leftover);
    }

    // A dialog that was already open when the recording began is not new, so
    // dialog() passes it over; judged as if it had opened later, it shows
    // what the run would do with it. The Audio control tells it apart.
    void dialogsOpenAtTheStart() {
        for (const Element& window : windows(run_.os, run_.app)) {
            if (isNew(run_, window)) continue;
            run_.box = window;
            collectControls(run_);
            if (!findAudio(run_).element) continue;
            WindowVerdict verdict = judgeWindow(run_, window);
            const std::string name = nameOf(verdict);
            out_.line(name + " was open at the start and holds an Audio control. Had it been "
                             "the one window to open after sync-helper took stock:");
            explainDialog(run_, DialogChoice{window, false}, verdict, name, out_, 1);
        }
        run_.box = nullptr;
    }

    Run& run_;
    platform::sim::SimDesktop& desktop_;
    Explanation& out_;
    std::set<std::uint64_t> moments_;
    Phase phase_ = Phase::AwaitingDialog;

    bool lookedBefore_ = false;
    std::vector<Seen> seen_;
    std::vector<std::string> lastListing_;
    std::vector<Seen> warned_;

    std::string boxName_;
    std::uint64_t dialogAt_ = 0;
    std::uint64_t completionStart_ = 0;
    std::string lastWaiting_;
    std::uint64_t endedAt_ = 0;
    std::vector<Seen> leftovers_;
    std::vector<std::string> closedLeftovers_;
    std::vector<Element> numbered_;
};

}  // namespace

void explainTimeline(Run& run, platform::sim::SimDesktop& desktop,
                     const std::vector<std::uint64_t>& moments, Explanation& out) {
    Timeline(run, desktop, out).follow(moments);
}

}  // namespace explain
