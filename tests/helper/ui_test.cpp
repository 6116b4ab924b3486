// Element queries, tree walks, the polling wait and key presses on small
// simulated worlds.
#include <gtest/gtest.h>

#include <limits>

#include <functional>
#include <string>

#include "sim_run.h"
#include "ui.h"

namespace {

const char* kQueryWorld = R"({"clock": "virtual", "apps": [{"bundle": "b", "pid": 7, "ui": {"id": "app"}}],
  "defs": [
    {"id": "numberTitle", "AXTitle": 42},
    {"id": "emptyTitle", "AXTitle": "", "AXDescription": "Audio"},
    {"id": "blankTitle", "AXTitle": " ", "AXDescription": "Audio"},
    {"id": "valueOnly", "AXValue": "Audio", "AXHelp": "help"},
    {"id": "numberValue", "AXValue": 1, "AXHelp": "help"},
    {"id": "bare"},
    {"id": "nullTitle", "AXTitle": null},
    {"id": "opaqueTitle", "AXTitle": {"opaque": "{10, 20}"}},
    {"id": "failingTitle", "AXTitle": {"error": -25204}},
    {"id": "listTitle", "AXTitle": [{"id": "inList"}]},
    {"id": "disabled", "AXEnabled": false},
    {"id": "enabledText", "AXEnabled": "no"},
    {"id": "enabledNumber", "AXEnabled": 0},
    {"id": "unreadableWindows", "AXWindows": {"error": -25204}},
    {"id": "noWindows", "AXWindows": []},
    {"id": "textWindows", "AXWindows": "none"},
    {"id": "twoWindows", "AXWindows": [{"id": "w1"}, {"id": "w2"}], "AXChildren": "x"},
    {"id": "refuses", "AXTitle": "kept", "actions": {"AXPress": {"result": -25206,
      "do": [{"set": "refuses", "attr": "AXTitle", "value": "changed"}]}}},
    {"id": "accepts", "actions": {"AXPress": {}}}
  ]})";

