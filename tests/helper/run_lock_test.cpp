// One run at a time: a second run on the same world while the first holds
// the run lock ends at once with "running", having asked nothing (no trust
// check, no activation, no request), and the first goes on to succeed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "helper/workflow_world.h"

namespace {

namespace fs = std::filesystem;
using namespace workflow_world;
using platform::sim::SimDesktop;

class OneRunAtATime : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/helper-run-lock-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        std::ofstream(dir / "world.json") << World().text();
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string world() const { return (dir / "world.json").string(); }
    fs::path dir;
};

TEST_F(OneRunAtATime, ASecondRunDuringTheFirstEndsAtOnceAndTheFirstSucceeds) {
    const std::vector<std::string> args = {"Sequence 01", "--select-all"};
    std::unique_ptr<SimDesktop> firstDesktop = SimDesktop::fromFile(world());
    ::Run first(*firstDesktop, args);
    ASSERT_FALSE(startUp(first));
    Element syncItem;
    ASSERT_FALSE(checkMenuAndSelect(first, syncItem));

    {
        std::unique_ptr<SimDesktop> secondDesktop = SimDesktop::fromFile(world());
        ::Run second(*secondDesktop, args);
        expectOutcome(runSyncHelper(second), false, "running", "Another synchronize is already running.");
        EXPECT_TRUE(second.steps.empty());
        EXPECT_TRUE(secondDesktop->trace().empty());  // no trust check, no activation, no key
        EXPECT_EQ(secondDesktop->counters().reads, 0u);
        EXPECT_EQ(secondDesktop->counters().actions, 0u);
        EXPECT_EQ(secondDesktop->clockSeconds(), 0.0);
    }

    ASSERT_FALSE(openDialog(first, syncItem));
    ASSERT_FALSE(chooseAudioAndConfirm(first));
    expectOutcome(awaitCompletion(first), true, "", "");
}

TEST_F(OneRunAtATime, TheLockEndsWithThePlatformThatHeldIt) {
    {
        std::unique_ptr<SimDesktop> desktop = SimDesktop::fromFile(world());
        ::Run run(*desktop, {});
        expectOutcome(runSyncHelper(run), true, "", "");
    }
    std::unique_ptr<SimDesktop> desktop = SimDesktop::fromFile(world());
    ::Run run(*desktop, {});
    expectOutcome(runSyncHelper(run), true, "", "");
}

}  // namespace
