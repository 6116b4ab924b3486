#include "workflow.h"

#include <algorithm>
#include <optional>

#include "dialog_controls.h"
#include "menus.h"
#include "premiere_app.h"
#include "ui.h"
#include "windows.h"

namespace {

constexpr double kDeselectLimit = 1.5;
constexpr double kFirstReadinessLimit = 0.3;
constexpr double kLaterReadinessLimit = 2.5;
constexpr double kDialogLimit = 3.0;
constexpr double kCloseLimit = 5.0;
constexpr std::uint64_t kAfterSelectAll = 400'000;

bool hasArgument(const Run& run, std::string_view flag) {
    return std::find(run.args.begin(), run.args.end(), flag) != run.args.end();
}

}  // namespace

PhaseResult startUp(Run& run) {
    Platform& os = run.os;
    run.steps.clear();
    run.dump.clear();
    run.began = os.now();
    run.times.clear();

    run.trusted = os.isProcessTrusted(true);
    if (!run.trusted)
        return finish(false, "permission", "Premiere doesn't have Accessibility permission.");

    std::optional<platform::RunningApplication> premiere = findPremiere(os);
    if (!premiere) return finish(false, "premiere", "Premiere isn't open.");

    run.pid = premiere->processIdentifier;
    run.app = os.applicationElement(run.pid);
    os.setMessagingTimeout(run.app, kMessagingTimeout);
    os.activate(*premiere, platform::kActivateIgnoringOtherApps);
    log(run, "premiere " + premiere->bundleIdentifier.value_or("") + " pid " +
                 std::to_string(run.pid));
    compileSyncTitle(run);
    return std::nullopt;
}

namespace {

Outcome deselectOnly(Run& run) {
    Platform& os = run.os;
    Element deselectAll = shortcut(run, true);
    if (!deselectAll) return finish(false, "select", "Deselect All isn't in Premiere's menu.");
    if (!enabled(os, deselectAll)) focusTimeline(run);
    if (wait(os, kDeselectLimit, [&] { return enabled(os, deselectAll); })) {
        log(run, "deselect " + title(os, deselectAll));
        press(os, deselectAll);
    } else {
        log(run, "nothing selected");
    }
    return finish(true, "", "");
}

PhaseResult selectEverything(Run& run) {
    Platform& os = run.os;
    focusTimeline(run);
    Element selectAll = shortcut(run, false);
    if (!selectAll) return finish(false, "select", "Select All isn't in Premiere's menu.");
    log(run, "select all " + title(os, selectAll));
    press(os, selectAll);
    os.sleepMicroseconds(kAfterSelectAll);
    return std::nullopt;
}

}  // namespace

PhaseResult checkMenuAndSelect(Run& run, Element& syncItem) {
    syncItem = findSync(run);
    if (!syncItem) return finish(false, "menu", "Synchronize isn't in Premiere's menu.");
    run.before = windows(run.os, run.app);

    run.sequence = run.args.empty() ? "" : run.args.front();
    run.selectAll = hasArgument(run, "--select-all");
    run.focusKeySent = false;
    if (hasArgument(run, "--deselect-only")) return deselectOnly(run);
    if (run.selectAll) return selectEverything(run);
    return std::nullopt;
}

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
        bool ready = wait(os, readinessLimit, [&] {
            Element latest = findSync(run);
            return enabled(os, latest ? latest : syncItem);
        });
        if (Element latest = findSync(run)) syncItem = latest;
        const std::string attemptName = "attempt " + std::to_string(attempt);
        if (!ready && attempt < 2) {
            log(run, attemptName + ": disabled");
            continue;
        }
        press(os, syncItem);
        if (wait(os, kDialogLimit, [&] { return dialog(run) != nullptr; })) {
            run.box = dialog(run);
            break;  // even when the dialog vanished meanwhile: no further attempt
        }
        log(run, attemptName + ": no dialog");
    }
    if (!run.box) {
        return finish(false, enabled(os, syncItem) ? "dialog" : "disabled",
                      "Premiere didn't open the Synchronize window.");
    }
    return std::nullopt;
}

PhaseResult chooseAudioAndConfirm(Run& run) {
    Platform& os = run.os;
    log(run, "dialog \"" + title(os, run.box) + "\"");
    describe(run, run.box, 0);
    collectControls(run);

    run.audio = findAudio(run).element;
    if (!run.audio) {
        key(os, run.pid, kEscapeKey, false);
        return finish(false, "audio", "Audio wasn't found in the Synchronize window.");
    }
    press(os, run.audio);
    os.sleepMicroseconds(kAfterAudio);
    std::optional<Value> audioValue = attr(os, run.audio, "AXValue");
    log(run, "audio value " + (audioValue ? describeValue(*audioValue) : "?"));

    run.ok = findConfirmation(run).button;
    if (run.ok) {
        log(run, "ok button");
        press(os, run.ok);
    } else {
        log(run, "return key");
        key(os, run.pid, kReturnKey, false);
    }
    os.sleepMicroseconds(kAfterConfirm);

    run.busy = 0;
    bool closed = wait(os, kCloseLimit, [&] {
        std::optional<std::vector<Element>> open = windowList(os, run.app);
        if (!open) {
            ++run.busy;  // no answer: count it and take the dialog as closed
            return true;
        }
        return std::none_of(open->begin(), open->end(),
                            [&](const Element& window) { return os.equal(window, run.box); });
    });
    if (!closed) return finish(false, "timeout", "The Synchronize window didn't close.");
    return std::nullopt;
}

Outcome awaitCompletion(Run& run) {
    Platform& os = run.os;
    run.alertText = "";
    run.settled = wait(os, kCompletionLimit, [&] { return alertWatch(run); });
    if (run.busy > 0) log(run, "busy " + std::to_string(run.busy));
    if (!run.alertText.empty()) return finish(false, "failed", run.alertText);
    if (!run.settled) {
        for (const Element& window : windows(os, run.app)) {
            if (!isNew(run, window)) continue;
            // One read after the other, in the order of the line.
            std::string line = "still open: " + role(os, window);
            line.append("/").append(str(os, window, "AXSubrole"));
            line.append(" \"").append(title(os, window)).append("\"");
            line += blocking(run, window) ? " blocking=true" : " blocking=false";
            log(run, std::move(line));
        }
        return finish(false, "timeout", "Premiere is still syncing.");
    }
    if (Element deselectAll = shortcut(run, true)) {
        log(run, "deselect " + title(os, deselectAll));
        press(os, deselectAll);
    }
    return finish(true, "", "");
}

Outcome runSyncHelper(Run& run) {
    Element syncItem;
    if (PhaseResult ended = startUp(run)) return *ended;
    if (PhaseResult ended = checkMenuAndSelect(run, syncItem)) return *ended;
    if (PhaseResult ended = openDialog(run, syncItem)) return *ended;
    if (PhaseResult ended = chooseAudioAndConfirm(run)) return *ended;
    return awaitCompletion(run);
}
