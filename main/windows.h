// Premiere's windows: which are new, which block, which is the Synchronize
// dialog, and the watch for error alerts while Premiere synchronizes.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "run.h"
#include "ui.h"

// True when the window was not open when the run took stock (`run.before`).
bool isNew(Run& run, const Element& window);

// Which of the blocking tests held, with what each test read.
struct Blocking {
    enum class Test { None, Subrole, Modal, Indicator };
    Test test = Test::None;
    std::string subrole;        // "AXSubrole" as text
    std::optional<Value> modal;  // "AXModal" as read; none when unreadable
    std::size_t searched = 0;    // elements the indicator search looked at
    std::string indicator;       // the indicator's role
    int depth = 0;               // its level below the window

    explicit operator bool() const { return test != Test::None; }
};

// How deep below a window the indicator search looks.
inline constexpr int kIndicatorDepth = 6;

// The tests in order (a dialog subrole, "AXModal" true, an indicator within
// kIndicatorDepth levels); the first that holds decides.
Blocking blockingTest(Run& run, const Element& window);
// True when the window is a dialog, is modal, or shows a progress or busy
// indicator within six levels below it.
bool blocking(Run& run, const Element& window);

// The window taken as the Synchronize dialog and how.
struct DialogChoice {
    Element window;        // null when none
    bool byTitle = false;  // else as the first new window
};

// The first window whose title names Synchronize, else the first new window.
DialogChoice findDialog(Run& run);
// The window alone, or null.
Element dialog(Run& run);

// The labels of the static texts among `elements`, joined by blanks: the
// text the alert watch searches for failure wording.
std::string joinedStaticTexts(Run& run, const std::vector<Element>& elements);

// What one look of the completion wait sees, before anything is dismissed.
struct WatchLook {
    enum class Kind {
        Unreadable,  // no window list: Premiere is busy
        Clear,       // no new blocking window: the wait ends
        Blocked,     // new blocking windows without failure wording
        Alert,       // the first of them with failure wording
    };
    Kind kind = Kind::Unreadable;
    std::vector<std::pair<Element, Blocking>> blockers;  // the new blocking windows
    Element alert;
    std::string alertText;
};

// Reads what the alert watch decides on; presses nothing.
WatchLook watchLook(Run& run);

// The button that dismisses an error alert: its first, in walk order; null
// when it has none (Return is posted instead).
Element dismissButton(Run& run, const Element& alert);

// How long the completion wait polls the alert watch, in seconds.
inline constexpr double kCompletionLimit = 900.0;

// The check the completion wait polls: true when no new blocking window is
// left, or when an error alert was found, recorded and dismissed.
bool alertWatch(Run& run);
