/*
 * Runs the Synchronize workflow as five phases that runSyncHelper calls in order. Each phase
 * returns an outcome when it ends the run, or nothing when the run goes on. The phases share state
 * through Run: checkMenuAndSelect records the windows already open in run.before, which isNew
 * later tests against. openDialog fills run.box, which chooseAudioAndConfirm reads, and
 * chooseAudioAndConfirm counts unanswered window reads in run.busy, which awaitCompletion logs.
 * After most calls to Premiere a phase checks lost(run) and, when it is set, ends through
 * premiereLost, so no log, press or decision rests on an empty answer.
 */
#include "workflow.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "dialog_controls.h"
#include "menus.h"
#include "premiere_app.h"
#include "ui.h"
#include "windows.h"

namespace {

// Wait limits in seconds, as waitFor takes them: for Deselect All to become enabled, for
// Synchronize on the first attempt and on later attempts, for the dialog to appear, and for it to
// close.
constexpr double kDeselectLimit = 1.5;
constexpr double kFirstReadinessLimit = 0.3;
constexpr double kLaterReadinessLimit = 2.5;
constexpr double kDialogLimit = 3.0;
constexpr double kCloseLimit = 5.0;
// Microseconds, as sleepMicroseconds takes them: 0.4 s after pressing Select All.
constexpr std::uint64_t kAfterSelectAll = 400'000;

// Only a whole argument counts, at any position in the list: "--select-all=1" is not a match.
bool hasArgument(const Run& run, std::string_view flag) {
    return std::find(run.args.begin(), run.args.end(), flag) != run.args.end();
}

// Whether Premiere has quit or stopped answering. Once it has, every empty
// result the run gets is that and nothing else, so the run ends at the next
// look, before it logs, presses or decides anything on such a result.
bool lost(const Run& run) { return run.premiere.lost(); }

// health() tells the two cases apart: Quit means the process ended, and any other lost state is
// reported as not responding. Both end with the reason "premiere".
Outcome premiereLost(Run& run) {
    if (run.premiere.health() == PremiereWatch::Health::Quit) {
        log(run, "premiere quit");
        return finish(false, "premiere", kQuitMessage);
    }
    log(run, "premiere not responding");
    return finish(false, "premiere", kNotRespondingMessage);
}

// `wait` that also ends as soon as Premiere is lost: before a look, or
// right after the look that found it so.
bool waitFor(Run& run, double limit, const std::function<bool()>& condition) {
    // lost is checked on both sides of condition. The first check skips the look when Premiere is
    // already lost, and the second ends the wait when that look found it lost. The result is also
    // true when Premiere is lost, so callers check lost(run) before they trust it.
    return wait(run.os, limit, [&] { return lost(run) || condition() || lost(run); });
}

}  // namespace

// The record of the run is reset before any check, so even an ending at the lock carries nothing
// from an earlier run in the same Run.
PhaseResult startUp(Run& run) {
    Platform& os = run.os;
    run.steps.clear();
    run.dump.clear();
    run.began = os.now();
    run.times.clear();

    // First of all: a second run asks nothing, not even the permission.
    if (os.takeRunLock() == platform::RunLock::HeldElsewhere)
        return finish(false, "running", "Another synchronize is already running.");

    // true lets the system ask for the permission when it is missing; when it is not granted, the
    // run ends here anyway.
    run.trusted = os.isProcessTrusted(true);
    if (!run.trusted)
        return finish(false, "permission", "Premiere doesn't have Accessibility permission.");

    std::optional<platform::RunningApplication> premiere = findPremiere(os);
    if (!premiere) return finish(false, "premiere", "Premiere isn't open.");

    run.pid = premiere->processIdentifier;
    run.app = os.applicationElement(run.pid);
    // The same kMessagingTimeout goes to the application element's requests and to the watch that
    // judges whether Premiere answers.
    os.setMessagingTimeout(run.app, kMessagingTimeout);
    run.premiere.watch(run.pid, kMessagingTimeout);
    os.activate(*premiere, platform::kActivateIgnoringOtherApps);
    log(run, "premiere " + premiere->bundleIdentifier.value_or("") + " pid " +
                 std::to_string(run.pid));
    compileSyncTitle(run);
    return std::nullopt;
}

