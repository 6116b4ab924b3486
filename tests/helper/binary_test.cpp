// sync-helper run as a process against world files.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "process.h"

namespace {

namespace fs = std::filesystem;

// Fixture that starts the sync-helper binary at SYNC_HELPER_PATH as a child process, with a fresh
// temporary directory per test to hold the world and trace files that the child reads and writes.
class Binary : public ::testing::Test {
protected:
    // mkdtemp rewrites the XXXXXX of pattern in place, so after the call pattern holds the
    // directory's real name; if it returns null, ASSERT_NE ends SetUp and dir stays empty.
    void SetUp() override {
        char pattern[] = "/tmp/sync-helper-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    // Deletes the directory together with every world file and trace that the test wrote into it.
    void TearDown() override { fs::remove_all(dir); }

    // Returns the full path, so the caller can pass it straight into SIM_WORLD. Writing the same
    // name again overwrites the file, which the table-driven tests rely on when they reuse
    // "w.json" or "hostile.json" for each case.
    std::string write(const std::string& name, const std::string& text) {
        std::string path = (dir / name).string();
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before any child opens it.
        std::ofstream(path) << text;
        return path;
    }

    // The helper's path becomes argv[0], ahead of the caller's arguments; env goes to runProcess
    // as given.
    ProcessResult run(const std::vector<std::string>& env, std::vector<std::string> args = {}) {
        args.insert(args.begin(), SYNC_HELPER_PATH);
        return runProcess(args, env);
    }

    // The one result line, checked for its shape: one line, nothing on
    // standard error, exit status 0.
    nlohmann::json resultOf(const ProcessResult& r) {
        // Even a run that reports an error in its JSON must exit 0 with an empty standard error;
        // only the "ok" and "error" fields tell success from failure.
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_FALSE(r.out.empty());
        // Requires the one newline to be the last character. For an empty out, find gives npos and
        // size() - 1 wraps to npos too, which is why the emptiness check above is needed.
        EXPECT_EQ(r.out.find('\n'), r.out.size() - 1);
        // Passing false for allow_exceptions makes a malformed line yield a discarded value
        // instead of throwing, so the test fails on the comparisons that follow rather than
        // aborting.
        return nlohmann::json::parse(r.out, nullptr, false);
    }

    fs::path dir;
};

// The run stops at the permission check, before the Premiere lookup logs its step, so steps, times
// and dialog all come back as empty arrays.
TEST_F(Binary, WithoutPermissionTheRunEndsBeforeAnythingIsLogged) {
    std::string world = write("w.json", R"({"trusted": false,
        "apps": [{"bundle": "com.adobe.PremierePro.25", "pid": 4242}]})");
    nlohmann::json result = resultOf(run({"SIM_WORLD=" + world}));
    EXPECT_EQ(result, nlohmann::json::parse(R"({"ok": false, "error": "permission",
        "message": "Premiere doesn't have Accessibility permission.",
        "steps": [], "times": [], "dialog": []})"));
}

// The environment is empty, so no SIM_WORLD is set; the helper still finishes with its one line
// and reports no Premiere, with no steps.
TEST_F(Binary, AnEmptyDesktopHasNoPremiere) {
    nlohmann::json result = resultOf(run({}));
    EXPECT_EQ(result["error"], "premiere");
    EXPECT_EQ(result["message"], "Premiere isn't open.");
    EXPECT_EQ(result["steps"], nlohmann::json::array());
}

// The cases show the rule. The bundle must begin with "com.adobe.PremierePro" in exactly that
// case: an "org." prefix or lower case fails. The pid must be 1 or more. When several applications
// qualify, the first in list order wins, so ".Beta" is chosen over ".25" and the ".24" with pid 9
// over the ".25" with pid -4.
TEST_F(Binary, PremiereIsTheFirstApplicationWhoseBundleBeginsWithItsIdentifier) {
    struct Case {
        const char* apps;
        const char* firstStep;  // "" when no Premiere qualifies
    };
    const Case cases[] = {
        {R"([{"bundle": "com.apple.finder", "pid": 1}, {"pid": 2}])", ""},
        {R"([{"bundle": "org.com.adobe.PremierePro", "pid": 3}])", ""},
        {R"([{"bundle": "com.adobe.premierepro.25", "pid": 3}])", ""},
        {R"([{"bundle": "com.adobe.PremierePro", "pid": 5}])", "premiere com.adobe.PremierePro pid 5"},
        {R"([{"pid": 1}, {"bundle": "com.adobe.PremierePro.Beta", "pid": 70000},
             {"bundle": "com.adobe.PremierePro.25", "pid": 8}])",
         "premiere com.adobe.PremierePro.Beta pid 70000"},
        // No process has a pid below 1 (AppKit gives -1 to an application
        // without one): nothing to drive.
        {R"([{"bundle": "com.adobe.PremierePro.25", "pid": -4}])", ""},
        {R"([{"bundle": "com.adobe.PremierePro.25", "pid": -4}, {"bundle": "com.adobe.PremierePro.24", "pid": 9}])",
         "premiere com.adobe.PremierePro.24 pid 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.apps);
        // Each case writes w.json again and starts a fresh helper, so no case sees another case's
        // world.
        std::string world = write("w.json", std::string(R"({"apps": )") + c.apps + "}");
        nlohmann::json result = resultOf(run({"SIM_WORLD=" + world}));
        if (std::string(c.firstStep).empty()) {
            EXPECT_EQ(result["error"], "premiere");
        } else {
            // Without a menu bar the run stops at the menu check, after the first step.
            EXPECT_EQ(result["error"], "menu");
            // The one step is the Premiere line; times holds one entry for each step.
            EXPECT_EQ(result["steps"], nlohmann::json::array({c.firstStep}));
            EXPECT_EQ(result["times"].size(), 1u);
        }
    }
}

