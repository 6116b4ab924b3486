// The built launcher started with standard descriptors closed: it puts
// /dev/null on exactly those before it opens or starts anything.
#include <gtest/gtest.h>

#include <filesystem>

#include "helper/hostile_process.h"
#include "launcher.h"

namespace {

using hostile::Stream;

struct Case {
    std::string name;
    std::array<Stream, 3> stdio;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Stream C = Stream::Captured, X = Stream::Closed;

class ClosedStreams : public testing::TestWithParam<Case> {};

TEST_P(ClosedStreams, BecomeDevNullAndNothingElseChanges) {
    if (std::filesystem::exists(launcher::kEnginePath) || std::filesystem::exists(launcher::kScriptRunnerPath)) {
        GTEST_SKIP() << "the engine or the script runner is installed here";
    }
    const Case& c = GetParam();
    const hostile::Observed seen = hostile::runWith({LAUNCHER_PATH}, {}, c.stdio);
    if (seen.ended.status == hostile::kCannotWatch) GTEST_SKIP() << "this system does not let tests trace";
    ASSERT_FALSE(seen.ended.timedOut);
    EXPECT_EQ(seen.ended.status, 1);  // neither the engine nor the script runner is there
    for (int fd = 1; fd < 3; ++fd) {
        if (seen.text[fd]) {
            EXPECT_EQ(*seen.text[fd], "") << "descriptor " << fd;
        }
    }
    hostile::expectClosedOnesBecameDevNull(seen, c.stdio);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClosedStreams,
                         testing::Values(Case{"StandardInput", {X, C, C}}, Case{"StandardOutput", {C, X, C}},
                                         Case{"StandardError", {C, C, X}}, Case{"AllThree", {X, X, X}}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
