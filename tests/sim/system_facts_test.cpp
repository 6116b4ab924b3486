// What the simulated machine says of itself ("system", an application's
// "version"), the notes a capture leaves ("about"), and keys while the
// machine refuses to post them.
#include "sim_support.h"

namespace simtest {
namespace {

// Checks that the simulated machine's facts come from a world's "system" object and each
// application's "version", and default to empty strings with event posting allowed when absent or
// null. Each FactsCase row pairs a world with the expected macOS version, the version of pid 4242
// and posting permission, and one loop compares them. Other tests cover versions per pid, a
// calendar that advances with the virtual clock, and keys to the frontmost pid that act only when
// posting is allowed.
struct FactsCase {
    const char* name;
    const char* world;
    const char* systemVersion;
    const char* premiereVersion;  // of pid 4242
    bool postEvents;
};

TEST(SimSystem, FactsComeFromTheWorldWithTheirDefaults) {
    const FactsCase cases[] = {
        {"nothing said", R"({"apps": [{"pid": 4242}]})", "", "", true},
        {"all said", R"({"system": {"macos": "14.5", "postEvents": false},
                         "apps": [{"pid": 4242, "version": "25.1"}]})", "14.5", "25.1", false},
        {"an empty system", R"({"system": {}, "apps": [{"pid": 4242, "version": null}]})", "", "", true},
        {"only the version", R"({"system": {"macos": "13.6.7"}, "apps": [{"pid": 4242}]})", "13.6.7", "", true},
        // Notes of a capture tool change nothing, whatever they hold.
        {"about is ignored", R"({"about": {"macos": "15.0", "postEvents": false, "premiere": "24.0"},
                                 "apps": [{"pid": 4242, "version": "25.0.1"}]})", "", "25.0.1", true},
    };
    // Each row loads its own world, so no state carries between cases; the row name tags each
    // failure.
    for (const FactsCase& c : cases) {
        auto sim = load(c.world);
        EXPECT_EQ(sim->systemVersion(), c.systemVersion) << c.name;
        EXPECT_EQ(sim->applicationVersion(4242), c.premiereVersion) << c.name;
        EXPECT_EQ(sim->mayPostEvents(), c.postEvents) << c.name;
    }
}

TEST(SimSystem, EachApplicationHasItsOwnVersion) {
    auto sim = load(R"({"apps": [{"pid": 301, "version": "14.2"}, {"pid": 4242, "version": "25.1"},
                                 {"pid": 7}]})");
    EXPECT_EQ(sim->applicationVersion(301), "14.2");
    EXPECT_EQ(sim->applicationVersion(4242), "25.1");
    // A running pid without a version reads the same empty string as a pid that isn't running.
    EXPECT_EQ(sim->applicationVersion(7), "");
    EXPECT_EQ(sim->applicationVersion(99), "");  // not running
}

TEST(SimSystem, TheCalendarStartsIn1970WithTheSimulation) {
    auto sim = load(R"({"clock": "virtual"})");
    EXPECT_EQ(sim->calendarSeconds(), 0.0);
    sim->sleepMicroseconds(2'500'000);
    // 2,500,000 microseconds of virtual sleep advance the calendar by exactly 2.5 seconds.
    EXPECT_EQ(sim->calendarSeconds(), 2.5);
}

// Premiere in front, with a reaction to Return.
std::string postingWorld(const char* postEvents) {
    // postEvents is spliced in as raw JSON text, so "false" and "true" become booleans, not
    // strings.
    return R"({"clock": "virtual", "frontmost": 4242, "system": {"postEvents": )" + std::string(postEvents) +
           R"(}, "apps": [{"pid": 4242, "ui": {"id": "premiere", "Returned": 0}}],
           "keys": [{"code": 36, "do": [{"set": "premiere", "attr": "Returned", "value": 1}]}]})";
}

TEST(SimSystem, WithoutEventPostingEveryKeyIsDroppedEvenInFront) {
    struct Case {
        const char* postEvents;
        const char* returned;
    };
    for (const Case& c : {Case{"false", "0 int 0"}, Case{"true", "0 int 1"}}) {
        auto sim = load(postingWorld(c.postEvents));
        ASSERT_TRUE(sim->isFrontmost(4242));
        // A key down and a key up of code 36 are posted, hence exactly two trace lines below.
        for (bool down : {true, false}) sim->postToPid(4242, *sim->createKeyboardEvent(36, down));
        EXPECT_EQ(read(*sim, sim->applicationElement(4242), "Returned"), c.returned) << c.postEvents;
        ASSERT_EQ(sim->trace().size(), 2u);
        for (const nlohmann::json& line : sim->trace()) {
            // Lines carry "dropped" true when posting is refused; a missing key counts as false.
            EXPECT_EQ(line.value("dropped", false), std::string_view(c.postEvents) == "false") << line;
        }
    }
}

}  // namespace
}  // namespace simtest
