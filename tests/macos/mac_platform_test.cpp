// The seam's operations on the macOS backend, answered by the stand-in:
// what each delivers, and that each read or action is exactly one
// accessibility request.
#include <nlohmann/json.hpp>

#include "macos/macos_fixture.h"
#include "sim/sim_support.h"

namespace macostest {
namespace {

using platform::Element;

// Finder is pid 301 and Premiere pid 4242. Premiere's element holds one attribute for each value
// kind the read test covers, plus an error answer. The second AXWindows entry, closer, has two
// press answers in order: the first closes project and returns 0, the second returns -25206.
const char* kPremiere = R"({"clock": "virtual", "apps": [
    {"bundle": "com.apple.finder", "pid": 301},
    {"bundle": "com.adobe.PremierePro.25", "pid": 4242, "ui": {
      "id": "premiere", "AXRole": "AXApplication", "AXTitle": "Adobe Premiere Pro",
      "AXEnabled": true, "AXValue": 4, "AXProgress": 0.25, "AXPosition": {"opaque": "x=1 y=2"},
      "AXNothing": null, "AXBusy": {"error": -25204}, "AXMixed": [1, "a"],
      "AXMenuBar": {"id": "bar", "AXRole": "AXMenuBar"},
      "AXWindows": [
        {"id": "project", "AXRole": "AXWindow", "AXTitle": "Project"},
        {"id": "closer", "AXRole": "AXButton",
         "actions": {"AXPress": [{"do": [{"close": "project"}]}, {"result": -25206}]}}]}}]})";

class MacPlatformTest : public MacTest {
protected:
    MacOnStandin& desktop() { return *desktop_; }
    void SetUp() override {
        MacTest::SetUp();
        desktop_ = &load(kPremiere);
        app = desktop_->mac.applicationElement(4242);
    }
    void TearDown() override {
        app.reset();
        MacTest::TearDown();
    }

    // The windows of Premiere, read through the backend.
    std::vector<Element> windows() {
        // A failed read gives an empty list. std::get throws if the value is not a list of
        // elements.
        platform::AttributeResult r = desktop_->mac.copyAttributeValue(app, "AXWindows");
        return r.value ? std::get<std::vector<Element>>(*r.value) : std::vector<Element>{};
    }

    MacOnStandin* desktop_ = nullptr;
    Element app;
};

// describe prints the result code, then the kind, then the value. AXBusy gives the world's own
// -25204; AXHelp is absent from the world and gives -25205.
TEST_F(MacPlatformTest, EachReadIsOneRequestAndDeliversItsValue) {
    struct Case {
        const char* attribute;
        const char* expected;
    };
    const Case cases[] = {
        {"AXTitle", R"(0 text "Adobe Premiere Pro")"},
        {"AXEnabled", "0 bool true"},
        {"AXValue", "0 int 4"},
        {"AXProgress", "0 double 0.25"},
        {"AXPosition", "0 other x=1 y=2"},
        {"AXMixed", R"(0 other [1,"a"])"},
        {"AXMenuBar", "0 element"},
        {"AXWindows", "0 list 2"},
        {"AXNothing", "0 none"},
        {"AXBusy", "-25204 none"},
        {"AXHelp", "-25205 none"},
    };
    for (const Case& c : cases) {
        const std::uint64_t before = standin::accessibilityRequests();
        const std::uint64_t simReads = desktop().sim->counters().reads;
        EXPECT_EQ(simtest::describe(desktop().mac.copyAttributeValue(app, c.attribute)), c.expected)
            << c.attribute;
        EXPECT_EQ(standin::accessibilityRequests() - before, 1u) << c.attribute;
        EXPECT_EQ(desktop().sim->counters().reads - simReads, 1u) << c.attribute;
    }
}

// both[1] is closer. Its first press closes project and returns 0, and its second returns -25206.
// Reading the closed window's title then fails with -25202. Two presses plus one read make three
// requests. The windows() read at the end comes after that count and shows one window left.
TEST_F(MacPlatformTest, EachActionIsOneRequestAndAnElementThatDiedFailsItsReads) {
    std::vector<Element> both = windows();
    ASSERT_EQ(both.size(), 2u);
    const std::uint64_t before = standin::accessibilityRequests();
    EXPECT_EQ(desktop().mac.performAction(both[1], "AXPress"), 0);
    EXPECT_EQ(desktop().mac.performAction(both[1], "AXPress"), -25206);
    EXPECT_EQ(simtest::describe(desktop().mac.copyAttributeValue(both[0], "AXTitle")), "-25202 none");
    EXPECT_EQ(standin::accessibilityRequests() - before, 3u);
    EXPECT_EQ(windows().size(), 1u);
}

