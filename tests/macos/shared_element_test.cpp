// A world in which two applications share one application element has no
// answer both backends would agree on (which application an "AXFrontmost" set
// brings forward): both binaries refuse it as the fault of the world file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "helper/process.h"

namespace {

namespace fs = std::filesystem;

TEST(SharedApplicationElement, IsRefusedByBothBinariesWithOneLineAndStatus2) {
    char pattern[] = "/tmp/macos-shared-element-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    std::ofstream(dir / "world.json") << R"({"clock": "virtual", "activation": "cooperative", "apps": [
        {"bundle": "com.apple.finder", "pid": 301, "ui": {"ref": "premiere"}},
        {"bundle": "com.adobe.PremierePro.25", "pid": 4242, "ui": {"id": "premiere", "AXRole": "AXApplication"}}]})";
    const std::string expected = (dir / "world.json").string() +
                                 ": $.apps[1].ui: the application element of $.apps[0] too: two applications "
                                 "cannot share one\n";
    for (const char* binary : {SYNC_HELPER_PATH, SYNC_HELPER_MACOS_SIM_PATH}) {
        const ProcessResult result = runProcess({binary, "Sequence 01"}, {"SIM_WORLD=" + (dir / "world.json").string()});
        EXPECT_EQ(result.status, 2) << binary;
        EXPECT_EQ(result.out, "") << binary;
        EXPECT_NE(result.err.find(expected), std::string::npos) << binary << ": " << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << binary << ": " << result.err;
    }
    fs::remove_all(dir);
}

}  // namespace