// Each case pairs an element with one query, held as a std::function so free functions and a
// lambda fit one table. A number, null, opaque value, error or list all read as "", while a blank
// string comes back unchanged. label tries title, description, value and help in turn. For
// example, emptyTitle has an empty title, so it gives its description "Audio", and numberValue
// skips its number value and gives "help".
TEST(ElementQueries, TextQueriesTurnEveryOtherOutcomeIntoEmptyText) {
    SimRun s(kQueryWorld);
    Platform& os = *s.sim;
    struct Case {
        const char* id;
        std::function<std::string(Platform&, const Element&)> query;
        std::string expected;
    };
    const Case cases[] = {
        {"numberTitle", title, ""},
        {"nullTitle", title, ""},
        {"opaqueTitle", title, ""},
        {"failingTitle", title, ""},
        {"listTitle", title, ""},
        {"bare", role, ""},
        {"blankTitle", title, " "},
        {"emptyTitle", label, "Audio"},
        {"blankTitle", label, " "},  // a blank is a character: no fall-through
        {"valueOnly", label, "Audio"},
        {"numberValue", label, "help"},  // a number value counts as empty
        {"bare", label, ""},
        {"numberTitle", [](Platform& p, const Element& e) { return str(p, e, "AXTitle"); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(c.query(os, s.element(c.id)), c.expected);
    }
}

// emptyTitle needs two reads: AXTitle, which is empty, then AXDescription, which gives "Audio".
// The zero AXValue count shows that label stops there and never asks for the value.
TEST(ElementQueries, LabelStopsReadingAtTheFirstNonEmptyText) {
    SimRun s(kQueryWorld);
    label(*s.sim, s.element("emptyTitle"));
    EXPECT_EQ(s.sim->counters().byAttribute.count("AXValue"), 0u);
    EXPECT_EQ(s.sim->counters().reads, 2u);
}

// Only a boolean false disables an element. The text "no", the number 0 and a missing attribute
// all leave it enabled.
TEST(ElementQueries, EnabledIsTrueUnlessItReadsAsFalse) {
    SimRun s(kQueryWorld);
    const std::pair<const char*, bool> cases[] = {
        {"bare", true}, {"disabled", false}, {"enabledText", true}, {"enabledNumber", true}};
    for (const auto& [id, expected] : cases) {
        SCOPED_TRACE(id);
        EXPECT_EQ(enabled(*s.sim, s.element(id)), expected);
    }
}

// windowList returns no value when the read fails or gives text instead of a list, and an engaged
// empty vector for "[]". windows folds both into an empty vector. kids on twoWindows gives nothing
// because its AXChildren is text, even though the element has a window list.
TEST(ElementQueries, WindowListKeepsUnreadableApartFromEmpty) {
    SimRun s(kQueryWorld);
    Platform& os = *s.sim;
    EXPECT_FALSE(windowList(os, s.element("unreadableWindows")).has_value());
    EXPECT_TRUE(windows(os, s.element("unreadableWindows")).empty());
    EXPECT_FALSE(windowList(os, s.element("textWindows")).has_value());
    ASSERT_TRUE(windowList(os, s.element("noWindows")).has_value());
    EXPECT_TRUE(windowList(os, s.element("noWindows"))->empty());

    std::vector<Element> two = windows(os, s.element("twoWindows"));
    ASSERT_EQ(two.size(), 2u);
    EXPECT_TRUE(os.equal(two[0], s.element("w1")));
    EXPECT_TRUE(os.equal(two[1], s.element("w2")));
    EXPECT_TRUE(kids(os, s.element("twoWindows")).empty());  // text where a list is wanted
    EXPECT_TRUE(kids(os, s.element("bare")).empty());
}

// attr gives no value for an error, a null, a missing attribute or a null element. A number comes
// back as the std::int64_t alternative of Value.
TEST(ElementQueries, AttrGivesNoneForFailuresAndForNoValue) {
    SimRun s(kQueryWorld);
    Platform& os = *s.sim;
    EXPECT_FALSE(attr(os, s.element("failingTitle"), "AXTitle"));
    EXPECT_FALSE(attr(os, s.element("nullTitle"), "AXTitle"));
    EXPECT_FALSE(attr(os, s.element("bare"), "AXTitle"));
    std::optional<Value> number = attr(os, s.element("numberTitle"), "AXTitle");
    ASSERT_TRUE(number);
    EXPECT_EQ(std::get<std::int64_t>(*number), 42);
    EXPECT_FALSE(attr(os, nullptr, "AXTitle"));
}

// "refuses" answers the press with an error result and lists a change to its own title. The title
// still reads "kept" afterwards, so a refused press applies none of its listed changes.
TEST(ElementQueries, PressReportsTheResultAndARefusalChangesNothing) {
    SimRun s(kQueryWorld);
    Platform& os = *s.sim;
    EXPECT_TRUE(press(os, s.element("accepts")));
    EXPECT_FALSE(press(os, s.element("refuses")));
    EXPECT_EQ(title(os, s.element("refuses")), "kept");
}

// In this world, "win" closes at 1 s and opens again at 2 s on the virtual clock. Handles taken
// before the close must go dead: title reads "", enabled falls back to true, and press fails.
// Handles taken after the reopen work, but they compare unequal to the old ones.
TEST(ElementQueries, HandlesFromAClosedWindowReadNothingWhileFreshOnesWork) {
    SimRun s(R"({"clock": "virtual", "apps": [{"pid": 7, "ui": {"id": "app",
        "AXWindows": [{"ref": "win"}]}}],
      "defs": [{"id": "win", "AXRole": "AXWindow", "AXChildren": [
          {"id": "button", "AXRole": "AXButton", "AXTitle": "Close", "AXEnabled": false}]}],
      "events": [{"at": 1, "do": [{"close": "win"}]}, {"at": 2, "do": [{"open": "win"}]}]})");
    Platform& os = *s.sim;
    std::vector<Element> before = kids(os, windows(os, s.element("app")).at(0));
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(title(os, before[0]), "Close");

    // Sleeping 1.5 s passes the close event at 1 s but not the open event at 2 s.
    os.sleepMicroseconds(1'500'000);  // the window closes
    EXPECT_TRUE(windows(os, s.element("app")).empty());
    EXPECT_EQ(title(os, before[0]), "");
    EXPECT_TRUE(enabled(os, before[0]));
    EXPECT_FALSE(press(os, before[0]));

    // Another second brings the clock to 2.5 s, past the reopen at 2 s.
    os.sleepMicroseconds(1'000'000);  // it opens again, in a new life
    std::vector<Element> after = kids(os, windows(os, s.element("app")).at(0));
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(title(os, after[0]), "Close");
    EXPECT_FALSE(os.equal(before[0], after[0]));
    EXPECT_EQ(title(os, before[0]), "");
}

