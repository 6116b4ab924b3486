// ax-capture over the macOS backend (its system interfaces answered by the
// stand-in from the simulated desktop) writes the same world, byte for byte,
// and the same summary as over the simulated desktop itself: the capture of
// Apple builds, checked on every world, a cycle and every kind of read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "helper/process.h"
#include "helper/sim_run.h"
#include "world_files.h"

namespace {

namespace fs = std::filesystem;

struct BackendCase {
    std::string name;
    std::string world;  // JSON text
};

void PrintTo(const BackendCase& c, std::ostream* os) { *os << c.name; }

class BackendsCaptureAlike : public testing::TestWithParam<BackendCase> {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/capture-backends-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_P(BackendsCaptureAlike, SameWorldAndSameSummary) {
    std::ofstream(dir / "world.json") << GetParam().world;
    const std::vector<std::string> env = {"SIM_WORLD=" + (dir / "world.json").string()};
    ProcessResult sim = runProcess({AX_CAPTURE_PATH}, env);
    ProcessResult mac = runProcess({AX_CAPTURE_MACOS_SIM_PATH}, env);
    EXPECT_EQ(sim.status, 0) << sim.err;
    EXPECT_EQ(mac.status, 0) << mac.err;  // 3 when a system object was not released
    EXPECT_NE(sim.out, "");
    EXPECT_EQ(mac.out, sim.out);
    EXPECT_EQ(mac.err, sim.err);
}

std::vector<BackendCase> cases() {
    std::vector<BackendCase> all;
    for (const fs::path& file : capturetest::worldFiles())
        all.push_back({capturetest::caseName(file, ""), capturetest::onVirtualClock(file)});
    all.push_back({"Cycle", premiereWorld(R"("AXWindows": [{"id": "w", "AXRole": "AXWindow", "AXTitle": "Loop",
        "AXChildren": [{"id": "g", "AXRole": "AXGroup", "AXChildren": [{"ref": "w"}, {"ref": "g"}]}]}])")});
    all.push_back({"EveryKindOfRead", premiereWorld(R"("AXWindows": [{"AXRole": "AXWindow", "AXTitle": "Sync",
        "AXModal": true, "AXDefaultButton": {"ref": "ok"}, "AXChildren": [
          {"AXRole": "AXStaticText", "AXValue": 0.25, "AXHelp": {"error": -25212}, "AXDescription": {"hang": true}},
          {"AXRole": "AXSlider", "AXValue": 7, "AXEnabled": false, "AXSubrole": null},
          {"AXRole": "AXImage", "AXValue": {"opaque": "x=1 y=2"}, "AXTitle": [1, 2]},
          {"id": "ok", "AXRole": "AXButton", "AXTitle": "OK"}]}])")});
    return all;
}

INSTANTIATE_TEST_SUITE_P(Worlds, BackendsCaptureAlike, testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
