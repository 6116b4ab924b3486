/*
 * Tests launcher::run against fake engine and script-runner shell scripts written into a temporary
 * directory, and also isExecutableFile, installedSetup and the built program. Each parameterized
 * Case builds one engine variant with createEngine and, if asked, the runner. It then wraps the
 * call in a StdioTrap on the test process's own standard streams. Afterwards it reads back the
 * records the fakes wrote: their NUL-separated arguments, whether their stdin was the null device,
 * the working directory and an inherited environment mark. The trap is restored before any
 * expectation, so gtest's own output stays out of the trap files.
 */
#include "launcher.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "helper/child_environment.h"

namespace fs = std::filesystem;

namespace {

// Gives nullopt when the file cannot be opened; the tests use that to tell a child that never ran
// from one that wrote an empty record.
std::optional<std::string> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The fake children write their argument lists NUL-separated, so arguments with quotes,
// backslashes or newlines come back exactly.
std::optional<std::vector<std::string>> readArgs(const fs::path& path) {
    const auto text = readFile(path);
    if (!text) return std::nullopt;
    std::vector<std::string> args;
    std::string::size_type begin = 0;
    // Each NUL ends one argument, so text after the last NUL is dropped: "a\0b\0" gives {"a",
    // "b"}, and an empty file gives an empty list rather than nullopt.
    for (auto end = text->find('\0'); end != std::string::npos; end = text->find('\0', begin)) {
        args.push_back(text->substr(begin, end - begin));
        begin = end + 1;
    }
    return args;
}

// The mode is applied after the body is written, so even a mode without write or execute bits,
// such as kReadWrite, still gets its content.
void writeScript(const fs::path& path, const std::string& body, fs::perms perms) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << body;
    fs::permissions(path, perms);
}

// 0755: readable and runnable by everyone, writable by the owner.
constexpr fs::perms kExecutable = fs::perms::owner_all | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read |
                                  fs::perms::others_exec;
// 0644, with no execute bit anywhere, for files the launcher must refuse to start.
constexpr fs::perms kReadWrite = fs::perms::owner_read | fs::perms::owner_write |
                                 fs::perms::group_read | fs::perms::others_read;

