// What sync-helper's own rules read in a world: found by calling its lookups
// (menus.h, dialog_controls.h, windows.h) and its patterns (text.h) on the
// world loaded into the simulated desktop, never by a copy of their rules or
// word lists. The redaction keeps every text they pick out, and gives every
// other text the same answers from the patterns as before.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "main/text.h"
#include "redact/world_walk.h"

namespace redact {

// sync-helper's patterns, compiled as it compiles them: a Synchronize title,
// an Audio label, failure wording.
class PatternAnswers {
public:
    PatternAnswers();
    // One bit per pattern that matches somewhere in the text.
    unsigned of(std::string_view text) const;

private:
    text::Pattern sync_;
    text::Pattern audio_;
    text::Pattern failure_;
};

struct SyncReads {
    // Whole texts that the lookups pick out: the top-level menus' titles, the
    // Synchronize candidates, Select All and Deselect All, the items that
    // list open timelines, the Audio control's and the OK button's labels.
    std::set<std::string> picked;
    // The titles of the open timelines those items list, in menu order.
    std::vector<std::string> openTimelines;
    // The first menu's items under Shift+Command+Q: the system's "Log Out
    // <full name>…".
    std::vector<std::string> logOutTitles;
    // By element number: the windows that block (a dialog, a modal window, a
    // progress or busy indicator), as the completion wait tells them.
    std::map<std::size_t, bool> windowBlocks;
};

// `windows` and `menuBars` are element numbers (as walkWorld numbers them)
// of the elements that stand as windows and menu bars somewhere in the file,
// at the start or in any effect. Throws platform::sim::WorldError if the
// world does not load.
SyncReads readBySyncHelper(const Json& world, const std::set<std::size_t>& windows,
                           const std::set<std::size_t>& menuBars);

}  // namespace redact
