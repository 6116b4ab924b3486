// ax-capture as a program: its exit statuses, its one-line messages, and an
// output file that is written whole or not at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "helper/process.h"
#include "helper/sim_run.h"
#include "world_files.h"

namespace {

namespace fs = std::filesystem;
using capturetest::slurp;

// Runs the built ax-capture as a child process against a simulated desktop read from the file
// named by SIM_WORLD, with its platform requests logged to the file named by SIM_TRACE. Each test
// gets its own temporary directory, created in SetUp and removed in TearDown. Refusals must end
// with status 2, print nothing on standard output, and print exactly one line on standard error
// beginning "ax-capture: ". They must also leave the directory as it was. Successful runs must put
// the world JSON in the named file or on standard output, and one summary line on standard error.
std::size_t lineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}


class Command : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/capture-command-XXXXXX";
        // mkdtemp rewrites the XXXXXX in the buffer itself, so dir can only be taken from the
        // pattern after the call succeeds.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    // The world is rewritten on every call, so a test can run the program twice with different
    // options against the same world.
    ProcessResult run(const std::string& world, std::vector<std::string> args) {
        std::ofstream(dir / "world.json") << world;
        args.insert(args.begin(), AX_CAPTURE_PATH);
        return runProcess(args, {"SIM_WORLD=" + (dir / "world.json").string(),
                                 "SIM_TRACE=" + (dir / "trace").string()});
    }
    // Files in the directory other than the world and the trace.
    std::vector<std::string> leftovers() {
        // A temporary file left beside the output, or an output created despite a refusal, shows
        // up here as an extra name.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir)) {
            std::string name = entry.path().filename().string();
            if (name != "world.json" && name != "trace") names.push_back(name);
        }
        return names;
    }

    fs::path dir;
};

struct Refusal {
    std::string name;
    std::string world;
    std::vector<std::string> args;
    std::string message;  // a part of the one line on standard error
};

// Lets gtest show a failing row by its name instead of dumping the struct's bytes.
void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

class Refused : public Command, public testing::WithParamInterface<Refusal> {};

