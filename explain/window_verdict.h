// One window as sync-helper judges it: new or not, blocking or not and why.
#pragma once

#include <string>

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
// The same with newness already known.
WindowVerdict judgeWindow(Run& run, const Element& window, bool isNew);

// `AXWindow/AXDialog "Synchronize Clips"`, or `untitled AXWindow/AXDialog`.
std::string windowName(const WindowVerdict& verdict);

// "blocking: ..." or "not blocking: ...", naming the test and what it read.
std::string blockingReason(const Blocking& blocking);

}  // namespace explain