// A window, a child with two children, and a grandchild below the second.
const char* kTreeWorld = R"({"clock": "virtual", "apps": [{"pid": 7, "ui": {"id": "app"}}],
  "defs": [{"id": "win", "AXRole": "AXWindow", "AXSubrole": "AXDialog", "AXTitle": "Sync",
    "AXChildren": [{"id": "group", "AXRole": "AXGroup", "AXChildren": [
      {"id": "a", "AXRole": "AXStaticText", "AXValue": "say \"hi\""},
      {"id": "b", "AXRole": "AXButton", "AXTitle": "OK", "AXEnabled": false, "AXChildren": [
        {"id": "c", "AXRole": "AXImage", "AXDescription": "icon", "AXHelp": "h", "AXValue": 1}]}]}]},
    {"id": "leaf"}]})";

// Maps each handle back to its def id by comparing it with every known handle through equal. A
// handle that matches none shows as "?".
std::vector<std::string> idsOf(SimRun& s, const std::vector<Element>& elements) {
    const char* known[] = {"win", "group", "a", "b", "c", "leaf"};
    std::vector<std::string> ids;
    for (const Element& e : elements) {
        std::string id = "?";
        for (const char* k : known)
            if (s.sim->equal(e, s.element(k))) id = k;
        ids.push_back(id);
    }
    return ids;
}

// all visits the root and then its descendants depth first, parent before children. The optional
// arguments are the root's level and the deepest level kept. With 0 and 2, "c" at level 3 is
// dropped.
TEST(TreeWalk, AllCollectsPreOrderWithinItsLevels) {
    SimRun s(kTreeWorld);
    Platform& os = *s.sim;
    using Ids = std::vector<std::string>;
    EXPECT_EQ(idsOf(s, all(os, s.element("win"))), (Ids{"win", "group", "a", "b", "c"}));
    EXPECT_EQ(idsOf(s, all(os, s.element("win"), 0, 2)), (Ids{"win", "group", "a", "b"}));
    EXPECT_EQ(idsOf(s, all(os, s.element("leaf"))), (Ids{"leaf"}));
}

// A root whose given level, 3, already lies past the limit, 2, yields nothing and costs no
// request.
TEST(TreeWalk, AllMakesOneChildrenRequestPerCollectedElementAndNoneBeyondItsLimit) {
    SimRun s(kTreeWorld);
    Platform& os = *s.sim;
    EXPECT_TRUE(all(os, s.element("win"), 3, 2).empty());
    EXPECT_EQ(s.sim->counters().reads, 0u);

    // The four children reads are for win, group, a and b. b's children are fetched, but c is not
    // kept and is never read itself.
    all(os, s.element("win"), 0, 2);  // "b" at level 2 is read once, its child not kept
    EXPECT_EQ(s.sim->counters().reads, 4u);
    EXPECT_EQ(s.sim->counters().byAttribute.at("AXChildren"), 4u);
}

