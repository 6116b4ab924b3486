// ax-explain as a program: its command line (the world, then sync-helper's
// own), its exit statuses and one-line messages.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "explain/explain_support.h"
#include "helper/process.h"

namespace {

namespace fs = std::filesystem;
using namespace explaintest;

class Command : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/explain-command-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return dir / name;
    }

    fs::path dir;
};

// Runs ax-explain on the English world from WORLDS_DIR with "Sequence 01" as sync-helper's
// argument. rfind at 0 checks that the report starts with "World: ". It must also name the menu
// path it focuses through and include a warnings section.
TEST_F(Command, ExplainsAWorldOnStandardOutput) {
    ProcessResult result =
        runProcess({AX_EXPLAIN_PATH, (fs::path(WORLDS_DIR) / "languages/english.json").string(),
                    "Sequence 01"},
                   {});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out.rfind("World: ", 0), 0u);
    EXPECT_NE(result.out.find("Focus for \"Sequence 01\": Window \u2192 Timelines \u2192 Sequence 01"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("\nWarnings"), std::string::npos);
}

struct BadWorld {
    std::string name;
    // Because an empty text means no file is written, the "Missing" case below needs nothing else,
    // and an empty world file can't be a case here.
    std::string text;  // none written when empty: the file is missing
};

void PrintTo(const BadWorld& c, std::ostream* os) { *os << c.name; }

class BadWorlds : public Command, public testing::WithParamInterface<BadWorld> {};

// The loader's own line, as sync-helper writes it for the same file.
TEST_P(BadWorlds, GetTheLoadersLineAndStatus2) {
    // Both programs load the same path. ax-explain takes it as its first argument and sync-helper
    // takes it through SIM_WORLD, with no arguments of its own.
    const fs::path file = dir / "world.json";
    if (!GetParam().text.empty()) write("world.json", GetParam().text);
    ProcessResult explained = runProcess({AX_EXPLAIN_PATH, file.string()}, {});
    ProcessResult helper = runProcess({SYNC_HELPER_PATH}, {"SIM_WORLD=" + file.string()});
    EXPECT_EQ(explained.status, 2);
    EXPECT_EQ(explained.out, "");
    EXPECT_EQ(lineCount(explained.err), 1u) << explained.err;
    ASSERT_EQ(explained.err.rfind("ax-explain: ", 0), 0u) << explained.err;
    ASSERT_EQ(helper.err.rfind("sync-helper: ", 0), 0u) << helper.err;
    // The two asserts above guarantee both prefixes, so these substr calls can't run past the end.
    // "ax-explain: " is 12 characters and "sync-helper: " is 13, so what is compared is just the
    // loader's message, which must match byte for byte.
    EXPECT_EQ(explained.err.substr(12), helper.err.substr(13));
}

// Cases: no file, truncated JSON, "apps" that is not an array, an event opening an id no
// definition has, and that id with control characters in it.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadWorlds,
    testing::Values(BadWorld{"Missing", ""}, BadWorld{"NotJson", "{\"apps\": ["},
                    BadWorld{"WrongShape", R"({"apps": 3})"},
                    BadWorld{"UnknownId", R"({"events": [{"at": 1, "do": [{"open": "nowhere"}]}]})"},
                    BadWorld{"UnknownIdWithControls",
                             R"({"events": [{"at": 1, "do": [{"open": "no\u009bwhere\u007f"}]}]})"}),
    [](const auto& info) { return info.param.name; });

// Each bad-usage message ends with this text in parentheses, and --help prints it alone.
const std::string kUsage = "usage: ax-explain WORLD [SYNC-HELPER-ARGUMENT...] [--as-run FILE]";

TEST_F(Command, BadUsageGetsOneLineAndStatus2) {
    const fs::path world = write("world.json", World{}.text());
    const fs::path written = dir / "run.json";
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    // Each case lists the arguments after the program's path and the message expected. "--as-run"
    // fails when it is last, when its file name is empty, and when it is given twice.
    const Case cases[] = {
        {{}, "no world file given"},
        {{""}, "the world file's name is empty"},
        {{world.string(), "Sequence 01", "--as-run"}, "--as-run needs a file name"},
        {{world.string(), "--as-run", "", "Sequence 01"}, "--as-run needs a file name"},
        {{world.string(), "--as-run", written.string(), "--as-run", (dir / "again.json").string()},
         "--as-run given twice"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {AX_EXPLAIN_PATH};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ProcessResult result = runProcess(args, {});
        EXPECT_EQ(result.status, 2) << c.says;
        EXPECT_EQ(result.out, "") << c.says;
        EXPECT_EQ(result.err, "ax-explain: " + c.says + " (" + kUsage + ")\n");
    }
    // The twice-given case names this file first, yet it is refused before anything is written.
    EXPECT_FALSE(fs::exists(written));
    // --help is the one way to get the usage line with status 0, on standard output rather than
    // standard error.
    ProcessResult help = runProcess({AX_EXPLAIN_PATH, "--help"}, {});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, kUsage + "\n");
}

// Whatever follows the world but --as-run and its file is sync-helper's
// command line, flags and all, in its order.
TEST_F(Command, PassesTheRestOfItsCommandLineToSyncHelper) {
    World world;
    // The Window → Timelines submenu lists "Sequence 01", so sync-helper's focus step finds its
    // timeline.
    world.menus = kEdit + ", " + kClip + ", " + menu("Window", timelines("Timelines", {"Sequence 01"}));
    const fs::path file = write("world.json", world.text());
    // "--select-all" comes after --as-run and its file. It must still reach sync-helper, showing
    // that only that pair is taken out and the rest keeps its order.
    ProcessResult result = runProcess({AX_EXPLAIN_PATH, file.string(), "Sequence 01", "--as-run",
                                       (dir / "run.json").string(), "--select-all"},
                                      {});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("\nCommand line: sync-helper \"Sequence 01\" \"--select-all\"\n"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("sync-helper logs \"focus Timelines \u2192 Sequence 01\""), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("sync-helper logs \"select all Select All\""), std::string::npos) << result.out;
    // A successful run writes the as-run world.
    EXPECT_TRUE(fs::exists(dir / "run.json"));
}

TEST_F(Command, AStartingWorldThatCannotBeWrittenGetsOneLineAndStatus2) {
    const fs::path file = write("world.json", World{}.text());
    // The folder is never created, so writing must fail. The error line quotes the path as given,
    // with status 2 and nothing on standard output.
    const std::string nowhere = (dir / "no-such-folder" / "run.json").string();
    ProcessResult result = runProcess({AX_EXPLAIN_PATH, file.string(), "--as-run", nowhere}, {});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "ax-explain: cannot write \"" + nowhere + "\"\n");
}

}  // namespace
