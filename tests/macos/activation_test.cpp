// Confirming an activation: the run loop turns in short slices until the
// application reports itself active, for at most a second.
#include <gtest/gtest.h>

#include <optional>

#include "platform/macos/activation_wait.h"

namespace {

using platform::macos::ActivationWatch;
using platform::macos::confirmActivation;

// An application that becomes active at a given time on a fake clock; the
// run loop's slices are what moves the clock.
struct FakeApplication {
    std::optional<double> activeAt;  // none: never
    double clock = 100;
    int slices = 0;
    double longestSlice = 0;

    ActivationWatch watch() {
        // A microsecond of slack: the fake clock adds up slices in floating point.
        return {[this] { return activeAt && clock >= 100 + *activeAt - 1e-6; },
                [this](double seconds) {
                    ++slices;
                    longestSlice = std::max(longestSlice, seconds);
                    clock += seconds;
                },
                [this] { return clock; }};
    }
};

TEST(ActivationWait, WaitsInShortSlicesUntilActiveForAtMostASecond) {
    struct Case {
        const char* what;
        std::optional<double> activeAt;
        bool confirmed;
        int slices;
    };
    const Case cases[] = {
        {"already active: no wait", 0.0, true, 0},
        {"active after 0.3 s", 0.3, true, 6},
        {"active just at the limit: seen by the last look", 1.0, true, 20},
        {"active only after the limit", 1.2, false, 20},
        {"never active", std::nullopt, false, 20},
    };
    for (const Case& c : cases) {
        FakeApplication application{c.activeAt};
        EXPECT_EQ(confirmActivation(application.watch()), c.confirmed) << c.what;
        EXPECT_EQ(application.slices, c.slices) << c.what;
        EXPECT_LE(application.longestSlice, 0.05 + 1e-12) << c.what;
        EXPECT_LE(application.clock - 100, 1.0 + 1e-9) << c.what;
    }
}

}  // namespace
