// The macOS backend on the stand-in of the system's interfaces, over a small
// simulated desktop, for in-process tests. Every test ends with no stand-in
// object alive that it made: the backend released all it got.
#pragma once

#include <ApplicationServices/ApplicationServices.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/macos-standin/standin.h"
#include "platform/macos/cf_ref.h"
#include "platform/macos/mac_platform.h"
#include "platform/sim/sim_desktop.h"
#include "platform/utf16.h"

namespace macostest {

using platform::macos::CFRef;

// The desktop outlives the scope that installs it, and the scope the backend.
struct MacOnStandin {
    explicit MacOnStandin(std::string_view world)
        : sim(platform::sim::SimDesktop::fromJsonText(world)), scope(*sim) {}

    std::unique_ptr<platform::sim::SimDesktop> sim;
    standin::SystemScope scope;
    platform::macos::MacPlatform mac;
};

class MacTest : public ::testing::Test {
protected:
    void SetUp() override { aliveBefore_ = standin::objectCounts().alive; }
    void TearDown() override {
        desktop_.reset();
        EXPECT_EQ(standin::objectCounts().alive, aliveBefore_) << "stand-in objects left alive";
    }

    // Loads a world and installs it as the system; at most once per test.
    MacOnStandin& load(std::string_view world) {
        desktop_ = std::make_unique<MacOnStandin>(world);
        return *desktop_;
    }

private:
    std::uint64_t aliveBefore_ = 0;
    std::unique_ptr<MacOnStandin> desktop_;
};

// A new string of UTF-16 units, owned by the caller.
inline CFRef<CFStringRef> utf16String(std::u16string_view units) {
    return CFRef<CFStringRef>::adopt(CFStringCreateWithCharacters(
        nullptr, reinterpret_cast<const UniChar*>(units.data()), static_cast<CFIndex>(units.size())));
}

inline CFRef<CFStringRef> utf8String(std::string_view text) {
    return utf16String(unicode::utf8ToUtf16(text));
}

}  // namespace macostest
