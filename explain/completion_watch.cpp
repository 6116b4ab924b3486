/*
 * Follows sync-helper's completion wait one look at a time, turning each look into report lines
 * and deciding where the wait ends: on a clear look (success), on an alert (failure), or at the
 * deadline (timeout). ended_ and endedAt_ hold that end; a success also keeps each new window
 * still open as a leftover, which followLeftovers then watches over later moments and warn reports
 * at the close. look itself does not consult ended().
 */
#include "completion_watch.h"

#include "menus.h"
#include "windows.h"

namespace explain {

namespace {

// kCompletionLimit is taken as seconds; a limit of 1.5 would give 1'500'000 µs.
constexpr std::uint64_t kLimitMicros = static_cast<std::uint64_t>(kCompletionLimit * 1e6);

}  // namespace

CompletionWatch::CompletionWatch(Run& run, WindowNames& names, std::uint64_t start)
    : run_(run), names_(names), start_(start) {}

std::uint64_t CompletionWatch::deadline() const { return start_ + kLimitMicros; }

void CompletionWatch::look(std::uint64_t at, const WatchLook& look, std::uint64_t busyUntil,
                           const Verdicts& verdicts, std::vector<std::string>& events,
                           std::vector<std::string>& notes) {
    // The next look is one poll interval after the last answer, not after `at`: a look at 2.0 s
    // whose answers end at 4.0 s, with a 100'000 µs interval, is followed at 4.1 s.
    const std::string again = secondsText(busyUntil + kPollInterval);
    switch (look.kind) {
        case WatchLook::Kind::Unreadable:
            // busyUntil past `at` means the list read waited out the messaging time-out, which is
            // an event; a failure at once only earns a note.
            if (busyUntil > at) {
                events.push_back("Completion wait: the window list does not answer; sync-helper "
                                 "waits out its " +
                                 secondsText(busyUntil - at) +
                                 " messaging time-out, counts Premiere as busy and looks again "
                                 "at " +
                                 again + ".");
            } else {
                notes.push_back("Completion wait: the window list cannot be read; counted as "
                                "busy, the wait goes on.");
            }
            break;
        case WatchLook::Kind::Blocked: {
            std::string line = "Completion wait goes on:";
            for (std::size_t i = 0; i < look.blockers.size(); ++i) {
                const auto& [window, blocking] = look.blockers[i];
                line += (i == 0 ? " " : "; ") + names_(run_, window, verdicts) + " (" +
                        blockingReason(blocking) + ")";
            }
            (line != lastWaiting_ ? events : notes).push_back(line);
            lastWaiting_ = line;
            if (busyUntil > at)
                notes.push_back("This look waits " + secondsText(busyUntil - at) +
                                " for answers Premiere does not give; the next is at " + again +
                                ".");
            break;
        }
        case WatchLook::Kind::Clear: {
            end(at,
                std::string("Completion wait ends: no new window blocks, so sync-helper reports "
                            "success") +
                    (shortcut(run_, true) ? " and presses Deselect All."
                                          : "; Deselect All is not in the menu, so the clips "
                                            "stay selected."),
                events);
            std::string names;
            for (const WindowVerdict& verdict : verdicts.list()) {
                // Only windows the verdicts mark as new become leftovers; their names are joined
                // with "; " for the one "Still open then" line.
                if (!verdict.isNew) continue;
                leftovers_.push_back({verdict.window, names_(verdict), ""});
                names += (names.empty() ? "" : "; ") + leftovers_.back().name;
            }
            if (!names.empty()) events.push_back("Still open then: " + names);
            // Clear and Alert return before the deadline check, so a look at or past the deadline
            // that ends the wait reports success or failure, not a timeout.
            return;
        }
        case WatchLook::Kind::Alert: {
            Element button = dismissButton(run_, look.alert);
            end(at,
                "Completion wait ends: " + names_(run_, look.alert, verdicts) +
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
    // Only Unreadable and Blocked looks reach here; a look exactly at the deadline already gives
    // up.
    if (at >= deadline()) {
        end(at,
            "Completion wait gives up, " + std::to_string(kLimitMicros / 1'000'000) +
                " s after it began: sync-helper reports \"timeout\" (Premiere is still syncing).",
            events);
    }
}

void CompletionWatch::end(std::uint64_t at, std::string line, std::vector<std::string>& events) {
    ended_ = true;
    endedAt_ = at;
    events.push_back(std::move(line));
}

void CompletionWatch::followLeftovers(std::uint64_t at, const Verdicts& verdicts,
                                      std::vector<std::string>& events) {
    for (Leftover& leftover : leftovers_) {
        // Leftovers already closed (null window) are skipped, and a window no longer found in the
        // verdicts counts as closed at `at`: ended at 10.0 s and gone at 12.5 s gives "2.5 s
        // later".
        if (!leftover.window || verdicts.find(leftover.window)) continue;
        const std::string later = secondsText(at - endedAt_) + " later";
        events.push_back(leftover.name + ", open when the completion wait ended, closed " + later +
                         ".");
        leftover.fate = "it closed at " + secondsText(at) + ", " + later + ".";
        // Nulling the window reports each close once, and tells warn to use the recorded fate
        // instead of "still open".
        leftover.window = nullptr;
    }
}

void CompletionWatch::warn(Explanation& out) const {
    for (const Leftover& leftover : leftovers_) {
        // One warning for each leftover, whether it closed later or was still open at the end of
        // the world.
        out.warn("The completion wait would end at " + secondsText(endedAt_) +
                 " and report success while " + leftover.name + " was still open; " +
                 (leftover.window ? std::string("it is still open at the end of the world.")
                                  : leftover.fate));
    }
}

}  // namespace explain
