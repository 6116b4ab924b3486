/*
 * Narrates a watched run as it happens. As a RunWatcher it hears each request and first prints the
 * steps the run has newly logged. It then comments on window-list reads, unanswered reads, actions
 * and posted keys. Windows are judged through a peeking platform and a shadow Run (look_) whose
 * state is copied from the real run before each judgment, so the narration's own reads cost no
 * time and change nothing. Identical consecutive lines are folded into one with a repeat count,
 * and each direct output flushes that pending line first to keep the order. conclude() closes the
 * narration and follows any windows a success left open through later moments.
 */
#include "run_commentary.h"

#include <algorithm>

#include "dialog_controls.h"
#include "dialog_report.h"
#include "menu_report.h"
#include "menus.h"
#include "platform/sim/sim_clock.h"
#include "ui.h"
#include "window_verdict.h"
#include "windows.h"
#include "workflow.h"

namespace explain {

namespace {

// Empty or all-space text counts as nothing shown.
bool hasVisibleText(const std::string& text) {
    return text.find_first_not_of(' ') != std::string::npos;
}

std::string keyName(std::uint16_t code, std::uint64_t flags) {
    std::string name;
    if (code == kReturnKey) {
        name = "Return";
    } else if (code == kEscapeKey) {
        name = "Escape";
    } else if (code == kDigit3Key) {
        name = "3";
    } else {
        name = "key code " + std::to_string(code);
    }
    // Only the Shift flag is spelled out; other modifier flags leave no trace in the name.
    return (flags & platform::kShiftFlag) != 0 ? "Shift+" + name : name;
}

}  // namespace

RunCommentary::RunCommentary(platform::sim::SimDesktop& desktop, Explanation& out)
    : desktop_(desktop), out_(out), peek_(desktop), names_(desktop), textWarned_(elementSet(desktop)) {}

// Until this sets run_, read, acting, acted, clockRead and afterRequest return at once. The shadow
// run is built over peek_ with the run's own arguments, so the judgment functions work on it
// without side effects.
void RunCommentary::watch(const Run& run, std::uint64_t startMicros) {
    run_ = &run;
    startMicros_ = startMicros;
    look_ = std::make_unique<Run>(peek_, run.args);
}

std::uint64_t RunCommentary::nowMicros() { return platform::sim::toMicros(desktop_.clockSeconds()); }

// Example: at 2 seconds with startMicros_ at 5 seconds, the parenthesis names 7 seconds into the
// world. A start of zero adds no second time.
std::string RunCommentary::atText(std::uint64_t at) const {
    std::string text = "At " + secondsText(at);
    if (startMicros_ > 0) text += " (" + secondsText(startMicros_ + at) + " into the world)";
    return text;
}

void RunCommentary::say(std::uint64_t at, const std::string& line) {
    flushRepeated();
    out_.line("At " + secondsText(at) + ": " + line);
}

// Example: the same line at 1, 2 and 3 seconds brings the count to 3. It prints once at flush,
// dated 1, with "2 more times, the last at" 3. Any different line flushes the pending one first.
void RunCommentary::repeated(std::uint64_t at, std::string line) {
    if (repeatedCount_ > 0 && line == repeatedLine_) {
        ++repeatedCount_;
        repeatedLast_ = at;
        return;
    }
    flushRepeated();
    repeatedLine_ = std::move(line);
    repeatedFirst_ = repeatedLast_ = at;
    repeatedCount_ = 1;
}

void RunCommentary::flushRepeated() {
    if (repeatedCount_ == 0) return;
    std::string line = "At " + secondsText(repeatedFirst_) + ": " + repeatedLine_;
    // A count of 1 prints the line plain, and a count of 2 says "once more" rather than giving a
    // number.
    if (repeatedCount_ == 2) line += " (once more, at " + secondsText(repeatedLast_) + ")";
    if (repeatedCount_ > 2)
        line += " (" + std::to_string(repeatedCount_ - 1) + " more times, the last at " +
                secondsText(repeatedLast_) + ")";
    repeatedCount_ = 0;
    out_.line(line);
}

// The verdict gets only role, subrole and title, read through peek_. That names a window as names_
// would without running the blocking test.
std::string RunCommentary::windowNamed(const Element& window) {
    WindowVerdict shown;
    shown.window = window;
    shown.role = role(peek_, window);
    shown.subrole = str(peek_, window, "AXSubrole");
    shown.title = title(peek_, window);
    return names_(shown);
}

// Elements that names_ already knows as windows are named as windows. Anything else is named by
// its role and, if present, its quoted label.
std::string RunCommentary::nameOf(const Element& element) {
    if (names_.known(element)) return windowNamed(element);
    const std::string kind = role(peek_, element);
    const std::string shown = label(peek_, element);
    return (kind.empty() ? std::string("an element without a role") : kind) +
           (shown.empty() ? "" : " " + inQuotes(shown));
}

void RunCommentary::read(const Element& element, std::string_view attribute,
                         const platform::AttributeResult& result, bool unanswered,
                         std::uint64_t beganMicros) {
    if (run_ == nullptr) return;
    showSteps();
    // The copy comes before any judgment, so the shadow run sees the real run's current state.
    copyRunState(*look_, *run_);
    // A read of the application's window list is always handed to windowList, answered or not. Any
    // other read is mentioned only when it went unanswered.
    if (attribute == "AXWindows" && run_->app && desktop_.equal(element, run_->app)) {
        windowList(result, unanswered, beganMicros);
        return;
    }
    if (!unanswered) return;
    // Repeated unanswered reads of the same attribute and element with the same wait give
    // identical lines, which repeated() folds.
    repeated(beganMicros, "Premiere leaves sync-helper's read of " + std::string(attribute) + " of " +
                              nameOf(element) + " unanswered: the read waits " +
                              secondsText(nowMicros() - beganMicros) +
                              ", its messaging time-out, and fails");
}

void RunCommentary::windowList(const platform::AttributeResult& result, bool unanswered,
                               std::uint64_t at) {
    // The first window-list read is the one with which the run takes stock.
    const bool stock = !stockTaken_;
    if (stock) {
        stockTaken_ = true;
        menusDue_ = 2;  // once the run has read its command line, after this request
    }
    // The list as sync-helper takes it from an answer (its own reading of
    // it, cap included); a read the run got no answer to lists nothing.
    const std::optional<std::vector<Element>> open =
        result.code == platform::kSuccess ? ::windowList(peek_, run_->app) : std::nullopt;
    if (!open) {
        std::string line = "the window list cannot be read";
        line += unanswered ? ": Premiere leaves it unanswered for " + secondsText(nowMicros() - at) +
                                 ", sync-helper's messaging time-out"
                           : " (code " + std::to_string(result.code) + ")";
        if (stock) line += "; sync-helper takes none of the windows as open at the start";
        repeated(at, std::move(line));
        // Clearing listed_ makes the next readable list print in full, with no opened or closed
        // changes against an earlier list.
        listed_ = false;
        return;
    }
    // A window list repeated while nothing in the world changed says nothing new.
    const bool sameList = listed_ && open->size() == lastList_.size() &&
                          std::equal(open->begin(), open->end(), lastList_.begin(),
                                     [&](const Element& a, const Element& b) { return desktop_.equal(a, b); });
    // Skipped only when the same windows come in the same order and no effect has been applied
    // since the last listing. An effect can change a verdict while the list stays the same.
    if (sameList && judgedAtEffects_ == desktop_.effectsApplied()) return;
    listing(*open, stock,
            stock ? "At the start (" + secondsText(at) +
                        "), sync-helper takes stock of these windows before it presses anything, so "
                        "none of them is new:"
                  : atText(at) + ", sync-helper reads the window list:");
}

std::string RunCommentary::judgedLine(const Element& window, bool stock, const DialogChoice& choice,
                                      bool& isNewWindow, std::uint64_t at) {
    // At stock no window is new, whatever isNew would say.
    isNewWindow = !stock && isNew(*look_, window);
    WindowVerdict verdict;
    verdict.window = window;
    verdict.role = role(peek_, window);
    verdict.subrole = str(peek_, window, "AXSubrole");
    verdict.title = title(peek_, window);
    verdict.isNew = isNewWindow;
    const std::string name = names_(verdict);
    // Only what the completion wait itself reads of the window is counted.
    const std::uint64_t unansweredBefore = peek_.unanswered();
    verdict.blocking = blockingTest(*look_, window);
    std::string line = name + ": " + (isNewWindow ? "new" : "open at the start") + ", " +
                       blockingReason(verdict.blocking);
    if (isNewWindow) {
        const std::string shown = joinedStaticTexts(*look_, all(peek_, window, 0, 10));
        // A new blocking window whose joined texts match failure wording is noted as an error
        // alert. A new non-blocking window with visible text, other than the run's own dialog, is
        // noted each time but warned about only once, through textWarned_.
        if (verdict.blocking && look_->failureWording.search(shown)) {
            line += "; shows failure wording (" + inQuotes(shown, 200) +
                    "): the completion wait takes it for an error alert";
        } else if (!verdict.blocking && hasVisibleText(shown) &&
                   !(run_->box && desktop_.equal(run_->box, window))) {
            line += "; shows text " + inQuotes(shown);
            if (textWarned_.insert(window).second)
                out_.warn(name + " is new at " + secondsText(at) + " and shows text (" + inQuotes(shown) +
                          ") but is " + blockingReason(verdict.blocking) +
                          ". The completion wait does not wait for such a window: sync-helper "
                          "could report success while it is still open.");
        }
    }
    if (choice.window && desktop_.equal(choice.window, window)) {
        line += choice.byTitle ? "; dialog() would take it by its title"
                               : "; dialog() would take it as the first new window";
    } else if (run_->box && desktop_.equal(run_->box, window)) {
        line += "; the Synchronize dialog";
    }
    const std::uint64_t unanswered = peek_.unanswered() - unansweredBefore;
    if (unanswered > 0)
        line += " (Premiere leaves " + std::to_string(unanswered) +
                (unanswered == 1 ? " read" : " reads") +
                " of this judgement unanswered; each costs sync-helper " +
                secondsText(platform::sim::toMicros(kMessagingTimeout)) + ")";
    return line;
}

// Remembers the list, names and effect count on every call, but prints only when the lines differ
// from the last printed ones or windows opened or closed.
void RunCommentary::listing(const std::vector<Element>& open, bool stock, const std::string& heading) {
    const std::uint64_t at = nowMicros();
    // At stock the shadow run's before set becomes this list, so isNew later treats these windows
    // as old.
    if (stock) look_->before = open;
    DialogChoice choice;
    // The dialog choice is computed only while the run has no dialog yet, and never at stock.
    if (!stock && !run_->box) choice = findDialog(*look_);

    std::vector<std::string> changes;
    std::vector<std::string> lines;
    if (open.empty()) lines.emplace_back("no windows");
    ElementSet listedNow = elementSet(desktop_);
    for (const Element& window : open) {
        // A window listed twice is judged once.
        if (!listedNow.insert(window).second) continue;
        bool isNewWindow = false;
        lines.push_back(judgedLine(window, stock, choice, isNewWindow, at));
    }
    std::vector<std::string> names;
    names.reserve(open.size());
    // Names are kept for every position, duplicates included, so lastNames_[i] lines up with
    // lastList_[i] when that window closes.
    for (const Element& window : open) names.push_back(windowNamed(window));
    if (listed_) {
        // A closed window is named as it was last seen.
        for (std::size_t i = 0; i < lastList_.size(); ++i)
            if (!listedNow.count(lastList_[i])) changes.push_back("closed: " + lastNames_[i]);
        // Example: a last list of A and B and a current list of B and C gives "closed: A" then
        // "opened: C".
        ElementSet listedBefore = elementSet(desktop_);
        listedBefore.insert(lastList_.begin(), lastList_.end());
        for (std::size_t i = 0; i < open.size(); ++i)
            if (!listedBefore.count(open[i])) changes.push_back("opened: " + names[i]);
    }
    lastList_ = open;
    lastNames_ = std::move(names);
    listed_ = true;
    // Recorded even when nothing is printed, so windowList's same-list skip compares against this
    // moment.
    judgedAtEffects_ = desktop_.effectsApplied();
    if (lines == lastLines_ && changes.empty()) return;
    lastLines_ = lines;
    flushRepeated();
    out_.blank();
    out_.line(heading);
    for (const std::string& line : changes) out_.line(line, 1);
    for (const std::string& line : lines) out_.line(line, 1);
}

void RunCommentary::acting(const Element& element, std::string_view action) {
    if (run_ == nullptr) return;
    showSteps();
    copyRunState(*look_, *run_);
    // The line is finished in acted(), once the result is known, because the element may be gone
    // after the action.
    acting_ = "sync-helper performs " + std::string(action) + " on " + nameOf(element);
}

void RunCommentary::acted(int result) {
    if (run_ == nullptr) return;
    std::string line = std::move(acting_);
    // Only a failing result code is appended.
    if (result != platform::kSuccess) line += " (code " + std::to_string(result) + ")";
    say(nowMicros(), line);
}

void RunCommentary::keyPosted(std::int32_t, std::uint16_t code, std::uint64_t flags, bool dropped) {
    showSteps();
    std::string line = "sync-helper posts " + keyName(code, flags) + " to Premiere";
    // The run's permission to post is checked first; otherwise the drop is put down to the
    // application not being in front.
    if (dropped)
        line += desktop_.mayPostEvents() ? ": dropped, since Premiere is not in front"
                                         : ": dropped, since this machine does not let it post events";
    say(nowMicros(), line);
}

// A step is logged with the clock the run read just before it, and shown
// before the run reads the clock again or makes its next request.
void RunCommentary::showSteps() {
    for (; stepsShown_ < run_->steps.size(); ++stepsShown_) {
        // Example: a clock read at 3.5 seconds with began at 1.0 dates every pending step at 2.5
        // seconds. Reads before began are clamped to zero.
        const double at = std::max(0.0, lastClockRead_ - run_->began);
        flushRepeated();
        out_.line("At " + secondsText(platform::sim::toMicros(at)) + ": sync-helper logs " +
                  inQuotes(run_->steps[stepsShown_], 200));
    }
}

void RunCommentary::clockRead(double seconds) {
    if (run_ == nullptr) return;
    // Pending steps are printed before lastClockRead_ moves on, so each keeps the clock read that
    // came before it.
    showSteps();
    lastClockRead_ = seconds;
}

void RunCommentary::afterRequest() {
    if (run_ == nullptr) return;
    // menusDue_ counts requests down, and the menus section prints once when it reaches zero.
    if (menusDue_ > 0 && --menusDue_ == 0) showMenus();
    showSteps();
    // The dialog section prints once, at the first request after the run holds its dialog.
    if (!dialogShown_ && run_->box) showDialog();
    // Quitting is reported once, at the first request after the process is found no longer alive.
    if (!premiereGone_ && run_->pid > 0 && !desktop_.isProcessAlive(run_->pid)) {
        premiereGone_ = true;
        const std::uint64_t at = nowMicros();
        say(at, "Premiere has quit: its process has ended");
        out_.warn("Premiere quits by " + secondsText(at) + " of the run: every request after that fails.");
    }
}

void RunCommentary::showMenus() {
    menusShown_ = true;
    copyRunState(*look_, *run_);
    flushRepeated();
    out_.blank();
    explainMenus(*look_, out_);
    out_.blank();
}

void RunCommentary::showDialog() {
    dialogShown_ = true;
    copyRunState(*look_, *run_);
    // byTitle is worked out again from the dialog's present title.
    const DialogChoice choice{run_->box, matches(*look_, title(peek_, run_->box))};
    const WindowVerdict verdict = judgeWindow(*look_, run_->box);
    flushRepeated();
    out_.blank();
    out_.line(atText(nowMicros()) + ", sync-helper has taken its Synchronize dialog:");
    explainDialog(*look_, choice, verdict, names_(verdict), out_, 1);
    out_.blank();
}

// Each window open at stock is set as the shadow run's dialog in turn so its controls can be
// collected. Any that holds an Audio control gets a note and a warning. The shadow's box is
// cleared afterwards.
void RunCommentary::noteOldDialogs() {
    copyRunState(*look_, *run_);
    for (const Element& window : run_->before) {
        look_->box = window;
        collectControls(*look_);
        if (!findAudio(*look_).element) continue;
        const std::string name = windowNamed(window);
        flushRepeated();
        out_.line(name + " was open when sync-helper took stock and holds an Audio control, but "
                         "dialog() takes a window only by a title that names Synchronize or as the first "
                         "new one: had it opened after sync-helper started, it could have been taken.");
        out_.warn(name + " holds an Audio control but was open from the start, so sync-helper did "
                         "not take it as the Synchronize dialog: record from before the dialog opens.");
    }
    look_->box = nullptr;
}

void RunCommentary::conclude(const Outcome& outcome, const std::vector<std::uint64_t>& moments) {
    // Runs the per-request checks once more, so steps, the dialog and quitting after the last
    // request are still shown.
    afterRequest();
    // A run that ended before it read its command line still found Premiere.
    if (!menusShown_ && run_->syncTitle && run_->app) {
        menusDue_ = 0;
        showMenus();
    }
    const std::uint64_t endedAt = nowMicros();
    copyRunState(*look_, *run_);
    std::vector<Element> open;
    if (run_->app) open = windows(peek_, run_->app);
    // A final listing is printed only when the list or the applied effects changed since the last
    // one.
    if (stockTaken_ && run_->app) {
        const bool sameList = listed_ && open.size() == lastList_.size() &&
                              std::equal(open.begin(), open.end(), lastList_.begin(),
                                         [&](const Element& a, const Element& b) { return desktop_.equal(a, b); });
        if (!sameList || judgedAtEffects_ != desktop_.effectsApplied())
            listing(open, false, atText(endedAt) + ", as sync-helper ends:");
    }
    // Old windows are checked only when the run never took a dialog.
    if (!run_->box && stockTaken_ && !run_->before.empty()) noteOldDialogs();
    flushRepeated();
    out_.blank();
    out_.line("sync-helper ends at " + secondsText(endedAt) + ": " +
              (outcome.ok ? std::string("success")
                          : "\"" + outcome.error + "\", " + inQuotes(outcome.message, 200)));

    // What a success left open, followed through the rest of the world.
    if (outcome.ok && stockTaken_) {
        struct Leftover {
            Element window;
            std::string name;
        };
        std::vector<Leftover> leftovers;
        // Leftovers are the new windows open at a success. Their names are taken now, since a
        // closed window can no longer be read.
        for (const Element& window : open)
            if (isNew(*look_, window))
                leftovers.push_back({window, windowNamed(window)});
        // Moments are visited in the given order, and those not after the current clock are passed
        // over. Example: a run ended at 4 seconds and a leftover gone by the 6-second moment is
        // reported closing 2 seconds later.
        for (std::uint64_t moment : moments) {
            if (leftovers.empty()) break;
            if (moment <= nowMicros()) continue;
            desktop_.sleepMicroseconds(moment - nowMicros());
            std::vector<Element> later = windows(peek_, run_->app);
            ElementSet still = elementSet(desktop_);
            still.insert(later.begin(), later.end());
            for (auto leftover = leftovers.begin(); leftover != leftovers.end();) {
                if (still.count(leftover->window)) {
                    ++leftover;
                    continue;
                }
                const std::string after = secondsText(moment - endedAt);
                out_.line(leftover->name + ", open when sync-helper reported success, closes at " +
                          secondsText(moment) + ", " + after + " later.");
                out_.warn("sync-helper would report success at " + secondsText(endedAt) + " while " +
                          leftover->name + " was still open; it closes " + after + " later.");
                leftover = leftovers.erase(leftover);
            }
        }
        // Windows still listed at every later moment are warned about as open at the end of the
        // world.
        for (const Leftover& leftover : leftovers)
            out_.warn("sync-helper would report success at " + secondsText(endedAt) + " while " +
                      leftover.name + " was still open; it is still open at the end of the world.");
    }
}

}  // namespace explain
