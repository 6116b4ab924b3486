// Every world of worlds/, redacted: it loads, holds none of the names it
// replaced, and sync-helper and ax-explain make of it what they make of the
// original, the replaced names aside.
#include <gtest/gtest.h>

#include "capture/world_files.h"
#include "redact/redact_support.h"

namespace {

using namespace redacttest;

struct WorldRun {
    std::string name;
    std::filesystem::path file;
    bool keepSequence;  // --keep the sequence named to sync-helper; else it is replaced too
    bool selectAll;
};

void PrintTo(const WorldRun& row, std::ostream* os) { *os << row.name; }

std::vector<WorldRun> worldRuns() {
    std::vector<WorldRun> rows;
    for (const std::filesystem::path& file : capturetest::worldFiles()) {
        rows.push_back({capturetest::caseName(file, "_KeptSequence"), file, true, true});
        rows.push_back({capturetest::caseName(file, "_ReplacedSequence"), file, false, true});
        rows.push_back({capturetest::caseName(file, "_NoArguments"), file, false, false});
    }
    return rows;
}

// The title of the first open timeline, as the language worlds name it.
std::string firstSequence(const std::string& world) {
    SimRun s(world);
    const Element line = s.element("seq1");
    return line ? title(*s.sim, line) : "Sequence 01";
}

class RedactedWorlds : public testing::TestWithParam<WorldRun> {};

TEST_P(RedactedWorlds, RunAsTheOriginalTheNamesAside) {
    const std::string original = capturetest::onVirtualClock(GetParam().file);
    const std::string sequence = firstSequence(original);
    redact::Options options;
    if (GetParam().keepSequence) options.keep.push_back(sequence);
    const redact::Redaction redaction = redacted(original, options);
    const std::string text = redaction.text();

    for (const redact::Name& name : redaction.names) {
        EXPECT_NE(name.placeholder, name.text);
        // Names this short are replaced as whole words only.
        if (name.text.size() >= 4) {
            EXPECT_FALSE(holds(text, name.text)) << name.text;
        }
    }
    if (GetParam().keepSequence && original.find(sequence) != std::string::npos) {
        EXPECT_NE(text.find(sequence), std::string::npos);
    }

    std::vector<std::string> before, after;
    if (GetParam().selectAll) {
        before = {sequence, "--select-all"};
        after = {redaction.replaced(sequence), "--select-all"};
    }
    EXPECT_EQ(resultOf(text, after), redaction.replaced(resultOf(original, before)));
    const std::optional<std::string> named =
        GetParam().selectAll ? std::optional<std::string>(after.front()) : std::nullopt;
    const std::optional<std::string> originalNamed =
        GetParam().selectAll ? std::optional<std::string>(sequence) : std::nullopt;
    EXPECT_EQ(explanationOf(text, named), redaction.replaced(explanationOf(original, originalNamed)));
}

INSTANTIATE_TEST_SUITE_P(Worlds, RedactedWorlds, testing::ValuesIn(worldRuns()),
                         [](const auto& info) { return info.param.name; });

// The english world's user, projects and sequences, each replaced and each
// by its own placeholder.
TEST(EnglishWorld, LosesItsUsersNames) {
    const std::string original =
        capturetest::onVirtualClock(std::filesystem::path(WORLDS_DIR) / "languages/english.json");
    const redact::Redaction redaction = redacted(original, {{"Sequence 01"}, {}});
    const std::string text = redaction.text();
    for (const char* name : {"Dana", "dana", "Wedding", "Interview", "Sequence 02"})
        EXPECT_EQ(text.find(name), std::string::npos) << name;
    EXPECT_NE(text.find("Log Out User Name\u2026"), std::string::npos);
    EXPECT_NE(text.find("Adobe Premiere Pro 2025 - /Users/user/Documents/Project 1.prproj"), std::string::npos);
    EXPECT_NE(text.find("\"Project: Project 1\""), std::string::npos);
    EXPECT_NE(text.find("\"Project 2.prproj\""), std::string::npos);
    EXPECT_NE(text.find("\"Timeline: Sequence 01\""), std::string::npos);
    EXPECT_EQ(resultOf(text, {"Sequence 01", "--select-all"}), resultOf(original, {"Sequence 01", "--select-all"}));
}

}  // namespace
