// The stand-in's own promises, on which the backend's tests rely: misuse of
// a reference crashes as on the real system, and live objects are counted.
#include "macos/macos_fixture.h"

namespace macostest {
namespace {

TEST(StandinDeathTest, MisusedReferencesAbortWithAMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(CFRelease(nullptr), "CFRelease with a null reference");
    EXPECT_DEATH(
        {
            CFStringRef s = CFStringCreateWithCharacters(nullptr, nullptr, 0);
            CFRelease(s);
            CFRelease(s);
        },
        "CFRelease of an object that was already freed");
    EXPECT_DEATH(CFEqual(kCFBooleanTrue, nullptr), "CFEqual with a null reference");
    EXPECT_DEATH(AXUIElementCreateApplication(4242), "no simulated desktop installed");
}

TEST(StandinDeathTest, ObjectsLeftAtTheEndEndTheProcessWithStatus3) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CFCopyDescription(kCFBooleanTrue);
            standin::exitIfObjectsRemain("program");
        },
        testing::ExitedWithCode(3), "^program: 1 system objects still alive, 0 released too often\n$");
}

class ObjectCount : public MacTest {};

TEST_F(ObjectCount, CountsWhatIsAliveAndSparesTheConstants) {
    load("{}");
    const std::uint64_t before = standin::objectCounts().alive;
    {
        CFRef<CFStringRef> text = utf8String("Clip");
        CFRef<CFStringRef> kept = text;  // a second reference to the same object
        CFRef<CFTypeRef> yes = CFRef<CFTypeRef>::retain(kCFBooleanTrue);
        EXPECT_EQ(standin::objectCounts().alive, before + 1);
    }
    EXPECT_EQ(standin::objectCounts().alive, before);
    CFTypeRef leaked = CFCopyDescription(kCFBooleanTrue);
    EXPECT_EQ(standin::objectCounts().alive, before + 1);
    CFRelease(leaked);
    EXPECT_EQ(standin::objectCounts().overReleased, 0u);
}

}  // namespace
}  // namespace macostest
