// Bringing an application forward: AppKit's request first; when it is refused
// or does not show, "AXFrontmost" set and read back; always within a second,
// in short slices of the run loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "platform/macos/activation_wait.h"

namespace {

using platform::macos::bringToFront;
using platform::macos::FrontRequests;

struct SystemSetup {
    bool granted = true;
    std::optional<double> activeAt;  // when AppKit reports it active; none: never
    int setCode = 0;
    std::optional<double> frontAfterSet;  // when the set has shown; none: never
};

// A system on a fake clock, which only the run loop's slices move.
struct FakeSystem {
    explicit FakeSystem(const SystemSetup& setup)
        : granted(setup.granted), activeAt(setup.activeAt), setCode(setup.setCode),
          frontAfterSet(setup.frontAfterSet) {}
    bool granted;
    std::optional<double> activeAt;
    int setCode;
    std::optional<double> frontAfterSet;

    double clock = 100;
    std::optional<double> setAt;
    int sets = 0, reads = 0, slices = 0;
    double longestSlice = 0;

    // A microsecond of slack: the fake clock adds up slices in floating point.
    bool reached(double at) const { return clock >= at - 1e-6; }

    FrontRequests requests() {
        return {[this] { return granted; },
                [this] { return activeAt && reached(100 + *activeAt); },
                [this] {
                    ++sets;
                    setAt = clock;
                    return setCode;
                },
                [this] {
                    ++reads;
                    return setAt && setCode == 0 && frontAfterSet && reached(*setAt + *frontAfterSet);
                },
                [this](double seconds) {
                    ++slices;
                    longestSlice = std::max(longestSlice, seconds);
                    clock += seconds;
                },
                [this] { return clock; }};
    }
};

TEST(BringToFront, AppKitFirstThenFrontmostWithinASecond) {
    struct Case {
        const char* what;
        SystemSetup setup;
        bool inFront;
        int sets, reads, slices;
    };
    const Case cases[] = {
        {"granted and active at once: nothing asked of the application",
         {true, 0.0, 0, 0.0}, true, 0, 0, 0},
        {"granted, active after 0.3 s", {true, 0.3, 0, 0.0}, true, 0, 0, 6},
        {"granted but not active after 0.5 s: frontmost set and seen",
         {true, std::nullopt, 0, 0.0}, true, 1, 1, 10},
        {"granted, never in front: gives up at 1 s", {true, std::nullopt, 0, std::nullopt}, false, 1, 11, 20},
        {"granted, set refused: AppKit may still land, reads until 1 s",
         {true, std::nullopt, -25200, std::nullopt}, false, 1, 11, 20},
        {"refused: frontmost set and seen at once", {false, std::nullopt, 0, 0.0}, true, 1, 1, 0},
        {"refused: frontmost shows after 0.2 s", {false, std::nullopt, 0, 0.2}, true, 1, 5, 4},
        {"refused: frontmost set but never shows", {false, std::nullopt, 0, std::nullopt}, false, 1, 21, 20},
        {"refused both ways: one look, no wait", {false, std::nullopt, -25200, std::nullopt}, false, 1, 1, 0},
    };
    for (const Case& c : cases) {
        FakeSystem system(c.setup);
        EXPECT_EQ(bringToFront(system.requests()), c.inFront) << c.what;
        EXPECT_EQ(system.sets, c.sets) << c.what;
        EXPECT_EQ(system.reads, c.reads) << c.what;
        EXPECT_EQ(system.slices, c.slices) << c.what;
        EXPECT_LE(system.longestSlice, 0.05 + 1e-12) << c.what;
        EXPECT_LE(system.clock - 100, 1.0 + 1e-9) << c.what;
    }
}

}  // namespace
