// An application that quits: every request on its elements fails at once,
// its process is gone and it leaves the running applications (but not the
// list AppKit keeps for a program that never runs its main run loop), its
// windows stay where they are, and keys sent to it are dropped.
#include "sim_support.h"

namespace simtest {
namespace {

using Lines = std::vector<std::string>;

// Premiere in front with a window open and an attribute that hangs, Finder
// beside it; Premiere quits at 2 s. Each request takes half a second.
constexpr std::string_view kQuitting = R"({
  "clock": "virtual", "latency": 0.5, "frontmost": 4242,
  "apps": [
    {"bundle": "com.adobe.PremierePro.25", "pid": 4242, "version": "25.1", "ui": {
      "id": "premiere", "AXTitle": "Adobe Premiere Pro", "AXWindows": [{"ref": "main"}],
      "AXMenuBar": {"id": "bar", "AXTitle": "Menu", "Stuck": {"hang": true}}}},
    {"bundle": "com.apple.finder", "pid": 301, "ui": {"id": "finder", "AXTitle": "Finder", "AXWindows": []}}
  ],
  "keys": [{"code": 36, "do": [{"set": "finder", "attr": "AXTitle", "value": "Return seen"}]}],
  "events": [{"at": 2, "do": [{"quit": "premiere"}]}],
  "defs": [
    {"id": "main", "AXTitle": "Project", "AXChildren": [{"id": "ok", "AXTitle": "OK"}]},
    {"id": "dialog", "AXTitle": "Export"}
  ]
})";

struct Held {
    Element app, bar, main, ok;
};

