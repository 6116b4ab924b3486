// ax-redact as a program: where the world and the report go, and its exit
// statuses and one-line messages.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "helper/process.h"
#include "redact/redact_support.h"

namespace {

using namespace redacttest;

// Counts newline characters; a one-line message gives 1.
std::size_t linesIn(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

// A Premiere world holding one recent project, the only name to be replaced.
const std::string kSmallWorld = premiere(menu("File", submenu("Open Recent", item("Wedding.prproj"))), "");

class Program : public TempFolder {};

TEST_F(Program, WritesTheWorldToStandardOutputAndTheReportToStandardError) {
    const std::filesystem::path world = write("world.json", kSmallWorld);
    const ProcessResult result = runProcess({AX_REDACT_PATH, world.string()}, {});
    ASSERT_EQ(result.status, 0) << result.err;
    // The standard output must be exactly what redacted() makes of the same world within the
    // process.
    EXPECT_EQ(result.out, redacted(kSmallWorld).text());
    // rfind with position 0 checks that the report begins with these lines.
    EXPECT_EQ(result.err.rfind("Replaced 1 name in 1 place:\n  project: 1 name in 1 place (Project 1)\n", 0), 0u)
        << result.err;
}

TEST_F(Program, WritesTheFileWithOutAndTheReportToStandardOutput) {
    const std::filesystem::path world = write("world.json", kSmallWorld);
    const std::filesystem::path out = write("out.json", "old");
    // A mode other than the default is set first, so the check below shows that replacing the file
    // keeps it.
    chmod(out.c_str(), 0600);
    const ProcessResult result = runProcess({AX_REDACT_PATH, world.string(), "--out", out.string()}, {});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out.rfind("Replaced 1 name", 0), 0u) << result.out;
    EXPECT_EQ(slurp(out), redacted(kSmallWorld).text());
    // Replaced as ax-capture replaces its --out: the mode stays, no temporary file is left.
    struct stat written {};
    ASSERT_EQ(stat(out.c_str(), &written), 0);
    EXPECT_EQ(written.st_mode & 0777, 0600u);
    // Only world.json and out.json remain; a temporary file left behind would make the count 3.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 2);
}

TEST_F(Program, KeepsAndReplacesWhatItIsTold) {
    const std::string world = premiere(menu("File", submenu("Open Recent", item("Wedding.prproj") + ", " +
                                                                               item("Interview.prproj"))) +
                                           ", " + menu("Edit", item("Ripple Delete")),
                                       "");
    const std::filesystem::path file = write("world.json", world);
    // Options come before and after the file: "--keep Interview" spares Interview.prproj,
    // "--replace" names the menu item, which is otherwise kept, and "--keep Edit" spares the menu
    // title.
    const ProcessResult result = runProcess(
        {AX_REDACT_PATH, "--keep", "Interview", file.string(), "--replace", "Ripple Delete", "--keep", "Edit"}, {});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out.find("Wedding"), std::string::npos);
    EXPECT_EQ(result.out.find("Ripple Delete"), std::string::npos);
    EXPECT_NE(result.out.find("\"Interview.prproj\""), std::string::npos);
    // The replaced menu item is reported under its own heading and named "Name 1".
    EXPECT_NE(result.err.find("  named with --replace: 1 name in 1 place (Name 1)\n"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Kept with --keep (1):\n  \"Edit\"\n"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("  project: 1 name in 1 place (Project 1)\n"), std::string::npos) << result.err;
}

struct BadRun {
    std::string name;
    // An empty text writes no file, so the run meets a missing file.
    std::string world;  // none written when empty: the file is missing
};
void PrintTo(const BadRun& c, std::ostream* os) { *os << c.name; }

class BadWorldFiles : public Program, public testing::WithParamInterface<BadRun> {};

// The loader's own line, as sync-helper writes it for the same file; nothing
// is written, and a file --out names stays as it was.
TEST_P(BadWorldFiles, GetTheLoadersLineStatus2AndNothingWritten) {
    const std::filesystem::path file = dir / "world.json";
    if (!GetParam().world.empty()) write("world.json", GetParam().world);
    const std::filesystem::path out = write("out.json", "old");
    // Each bad file is run twice, once writing to standard output and once with --out, and both
    // runs must fail alike.
    for (bool toFile : {false, true}) {
        std::vector<std::string> args = {AX_REDACT_PATH, file.string()};
        if (toFile) args.insert(args.end(), {"--out", out.string()});
        const ProcessResult redaction = runProcess(args, {});
        // sync-helper loads the same file, so its message is the reference for the loader's
        // wording.
        const ProcessResult helper = runProcess({SYNC_HELPER_PATH}, {"SIM_WORLD=" + file.string()});
        EXPECT_EQ(redaction.status, 2);
        EXPECT_EQ(redaction.out, "");
        EXPECT_EQ(linesIn(redaction.err), 1u) << redaction.err;
        ASSERT_EQ(redaction.err.rfind("ax-redact: ", 0), 0u) << redaction.err;
        ASSERT_EQ(helper.err.rfind("sync-helper: ", 0), 0u) << helper.err;
        // 11 and 13 are the lengths of "ax-redact: " and "sync-helper: ", so the loader's text
        // after each prefix must be the same.
        EXPECT_EQ(redaction.err.substr(11), helper.err.substr(13));
        // A failed load must leave the file named by --out untouched.
        EXPECT_EQ(slurp(out), "old");
    }
}

// Missing file, cut-off JSON, a value of the wrong type, a reference to an unknown id and a pid
// given twice.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadWorldFiles,
    testing::Values(BadRun{"Missing", ""}, BadRun{"NotJson", "{\"apps\": ["}, BadRun{"WrongShape", R"({"apps": 3})"},
                    BadRun{"UnknownId", R"({"events": [{"at": 1, "do": [{"open": "nowhere"}]}]})"},
                    BadRun{"DuplicatePid", R"({"apps": [{"pid": 1}, {"pid": 1}]})"}),
    [](const auto& info) { return info.param.name; });