// Each line holds the role, then "/subrole", then quoted title, description and help. The value is
// unquoted after "value=", "(disabled)" is added when enabled reads false, and each level indents
// two spaces.
TEST(TreeWalk, DescribeWritesOneLinePerElementInPreOrder) {
    SimRun s(kTreeWorld);
    describe(s.run, s.element("win"));
    const std::vector<std::string> expected = {
        R"(AXWindow/AXDialog AXTitle="Sync")",
        R"(  AXGroup)",
        R"(    AXStaticText value=say "hi")",
        R"(    AXButton AXTitle="OK" (disabled))",
        R"(      AXImage AXDescription="icon" AXHelp="h" value=1)",
    };
    EXPECT_EQ(s.run.dump, expected);
    // Seven attribute reads and one children read for each element.
    EXPECT_EQ(s.sim->counters().reads, 5u * 8u);
}

// leaf has no readable attribute, so each line is only the indentation, two spaces per level:
// depth 2 gives four spaces.
TEST(TreeWalk, DescribeOfAnUnreadableElementWritesItsIndentationOnly) {
    SimRun s(kTreeWorld);
    describe(s.run, s.element("leaf"), 0);
    describe(s.run, s.element("leaf"), 2);
    EXPECT_EQ(s.run.dump, (std::vector<std::string>{"", "    "}));
}

