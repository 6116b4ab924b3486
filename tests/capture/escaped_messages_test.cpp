// ax-capture's messages stay one line each whatever a value on its command
// line holds: a line break, an escape sequence or a tab in --record, --depth,
// --bundle, --out or an unknown argument is written as an escape.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "helper/process.h"
#include "helper/sim_run.h"
#include "helper/terminal_text.h"

namespace {

namespace fs = std::filesystem;

struct HostileValue {
    std::string name;
    std::vector<std::string> args;  // "DIR/" begins a name in the test's folder
    std::string shown;              // a part of the one line on standard error
};

void PrintTo(const HostileValue& c, std::ostream* os) { *os << c.name; }

class EscapedMessage : public testing::TestWithParam<HostileValue> {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/capture-escaped-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
};

TEST_P(EscapedMessage, IsOneLineWithTheValueEscaped) {
    const HostileValue& c = GetParam();
    std::ofstream(dir / "world.json") << kPremiereWithProject;
    std::vector<std::string> args = {AX_CAPTURE_PATH};
    for (const std::string& arg : c.args)
        args.push_back(arg.rfind("DIR/", 0) == 0 ? (dir / arg.substr(4)).string() : arg);
    ProcessResult result = runProcess(args, {"SIM_WORLD=" + (dir / "world.json").string()});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_EQ(result.err.rfind("ax-capture: ", 0), 0u) << result.err;
    EXPECT_TRUE(onlyTerminalLines(result.err)) << result.err;
    EXPECT_NE(result.err.find(c.shown), std::string::npos) << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EscapedMessage,
    testing::Values(
        HostileValue{"RecordWithALineBreak", {"--record", "5\nfoo"},
                     R"(--record needs a whole number of seconds from 1 to 3600, not "5\nfoo"; usage: )"},
        HostileValue{"DepthWithAnEscapeSequence", {"--depth", "\x1b[2J3"}, R"(not "\x1b[2J3")"},
        HostileValue{"UnknownArgumentWithACarriageReturn", {"--deep\rer"}, R"(unknown argument "--deep\rer")"},
        HostileValue{"BundleWithALineBreak", {"--bundle", "com.adobe.\nPremiere\t"},
                     R"(no running application has a bundle identifier starting with "com.adobe.\nPremiere\t")"},
        HostileValue{"OutWithALineBreak", {"--out", "DIR/missing\n\x1b[0m/world.json"},
                     R"(missing\n\x1b[0m/world.json": )"},
        HostileValue{"OutWithAC1Control", {"--out", "DIR/missing\u009b/world.json"},
                     R"(missing\u{009b}/world.json": )"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
