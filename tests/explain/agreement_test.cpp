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

namespace {

// The reproducers that showed a copy of sync-helper's rules drifting: each
// world is run as it is, so the report's line is sync-helper's on the very
// same file, and names how the run ends.
struct Reproducer {
    std::string name;
    std::string events;  // the timed events beside the dialog's
    std::string extra;   // further top-level members
    std::string error;   // how sync-helper ends
};

void PrintTo(const Reproducer& c, std::ostream* os) { *os << c.name; }

class Reproducers : public testing::TestWithParam<Reproducer> {};

TEST_P(Reproducers, EndWithSyncHelpersLineOnTheSameFile) {
    World world;
    world.defs = dialog("Synchronize Clips", kAudioRadio + ", " + kOkButton) +
                 window("alert", R"("AXRole": "AXWindow", "AXSubrole": {"hang": true}, "AXChildren": [
                     {"id": "alertText", "AXRole": "AXStaticText", "AXValue": ""},
                     {"AXRole": "AXButton", "AXTitle": "OK"}])");
    world.events = GetParam().events;
    std::string text = world.text();
    text.insert(1, R"("clock": "virtual", )" + GetParam().extra);
    const explain::LoadedWorld loaded = explain::worldFromText(text);
    const explain::Explained explained = explain::explainWorld(loaded, "reproducer", {});
    EXPECT_FALSE(explained.start.anchored);
    std::unique_ptr<platform::sim::SimDesktop> desktop = platform::sim::SimDesktop::fromJsonText(text);
    ::Run run(*desktop, {});
    EXPECT_EQ(explained.resultLine, resultLine(run, runSyncHelper(run)));
    EXPECT_NE(explained.resultLine.find("\"error\":\"" + GetParam().error + "\""), std::string::npos)
        << explained.resultLine;
    if (GetParam().error == "premiere") {
        EXPECT_TRUE(Report::contains(explained.report.warnings(), "Premiere quits by"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Drifts, Reproducers,
    testing::Values(
        // The window list hangs 1.0-2.0 s while the dialog is open 1.0-2.5 s:
        // the dialog wait spends the time-out and finds the dialog gone.
        Reproducer{"DialogWaitWhileBusy",
                   R"({"at": 1, "do": [{"open": "syncDialog"},
                        {"set": "premiere", "attr": "AXWindows", "value": {"hang": true}}]},
                      {"at": 2, "do": [{"set": "premiere", "attr": "AXWindows",
                                        "value": [{"ref": "main"}, {"ref": "syncDialog"}]}]},
                      {"at": 2.5, "do": [{"close": "syncDialog"}]})",
                   "", "dialog"},
        // A new window whose subrole never answers turns modal with failure
        // wording while that read waits.
        Reproducer{"LookHeldUp",
                   R"({"at": 1, "do": [{"open": "syncDialog"}]},
                      {"at": 2.5, "do": [{"close": "syncDialog"}, {"open": "alert"}]},
                      {"at": 4, "do": [{"set": "alert", "attr": "AXModal", "value": true},
                        {"set": "alertText", "attr": "AXValue", "value": "Synchronize failed"}]})",
                   "", "failed"},
        // Every request takes a quarter second: the dialog has come and gone
        // before sync-helper looks for it.
        Reproducer{"Latency",
                   R"({"at": 1.2, "do": [{"open": "syncDialog"}]}, {"at": 3.5, "do": [{"close": "syncDialog"}]})",
                   R"("latency": 0.25, )", "dialog"},
        // Premiere quits while sync-helper waits for the dialog to close.
        Reproducer{"QuitWhileWaiting",
                   R"({"at": 1, "do": [{"open": "syncDialog"}]},
                      {"at": 2.5, "do": [{"close": "syncDialog"}]},
                      {"at": 2.3, "do": [{"quit": "premiere"}]})",
                   "", "premiere"}));

}  // namespace