TEST_P(Refused, WithStatus2AndOneLineNamingTheProblem) {
    const Refusal& c = GetParam();
    // Made before every refusal, so rows that aim --out at it can show that a refused run leaves
    // an existing file untouched.
    std::ofstream(dir / "existing.json") << "kept";
    std::vector<std::string> args = c.args;
    for (std::string& arg : args) {
        // Rows are built before any directory exists, so "DIR/" stands for this test's directory:
        // "DIR/missing/world.json" becomes a path under dir, and a bare "DIR/" becomes the
        // directory itself, which OutputIsADirectory relies on.
        if (arg.rfind("DIR/", 0) == 0) arg = (dir / arg.substr(4)).string();
    }
    ProcessResult result = run(c.world, args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    // Counting newlines means a message that runs onto a second line fails here even if it
    // contains the expected text.
    EXPECT_EQ(lineCount(result.err), 1u) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(result.err.rfind("ax-capture: ", 0), 0u) << result.err;
    // Nothing written, nothing replaced, nothing left behind.
    EXPECT_EQ(slurp(dir / "existing.json"), "kept");
    std::vector<std::string> left = leftovers();
    // Exactly one entry: no partial output and no temporary file may remain after a refusal.
    EXPECT_EQ(left, std::vector<std::string>{"existing.json"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Refused,
    testing::Values(
        Refusal{"UnknownArgument", kPremiereWithProject, {"--deep", "3"}, "unknown argument \"--deep\"; usage: ax-capture"},
        Refusal{"MissingValue", kPremiereWithProject, {"--depth"}, "--depth needs a value"},
        Refusal{"DepthNotANumber", kPremiereWithProject, {"--depth", "3x"}, "--depth needs a whole number from 1 to 100, not \"3x\""},
        Refusal{"DepthZero", kPremiereWithProject, {"--depth", "0"}, "--depth needs a whole number"},
        Refusal{"OptionTwice", kPremiereWithProject, {"--out", "DIR/a.json", "--out", "DIR/b.json"}, "--out given twice"},
        Refusal{"EmptyPrefix", kPremiereWithProject, {"--bundle", ""}, "--bundle needs a non-empty prefix"},
        Refusal{"NoPermission", R"({"clock": "virtual", "trusted": false, "apps": [{"bundle": "com.adobe.PremierePro.25", "pid": 4242}]})",
                {"--out", "DIR/existing.json"}, "no Accessibility permission"},
        Refusal{"NoApplication", R"({"clock": "virtual", "apps": [{"bundle": "com.apple.finder", "pid": 301}]})",
                {"--out", "DIR/existing.json"}, "no running application has a bundle identifier starting with \"com.adobe.PremierePro\""},
        Refusal{"OtherPrefix", kPremiereWithProject, {"--bundle", "com.apple.", "--out", "DIR/existing.json"}, "starting with \"com.apple.\""},
        Refusal{"MissingDirectory", kPremiereWithProject, {"--out", "DIR/missing/world.json"}, "cannot write"},
        Refusal{"OutputIsADirectory", kPremiereWithProject, {"--out", "DIR/"}, "cannot write"},
        Refusal{"BadWorld", R"({"apps": 3})", {}, "$.apps: expected an array"}),
    [](const auto& info) { return info.param.name; });

// The exit status is not checked; only the trace matters, which must show that trust was asked for
// with the prompt flag set.
TEST_F(Command, WithoutPermissionItAsksWithThePrompt) {
    run(R"({"clock": "virtual", "trusted": false})", {});
    EXPECT_NE(slurp(dir / "trace").find(R"("op":"trust","prompt":true)"), std::string::npos);
}

TEST_F(Command, WritesTheFileInPlaceAndASummaryLine) {
    std::ofstream(dir / "premiere.json") << "an older capture";
    ProcessResult result = run(kPremiereWithProject, {"--out", (dir / "premiere.json").string()});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              "ax-capture: macOS version unknown, com.adobe.PremierePro.25 version unknown, keys can be posted; "
              "2 elements, 25 requests, 0.0 s\n");
    // The output was replaced in place, with no temporary sibling left behind.
    EXPECT_EQ(leftovers(), std::vector<std::string>{"premiere.json"});
    nlohmann::json world = nlohmann::json::parse(slurp(dir / "premiere.json"));
    EXPECT_EQ(world.at("clock"), "virtual");
    EXPECT_EQ(world.at("apps").at(0).at("bundle"), "com.adobe.PremierePro.25");
    EXPECT_EQ(world.at("apps").at(0).at("pid"), 4242);
    // Others must be able to read the written file, so its mode is not left owner-only.
    EXPECT_EQ(fs::status(dir / "premiere.json").permissions() & fs::perms::others_read, fs::perms::others_read);
}

TEST_F(Command, WithoutOutputFileWritesTheWorldOnStandardOutput) {
    // The options differ between the two runs, so equal text also shows that depth 3 and the
    // prefix "com.adobe." pick the same application and tree as the defaults for this world.
    ProcessResult toStdout = run(kPremiereWithProject, {"--depth", "3", "--bundle", "com.adobe."});
    ASSERT_EQ(toStdout.status, 0) << toStdout.err;
    ProcessResult toFile = run(kPremiereWithProject, {"--out", (dir / "out.json").string()});
    EXPECT_EQ(toStdout.out, slurp(dir / "out.json"));
    EXPECT_EQ(lineCount(toStdout.err), 1u);
}

TEST_F(Command, AReaderThatWentAwayIsAFailedWrite) {
    // Standard output is a pipe whose reader has gone: EPIPE, not a signal.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    close(fds[0]);
    std::ofstream(dir / "world.json") << kPremiereWithProject;
    // The environment block is built before fork, so the child only calls dup2, open and execve
    // before it exits.
    std::vector<std::string> env = testchild::childEnvironment({"SIM_WORLD=" + (dir / "world.json").string()});
    std::vector<char*> envp = testchild::environmentBlock(env);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        char* argv[] = {const_cast<char*>(AX_CAPTURE_PATH), nullptr};
        int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 2);
        execve(AX_CAPTURE_PATH, argv, envp.data());
        // Reached only when execve fails, so a failed start shows as status 127 rather than the
        // expected 2.
        _exit(127);
    }
    // With the parent's write end closed, the pipe has no reader and no other writer, so the
    // child's first write fails.
    close(fds[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by SIGPIPE does not count as an exit, so it fails here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

TEST_F(Command, HelpGoesToStandardOutput) {
    // Unlike the refusals, help ends with status 0, goes to standard output and leaves standard
    // error empty.
    ProcessResult result = run(kPremiereWithProject, {"--help"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "usage: ax-capture [--bundle PREFIX] [--depth N] [--out FILE] [--record SECONDS]\n");
    EXPECT_EQ(result.err, "");
}

}  // namespace
