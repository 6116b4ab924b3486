/*
 * Reads a window's role, subrole and title through the run's platform, runs the blocking test, and
 * turns the results into report text. judgeWindow gathers a WindowVerdict; windowName labels it by
 * role and subrole, with the title quoted or "untitled"; blockingReason explains a Blocking record
 * by naming the test that fired or, when none did, what each test read.
 */
#include "window_verdict.h"

#include "explanation.h"
#include "ui.h"

namespace explain {

WindowVerdict judgeWindow(Run& run, const Element& window, bool isNew) {
    WindowVerdict verdict;
    verdict.window = window;
    verdict.role = role(run.os, window);
    verdict.subrole = str(run.os, window, "AXSubrole");
    verdict.title = title(run.os, window);
    verdict.isNew = isNew;
    verdict.blocking = blockingTest(run, window);
    return verdict;
}

// Newness is decided by isNew before the other reads; callers that already know it use the
// three-argument form and skip that check.
WindowVerdict judgeWindow(Run& run, const Element& window) {
    return judgeWindow(run, window, isNew(run, window));
}

std::string windowName(const WindowVerdict& verdict) {
    std::string kind = (verdict.role.empty() ? "(no role)" : verdict.role) + "/" +
                       (verdict.subrole.empty() ? "(no subrole)" : verdict.subrole);
    // Example: role AXWindow, an empty subrole and an empty title give "untitled AXWindow/(no
    // subrole)".
    return verdict.title.empty() ? "untitled " + kind : kind + " " + inQuotes(verdict.title);
}

namespace {

std::string modalText(const std::optional<Value>& modal) {
    if (!modal) return "AXModal not there";
    if (const bool* flag = std::get_if<bool>(&*modal)) return *flag ? "AXModal true" : "AXModal false";
    // A value of another type is still shown, marked as not a boolean, so the report tells a
    // missing attribute from a mistyped one.
    return "AXModal " + describeValue(*modal) + " (not a boolean)";
}

std::string levels(int depth) {
    if (depth == 0) return "the window itself";
    // Depth 1 gives "1 level below the window", and depth 3 gives "3 levels below the window".
    return std::to_string(depth) + (depth == 1 ? " level" : " levels") + " below the window";
}

}  // namespace

std::string blockingReason(const Blocking& blocking) {
    switch (blocking.test) {
        case Blocking::Test::Subrole:
            return "blocking: its subrole " + blocking.subrole + " is a dialog subrole";
        case Blocking::Test::Modal:
            return "blocking: AXModal is true";
        case Blocking::Test::Indicator:
            return "blocking: " + blocking.indicator + " at " + levels(blocking.depth);
        case Blocking::Test::None:
            break;
    }
    return "not blocking: " +
           (blocking.subrole.empty() ? std::string("no subrole")
                                     : "subrole " + blocking.subrole + " is no dialog subrole") +
           ", " + modalText(blocking.modal) + ", no progress or busy indicator within " +
           std::to_string(kIndicatorDepth) + " levels (" + std::to_string(blocking.searched) +
           (blocking.searched == 1 ? " element" : " elements") + " searched)";
}

}  // namespace explain
