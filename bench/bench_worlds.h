// World JSON for the benchmarks: a large element tree, a Premiere-size menu
// bar and whole-run worlds, all on the virtual clock with no latency.
#pragma once

#include <string>

namespace bench {

// Elements in the tree of treeWorld(), the window included.
inline constexpr int kTreeElements = 1000;
// Entries that menuItems gives for the menu bar of menuWorld().
inline constexpr int kMenuEntries = 600;

// A Premiere whose window "tree" holds 1,000 elements: 9 groups of 10
// subgroups of 10 controls each.
std::string treeWorld();

// A Premiere with a 12-menu, 600-entry menu bar (Synchronize disabled). Select All ("selectAll")
// and Deselect All ("deselectAll") are the last items of Edit, the last
// menu; Clip holds "Synchronize..." ("sync"); Window holds Timelines with a
// few open sequences, the first "Sequence 01".
std::string menuWorld();

// The menu bar of menuWorld(), with Synchronize enabled. Its press opens a
// Synchronize dialog with Audio and OK; OK opens a progress window that
// closes `progressSeconds` later, or never when `progressSeconds` < 0.
std::string wholeRunWorld(double progressSeconds);

// How long the progress window of the successful run stays open.
inline constexpr double kProgressSeconds = 30;

inline std::string successfulRunWorld() { return wholeRunWorld(kProgressSeconds); }
inline std::string neverFinishingRunWorld() { return wholeRunWorld(-1); }

}  // namespace bench