// describe stops at level 10 and at a line gate. It writes one more line while the dump holds at
// most 250 lines. From depth 9, win gets a line, but its children, which would be level 10, are
// neither written nor read.
TEST(TreeWalk, DescribeLimitsCostNoRequest) {
    struct Case {
        const char* name;
        size_t linesBefore;
        int depth;
        size_t linesAdded;
    };
    const Case cases[] = {
        {"below the deepest level", 0, 10, 0},
        {"at the deepest level", 0, 9, 1},  // its children would be level 10
        {"at 250 lines the gate lets one more line in", 250, 0, 1},
        {"at 251 lines the gate is closed", 251, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimRun s(kTreeWorld);
        // Prefilled placeholder lines make the gate see linesBefore lines already written.
        s.run.dump.assign(c.linesBefore, "x");
        describe(s.run, s.element("win"), c.depth);
        EXPECT_EQ(s.run.dump.size(), c.linesBefore + c.linesAdded);
        // A line costs eight requests; the children of a line past a limit cost none.
        EXPECT_EQ(s.sim->counters().reads, c.linesAdded * 8u);
    }
}

// Each test gets a fresh virtual clock that starts at 0, and evaluations counts how often wait
// calls the condition.
class PollingWait : public ::testing::Test {
protected:
    SimRun s{R"({"clock": "virtual"})"};
    Platform& os = *s.sim;
    int evaluations = 0;
};

// A limit of zero or less still looks once but never sleeps, so the clock stays at 0.
TEST_F(PollingWait, ALimitOfZeroOrLessEvaluatesOnceWithoutSleeping) {
    for (double limit : {0.0, -1.0}) {
        evaluations = 0;
        EXPECT_FALSE(wait(os, limit, [&] { ++evaluations; return false; }));
        EXPECT_EQ(evaluations, 1);
    }
    EXPECT_EQ(s.sim->clockSeconds(), 0.0);
}

TEST_F(PollingWait, TrueAtTheFirstLookReturnsWithoutSleeping) {
    EXPECT_TRUE(wait(os, 5.0, [&] { ++evaluations; return true; }));
    EXPECT_EQ(evaluations, 1);
    EXPECT_EQ(s.sim->clockSeconds(), 0.0);
}

// wait looks every 0.1 s and makes one final look after the deadline.
TEST_F(PollingWait, TrueOnlyAtTheFinalEvaluationStillCounts) {
    // Looks at 0, 0.1 and 0.2 s; the final look comes at 0.3 s, past the deadline.
    EXPECT_TRUE(wait(os, 0.25, [&] { ++evaluations; return os.now() >= 0.25; }));
    EXPECT_EQ(evaluations, 4);
    EXPECT_DOUBLE_EQ(s.sim->clockSeconds(), 0.3);
}

// Starting at 0.1 s, looks fall at 0.1, 0.2 and 0.3 s, so a 0.2 s limit gives two sleeps and three
// looks.
TEST_F(PollingWait, ALimitIsAnExactNumberOfPollsWhateverTheStartingTime) {
    // 0.1 + 0.2 is a hair above 0.3 in floating point; the wait still ends
    // after two polls, at 0.3 s, not after a third.
    os.sleepMicroseconds(100'000);
    EXPECT_FALSE(wait(os, 0.2, [&] { ++evaluations; return false; }));
    EXPECT_EQ(evaluations, 3);
    EXPECT_DOUBLE_EQ(s.sim->clockSeconds(), 0.3);
}

// 900 s at 0.1 s per poll is 9000 sleeps and 9001 looks, ending at exactly 900 s.
TEST_F(PollingWait, ANeverHoldingConditionIsEvaluatedTenTimesASecondPlusOnce) {
    EXPECT_FALSE(wait(os, 900.0, [&] { ++evaluations; return false; }));
    EXPECT_EQ(evaluations, 9001);
    EXPECT_DOUBLE_EQ(s.sim->clockSeconds(), 900.0);
}

// Sleeping by the largest std::uint64_t pushes the simulated clock to the end of its range.
TEST_F(PollingWait, AClockAtTheEndOfItsRangeEndsTheWait) {
    // The simulation's clock stops at the end of its range; a deadline past
    // it must not wrap around into a wait that never ends.
    os.sleepMicroseconds(std::numeric_limits<std::uint64_t>::max());
    EXPECT_FALSE(wait(os, 0.3, [&] { ++evaluations; return false; }));
    EXPECT_LE(evaluations, 4);
}

// key posts a key down and then a key up to the given pid with the same code, 20 for kDigit3Key.
// The flags are 0, or exactly 0x20000 with shift. A 30 ms pause follows each event: the up comes
// at 0.03 s and the clock ends at 0.06 s.
TEST(KeyPress, PostsDownThenUpToOneProcessWithExactlyTheShiftFlag) {
    struct Case {
        bool shift;
        int flags;
    };
    for (const Case c : {Case{false, 0}, Case{true, 0x20000}}) {
        SCOPED_TRACE(c.shift);
        SimRun s(R"({"clock": "virtual"})");
        key(*s.sim, 4242, kDigit3Key, c.shift);
        std::vector<nlohmann::json> keys = s.traced("key");
        ASSERT_EQ(keys.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(keys[i]["pid"], 4242);
            EXPECT_EQ(keys[i]["code"], 20);
            EXPECT_EQ(keys[i]["down"], i == 0);
            EXPECT_EQ(keys[i]["flags"], c.flags);
        }
        EXPECT_DOUBLE_EQ(keys[1]["t"].get<double>(), 0.03);
        EXPECT_DOUBLE_EQ(s.sim->clockSeconds(), 0.06);
    }
}

// With key-down creation failing, only the up event for the Return code 36 is posted. Only one 30
// ms pause is spent, so the clock ends at 0.03 s.
TEST(KeyPress, AFailedKeyDownStillPostsTheKeyUp) {
    SimRun s(R"({"clock": "virtual", "failKeyDown": true})");
    key(*s.sim, 4242, kReturnKey, false);
    std::vector<nlohmann::json> keys = s.traced("key");
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0]["down"], false);
    EXPECT_EQ(keys[0]["code"], 36);
    EXPECT_DOUBLE_EQ(s.sim->clockSeconds(), 0.03);
}

}  // namespace
