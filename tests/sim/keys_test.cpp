// Keyboard events: creation, flags, posting and the key reactions they fire.
#include "sim_support.h"

namespace simtest {
namespace {

// Keys reach only the application in front: each case puts its target there.
std::string keysWorld(std::int32_t frontmost) {
    // The caller picks the front so the posted key is not dropped. pid 1 has three integer
    // attributes at 0, one for each key reaction. pid 2 has no "ui". The reactions are: code 0 for
    // pid 1, code 0 for pid 1 with shift, and code 48 for any pid.
    return R"({
  "clock": "virtual", "frontmost": )" + std::to_string(frontmost) + R"(,
  "apps": [{"pid": 1, "ui": {"id": "app", "Plain": 0, "Shifted": 0, "Anywhere": 0}},
           {"pid": 2}],
  "keys": [
    {"pid": 1, "code": 0, "do": [{"set": "app", "attr": "Plain", "value": 1}]},
    {"pid": 1, "code": 0, "shift": true, "do": [{"set": "app", "attr": "Shifted", "value": 1}]},
    {"code": 48, "do": [{"set": "app", "attr": "Anywhere", "value": 1}]}
  ]
})";
}

struct KeyCase {
    const char* name;
    std::int32_t pid;
    std::uint16_t code;
    std::uint64_t flags;
    bool down;
    const char* changed;  // the attribute that becomes 1, or "" for none
};

// A reaction fires on key down only, when the code matches and its pid, if given, matches. A
// reaction asking for shift needs the shift bit, and other flag bits may be set beside it. A
// reaction with no "shift" fires only when shift is absent, so a shifted code 48 changes nothing.
// Each case must leave exactly one trace line holding the flags as set.
TEST(SimKeys, ReactionsMatchCodePidShiftAndKeyDownOnly) {
    const KeyCase cases[] = {
        {"plain key", 1, 0, 0, true, "Plain"},
        {"with shift", 1, 0, platform::kShiftFlag, true, "Shifted"},
        {"shift among other flags", 1, 0, platform::kShiftFlag | 0x100000, true, "Shifted"},
        {"other flags are not shift", 1, 0, 0x100000, true, "Plain"},
        {"key up", 1, 0, 0, false, ""},
        {"another process", 2, 0, 0, true, ""},
        {"another code", 1, 1, 0, true, ""},
        {"reaction for any process", 2, 48, 0, true, "Anywhere"},
        {"shift where none is asked", 2, 48, platform::kShiftFlag, true, ""},
    };
    for (const KeyCase& c : cases) {
        // The target pid is put in front, which is why the expected trace line has no "dropped"
        // field.
        auto sim = load(keysWorld(c.pid));
        auto event = sim->createKeyboardEvent(c.code, c.down);
        ASSERT_NE(event, nullptr);
        // Flags are set on the event before posting. The trace records them unchanged.
        sim->setFlags(*event, c.flags);
        sim->postToPid(c.pid, *event);
        Element app = sim->applicationElement(1);
        for (const char* attr : {"Plain", "Shifted", "Anywhere"}) {
            bool changed = std::string_view(attr) == c.changed;
            EXPECT_EQ(read(*sim, app, attr), changed ? "0 int 1" : "0 int 0") << c.name << ": " << attr;
        }
        ASSERT_EQ(sim->trace().size(), 1u) << c.name;
        EXPECT_EQ(sim->trace()[0], (nlohmann::json{{"t", 0.0}, {"op", "key"}, {"pid", c.pid},
                                                   {"code", c.code}, {"down", c.down}, {"flags", c.flags}}))
            << c.name;
    }
}

// A newly created event posts with flags 0 and so matches the plain, unshifted reaction.
TEST(SimKeys, NewEventsHaveNoFlags) {
    auto sim = load(keysWorld(1));
    auto event = sim->createKeyboardEvent(0, true);
    sim->postToPid(1, *event);
    EXPECT_EQ(sim->trace().at(0)["flags"], 0);
    EXPECT_EQ(read(*sim, sim->applicationElement(1), "Plain"), "0 int 1");
}

// With "failKeyDown" set, creating a key-down event returns null, while key-up events are still
// created.
TEST(SimKeys, FailKeyDownRefusesOnlyKeyDownEvents) {
    auto sim = load(R"({"clock": "virtual", "failKeyDown": true})");
    EXPECT_EQ(sim->createKeyboardEvent(0, true), nullptr);
    EXPECT_NE(sim->createKeyboardEvent(0, false), nullptr);
}

// Each down press of 36 opens "w" and each down press of 53 closes it. Up events add only their
// own trace line. After open, close, open the window is open once.
TEST(SimKeys, ReactionsFireEachTimeTheKeyGoesDown) {
    auto sim = load(R"({"clock": "virtual", "frontmost": 1, "apps": [{"pid": 1, "ui": {"id": "app", "AXWindows": []}}],
        "keys": [{"code": 36, "do": [{"open": "w"}]}, {"code": 53, "do": [{"close": "w"}]}],
        "defs": [{"id": "w", "AXTitle": "W"}]})");
    for (std::uint16_t code : {36, 53, 36}) {
        sim->postToPid(1, *sim->createKeyboardEvent(code, true));
        sim->postToPid(1, *sim->createKeyboardEvent(code, false));
    }
    EXPECT_EQ(windowTitles(*sim, sim->applicationElement(1)), (std::vector<std::string>{"W"}));
    EXPECT_EQ(traceSummary(*sim),
              (std::vector<std::string>{"key 36 down", "open w", "key 36 up", "key 53 down", "close w",
                                        "key 53 up", "key 36 down", "open w", "key 36 up"}));
}

}  // namespace
}  // namespace simtest
