// ax-explain warns when the machine a world describes would drop every key
// sync-helper sends, because this process may not post events there, and
// says so of each key the run posts.
#include <gtest/gtest.h>

#include "explain/explain_support.h"

namespace {

using namespace explaintest;

// The world's text with this "system" added; none for an empty one.
std::string onMachine(const std::string& worldText, const std::string& system) {
    if (system.empty()) return worldText;
    std::string text = worldText;
    text.insert(text.rfind('}'), R"(, "system": )" + system);
    return text;
}

const std::string kDroppedKeys = "every key sync-helper sends (Shift+3, Return, Escape) would be dropped";
// The world has no dialog: the run focuses the timeline with Shift+3 after its first try.
const std::string kShift3Posted = "At 3.0 s: sync-helper posts Shift+3 to Premiere";
const std::string kRefused = ": dropped, since this machine does not let it post events";

TEST(EventPosting, OnlyAMachineThatRefusesItGetsTheWarning) {
    struct Case {
        const char* name;
        std::string system;
        bool warned;
    };
    const Case cases[] = {
        {"nothing said", "", false},
        {"only a version", R"({"macos": "14.5"})", false},
        {"allowed", R"({"macos": "14.5", "postEvents": true})", false},
        {"refused", R"({"macos": "14.5", "postEvents": false})", true},
    };
    for (const Case& c : cases) {
        const Report report = explained(onMachine(World{}.text(), c.system), "Sequence 01");
        EXPECT_EQ(report.hasWarning(kDroppedKeys), c.warned) << c.name;
        EXPECT_TRUE(report.hasLine(kShift3Posted)) << c.name;
        EXPECT_EQ(report.hasLine(kShift3Posted + kRefused), c.warned) << c.name;
    }
}

TEST(EventPosting, IsWarnedOfEvenWithoutPremiere) {
    const std::string world = R"({"system": {"postEvents": false}, "apps": [{"bundle": "com.apple.finder", "pid": 301}]})";
    const Report report = explained(world);
    EXPECT_TRUE(report.hasWarning(kDroppedKeys));
    EXPECT_TRUE(report.hasLine("sync-helper ends at 0.0 s: \"premiere\", \"Premiere isn't open.\""));
    EXPECT_NE(report.result.find(R"("error":"premiere")"), std::string::npos) << report.result;
}

}  // namespace