TEST_F(Binary, TheDemoWorldSynchronizesAndTracesItsRequests) {
    // SIM_TRACE names a file that receives one JSON object per line for the requests the helper
    // makes.
    std::string trace = (dir / "trace.jsonl").string();
    // A copy: a run takes the lock of its world file, which other tests' runs share.
    const fs::path world = dir / "demo.json";
    fs::copy_file(fs::path(WORLDS_DIR) / "demo.json", world);
    // "Sequence 01" is the sequence to focus; "--select-all" adds the Select All step that
    // precedes the Synchronize menu press.
    nlohmann::json result = resultOf(run({"SIM_WORLD=" + world.string(), "SIM_TRACE=" + trace},
                                         {"Sequence 01", "--select-all"}));
    EXPECT_EQ(result["ok"], true);
    EXPECT_EQ(result["steps"], nlohmann::json::parse(R"json([
        "premiere com.adobe.PremierePro.25 pid 4242",
        "menu Clip → Synchronize... (disabled)",
        "focus Timelines → Sequence 01",
        "select all Select All",
        "menu Clip → Synchronize...",
        "dialog \"Synchronize Clips\"",
        "audio value 1",
        "ok button",
        "deselect Deselect All"])json"));

    std::ifstream in(trace);
    std::vector<nlohmann::json> lines;
    // parse throws on a line that is not JSON, so a torn trace file fails the test.
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    std::vector<std::string> presses;
    bool activated = false, timeout = false;
    // Every trace line must come from actions, activation and timeouts rather than key events.
    // Presses are collected in order, and the activation must name pid 4242 and the timeout must
    // be 3 seconds on the premiere element.
    for (const nlohmann::json& line : lines) {
        const std::string op = line["op"];
        EXPECT_NE(op, "key");
        if (op == "action") presses.push_back(line["element"]);
        // This is a plain assignment, so the last activate line decides.
        if (op == "activate") activated = line["pid"] == 4242;
        if (op == "timeout") timeout = line["element"] == "premiere" && line["seconds"] == 3;
    }
    EXPECT_TRUE(activated);
    EXPECT_TRUE(timeout);
    EXPECT_EQ(presses, (std::vector<std::string>{"seq1", "selectAll", "sync", "audio", "ok",
                                                 "deselectAll"}));
    // The final trace line is a "requests" summary whose reads count must be positive.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()["op"], "requests");
    EXPECT_GT(lines.back()["reads"].get<int>(), 0);
}

