// Attribute reads: every value kind, failure codes, handles and their
// equality, hangs, latency and the request counters.
#include "sim_support.h"

namespace simtest {
namespace {

// One application, pid 7, whose root element "app" holds one attribute for each value kind;
// "target" lives under defs and is reached only by ref. "Big" is 2^53 + 1, which a double cannot
// hold, so its expected text shows integers kept exact.
constexpr std::string_view kValues = R"({
  "clock": "virtual",
  "apps": [{"bundle": "com.example.values", "pid": 7, "ui": {
    "id": "app",
    "Text": "hello", "Empty": "", "Yes": true, "No": false,
    "Int": 42, "Negative": -3, "Big": 9007199254740993, "Float": 2.5, "Exponent": 1e3,
    "WholeFloat": 1.0, "Null": null,
    "Ref": {"ref": "target"}, "Inline": {"AXRole": "AXGroup", "AXTitle": "inline"},
    "List": [{"ref": "target"}, {"AXTitle": "second"}], "EmptyList": [],
    "Numbers": [1, 2], "Mixed": [{"AXRole": "AXGroup"}, "x"], "Point": [1, {"y": 2, "x": 1}],
    "ErrorItems": [{"error": 5}],
    "Opaque": {"opaque": "x=1 y=2"},
    "Failing": {"error": -25204}, "OddFailure": {"error": 17}
  }}],
  "defs": [{"id": "target", "AXTitle": "the target"}]
})";

// One row of the table: an attribute name and the line describe() in sim_support.h gives for it,
// "<code> <kind> <value>".
struct ReadCase {
    const char* attribute;
    const char* expected;
};

// JSON strings read as text, booleans as bool, integers as int, and numbers with a fraction or
// exponent as double (1e3 gives 1000.0, 1.0 stays a double). Null gives success with no value. A
// ref or inline object gives an element, and an array of those gives a list with its count. Any
// other array is "other" with its JSON dumped, even one holding error objects. An opaque object
// gives its text, and an error object gives its code with no value.
TEST(SimReads, EachValueKindReadsAsTheWorldSays) {
    auto sim = load(kValues);
    Element app = sim->applicationElement(7);
    const ReadCase cases[] = {
        {"Text", R"(0 text "hello")"},
        {"Empty", R"(0 text "")"},
        {"Yes", "0 bool true"},
        {"No", "0 bool false"},
        {"Int", "0 int 42"},
        {"Negative", "0 int -3"},
        {"Big", "0 int 9007199254740993"},
        {"Float", "0 double 2.5"},
        {"Exponent", "0 double 1000.0"},
        {"WholeFloat", "0 double 1.0"},
        {"Null", "0 none"},
        {"Ref", "0 element"},
        {"Inline", "0 element"},
        {"List", "0 list 2"},
        {"EmptyList", "0 list 0"},
        {"Numbers", "0 other [1,2]"},
        {"Mixed", R"(0 other [{"AXRole":"AXGroup"},"x"])"},
        {"Point", R"(0 other [1,{"y":2,"x":1}])"},  // keys keep their order
        {"ErrorItems", R"(0 other [{"error":5}])"},
        {"Opaque", "0 other x=1 y=2"},
        {"Failing", "-25204 none"},
        {"OddFailure", "17 none"},
        {"Missing", "-25205 none"},
        {"id", "-25205 none"},  // the id names the element; it is no attribute
    };
    // The streamed attribute name tells which row failed.
    for (const ReadCase& c : cases) {
        EXPECT_EQ(read(*sim, app, c.attribute), c.expected) << c.attribute;
    }
}

// Reading the title through each handle shows which element it stands for; the list keeps the
// order of the world file.
TEST(SimReads, RefsAndInlineDefinitionsLeadToTheirElements) {
    auto sim = load(kValues);
    Element app = sim->applicationElement(7);
    EXPECT_EQ(titleOf(*sim, elementOf(*sim, app, "Ref")), "the target");
    EXPECT_EQ(titleOf(*sim, elementOf(*sim, app, "Inline")), "inline");
    std::vector<Element> list = listOf(*sim, app, "List");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(titleOf(*sim, list[0]), "the target");
    EXPECT_EQ(titleOf(*sim, list[1]), "second");
}

// Each read hands out a new handle object, so the pointers differ; equal() compares the elements
// behind them instead. handleFor looks an element up by its id and gives null for an unknown id.
// Two nulls are equal, but a null never equals a handle.
TEST(SimReads, HandlesAreNewButEqualForTheSameElement) {
    auto sim = load(kValues);
    Element app = sim->applicationElement(7);
    Element viaRef = elementOf(*sim, app, "Ref");
    Element viaList = listOf(*sim, app, "List").at(0);
    EXPECT_NE(viaRef.get(), viaList.get());
    EXPECT_TRUE(sim->equal(viaRef, viaList));
    EXPECT_TRUE(sim->equal(viaRef, sim->handleFor("target")));
    EXPECT_FALSE(sim->equal(viaRef, elementOf(*sim, app, "Inline")));
    EXPECT_TRUE(sim->equal(app, sim->applicationElement(7)));
    EXPECT_TRUE(sim->equal(app, sim->handleFor("app")));
    EXPECT_TRUE(sim->equal(nullptr, nullptr));
    EXPECT_FALSE(sim->equal(app, nullptr));
    EXPECT_FALSE(sim->equal(nullptr, app));
    EXPECT_EQ(sim->handleFor("nobody"), nullptr);
}