namespace {

// The --deselect-only path ends the run in every case. When Deselect All is disabled, the timeline
// is focused once and the item gets 1.5 s to become enabled. If it never does, nothing counts as
// selected and the run still succeeds.
Outcome deselectOnly(Run& run) {
    Platform& os = run.os;
    Element deselectAll = shortcut(run, true);
    if (lost(run)) return premiereLost(run);
    if (!deselectAll) return finish(false, "select", "Deselect All isn't in Premiere's menu.");
    if (!enabled(os, deselectAll)) focusTimeline(run);
    const bool ready = waitFor(run, kDeselectLimit, [&] { return enabled(os, deselectAll); });
    if (lost(run)) return premiereLost(run);
    if (!ready) {
        log(run, "nothing selected");
        return finish(true, "", "");
    }
    // The title is read before the lost check, because reading it may be the request that finds
    // Premiere lost.
    const std::string name = title(os, deselectAll);
    if (lost(run)) return premiereLost(run);
    log(run, "deselect " + name);
    press(os, deselectAll);
    if (lost(run)) return premiereLost(run);
    return finish(true, "", "");
}

// The timeline is focused before Select All is looked up and pressed. The title is read before the
// lost check, and the item's absence is judged after it. On success it returns nothing, so the run
// goes on to the dialog.
PhaseResult selectEverything(Run& run) {
    Platform& os = run.os;
    focusTimeline(run);
    Element selectAll = shortcut(run, false);
    const std::string name = selectAll ? title(os, selectAll) : "";
    if (lost(run)) return premiereLost(run);
    if (!selectAll) return finish(false, "select", "Select All isn't in Premiere's menu.");
    log(run, "select all " + name);
    press(os, selectAll);
    // Nothing checks that anything was selected; the pause is all there is.
    os.sleepMicroseconds(kAfterSelectAll);
    return std::nullopt;
}

}  // namespace

// Synchronize must be in the menu before anything is selected. The window list is taken before the
// dialog opens, so the dialog and any later alert count as new.
PhaseResult checkMenuAndSelect(Run& run, Element& syncItem) {
    syncItem = findSync(run);
    if (lost(run)) return premiereLost(run);
    if (!syncItem) return finish(false, "menu", "Synchronize isn't in Premiere's menu.");
    run.before = windows(run.os, run.app);
    if (lost(run)) return premiereLost(run);

    // The first argument is taken as the sequence whatever it is. Because --deselect-only is
    // tested first, it wins over --select-all.
    run.sequence = run.args.empty() ? "" : run.args.front();
    run.selectAll = hasArgument(run, "--select-all");
    run.focusKeySent = false;
    if (hasArgument(run, "--deselect-only")) return deselectOnly(run);
    if (run.selectAll) return selectEverything(run);
    return std::nullopt;
}

// Makes up to three attempts. The first gives the item 0.3 s to become enabled; later attempts
// focus the timeline first and give 2.5 s. After a press, the dialog has 3 s to appear.
PhaseResult openDialog(Run& run, Element& syncItem) {
    Platform& os = run.os;
    run.box = nullptr;
    for (int attempt = 0; attempt < 3 && !run.box; ++attempt) {
        double readinessLimit = kFirstReadinessLimit;
        if (attempt > 0) {
            focusTimeline(run);
            readinessLimit = kLaterReadinessLimit;
        }
        // Premiere may rebuild its menu at any time: look the item up afresh.
        bool ready = waitFor(run, readinessLimit, [&] {
            Element latest = findSync(run);
            // When the lookup comes back empty, the item from before is tested instead.
            return enabled(os, latest ? latest : syncItem);
        });
        // The newest item is kept for the press and for the enabled check at the end.
        if (Element latest = findSync(run)) syncItem = latest;
        if (lost(run)) return premiereLost(run);
        const std::string attemptName = "attempt " + std::to_string(attempt);
        // Attempt 2 is the last one: it presses even when the item never became enabled.
        if (!ready && attempt < 2) {
            log(run, attemptName + ": disabled");
            continue;
        }
        press(os, syncItem);
        const bool opened = waitFor(run, kDialogLimit, [&] { return dialog(run) != nullptr; });
        if (lost(run)) return premiereLost(run);
        if (opened) {
            run.box = dialog(run);
            break;  // even when the dialog vanished meanwhile: no further attempt
        }
        log(run, attemptName + ": no dialog");
    }
    if (lost(run)) return premiereLost(run);
    if (run.box) return std::nullopt;
    // When no attempt opened the dialog, the reason is "disabled" if the item is disabled now, and
    // "dialog" otherwise.
    const bool stillEnabled = enabled(os, syncItem);
    if (lost(run)) return premiereLost(run);
    return finish(false, stillEnabled ? "dialog" : "disabled", "Premiere didn't open the Synchronize window.");
}

