// One window as sync-helper judges it: new or not, blocking or not and why.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "element_index.h"
#include "run.h"
#include "windows.h"

namespace explain {

struct WindowVerdict {
    Element window;
    std::string role;
    std::string subrole;
    std::string title;
    bool isNew = false;
    Blocking blocking;
};

WindowVerdict judgeWindow(Run& run, const Element& window);
// The same with newness already known, from an index of `run.before`.
WindowVerdict judgeWindow(Run& run, const Element& window, bool isNew);

// The verdicts on the windows open at one moment, in the window list's
// order, each found by its window without going through the list.
class Verdicts {
public:
    explicit Verdicts(platform::sim::SimDesktop& desktop)
        : index_(elementMap<std::size_t>(desktop)) {}

    void add(WindowVerdict verdict);
    const std::vector<WindowVerdict>& list() const { return list_; }
    // The first verdict on this window; null when it is not open.
    const WindowVerdict* find(const Element& window) const;

private:
    std::vector<WindowVerdict> list_;
    ElementMap<std::size_t> index_;
};

// `AXWindow/AXDialog "Synchronize Clips"`, or `untitled AXWindow/AXDialog`.
std::string windowName(const WindowVerdict& verdict);

// "blocking: ..." or "not blocking: ...", naming the test and what it read.
std::string blockingReason(const Blocking& blocking);

}  // namespace explain