// Applications come back in world-file order. A bundle that is absent or null both give nullopt,
// and a negative pid is kept as written.
TEST(SimReads, ApplicationsAndTheirElements) {
    auto sim = load(R"({"clock": "virtual", "apps": [
        {"bundle": "com.example.one", "pid": 1},
        {"pid": 2, "ui": {"AXTitle": "two"}},
        {"bundle": null, "pid": -5}]})");
    std::vector<platform::RunningApplication> apps = sim->runningApplications();
    ASSERT_EQ(apps.size(), 3u);
    EXPECT_EQ(apps[0].bundleIdentifier, "com.example.one");
    EXPECT_EQ(apps[0].processIdentifier, 1);
    EXPECT_EQ(apps[1].bundleIdentifier, std::nullopt);
    EXPECT_EQ(apps[2].bundleIdentifier, std::nullopt);
    EXPECT_EQ(apps[2].processIdentifier, -5);

    // An application without "ui" answers, but has no attributes.
    EXPECT_EQ(read(*sim, sim->applicationElement(1), "AXTitle"), "-25205 none");
    EXPECT_EQ(read(*sim, sim->applicationElement(2), "AXTitle"), R"(0 text "two")");

    // A pid that is not running gives a handle on which everything fails.
    Element gone = sim->applicationElement(999);
    // A pid that is not running still gets a non-null handle. Every request on it fails with
    // -25202, yet two handles to the same pid compare equal.
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(read(*sim, gone, "AXTitle"), "-25202 none");
    EXPECT_EQ(sim->performAction(gone, "AXPress"), -25202);
    EXPECT_EQ(sim->setMessagingTimeout(gone, 3), -25202);
    EXPECT_TRUE(sim->equal(gone, sim->applicationElement(999)));
    EXPECT_FALSE(sim->equal(gone, sim->applicationElement(998)));
}

// A null element is refused before any application is reached. No read is counted, no trace line
// is written, and the one-second latency never passes, so the clock stays at 0.
TEST(SimReads, NullElementFailsWithoutReachingAnApplication) {
    auto sim = load(R"({"clock": "virtual", "latency": 1})");
    EXPECT_EQ(read(*sim, nullptr, "AXTitle"), "-25202 none");
    EXPECT_EQ(sim->performAction(nullptr, "AXPress"), -25202);
    EXPECT_EQ(sim->setMessagingTimeout(nullptr, 3), -25202);
    EXPECT_EQ(sim->counters().reads, 0u);
    EXPECT_EQ(sim->counters().actions, 0u);
    EXPECT_TRUE(sim->trace().empty());
    EXPECT_EQ(sim->clockSeconds(), 0.0);
}

// Both applications hang on "Stuck", and "kid" is a child of "slow". The event at 1 s gives slow's
// Stuck a value but leaves kid and "other" hanging.
constexpr std::string_view kHanging = R"({
  "clock": "virtual",
  "apps": [
    {"pid": 1, "ui": {"id": "slow", "Stuck": {"hang": true}, "AXChildren": [{"id": "kid", "Stuck": {"hang": true}}]}},
    {"pid": 2, "ui": {"id": "other", "Stuck": {"hang": true}}}
  ],
  "events": [{"at": 1, "do": [{"set": "slow", "attr": "Stuck", "value": "answered"}]}]
})";

// With no time-out set the hung read waits the default 6 s. The event due at 1 s falls inside that
// wait but cannot change an answer already hung; only the next read sees it.
TEST(SimReads, HangTakesTheDefaultTimeOutAndAnswersFromTheStartingState) {
    auto sim = load(kHanging);
    Element app = sim->applicationElement(1);
    // The event at 1 s would make it readable, but the request started hung.
    EXPECT_EQ(read(*sim, app, "Stuck"), "-25204 none");
    EXPECT_DOUBLE_EQ(sim->now(), 6.0);
    EXPECT_EQ(read(*sim, app, "Stuck"), R"(0 text "answered")");
}