// Handles read before the quit (by 1.5 s), then the clock set to the quit.
Held holdAndQuit(SimDesktop& sim) {
    Held held;
    held.app = sim.applicationElement(4242);
    held.bar = elementOf(sim, held.app, "AXMenuBar");
    held.main = listOf(sim, held.app, "AXWindows").at(0);
    held.ok = listOf(sim, held.main, "AXChildren").at(0);
    sim.sleepMicroseconds(500'000);
    return held;
}

TEST(SimQuit, EveryRequestOnItsElementsFailsAtOnceWithCannotComplete) {
    auto sim = load(kQuitting);
    const Held held = holdAndQuit(*sim);
    ASSERT_EQ(sim->clockSeconds(), 2.0);
    struct Read {
        const char* what;
        Element element;
        const char* attr;
    };
    const Read reads[] = {
        {"its application element", held.app, "AXTitle"},
        {"a new handle to it", sim->applicationElement(4242), "AXTitle"},
        {"a window", held.main, "AXTitle"},
        {"an element in a window", held.ok, "AXTitle"},
        {"an attribute it never had", held.main, "AXNothing"},
        // No time-out passes: the process is not there to be waited for.
        {"an attribute that hangs", held.bar, "Stuck"},
    };
    const std::uint64_t readsBefore = sim->counters().reads;
    for (const Read& r : reads) EXPECT_EQ(read(*sim, r.element, r.attr), "-25204 none") << r.what;
    EXPECT_EQ(sim->performAction(held.ok, "AXPress"), -25204);
    EXPECT_EQ(sim->setAttributeValue(held.app, "AXFrontmost", platform::Value(true)), -25204);
    EXPECT_EQ(sim->clockSeconds(), 2.0);
    // Failed requests count as requests all the same.
    EXPECT_EQ(sim->counters().reads, readsBefore + std::size(reads));
    EXPECT_EQ(sim->counters().actions, 1u);

    // The other application answers as before, and its latency passes.
    EXPECT_EQ(read(*sim, sim->applicationElement(301), "AXTitle"), R"(0 text "Finder")");
    EXPECT_EQ(sim->clockSeconds(), 2.5);
    // No line of its own and no "close" of its windows: the trace keeps to
    // its fixed kinds of line.
    EXPECT_EQ(traceSummary(*sim), (Lines{"action ok -25204", "set"}));
    EXPECT_EQ(sim->trace().at(1).at("result"), -25204);
}

std::vector<std::int32_t> pids(const std::vector<platform::RunningApplication>& applications) {
    std::vector<std::int32_t> out;
    for (const platform::RunningApplication& a : applications) out.push_back(a.processIdentifier);
    return out;
}

TEST(SimQuit, ItsProcessEndsAndItLeavesTheRunningApplicationsButNotAppKitsList) {
    auto sim = load(kQuitting);
    const std::vector<std::int32_t> both = {4242, 301};
    EXPECT_EQ(pids(sim->runningApplications()), both);
    EXPECT_EQ(pids(sim->launchedApplications()), both);
    EXPECT_TRUE(sim->isProcessAlive(4242));
    EXPECT_EQ(sim->applicationVersion(4242), "25.1");

    sim->sleepMicroseconds(2'000'000);
    EXPECT_EQ(pids(sim->runningApplications()), (std::vector<std::int32_t>{301}));
    EXPECT_EQ(pids(sim->launchedApplications()), both);
    EXPECT_FALSE(sim->isProcessAlive(4242));
    EXPECT_TRUE(sim->isProcessAlive(301));
    EXPECT_EQ(sim->applicationVersion(4242), "");
}

TEST(SimQuit, LivenessIsTrueOnlyForAProcessOfTheWorldThatRuns) {
    auto sim = load(R"({"apps": [{"pid": 0}, {"pid": -1}, {"pid": 7}]})");
    const struct {
        std::int32_t pid;
        bool alive;
    } cases[] = {{7, true}, {8, false}, {0, false}, {-1, false}};
    for (const auto& c : cases) EXPECT_EQ(sim->isProcessAlive(c.pid), c.alive) << "pid " << c.pid;
}

TEST(SimQuit, KeysToItAreDroppedAndNothingBringsItForward) {
    auto sim = load(kQuitting);
    holdAndQuit(*sim);
    EXPECT_FALSE(sim->isFrontmost(4242));
    EXPECT_FALSE(sim->activate({std::string("com.adobe.PremierePro.25"), 4242}, platform::kActivateIgnoringOtherApps));
    EXPECT_FALSE(sim->requestActivation(4242, 0));
    EXPECT_FALSE(sim->isFrontmost(4242));
    auto key = sim->createKeyboardEvent(36, true);
    ASSERT_NE(key, nullptr);
    sim->postToPid(4242, *key);
    EXPECT_EQ(sim->trace().back().value("dropped", false), true);
    EXPECT_EQ(read(*sim, sim->applicationElement(301), "AXTitle"), R"(0 text "Finder")");
}

TEST(SimQuit, ItsWindowsStayInTheListsThatHoldThemAndEffectsGoOn) {
    auto sim = load(R"({
      "clock": "virtual",
      "apps": [
        {"pid": 4242, "ui": {"id": "premiere", "AXWindows": [{"ref": "main"}]}},
        {"pid": 301, "ui": {"id": "finder", "AXWindows": [{"ref": "main"}]}}
      ],
      "events": [
        {"at": 1, "do": [{"quit": "premiere"}, {"quit": "premiere"}]},
        {"at": 2, "do": [{"open": "dialog"}, {"set": "main", "attr": "AXTitle", "value": "Renamed"}]},
        {"at": 3, "do": [{"set": "premiere", "attr": "AXFrontmost", "value": true},
                         {"open": "export", "in": "finder"}]}
      ],
      "defs": [{"id": "main", "AXTitle": "Project"}, {"id": "dialog", "AXTitle": "Dialog"},
               {"id": "export", "AXTitle": "Export"}]
    })");
    Element finder = sim->applicationElement(301);
    Element main = listOf(*sim, finder, "AXWindows").at(0);
    sim->sleepMicroseconds(1'000'000);
    // Nothing closes: the window Finder lists too stays there, in the same life.
    EXPECT_EQ(windowTitles(*sim, finder), (Lines{"Project"}));
    EXPECT_EQ(read(*sim, main, "AXTitle"), R"(0 text "Project")");
    EXPECT_EQ(read(*sim, sim->applicationElement(4242), "AXWindows"), "-25204 none");
    // Effects go on: a window opens in the first list there is, Premiere's,
    // where nobody can read it.
    sim->sleepMicroseconds(1'000'000);
    EXPECT_EQ(windowTitles(*sim, finder), (Lines{"Renamed"}));
    sim->sleepMicroseconds(1'000'000);
    EXPECT_EQ(windowTitles(*sim, finder), (Lines{"Renamed", "Export"}));
    EXPECT_FALSE(sim->isFrontmost(4242));  // a process that has ended cannot come forward
    // Quitting twice is quitting once; neither writes a line, and no window closed.
    EXPECT_EQ(traceSummary(*sim), (Lines{"open dialog", "open export"}));
}

TEST(SimQuit, AReactionCanQuitItsOwnApplication) {
    auto sim = load(R"({"clock": "virtual", "apps": [{"pid": 4242, "ui": {"id": "premiere", "AXTitle": "P",
        "actions": {"AXPress": {"do": [{"quit": "premiere"}]}}}}]})");
    Element app = sim->applicationElement(4242);
    EXPECT_EQ(sim->performAction(app, "AXPress"), 0);
    EXPECT_EQ(read(*sim, app, "AXTitle"), "-25204 none");
    EXPECT_FALSE(sim->isProcessAlive(4242));
    EXPECT_EQ(traceSummary(*sim), (Lines{"action premiere 0"}));
}

TEST(SimQuit, MayNameAnApplicationElementDefinedAfterTheEffect) {
    auto sim = load(R"({"clock": "virtual",
        "keys": [{"code": 12, "do": [{"quit": "premiere"}]}],
        "apps": [{"pid": 4242, "ui": {"ref": "premiere"}}],
        "defs": [{"id": "premiere", "AXTitle": "P"}]})");
    auto key = sim->createKeyboardEvent(12, true);
    ASSERT_NE(key, nullptr);
    ASSERT_TRUE(sim->activate({std::nullopt, 4242}, 0));
    sim->postToPid(4242, *key);
    EXPECT_FALSE(sim->isProcessAlive(4242));
}

}  // namespace
}  // namespace simtest
