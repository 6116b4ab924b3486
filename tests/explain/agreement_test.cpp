// What ax-explain predicts is what sync-helper does: for every world, the
// line its report ends with is the line sync-helper prints on the world as
// ax-explain starts it (written by --as-run), with the same arguments. Here
// the run on that world is made in-process, from the written text.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "explain/explain_support.h"
#include "explain/timed_worlds.h"
#include "report.h"
#include "run.h"
#include "workflow.h"
#include "world_listing.h"

namespace {

using namespace explaintest;

// sync-helper's line on the starting world, loaded again from its text.
std::string lineOnStartingWorld(const explain::LoadedWorld& world, const explain::Explained& explained,
                                const std::vector<std::string>& args) {
    const std::string text = explain::startingWorld(world, explained.start.micros).dump(1);
    std::unique_ptr<platform::sim::SimDesktop> desktop = platform::sim::SimDesktop::fromJsonText(text);
    Run run(*desktop, args);
    return resultLine(run, runSyncHelper(run));
}

void expectAgreement(const std::string& worldText, const std::vector<std::string>& args) {
    const explain::LoadedWorld world = explain::worldFromText(worldText);
    const explain::Explained explained = explain::explainWorld(world, "generated", args);
    const std::vector<std::string>& lines = explained.report.lines();
    ASSERT_GE(lines.size(), 2u);
    // The report's last line is the result line, byte for byte.
    EXPECT_EQ(lines.back(), explained.resultLine);
    EXPECT_EQ(explained.resultLine, lineOnStartingWorld(world, explained, args)) << worldText;
}

struct Generated {
    TimedKind kind;
    std::uint32_t seed;
};

void PrintTo(const Generated& c, std::ostream* os) { *os << kindName(c.kind) << "_" << c.seed; }

class GeneratedWorlds : public testing::TestWithParam<Generated> {};

TEST_P(GeneratedWorlds, EndWithTheLineSyncHelperPrints) {
    const TimedWorld made = timedWorld(GetParam().kind, GetParam().seed);
    expectAgreement(made.world.dump(), made.args);
}

std::vector<Generated> generated() {
    std::vector<Generated> cases;
    for (TimedKind kind : {TimedKind::BusyBeforeDialog, TimedKind::BusyDuringDialog, TimedKind::BusyAfterDialog,
                           TimedKind::HungInWindow, TimedKind::HungInDialog, TimedKind::Latency, TimedKind::Quit,
                           TimedKind::DeepTree, TimedKind::UnlistedWindow, TimedKind::LateDialog})
        for (std::uint32_t seed = 1; seed <= 12; ++seed) cases.push_back({kind, seed});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Kinds, GeneratedWorlds, testing::ValuesIn(generated()),
                         [](const testing::TestParamInfo<Generated>& info) {
                             return std::string(kindName(info.param.kind)) + "_" + std::to_string(info.param.seed);
                         });

// A recording made by hand: the run is placed so that its press falls just
// before the dialog, whatever the start costs it (a latency moves the press).
TEST(StartMoment, PutsTheSynchronizePressJustBeforeALateDialog) {
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        TimedWorld made = timedWorld(TimedKind::LateDialog, seed);
        if (seed % 2 == 0) made.world["latency"] = 0.005 * seed;
        const explain::LoadedWorld world = explain::worldFromText(made.world.dump());
        const explain::Explained explained = explain::explainWorld(world, "late", made.args);
        ASSERT_TRUE(explained.start.anchored) << seed;
        EXPECT_LT(explained.start.pressAt, explained.start.dialogAt);
        EXPECT_LE(explained.start.dialogAt - explained.start.pressAt, 2 * explain::kPressLead);
        EXPECT_NE(explained.resultLine.find("\"dialog\":[\"AXWindow/AXDialog"), std::string::npos)
            << explained.resultLine;
    }
}

std::vector<std::string> worldFiles() {
    std::vector<std::string> names;
    for (const auto& file : world_listing::jsonWorldFiles()) names.push_back(file.string());
    return names;
}

class RepositoryWorlds : public testing::TestWithParam<std::string> {};

TEST_P(RepositoryWorlds, EndWithTheLineSyncHelperPrints) {
    std::ifstream in(GetParam(), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    expectAgreement(text, {"Sequence 01", "--select-all"});
    expectAgreement(text, {});
}

INSTANTIATE_TEST_SUITE_P(Every, RepositoryWorlds, testing::ValuesIn(worldFiles()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = std::filesystem::path(info.param).stem().string();
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name + "_" + std::to_string(info.index);
                         });

}  // namespace
