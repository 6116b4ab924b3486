// The run lock: over the simulated desktop it is the world file's, taken
// without waiting and held while the desktop lives; the file lock under it
// (the macOS backend's too) creates its file only when asked to, and is the
// kernel's, so that it ends with its holder.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/lock_file.h"
#include "sim_support.h"

namespace simtest {
namespace {

namespace fs = std::filesystem;
using platform::RunLock;

class RunLockPlace : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/sim-run-lock-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        std::ofstream(dir / "world.json") << R"({"clock": "virtual", "apps": []})";
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string world() const { return (dir / "world.json").string(); }
    fs::path dir;
};

TEST_F(RunLockPlace, OneDesktopOnAWorldFileHoldsItUntilItIsGone) {
    auto first = SimDesktop::fromFile(world());
    auto second = SimDesktop::fromFile(world());
    EXPECT_EQ(first->takeRunLock(), RunLock::Taken);
    EXPECT_EQ(first->takeRunLock(), RunLock::Taken);  // asked again
    EXPECT_EQ(second->takeRunLock(), RunLock::HeldElsewhere);
    // Another world is another lock.
    fs::copy_file(world(), dir / "other.json");
    EXPECT_EQ(SimDesktop::fromFile((dir / "other.json").string())->takeRunLock(), RunLock::Taken);

    first.reset();
    EXPECT_EQ(second->takeRunLock(), RunLock::Taken);
}

TEST_F(RunLockPlace, ADesktopWithoutAFileHasNoPlaceForIt) {
    EXPECT_EQ(load(R"({"apps": []})")->takeRunLock(), RunLock::Unavailable);
    EXPECT_EQ(SimDesktop::empty()->takeRunLock(), RunLock::Unavailable);
    // A world file gone since it was read: nothing is made in its place.
    auto desktop = SimDesktop::fromFile(world());
    fs::remove(world());
    EXPECT_EQ(desktop->takeRunLock(), RunLock::Unavailable);
    EXPECT_FALSE(fs::exists(world()));
}

TEST_F(RunLockPlace, TheFileLockCreatesItsFileOnlyWhenAskedAndForItsOwnerAlone) {
    const std::string path = (dir / "sync.lock").string();
    platform::LockFile absent;
    EXPECT_EQ(absent.take(path, false), RunLock::Unavailable);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(absent.take("", true), RunLock::Unavailable);

    platform::LockFile held;
    EXPECT_EQ(held.take(path, true), RunLock::Taken);
    struct stat made {};
    ASSERT_EQ(::stat(path.c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 0777, 0600u);
    EXPECT_EQ(made.st_size, 0);

    platform::LockFile second;
    EXPECT_EQ(second.take(path, true), RunLock::HeldElsewhere);
}

TEST_F(RunLockPlace, AKilledHolderLeavesNoLockBehind) {
    const std::string path = (dir / "sync.lock").string();
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::LockFile held;
        const char taken = held.take(path, true) == RunLock::Taken ? 'y' : 'n';
        if (::write(ready[1], &taken, 1) != 1) ::_exit(1);
        for (;;) ::pause();
    }
    char taken = 0;
    ASSERT_EQ(::read(ready[0], &taken, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_EQ(taken, 'y');
    platform::LockFile mine;
    EXPECT_EQ(mine.take(path, true), RunLock::HeldElsewhere);

    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(mine.take(path, true), RunLock::Taken);
}

}  // namespace
}  // namespace simtest