// Equality follows the element named, not the handle: two separate reads of one window compare
// equal, and so do two application elements made for pid 4242.
TEST_F(MacPlatformTest, HandlesAreEqualExactlyWhenTheyNameTheSameElement) {
    platform::Platform& mac = desktop().mac;
    std::vector<Element> first = windows(), again = windows();
    ASSERT_EQ(first.size(), 2u);
    struct Case {
        const char* what;
        Element a, b;
        bool equal;
    };
    const Case cases[] = {
        {"the same window read twice", first[0], again[0], true},
        {"two windows", first[0], first[1], false},
        {"two application elements of one pid", app, mac.applicationElement(4242), true},
        {"applications of two pids", app, mac.applicationElement(301), false},
        {"two null handles", nullptr, nullptr, true},
        {"a null and an element", nullptr, first[0], false},
        {"an element and a null", first[0], nullptr, false},
    };
    for (const Case& c : cases) EXPECT_EQ(mac.equal(c.a, c.b), c.equal) << c.what;
}

TEST_F(MacPlatformTest, ANullHandleOrAPidThatIsNotRunningFailsWithoutAnswer) {
    platform::Platform& mac = desktop().mac;
    EXPECT_EQ(simtest::describe(mac.copyAttributeValue(nullptr, "AXRole")), "-25202 none");
    EXPECT_EQ(mac.performAction(nullptr, "AXPress"), -25202);
    // No application runs with pid 99999, yet a handle is still made. The failure comes only when
    // that handle is read.
    Element gone = mac.applicationElement(99999);
    ASSERT_TRUE(gone);
    EXPECT_EQ(simtest::describe(mac.copyAttributeValue(gone, "AXRole")), "-25202 none");
}

TEST_F(MacPlatformTest, KeyEventsReachTheApplicationWithTheirFlags) {
    platform::Platform& mac = desktop().mac;
    // Key-down is posted first, so keys[0] must be down and keys[1] up. Both carry kShiftFlag,
    // which the trace records as 0x20000.
    for (bool down : {true, false}) {
        std::unique_ptr<platform::KeyEvent> event = mac.createKeyboardEvent(20, down);
        ASSERT_TRUE(event);
        mac.setFlags(*event, platform::kShiftFlag);
        mac.postToPid(4242, *event);
    }
    std::vector<nlohmann::json> keys;
    for (const nlohmann::json& line : desktop().sim->trace())
        if (line["op"] == "key") keys.push_back(line);
    ASSERT_EQ(keys.size(), 2u);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i]["pid"], 4242);
        EXPECT_EQ(keys[i]["code"], 20);
        EXPECT_EQ(keys[i]["down"], i == 0);
        EXPECT_EQ(keys[i]["flags"], 0x20000);
    }
}

// Only two lines match: the trust check and the activation of pid 4242. The failed activation of
// pid 99999 therefore leaves no activate line. kActivateIgnoringOtherApps is traced as options 2.
TEST_F(MacPlatformTest, TheTrustCheckAsksWithThePromptAndActivationComesToTheFront) {
    platform::Platform& mac = desktop().mac;
    EXPECT_TRUE(mac.isProcessTrusted(true));
    EXPECT_TRUE(mac.activate({std::string("com.adobe.PremierePro.25"), 4242}, platform::kActivateIgnoringOtherApps));
    EXPECT_FALSE(mac.activate({std::nullopt, 99999}, platform::kActivateIgnoringOtherApps));
    std::vector<nlohmann::json> lines;
    for (const nlohmann::json& line : desktop().sim->trace())
        if (line["op"] == "trust" || line["op"] == "activate") lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["prompt"], true);
    EXPECT_EQ(lines[1]["pid"], 4242);
    EXPECT_EQ(lines[1]["options"], 2);
}

class KeyDownFails : public MacTest {};

TEST_F(KeyDownFails, NoEventIsMadeAndNothingIsPosted) {
    // In this world creating a key-down event fails while key-up still succeeds, the process is
    // untrusted, and no application is running.
    MacOnStandin& desktop = load(R"({"failKeyDown": true, "trusted": false})");
    EXPECT_FALSE(desktop.mac.createKeyboardEvent(36, true));
    EXPECT_TRUE(desktop.mac.createKeyboardEvent(36, false));
    EXPECT_FALSE(desktop.mac.isProcessTrusted(false));
    EXPECT_TRUE(desktop.mac.runningApplications().empty());
}

}  // namespace
}  // namespace macostest