class TempDir {
public:
    TempDir() {
        // mkdtemp fills in the trailing XXXXXX in place, so the string's own buffer ends up
        // holding the created directory's name.
        std::string pattern = (fs::temp_directory_path() / "launcher-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    // Errors are swallowed so the destructor never throws while a test is unwinding.
    ~TempDir() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Puts a pipe on standard input and files on standard output and error for the duration of a
// call, so a test sees everything the launcher (or a child inheriting its streams) prints, and
// can tell an inherited standard input from the null device.
class StdioTrap {
public:
    // Flushes first so text buffered before the trap is not written into the trap files.
    // Duplicates of 0–2 are kept for restore. The pipe's write end stays open in this process
    // until restore, so stdin is a pipe and not the null device, which the runner's probe reports
    // as "other".
    explicit StdioTrap(const fs::path& dir) : out_(dir / "stdout"), err_(dir / "stderr") {
        std::fflush(nullptr);
        for (int fd = 0; fd < 3; ++fd) saved_[fd] = dup(fd);
        if (pipe(pipe_) != 0) throw std::runtime_error("pipe failed");
        dup2(pipe_[0], STDIN_FILENO);
        redirect(STDOUT_FILENO, out_);
        redirect(STDERR_FILENO, err_);
    }
    ~StdioTrap() { restore(); }

    // restored_ makes a second call a no-op, so the test can restore early and the destructor adds
    // nothing. Flushing again before switching back sends buffered text into the trap files.
    void restore() {
        if (restored_) return;
        restored_ = true;
        std::fflush(nullptr);
        for (int fd = 0; fd < 3; ++fd) {
            dup2(saved_[fd], fd);
            close(saved_[fd]);
        }
        close(pipe_[0]);
        close(pipe_[1]);
    }
    // "<missing>" when a file cannot be read, so a missing file never passes as the expected empty
    // output.
    std::string out() const { return readFile(out_).value_or("<missing>"); }
    std::string err() const { return readFile(err_).value_or("<missing>"); }

private:
    // The temporary descriptor is closed after dup2, so only fd refers to the file.
    static void redirect(int fd, const fs::path& file) {
        const int opened = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(opened, fd);
        close(opened);
    }

    fs::path out_, err_;
    int saved_[3] = {-1, -1, -1};
    int pipe_[2] = {-1, -1};
    bool restored_ = false;
};

// The engine variants createEngine builds: one exiting with engineExit, one killing itself with
// SIGTERM, one without execute permission, none at all, a directory, and a script whose
// interpreter does not exist.
enum class Engine { Exits, KilledBySignal, NotExecutable, Missing, Directory, Unstartable };

// One run of the launcher: how the fakes are built and what must come out. The defaults are exit
// status 1, engine not run, no alert, runner present, and the product's own title and message.
struct Case {
    std::string name;
    Engine engine;
    int engineExit = 0;
    bool runnerPresent = true;
    std::string title = launcher::kAlertTitle;
    std::string message = launcher::notInstalledMessage();
    // Started by a parent that passed on an ignored SIGCHLD (some service
    // managers and shells do), under which the kernel reaps children itself.
    bool sigchldIgnored = false;
    // Expectations.
    int status = 1;
    bool engineRuns = false;
    bool alertShown = false;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Title and message full of quotes, backslashes, ampersands, newlines and script fragments; the
// alert case expects them to reach the runner byte for byte as separate arguments.
const std::string kHostileTitle = R"(Velloran "for" \DaVinci\ & (do shell script "echo x"))";
const std::string kHostileMessage =
    "\" & (do shell script \"rm -rf ~\") & \"\nend run\n-- \\\" display dialog \"x\" 'y' $HOME";

// Designated initializers must follow Case's field order, and omitted fields keep their defaults.
// For example, KilledBySignal expects 128 + SIGTERM, which is 143 where SIGTERM is 15.
std::vector<Case> cases() {
    return {
        {.name = "EngineExitStatusIsPassedOn", .engine = Engine::Exits, .engineExit = 3,
         .status = 3, .engineRuns = true},
        {.name = "EngineSuccessGivesZero", .engine = Engine::Exits, .engineExit = 0,
         .status = 0, .engineRuns = true},
        {.name = "EngineSuccessGivesZeroWithSigchldIgnored", .engine = Engine::Exits,
         .engineExit = 0, .sigchldIgnored = true, .status = 0, .engineRuns = true},
        {.name = "EngineExitStatusIsPassedOnWithSigchldIgnored", .engine = Engine::Exits,
         .engineExit = 3, .sigchldIgnored = true, .status = 3, .engineRuns = true},
        {.name = "EngineKilledBySignalGives128PlusSignal", .engine = Engine::KilledBySignal,
         .status = 128 + SIGTERM, .engineRuns = true},
        {.name = "EngineWithoutExecutePermissionAlerts", .engine = Engine::NotExecutable,
         .alertShown = true},
        {.name = "MissingEngineAlerts", .engine = Engine::Missing, .alertShown = true},
        {.name = "DirectoryInPlaceOfEngineAlerts", .engine = Engine::Directory,
         .alertShown = true},
        {.name = "EngineThatFailsToStartAlerts", .engine = Engine::Unstartable,
         .alertShown = true},
        {.name = "MissingScriptRunnerFailsSilently", .engine = Engine::Missing,
         .runnerPresent = false},
        {.name = "ScriptSyntaxInTitleAndMessageArrivesUnchanged", .engine = Engine::Missing,
         .title = kHostileTitle, .message = kHostileMessage, .alertShown = true},
    };
}

class LauncherRun : public ::testing::TestWithParam<Case> {
protected:
    // Sets a mark that the fake engine writes to its probe, to show the launcher passes the
    // environment on; TearDown removes it so other tests do not see it.
    void SetUp() override { setenv("LAUNCHER_TEST_MARK", "inherited", 1); }
    void TearDown() override { unsetenv("LAUNCHER_TEST_MARK"); }

    // Paths with blanks, like the real install location, so any shell involvement shows.
    fs::path enginePath() const { return dir_.path() / "Application Support" / "velloran-engine"; }
    fs::path runnerPath() const { return dir_.path() / "script runner" / "osascript"; }
    // The files the fakes write into; a missing file means that fake never ran.
    fs::path record(const char* name) const { return dir_.path() / name; }

    // A /bin/sh engine that records its arguments NUL-separated. It then writes a three-line
    // probe: "null" or "other" for stdin, the physical working directory, and LAUNCHER_TEST_MARK.
    // It prints on both streams so any leak into the launcher's output shows, and ends with the
    // ending command.
    std::string engineScript(const std::string& ending) const {
        return "#!/bin/sh\n"
               "printf '%s\\0' \"$@\" > '" + record("engine-args").string() + "'\n"
               "if [ /dev/stdin -ef /dev/null ]; then s=null; else s=other; fi\n"
               "printf '%s\\n%s\\n%s\\n' \"$s\" \"$(pwd -P)\" \"$LAUNCHER_TEST_MARK\" > '" +
               record("engine-probe").string() + "'\n"
               "echo engine-out\n"
               "echo engine-err >&2\n" +
               ending + "\n";
    }

    void createEngine(const Case& c) const {
        switch (c.engine) {
            case Engine::Exits:
                writeScript(enginePath(), engineScript("exit " + std::to_string(c.engineExit)),
                            kExecutable);
                break;
            case Engine::KilledBySignal:
                // The shell signals itself; exit 0 runs only if the signal does not end it, which
                // would make the status 0 instead of 143.
                writeScript(enginePath(), engineScript("kill -TERM $$\nexit 0"), kExecutable);
                break;
            case Engine::NotExecutable:
                // Same script with no execute bit, so starting it must fail.
                writeScript(enginePath(), engineScript("exit 0"), kReadWrite);
                break;
            case Engine::Missing:
                break;
            case Engine::Directory:
                // Execute bits on a directory make it searchable, checking that the launcher does
                // not take it for a program.
                fs::create_directories(enginePath());
                fs::permissions(enginePath(), kExecutable);
                break;
            case Engine::Unstartable:
                // Executable on disk, but the kernel cannot start it because the interpreter path
                // does not exist, so the failure shows only at start time.
                writeScript(enginePath(), "#!/nonexistent/interpreter\n", kExecutable);
                break;
        }
    }

    // The runner records its arguments and whether its stdin is the null device, and prints on
    // both streams to expose any leak.
    void createRunner() const {
        writeScript(runnerPath(),
                    "#!/bin/sh\n"
                    "printf '%s\\0' \"$@\" > '" + record("alert-args").string() + "'\n"
                    "if [ /dev/stdin -ef /dev/null ]; then echo null; else echo other; fi > '" +
                        record("alert-stdin").string() + "'\n"
                    "echo runner-out\n"
                    "echo runner-err >&2\n",
                    kExecutable);
    }

    // One directory per test, removed with the fixture, so fakes and records never carry over
    // between cases.
    TempDir dir_;
};

TEST_P(LauncherRun, Behaves) {
    const Case& c = GetParam();
    createEngine(c);
    if (c.runnerPresent) createRunner();

    // A separate directory for the trap files, so they never mix with the records.
    TempDir trapDir;
    StdioTrap trap(trapDir.path());
    // previous holds the earlier SIGCHLD disposition; the ignore is put in place only around the
    // run call and undone right after.
    struct sigaction previous {};
    if (c.sigchldIgnored) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGCHLD, &ignore, &previous);
    }
    const int status =
        launcher::run({enginePath().string(), runnerPath().string(), c.title, c.message});
    if (c.sigchldIgnored) sigaction(SIGCHLD, &previous, nullptr);
    // Restored before any EXPECT, so failure messages go to the real streams and the trap files
    // are complete when read.
    trap.restore();

    EXPECT_EQ(status, c.status);
    EXPECT_EQ(trap.out(), "") << "nothing reaches the launcher's standard output";
    EXPECT_EQ(trap.err(), "") << "nothing reaches the launcher's standard error";

    const auto engineArgs = readArgs(record("engine-args"));
    if (c.engineRuns) {
        ASSERT_TRUE(engineArgs.has_value()) << "engine was not started";
        EXPECT_EQ(*engineArgs, std::vector<std::string>{"--open-davinci"});
        // Made canonical because the engine records pwd -P, which resolves symbolic links.
        const std::string cwd = fs::canonical(fs::current_path()).string();
        EXPECT_EQ(readFile(record("engine-probe")), "null\n" + cwd + "\ninherited\n")
            << "engine stdin on the null device, working directory and environment inherited";
    } else {
        EXPECT_FALSE(engineArgs.has_value()) << "engine must not have run";
    }

    const auto alertArgs = readArgs(record("alert-args"));
    if (c.alertShown) {
        ASSERT_TRUE(alertArgs.has_value()) << "alert was not shown";
        // The runner gets the script as three -e lines, with the title and message as separate
        // argv items, so they are never spliced into the script's text.
        const std::vector<std::string> expected = {
            "-e", "on run argv",
            "-e", "display alert (item 1 of argv) message (item 2 of argv) as critical",
            "-e", "end run",
            c.title, c.message,
        };
        EXPECT_EQ(*alertArgs, expected);
        // "other" because the trap put a pipe on stdin; unlike the engine, the alert does not get
        // the null device.
        EXPECT_EQ(readFile(record("alert-stdin")), "other\n") << "alert keeps the inherited stdin";
    } else {
        EXPECT_FALSE(alertArgs.has_value()) << "alert must not have been shown";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LauncherRun, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// Covers an executable script, a symbolic link to it, a file without execute bits, a directory
// with execute bits, and a path that does not exist.
TEST(LauncherExecutableFileTest, AcceptsOnlyExecutableRegularFiles) {
    TempDir dir;
    const fs::path script = dir.path() / "tool";
    writeScript(script, "#!/bin/sh\n", kExecutable);
    const fs::path plain = dir.path() / "plain";
    writeScript(plain, "#!/bin/sh\n", kReadWrite);
    const fs::path link = dir.path() / "link";
    fs::create_symlink(script, link);
    const fs::path folder = dir.path() / "folder";
    fs::create_directory(folder);
    fs::permissions(folder, kExecutable);

    EXPECT_TRUE(launcher::isExecutableFile(script));
    EXPECT_TRUE(launcher::isExecutableFile(link)) << "symlinks are followed";
    EXPECT_FALSE(launcher::isExecutableFile(plain));
    EXPECT_FALSE(launcher::isExecutableFile(folder)) << "a searchable directory is not a program";
    EXPECT_FALSE(launcher::isExecutableFile(dir.path() / "missing"));
}

TEST(LauncherInstalledSetupTest, UsesTheProductLocationsAndTexts) {
    const launcher::Setup setup = launcher::installedSetup();
    EXPECT_EQ(setup.engine,
              "/Library/Application Support/Velloran/engine/velloran-engine/velloran-engine");
    EXPECT_EQ(setup.scriptRunner, "/usr/bin/osascript");
    EXPECT_EQ(setup.title, "Velloran for DaVinci");
    EXPECT_EQ(setup.message, "Velloran isn't fully installed. Reinstall it from velloran.com.");
}

// The built program on a machine without the engine and without the script runner.
TEST(LauncherProgramTest, WithoutEngineOrScriptRunnerExitsOneSilently) {
    // The expected status 1 and silence assume both real paths are absent, so a machine with
    // either installed skips.
    if (fs::exists(launcher::kEnginePath) || fs::exists(launcher::kScriptRunnerPath)) {
        GTEST_SKIP() << "the engine or the script runner is installed here";
    }
    TempDir dir;
    const fs::path out = dir.path() / "stdout";
    const fs::path err = dir.path() / "stderr";
    posix_spawn_file_actions_t actions;
    ASSERT_EQ(posix_spawn_file_actions_init(&actions), 0);
    // stdin comes from the null device, and stdout and stderr go to fresh files that are read back
    // after the child exits.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Arguments are ignored, including ones that look like the engine's own switch.
    std::string program = LAUNCHER_PATH, a1 = "--open-davinci", a2 = "extra argument";
    char* argv[] = {program.data(), a1.data(), a2.data(), nullptr};
    // The helper builds the child's environment from the inherited one; environmentBlock turns it
    // into the pointer array posix_spawn takes.
    std::vector<std::string> env = testchild::childEnvironment(testchild::inheritedEnvironment());
    pid_t pid = -1;
    const int spawned =
        posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, testchild::environmentBlock(env).data());
    // Destroyed before the ASSERT below, so the file actions are freed whether or not the spawn
    // worked.
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_EQ(spawned, 0);
    int waitStatus = 0;
    // waitpid returns pid only when this child was reaped; anything else stops the test before the
    // status is read.
    ASSERT_EQ(waitpid(pid, &waitStatus, 0), pid);

    // Ending by a signal fails here, before WEXITSTATUS is read.
    ASSERT_TRUE(WIFEXITED(waitStatus));
    EXPECT_EQ(WEXITSTATUS(waitStatus), 1);
    EXPECT_EQ(readFile(out), "");
    EXPECT_EQ(readFile(err), "");
}

}  // namespace