// A bad world file is reported differently from a run's result: exit status 2, nothing on standard
// output, and one line on standard error naming the path and the detail. An empty "mentioned" is
// found at position 0 of any string, so those cases check only the path.
TEST_F(Binary, ABadWorldFileIsAFaultOfTheStandIn) {
    struct Case {
        const char* name;
        const char* text;  // null: the file does not exist
        const char* mentioned;
    };
    const Case cases[] = {
        {"missing", nullptr, ""},
        {"not JSON", "{\"apps\": [", ""},
        {"pid of the wrong kind", R"({"apps": [{"pid": "4242"}]})", "$.apps[0].pid"},
        {"unknown ref", R"({"apps": [{"pid": 1, "ui": {"AXWindows": [{"ref": "nope"}]}}]})", "nope"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = (dir / "world.json").string();
        // Removes any file left by an earlier case so that "missing" really has none; removing an
        // absent path returns false and does not throw.
        fs::remove(path);
        if (c.text) write("world.json", c.text);
        ProcessResult r = run({"SIM_WORLD=" + path});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(path), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.mentioned), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
}

// A caller or a world at the edge of what the system allows: every run still
// ends with its one line (or, for a world path, one line on standard error).
TEST_F(Binary, HostileCallersGetTheirOneLine) {
    const std::string timelines = R"({"clock": "virtual", "apps": [{"bundle": "com.adobe.PremierePro.25", "pid": 4242,
        "ui": {"AXRole": "AXApplication", "AXMenuBar": {"AXRole": "AXMenuBar", "AXChildren": [
          {"AXRole": "AXMenuBarItem", "AXTitle": "Window", "AXChildren": [{"AXRole": "AXMenu", "AXChildren": [
            {"AXRole": "AXMenuItem", "AXTitle": "Timelines", "AXChildren": [{"AXRole": "AXMenu", "AXChildren": [
              {"AXRole": "AXMenuItem", "AXTitle": "\uFFFD"}]}]}]}]},
          {"AXRole": "AXMenuBarItem", "AXTitle": "Clip", "AXChildren": [{"AXRole": "AXMenu", "AXChildren": [
            {"AXRole": "AXMenuItem", "AXTitle": "Synchronize...", "AXEnabled": false}]}]}]}}}]})";
    // A Clip menu with 100,000 "Item" entries before Synchronize..., built by appending one entry
    // at a time.
    std::string hugeMenu = R"({"clock": "virtual", "apps": [{"bundle": "com.adobe.PremierePro.25", "pid": 4242,
        "ui": {"AXRole": "AXApplication", "AXMenuBar": {"AXRole": "AXMenuBar", "AXChildren": [
          {"AXRole": "AXMenuBarItem", "AXTitle": "Clip", "AXChildren": [{"AXRole": "AXMenu", "AXChildren": [)";
    for (int i = 0; i < 100'000; ++i) hugeMenu += R"({"AXRole": "AXMenuItem", "AXTitle": "Item"}, )";
    hugeMenu += R"({"AXRole": "AXMenuItem", "AXTitle": "Synchronize..."}]}]}]}}}]})";

    // The sequence name first, then 20,000 copies of an unknown flag; "--select-all" is absent, so
    // this case ends at "disabled".
    std::vector<std::string> manyArguments(20'000, "--no-such-flag");
    manyArguments.insert(manyArguments.begin(), "Sequence 01");
    struct Case {
        const char* name;
        std::string world;
        std::vector<std::string> args;
        std::string error;  // expected "error"
    };
    const Case cases[] = {
        {"a 120 KB sequence name", timelines, {std::string(120'000, 'S'), "--select-all"}, "select"},
        {"a sequence name that is not UTF-8 focuses no timeline titled U+FFFD", timelines,
         {"\xC3", "--select-all"}, "select"},
        {"20,000 arguments", timelines, manyArguments, "disabled"},
        {"100,000 menu items", hugeMenu, {"Sequence 01"}, "menu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const nlohmann::json result = resultOf(run({"SIM_WORLD=" + write("hostile.json", c.world)}, c.args));
        EXPECT_EQ(result["error"], c.error);
        // rfind(prefix, 0) returns 0 only when step starts with the prefix, so the check requires
        // that no hostile name focuses the U+FFFD timeline.
        for (const auto& step : result["steps"])
            EXPECT_NE(step.get<std::string>().rfind("focus Timelines", 0), 0u) << step;
    }

    // A world path containing a newline, naming no existing file: the error must still be exactly
    // one line on standard error.
    ProcessResult twoLines = run({"SIM_WORLD=" + (dir / "a\nb.json").string()});
    EXPECT_EQ(twoLines.status, 2);
    EXPECT_EQ(twoLines.err.find('\n'), twoLines.err.size() - 1) << twoLines.err;
}

// The exit status of sync-helper when its standard output is `stdoutFd`
// (-1: closed).
int statusWithOutput(int stdoutFd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With fd 1 closed, the helper has no standard output at all; otherwise the given descriptor
    // becomes its standard output.
    if (stdoutFd < 0)
        posix_spawn_file_actions_addclose(&actions, 1);
    else
        posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
    // The child starts with the default action for SIGPIPE, whatever ours is.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    // SETSIGDEF must also be set as a flag, or the sigdefault set is ignored. With SIGPIPE at its
    // default, a write to a broken pipe would end the helper by signal, and waitpid would then
    // report a nonzero status.
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    // argv needs non-const char*, so the path is copied into a writable array.
    char path[] = SYNC_HELPER_PATH;
    char* argv[] = {path, nullptr};
    // No SIM_WORLD is set, so the helper makes the same empty-desktop run as above and writes one
    // result line.
    std::vector<std::string> env = testchild::childEnvironment({});
    pid_t pid = 0;
    int status = -1;
    // The block points into env, which lives until this function returns, well past the spawn.
    if (posix_spawn(&pid, path, &actions, &attributes, argv, testchild::environmentBlock(env).data()) == 0) waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return status;
}

TEST_F(Binary, AReaderThatWentAwayDoesNotChangeTheExitStatus) {
    EXPECT_EQ(statusWithOutput(-1), 0) << "closed standard output";

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // With the read end closed before the child starts, its single write of the result line hits a
    // broken pipe.
    close(fds[0]);  // nobody will ever read: the write breaks the pipe
    EXPECT_EQ(statusWithOutput(fds[1]), 0) << "broken pipe";
    close(fds[1]);
}

}  // namespace
