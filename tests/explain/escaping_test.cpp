// Titles, texts and names from a world or a command line reach ax-explain's
// report and its error line with their control characters escaped: none of
// them can break a line, forge one or drive the terminal.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "explain/explain_support.h"
#include "helper/process.h"
#include "helper/terminal_text.h"

namespace {

namespace fs = std::filesystem;
using namespace explaintest;

// In JSON: the dialog's title forges a section of its own after a NUL and a
// screen-clearing sequence; the menu item turns the terminal red; a progress
// window is titled with controls only and shows text with DEL and a line feed.
World hostileWorld() {
    World world;
    world.menus = kEdit + ", " + menu("Clip", item(R"(Synchronize\u001b[31m...)"));
    world.defs = dialog(R"(Synchronize Clips\u0000\u001b[2J\nAt 9.0 s)", kAudioRadio + ", " + kOkButton) +
                 window("progress", R"("AXRole": "AXWindow", "AXSubrole": "AXFloatingWindow",
                     "AXTitle": "\r\t\u009b\u2028", "AXChildren": [
                         {"AXRole": "AXStaticText", "AXValue": "Working\u007f\nstill"}])");
    world.events = shown("syncDialog", 1, 2) + ", " + shown("progress", 2, 5);
    return world;
}

class EscapedReport : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/explain-escaped-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
};

TEST_F(EscapedReport, ShowsEveryControlOfTheWorldAndTheCommandLineAsAnEscape) {
    const fs::path file = dir / "hostile\nworld\x1b[0m.json";
    std::ofstream(file) << hostileWorld().text();
    ProcessResult result = runProcess({AX_EXPLAIN_PATH, file.string(), "Seq\n01\x1b"}, {});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(onlyTerminalLines(result.out)) << result.out;
    for (const std::string& part : {
             std::string(R"(World: )") + dir.string() + R"(/hostile\nworld\x1b[0m.json)",
             std::string(R"(Command line: sync-helper "Seq\n01\x1b")"),
             std::string(R"(Focus for "Seq\n01\x1b": no timeline item)"),
             std::string(R"(sync-helper logs "menu Clip → Synchronize\x1b[31m...")"),
             std::string(R"(Clip → Synchronize\x1b[31m...  <- chosen)"),
             std::string(R"(opened: W2 AXWindow/AXDialog "Synchronize Clips\x00\x1b[2J\nAt 9.0 s")"),
             std::string(R"(AXWindow/AXFloatingWindow "\r\t\u{009b}\u{2028}": new, not blocking: subrole )"
                         R"(AXFloatingWindow is no dialog subrole, AXModal not there, no progress or busy )"
                         R"(indicator within 6 levels (2 elements searched); shows text "Working\x7f\nstill")"),
             // The result line is JSON, escaped as sync-helper escapes it.
             std::string(R"("dialog \"Synchronize Clips\u0000\u001b[2J\nAt 9.0 s\"")"),
         })
        EXPECT_NE(result.out.find(part), std::string::npos) << part << "\n" << result.out;
    // The forged section stays inside the line of the dialog's title.
    EXPECT_EQ(result.out.find("\nAt 9.0 s"), std::string::npos) << result.out;
}

TEST(EscapedWarnings, AreKeptOnceEach) {
    explain::Explanation out;
    out.warn("one\ntwo");
    out.warn("one\ntwo");
    out.warn("three");
    EXPECT_EQ(out.warnings(), (std::vector<std::string>{R"(one\ntwo)", "three"}));
}

struct BadInput {
    std::string name;
    std::string file;   // in the test's folder
    std::string world;  // none written when empty
    std::string shown;  // a part of the one error line
};

void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }

class EscapedErrorLine : public EscapedReport, public testing::WithParamInterface<BadInput> {};

TEST_P(EscapedErrorLine, IsOneLineWithItsControlsEscaped) {
    const BadInput& c = GetParam();
    const fs::path file = dir / c.file;
    if (!c.world.empty()) std::ofstream(file) << c.world;
    ProcessResult result = runProcess({AX_EXPLAIN_PATH, file.string()}, {});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(lineCount(result.err), 1u) << result.err;
    EXPECT_EQ(result.err.rfind("ax-explain: ", 0), 0u) << result.err;
    EXPECT_TRUE(onlyTerminalLines(result.err)) << result.err;
    EXPECT_NE(result.err.find(c.shown), std::string::npos) << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EscapedErrorLine,
    testing::Values(
        BadInput{"MissingFileNamedWithControls", "no\nsuch\x1b[2J\t.json", "",
                 R"(no\nsuch\x1b[2J\t.json: cannot read the world file)"},
        BadInput{"UnknownIdWithControls", "world.json",
                 R"({"events": [{"at": 1, "do": [{"open": "no\u009bwhere\u007f\u2028"}]}]})",
                 R"(no element has id "no\u{009b}where\x7f\u{2028}")"},
        BadInput{"LatinOneFileName", "caf\xe9.json", "", R"(caf\xe9.json: cannot read)"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
