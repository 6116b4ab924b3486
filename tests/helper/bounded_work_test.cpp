// Trees no real Premiere shows, as an application in a bad state might:
// every walk, the menu index and the window lists stop at their budgets, so
// a whole run still ends within its time limits and a bounded number of
// requests.
#include <gtest/gtest.h>

#include <string>

#include "helper/workflow_world.h"
#include "menus.h"
#include "ui.h"
#include "windows.h"

namespace {

using namespace workflow_world;

// `count` comma-separated copies of `item`, each with its index put in for "#".
std::string repeated(int count, const std::string& item) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        std::string one = item;
        for (std::size_t at = one.find('#'); at != std::string::npos; at = one.find('#'))
            one.replace(at, 1, std::to_string(i));
        out += (i ? ", " : "") + one;
    }
    return out;
}

TEST(BoundedWork, AWalkStopsAtItsBudgetAsIfTheRestWereNotThere) {
    // An element listing itself ten times: 10^10 elements down to level 10.
    SimRun r(premiereWorld(R"("AXWindows": [{"id": "loop", "AXRole": "AXGroup", "AXChildren": [)" +
                           repeated(10, R"({"ref": "loop"})") + "]}]"));
    std::vector<Element> walked = all(r.run.os, r.element("loop"), 0, 10);
    EXPECT_EQ(walked.size(), kWalkBudget);
    // One read of the children for each element taken, none past the budget.
    EXPECT_LE(r.sim->counters().reads, kWalkBudget);
}

TEST(BoundedWork, TheMenuIndexStopsAtItsBudget) {
    // One menu of 400 items with 400 items each, listed 20 times: 3.2 million entries.
    const std::string menu = R"({"id": "big", "AXRole": "AXMenuBarItem", "AXTitle": "Big", "AXChildren": [
        {"AXRole": "AXMenu", "AXChildren": [)" +
                             repeated(400, R"({"id": "i#", "AXRole": "AXMenuItem", "AXTitle": "Item", "AXChildren": [{"id": "s#", "AXRole": "AXMenu", "AXChildren": [)" +
                                               repeated(400, R"({"ref": "leaf"})") + "]}]}") +
                             "]}]}";
    std::string leaves = R"({"id": "leaf", "AXRole": "AXMenuItem", "AXTitle": "Leaf"})";
    SimRun r(premiereWorld(R"("AXMenuBar": {"AXRole": "AXMenuBar", "AXChildren": [)" + menu + ", " +
                               repeated(19, R"({"ref": "big"})") + "]}",
                           R"("defs": [)" + leaves + "]"));
    r.started();
    r.sim->resetCounters();
    std::vector<MenuEntry> index = menuItems(r.run);
    EXPECT_LE(index.size(), kWalkBudget);
    EXPECT_GT(index.size(), kWalkBudget / 2);
    EXPECT_LE(r.sim->counters().reads, 2 * kWalkBudget);
}

TEST(BoundedWork, AWindowListStopsAtItsBudget) {
    SimRun r(premiereWorld(R"("AXWindows": [)" + repeated(1000, R"({"AXRole": "AXWindow"})") + "]"));
    r.started();
    EXPECT_EQ(windows(r.run.os, r.run.app).size(), kWindowBudget);
}

// Whole runs on the worlds that made runs take minutes before the budgets.
struct Pathological {
    const char* name;
    std::string world;
    const char* error;
    std::uint64_t maxReads;  // far below what the unbounded walks would make
};

void PrintTo(const Pathological& c, std::ostream* os) { *os << c.name; }

std::vector<Pathological> pathologicalWorlds() {
    World cyclic;  // the dialog lists itself five times: 5^10 elements to level 10
    cyclic.dialog = dialogWith(repeated(5, R"({"ref": "syncDialog"})") + ", " + kAudio + ", " + button("ok", "OK"));

    World menus;  // one menu 20 times with 20 x 20 items, re-read on every readiness poll
    menus.sync = R"("AXEnabled": false)";
    const std::string items = repeated(20, R"({"id": "m#", "AXRole": "AXMenuItem", "AXTitle": "Item #", "AXChildren": [
        {"id": "sm#", "AXRole": "AXMenu", "AXChildren": [)" + repeated(20, R"({"AXRole": "AXMenuItem", "AXTitle": "Sub"})") + "]}]}");
    menus.defs = R"(, {"id": "bigMenu", "AXRole": "AXMenuBarItem", "AXTitle": "Big", "AXChildren": [
        {"AXRole": "AXMenu", "AXChildren": [)" + items + "]}]}";
    std::string menusText = menus.text();
    const std::string bar = R"("AXMenuBar": {"AXRole": "AXMenuBar", "AXChildren": [)";
    menusText.replace(menusText.find(bar), bar.size(), bar + repeated(20, R"({"ref": "bigMenu"})") + ", ");

    World crowded;  // 10,000 windows open during the completion wait, which never ends
    crowded.dialog = dialogWith(kAudio + ", " + okDoing(R"([{"close": "syncDialog"}, {"open": "progress"}, )" +
                                                        repeated(10'000, R"({"open": "w#"})") + "]"));
    crowded.defs = kProgress + ", " + repeated(10'000, R"({"id": "w#", "AXRole": "AXWindow", "AXTitle": "W"})");

    return {
        {"CyclicDialog", cyclic.text(), "", 1'000'000},
        {"TwentyFoldMenu", menusText, "disabled", 1'000'000},
        {"TenThousandWindows", crowded.text(), "timeout", 60'000'000},
    };
}

class PathologicalRun : public testing::TestWithParam<Pathological> {};

TEST_P(PathologicalRun, EndsWithinItsLimitsAndABoundedNumberOfRequests) {
    const Pathological& c = GetParam();
    SimRun r(c.world, {"Sequence 01"});
    const Outcome outcome = runSyncHelper(r.run);
    EXPECT_EQ(outcome.error, c.error);
    EXPECT_LE(r.sim->counters().reads, c.maxReads);
    EXPECT_LE(r.sim->clockSeconds(), 930.0);
}

INSTANTIATE_TEST_SUITE_P(BoundedWork, PathologicalRun, testing::ValuesIn(pathologicalWorlds()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