TEST_F(Program, BadUsageGetsOneLineAndStatus2) {
    const std::string world = write("world.json", kSmallWorld).string();
    // No arguments, two files, --out without a value, an unknown option, an empty --keep, the same
    // text both kept and replaced, and --out given twice are each a usage error.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, std::vector<std::string>{world, world}, std::vector<std::string>{world, "--out"},
          std::vector<std::string>{world, "--depth", "3"}, std::vector<std::string>{world, "--keep", ""},
          std::vector<std::string>{world, "--keep", "A", "--replace", "A"},
          std::vector<std::string>{world, "--out", "a", "--out", "b"}}) {
        std::vector<std::string> argv = {AX_REDACT_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        const ProcessResult result = runProcess(argv, {});
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(linesIn(result.err), 1u) << result.err;
        // Each usage error ends its one line with the usage in parentheses.
        EXPECT_NE(result.err.find("(usage: ax-redact FILE [--out OUT] [--keep TEXT]... [--replace TEXT]...)"),
                  std::string::npos)
            << result.err;
    }
    // --help is not an error: the usage goes to standard output, without parentheses, and the
    // status is 0.
    const ProcessResult help = runProcess({AX_REDACT_PATH, "--help"}, {});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, "usage: ax-redact FILE [--out OUT] [--keep TEXT]... [--replace TEXT]...\n");
}

// An output that cannot take the world is refused before the world is read.
TEST_F(Program, AnOutputThatCannotBeWrittenIsRefused) {
    const std::string world = write("world.json", kSmallWorld).string();
    // A folder and a path inside a folder that does not exist cannot be written, and each gives
    // the message naming the output, with status 2 and nothing on standard output.
    for (const std::string& out : {dir.string(), (dir / "no-such-folder" / "out.json").string()}) {
        const ProcessResult result = runProcess({AX_REDACT_PATH, world, "--out", out}, {});
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err.rfind("ax-redact: cannot write \"" + out + "\": ", 0), 0u) << result.err;
        EXPECT_EQ(linesIn(result.err), 1u);
    }
}

}  // namespace
