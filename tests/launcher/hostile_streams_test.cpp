// The built launcher started with standard descriptors closed: it puts
// /dev/null on exactly those before it opens or starts anything.
#include <gtest/gtest.h>

#include <filesystem>

#include "helper/hostile_process.h"
#include "launcher.h"

namespace {

using hostile::Stream;

// A named layout for the three standard descriptors: element i says whether descriptor i (0, 1 or
// 2) is captured or closed in the started launcher.
struct StreamCase {
    std::string name;
    std::array<Stream, 3> stdio;
};

// Lets gtest name a failing case by its name alone instead of printing its bytes.
void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }

// One-letter names so each layout below reads as a row of three, for descriptors 0, 1 and 2.
const Stream C = Stream::Captured, X = Stream::Closed;

class ClosedStreams : public testing::TestWithParam<StreamCase> {};

TEST_P(ClosedStreams, BecomeDevNullAndNothingElseChanges) {
    // The expected status 1 holds only when neither program is present, so a machine with either
    // installed skips instead of failing.
    if (std::filesystem::exists(launcher::kEnginePath) || std::filesystem::exists(launcher::kScriptRunnerPath)) {
        GTEST_SKIP() << "the engine or the script runner is installed here";
    }
    const StreamCase& c = GetParam();
    const hostile::Observed seen = hostile::runWith({LAUNCHER_PATH}, {}, c.stdio);
    // kCannotWatch means the helper could not observe the run, which is not a launcher failure.
    if (seen.ended.status == hostile::kCannotWatch) GTEST_SKIP() << "this system does not let tests trace";
    ASSERT_FALSE(seen.ended.timedOut);
    EXPECT_EQ(seen.ended.status, 1);  // neither the engine nor the script runner is there
    // Descriptor 0 carries no output, so only 1 and 2 are checked, and only when the helper
    // captured text for them.
    for (int fd = 1; fd < 3; ++fd) {
        if (seen.text[fd]) {
            EXPECT_EQ(*seen.text[fd], "") << "descriptor " << fd;
        }
    }
    hostile::expectClosedOnesBecameDevNull(seen, c.stdio);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClosedStreams,
                         testing::Values(StreamCase{"StandardInput", {X, C, C}},
                                         StreamCase{"StandardOutput", {C, X, C}},
                                         StreamCase{"StandardError", {C, C, X}},
                                         StreamCase{"AllThree", {X, X, X}}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
