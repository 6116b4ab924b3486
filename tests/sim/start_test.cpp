// A world that begins later in its own timeline ("start"): what fell due by
// then is the state the simulation begins in, the rest falls due that much
// sooner, and reads of an onlooker cost nothing.
#include "sim/sim_support.h"

namespace {

using namespace simtest;

// A window "w" that opens at 2 s, is retitled at 4 s, closes 3 s after it
// opened, and an application that quits at 9 s.
std::string laterWorld(const std::string& start) {
    return R"({"clock": "virtual", )" + start + R"( "apps": [{"bundle": "b", "pid": 7, "ui":
        {"id": "app", "AXWindows": []}}],
        "defs": [{"id": "w", "AXRole": "AXWindow", "AXTitle": "first"}],
        "events": [{"at": 2, "do": [{"open": "w"}, {"after": 3, "do": [{"close": "w"}]}]},
                   {"at": 4, "do": [{"set": "w", "attr": "AXTitle", "value": "second"}]},
                   {"at": 9, "do": [{"quit": "app"}]}]})";
}

std::size_t openWindows(SimDesktop& desktop) {
    const AttributeResult read = desktop.copyAttributeValue(desktop.handleFor("app"), "AXWindows");
    return std::get<std::vector<Element>>(*read.value).size();
}

TEST(SimStart, BeginsWithWhatFellDueAndShiftsTheRest) {
    std::unique_ptr<SimDesktop> desktop = load(laterWorld(R"("start": 4.5,)"));
    EXPECT_EQ(desktop->clockSeconds(), 0);
    EXPECT_EQ(openWindows(*desktop), 1u);
    EXPECT_EQ(describe(desktop->copyAttributeValue(desktop->handleFor("w"), "AXTitle")), "0 text \"second\"");
    EXPECT_TRUE(desktop->trace().empty());  // nothing before the start is traced

    desktop->sleepMicroseconds(400'000);  // the close scheduled at 5 s falls due at 0.5 s
    EXPECT_EQ(openWindows(*desktop), 1u);
    desktop->sleepMicroseconds(100'000);
    EXPECT_EQ(openWindows(*desktop), 0u);
    EXPECT_TRUE(desktop->isProcessAlive(7));
    desktop->sleepMicroseconds(4'000'000);
    EXPECT_FALSE(desktop->isProcessAlive(7));
}

TEST(SimStart, ZeroOrAbsentChangesNothing) {
    for (const std::string& start : {std::string(), std::string(R"("start": 0,)")}) {
        std::unique_ptr<SimDesktop> desktop = load(laterWorld(start));
        EXPECT_EQ(openWindows(*desktop), 0u);
        desktop->sleepMicroseconds(2'000'000);
        EXPECT_EQ(openWindows(*desktop), 1u);
    }
}

TEST(SimStart, RefusesWhatIsNoNumberOfSeconds) {
    for (const std::string& start : {std::string(R"("start": -1,)"), std::string(R"("start": "4",)")}) {
        try {
            load(laterWorld(start));
            ADD_FAILURE() << start;
        } catch (const platform::sim::WorldError& e) {
            EXPECT_STREQ(e.what(), "$.start: expected a number of seconds from 0 to 1000000");
        }
    }
}

TEST(SimPeek, AnswersAtOnceWithoutCountingOrTime) {
    std::unique_ptr<SimDesktop> desktop = load(R"({"clock": "virtual", "latency": 0.5,
        "apps": [{"bundle": "b", "pid": 7, "ui": {"id": "app", "AXTitle": "t", "AXHelp": {"hang": true}}}]})");
    const Element app = desktop->handleFor("app");
    bool unanswered = true;
    EXPECT_EQ(describe(desktop->peekAttributeValue(app, "AXTitle", &unanswered)), "0 text \"t\"");
    EXPECT_FALSE(unanswered);
    EXPECT_EQ(describe(desktop->peekAttributeValue(app, "AXHelp", &unanswered)), "-25204 none");
    EXPECT_TRUE(unanswered);
    EXPECT_EQ(describe(desktop->peekAttributeValue(app, "AXNeverNamed")), "-25205 none");
    EXPECT_EQ(desktop->clockSeconds(), 0);
    EXPECT_EQ(desktop->counters().reads, 0u);
    EXPECT_EQ(desktop->hungReads(), 0u);
}

}  // namespace