// Clock trace: kid inherits its application's 3 s, so the clock reaches 3.0. Application 2 waits
// the default 6 s, reaching 9.0. Setting 0.5 on kid leaves the application's 3 s, reaching 12.0. A
// negative time-out is refused with -25201, and 0 restores the 6 s, reaching 18.0.
TEST(SimReads, HangTakesTheTimeOutSetOnItsApplication) {
    auto sim = load(kHanging);
    Element app = sim->applicationElement(1);
    Element kid = listOf(*sim, app, "AXChildren").at(0);
    ASSERT_EQ(sim->setMessagingTimeout(app, 3.0), 0);
    // A handle read from the application waits as long as the application.
    EXPECT_EQ(read(*sim, kid, "Stuck"), "-25204 none");
    EXPECT_DOUBLE_EQ(sim->now(), 3.0);
    // Another application keeps its own time-out.
    EXPECT_EQ(read(*sim, sim->applicationElement(2), "Stuck"), "-25204 none");
    EXPECT_DOUBLE_EQ(sim->now(), 9.0);
    // Only the application's own element sets it for the application.
    ASSERT_EQ(sim->setMessagingTimeout(kid, 0.5), 0);
    EXPECT_EQ(read(*sim, kid, "Stuck"), "-25204 none");
    EXPECT_DOUBLE_EQ(sim->now(), 12.0);

    EXPECT_EQ(sim->setMessagingTimeout(app, -1), -25201);
    ASSERT_EQ(sim->setMessagingTimeout(app, 0), 0);  // back to the default
    EXPECT_EQ(read(*sim, kid, "Stuck"), "-25204 none");
    EXPECT_DOUBLE_EQ(sim->now(), 18.0);
}

// Latency 0.25 is added after each answer. The first read answers "before" at 0 and moves the
// clock to 0.25, past the event at 0.1. Two reads, a failed read and an action add four steps of
// 0.25, ending at 1.0.
TEST(SimReads, LatencyPassesAfterTheAnswer) {
    auto sim = load(R"({
      "clock": "virtual", "latency": 0.25,
      "apps": [{"pid": 1, "ui": {"id": "app", "AXTitle": "before"}}],
      "events": [{"at": 0.1, "do": [{"set": "app", "attr": "AXTitle", "value": "after"}]}]
    })");
    Element app = sim->applicationElement(1);
    EXPECT_EQ(titleOf(*sim, app), "before");  // answered at 0, then 0.25 s pass
    EXPECT_DOUBLE_EQ(sim->now(), 0.25);
    EXPECT_EQ(titleOf(*sim, app), "after");
    EXPECT_EQ(read(*sim, app, "Missing"), "-25205 none");  // failures take the time too
    EXPECT_EQ(sim->performAction(app, "AXPress"), 0);
    EXPECT_DOUBLE_EQ(sim->now(), 1.0);
    sim->sleepMicroseconds(1);
    EXPECT_DOUBLE_EQ(sim->now(), 1.000001);
}

// Every read is counted, including the missing attribute and the read on the pid that is not
// running. byAttribute counts reads by name, while actions are counted apart from it. requestsLine
// reports the counters with the current time, and resetCounters zeroes all three.
TEST(SimReads, CountersCountEveryRequestByAttribute) {
    auto sim = load(R"({"clock": "virtual", "apps": [{"pid": 1, "ui": {"AXTitle": "t"}}]})");
    Element app = sim->applicationElement(1);
    read(*sim, app, "AXTitle");
    read(*sim, app, "AXTitle");
    read(*sim, app, "AXRole");  // missing: still a read
    read(*sim, sim->applicationElement(42), "AXRole");
    sim->performAction(app, "AXPress");
    const auto& counters = sim->counters();
    EXPECT_EQ(counters.reads, 4u);
    EXPECT_EQ(counters.actions, 1u);
    EXPECT_EQ(counters.byAttribute,
              (std::map<std::string, std::uint64_t>{{"AXRole", 2}, {"AXTitle", 2}}));

    sim->sleepMicroseconds(1'500'000);
    EXPECT_EQ(sim->requestsLine(), nlohmann::json::parse(R"({"t": 1.5, "op": "requests",
        "reads": 4, "actions": 1, "byAttribute": {"AXRole": 2, "AXTitle": 2}})"));

    sim->resetCounters();
    EXPECT_EQ(sim->counters().reads, 0u);
    EXPECT_EQ(sim->counters().actions, 0u);
    EXPECT_TRUE(sim->counters().byAttribute.empty());
}

// Without "clock": "virtual" the clock is real, so only the clock not going backward is checked.
// The effect due at 0 is still applied before the first read answers.
TEST(SimReads, RealClockAppliesDueEffectsBeforeTheNextRequest) {
    auto sim = load(R"({"apps": [{"pid": 1, "ui": {"id": "app"}}],
        "events": [{"at": 0, "do": [{"set": "app", "attr": "AXTitle", "value": "set at 0"}]}]})");
    double start = sim->now();
    EXPECT_EQ(titleOf(*sim, sim->applicationElement(1)), "set at 0");
    EXPECT_GE(sim->now(), start);
}

// A desktop with no world reports the process as trusted and lists no applications, so any pid
// reads as not running.
TEST(SimReads, EmptyDesktopIsTrustedAndHasNoApplications) {
    auto sim = SimDesktop::empty();
    EXPECT_TRUE(sim->isProcessTrusted(false));
    EXPECT_TRUE(sim->runningApplications().empty());
    EXPECT_EQ(read(*sim, sim->applicationElement(1), "AXTitle"), "-25202 none");
}

}  // namespace
}  // namespace simtest