PhaseResult chooseAudioAndConfirm(Run& run) {
    Platform& os = run.os;
    const std::string dialogTitle = title(os, run.box);
    if (lost(run)) return premiereLost(run);
    log(run, "dialog \"" + dialogTitle + "\"");
    // The dialog is logged and its controls collected before Audio is looked for. Without Audio,
    // Escape is posted and the run ends with "audio".
    describe(run, run.box, 0);
    collectControls(run);

    run.audio = findAudio(run).element;
    if (lost(run)) return premiereLost(run);
    if (!run.audio) {
        key(os, run.pid, kEscapeKey, false);
        return finish(false, "audio", "Audio wasn't found in the Synchronize window.");
    }
    press(os, run.audio);
    os.sleepMicroseconds(kAfterAudio);
    // The value is only logged: an unreadable value shows as "?" and does not stop the run.
    std::optional<Value> audioValue = attr(os, run.audio, "AXValue");
    if (lost(run)) return premiereLost(run);
    log(run, "audio value " + (audioValue ? describeValue(*audioValue) : "?"));

    // Without an OK button, the Return key confirms instead.
    run.ok = findConfirmation(run).button;
    if (lost(run)) return premiereLost(run);
    // From the confirmation on Premiere is busy synchronizing and may not
    // answer for minutes: only its quitting ends the run early.
    run.premiere.expectBusy();
    if (run.ok) {
        log(run, "ok button");
        press(os, run.ok);
    } else {
        log(run, "return key");
        key(os, run.pid, kReturnKey, false);
    }
    os.sleepMicroseconds(kAfterConfirm);

    run.busy = 0;
    // Polls for up to 5 s until run.box is no longer in the window list, compared with os.equal.
    bool closed = waitFor(run, kCloseLimit, [&] {
        std::optional<std::vector<Element>> open = windowList(os, run.app);
        if (!open) {
            // No answer: count it and take the dialog as closed, unless
            // Premiere is gone, which ends the run.
            if (!lost(run)) ++run.busy;
            return true;
        }
        return std::none_of(open->begin(), open->end(),
                            [&](const Element& window) { return os.equal(window, run.box); });
    });
    if (lost(run)) return premiereLost(run);
    if (!closed) return finish(false, "timeout", "The Synchronize window didn't close.");
    return std::nullopt;
}

// Polls alertWatch for up to 900 s. A recorded alert text wins over a timeout: the run fails with
// that text. On a timeout, each window that is new since run.before is logged with its role,
// subrole, title and blocking state, and the run ends with "timeout".
Outcome awaitCompletion(Run& run) {
    Platform& os = run.os;
    // Cleared first, because a non-empty alertText after the wait is what fails the run.
    run.alertText = "";
    run.settled = waitFor(run, kCompletionLimit, [&] { return alertWatch(run); });
    // Logged before the lost check, so the count shows even when Premiere is gone.
    if (run.busy > 0) log(run, "busy " + std::to_string(run.busy));
    if (lost(run)) return premiereLost(run);
    if (!run.alertText.empty()) return finish(false, "failed", run.alertText);
    if (!run.settled) {
        for (const Element& window : windows(os, run.app)) {
            if (!isNew(run, window)) continue;
            // One read after the other, in the order of the line.
            std::string line = "still open: " + role(os, window);
            line.append("/").append(str(os, window, "AXSubrole"));
            line.append(" \"").append(title(os, window)).append("\"");
            line += blocking(run, window) ? " blocking=true" : " blocking=false";
            if (lost(run)) return premiereLost(run);
            log(run, std::move(line));
        }
        if (lost(run)) return premiereLost(run);
        return finish(false, "timeout", "Premiere is still syncing.");
    }
    // On success the selection is cleared again if Deselect All is found; if it is missing, the
    // run still succeeds.
    Element deselectAll = shortcut(run, true);
    const std::string name = deselectAll ? title(os, deselectAll) : "";
    if (lost(run)) return premiereLost(run);
    if (deselectAll) {
        log(run, "deselect " + name);
        press(os, deselectAll);
        if (lost(run)) return premiereLost(run);
    }
    return finish(true, "", "");
}

Outcome runSyncHelper(Run& run) {
    // Lives here so that the item found by checkMenuAndSelect, and refreshed by openDialog, is the
    // one that gets pressed.
    Element syncItem;
    if (PhaseResult ended = startUp(run)) return *ended;
    if (PhaseResult ended = checkMenuAndSelect(run, syncItem)) return *ended;
    if (PhaseResult ended = openDialog(run, syncItem)) return *ended;
    if (PhaseResult ended = chooseAudioAndConfirm(run)) return *ended;
    return awaitCompletion(run);
}
