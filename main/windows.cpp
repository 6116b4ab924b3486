/*
 * Finds windows of Premiere that are not in run.before, judges whether they block, and recognizes
 * error alerts by the failure wording of their static texts. watchLook gathers the verdicts in one
 * pass. alertWatch turns a look into the polling answer for wait: true when the screen is clear or
 * an alert was handled, false while a window blocks or the window list is unreadable.
 */
#include "windows.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "menus.h"

namespace {

// A window with one of these subroles counts as blocking without further reads.
constexpr std::array<std::string_view, 3> kDialogSubroles = {"AXDialog", "AXSystemDialog",
                                                             "AXFloatingDialog"};

// Records the alert, outlines it into the result and dismisses it.
void handleAlert(Run& run, const Element& window, std::string joined) {
    run.alertText = std::move(joined);
    // Cleared first, so the result's dump holds only this alert's outline.
    run.dump.clear();
    describe(run, window, 0);
    // Presses the first button in pre-order; when the alert has no button, Return is posted to
    // Premiere's process.
    if (Element button = dismissButton(run, window))
        press(run.os, button);
    else
        key(run.os, run.pid, kReturnKey, false);
}

}  // namespace

Element dismissButton(Run& run, const Element& alert) {
    for (const Element& element : all(run.os, alert, 0, 10))
        if (role(run.os, element) == "AXButton") return element;
    return nullptr;
}

bool isNew(Run& run, const Element& window) {
    return std::none_of(run.before.begin(), run.before.end(), [&](const Element& old) {
        // Identity is decided by the platform's equal, not by comparing element values.
        return run.os.equal(window, old);
    });
}

Blocking blockingTest(Run& run, const Element& window) {
    Platform& os = run.os;
    Blocking verdict;
    verdict.subrole = str(os, window, "AXSubrole");
    // Tests run in order: subrole, then AXModal, then indicators. The first that holds wins, and
    // later reads are skipped.
    if (std::find(kDialogSubroles.begin(), kDialogSubroles.end(), verdict.subrole) !=
        kDialogSubroles.end()) {
        verdict.test = Blocking::Test::Subrole;
        return verdict;
    }
    verdict.modal = attr(os, window, "AXModal");
    const std::optional<Value>& modal = verdict.modal;
    // Only a boolean alternative holding true counts; another type or a failed read falls through
    // to the indicator search.
    if (modal && std::holds_alternative<bool>(*modal) && std::get<bool>(*modal)) {
        verdict.test = Blocking::Test::Modal;
        return verdict;
    }
    // Counts every element examined, down to kIndicatorDepth, until the first indicator is found.
    for (const Reached& reached : allWithDepth(os, window, 0, kIndicatorDepth)) {
        ++verdict.searched;
        std::string found = role(os, reached.element);
        if (found != "AXProgressIndicator") {
            found = role(os, reached.element);
            if (found != "AXBusyIndicator") continue;
        }
        verdict.test = Blocking::Test::Indicator;
        verdict.indicator = std::move(found);
        verdict.depth = reached.depth;
        return verdict;
    }
    // No test held: the verdict still carries the subrole, the modal reading and the number of
    // elements searched.
    return verdict;
}

bool blocking(Run& run, const Element& window) { return bool(blockingTest(run, window)); }

DialogChoice findDialog(Run& run) {
    std::vector<Element> open = windows(run.os, run.app);
    // A window whose title matches the Synchronize title is taken first, even if it was open
    // before. Only then is the first new window taken, flagged false.
    for (const Element& window : open) {
        if (matches(run, title(run.os, window))) return {window, true};
    }
    for (const Element& window : open) {
        if (isNew(run, window)) return {window, false};
    }
    return {};
}

Element dialog(Run& run) { return findDialog(run).window; }

// Every role first, then the labels of the static texts, in order: the text
// is read as one piece after the alert's shape is known.
std::string joinedStaticTexts(Run& run, const std::vector<Element>& elements) {
    std::vector<Element> texts;
    for (const Element& element : elements)
        if (role(run.os, element) == "AXStaticText") texts.push_back(element);
    std::string joined;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) joined += ' ';
        joined += label(run.os, texts[i]);  // an empty label still takes its place
    }
    return joined;
}

WatchLook watchLook(Run& run) {
    WatchLook look;
    std::optional<std::vector<Element>> open = windowList(run.os, run.app);
    // An unreadable list returns the look as constructed, with no blockers.
    if (!open) return look;
    std::vector<Element> fresh;
    for (const Element& window : *open) {
        if (isNew(run, window)) fresh.push_back(window);
    }
    for (const Element& window : fresh) {
        if (Blocking verdict = blockingTest(run, window)) look.blockers.emplace_back(window, verdict);
    }
    // The look stays Blocked unless a blocker's text matches the failure wording. The first such
    // blocker, in window order, becomes the alert, and the rest are ignored.
    look.kind = look.blockers.empty() ? WatchLook::Kind::Clear : WatchLook::Kind::Blocked;
    for (const auto& [window, verdict] : look.blockers) {
        std::string joined = joinedStaticTexts(run, all(run.os, window, 0, 10));
        if (run.failureWording.search(joined)) {
            look.kind = WatchLook::Kind::Alert;
            look.alert = window;
            look.alertText = std::move(joined);
            break;
        }
    }
    return look;
}

bool alertWatch(Run& run) {
    WatchLook look = watchLook(run);
    switch (look.kind) {
        case WatchLook::Kind::Unreadable:
            // Premiere is too busy to answer; look again. One that is gone
            // is not busy: the workflow ends the run.
            if (!run.premiere.lost()) ++run.busy;
            // Returning false keeps wait polling, and run.busy counts these unreadable looks.
            return false;
        case WatchLook::Kind::Clear:
            return true;
        case WatchLook::Kind::Alert:
            handleAlert(run, look.alert, std::move(look.alertText));
            return true;
        case WatchLook::Kind::Blocked:
            // A blocking window without failure wording means Synchronize is not finished, so wait
            // keeps polling.
            return false;
    }
    // Reached only for a kind outside the listed ones, and answers false.
    return false;
}
