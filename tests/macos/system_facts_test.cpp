// What the machine says of itself (its version, an application's version,
// whether this process may post events, the date) through the macOS backend
// over the stand-in, answered as the simulated backend answers it; keys while
// the machine refuses to post them, through both binaries; and sync-helper,
// which asks none of these, and whether a process is alive only of Premiere.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "helper/workflow_world.h"
#include "macos/macos_fixture.h"
#include "macos/traced_run.h"
#include "platform/forwarding_platform.h"

namespace macostest {
namespace {

namespace fs = std::filesystem;

struct FactsWorld {
    const char* name;
    const char* world;
    const char* systemVersion;
    const char* premiereVersion;
    bool postEvents;
};

class MachineFacts : public MacTest {};

TEST_F(MachineFacts, TheMacBackendAnswersFromTheSystemAsTheSimulatedOneDoes) {
    const FactsWorld worlds[] = {
        {"nothing said", R"({"clock": "virtual", "apps": [{"pid": 4242}]})", "", "", true},
        {"all said", R"({"clock": "virtual", "system": {"macos": "14.5", "postEvents": false},
                         "apps": [{"pid": 301, "version": "14.2"}, {"pid": 4242, "version": "25.1"}]})",
         "14.5", "25.1", false},
        {"a patch level", R"({"clock": "virtual", "system": {"macos": "13.6.7", "postEvents": true},
                              "apps": [{"pid": 4242, "version": "24.6.1"}]})",
         "13.6.7", "24.6.1", true},
    };
    for (const FactsWorld& w : worlds) {
        MacOnStandin desktop(w.world);
        platform::Platform& mac = desktop.mac;
        platform::Platform& sim = *desktop.sim;
        EXPECT_EQ(mac.systemVersion(), w.systemVersion) << w.name;
        EXPECT_EQ(mac.applicationVersion(4242), w.premiereVersion) << w.name;
        EXPECT_EQ(mac.mayPostEvents(), w.postEvents) << w.name;
        for (std::int32_t pid : {301, 4242, 99999})
            EXPECT_EQ(mac.applicationVersion(pid), sim.applicationVersion(pid)) << w.name << ", pid " << pid;
        mac.sleepMicroseconds(1'500'000);
        EXPECT_EQ(mac.calendarSeconds(), 1.5) << w.name;
        EXPECT_EQ(sim.calendarSeconds(), 1.5) << w.name;
    }
}

// Counts the requests for the machine's facts and passes everything on.
class FactsCounter : public platform::ForwardingPlatform {
public:
    using platform::ForwardingPlatform::ForwardingPlatform;
    std::string systemVersion() override { return ++asked, inner_.systemVersion(); }
    std::string applicationVersion(std::int32_t pid) override { return ++asked, inner_.applicationVersion(pid); }
    bool mayPostEvents() override { return ++asked, inner_.mayPostEvents(); }
    double calendarSeconds() override { return ++asked, inner_.calendarSeconds(); }
    // Not a fact of the machine: sync-helper asks it of Premiere's process
    // at the start and after a failed request, and of no other.
    bool isProcessAlive(std::int32_t pid) override {
        alivePids.insert(pid);
        return inner_.isProcessAlive(pid);
    }
    int asked = 0;
    std::set<std::int32_t> alivePids;
};

TEST_F(MachineFacts, SyncHelperAsksNoneOfThemOnEitherBackend) {
    workflow_world::World world;
    world.top = R"(, "system": {"macos": "14.5", "postEvents": false})";
    for (bool overMac : {false, true}) {
        MacOnStandin desktop(world.text());
        FactsCounter counted(overMac ? static_cast<platform::Platform&>(desktop.mac) : *desktop.sim);
        ::Run run(counted, {"Sequence 01", "--select-all"});
        const Outcome outcome = runSyncHelper(run);
        EXPECT_TRUE(outcome.ok) << (overMac ? "mac: " : "sim: ") << outcome.error;
        EXPECT_EQ(counted.asked, 0) << (overMac ? "mac" : "sim");
        EXPECT_EQ(counted.alivePids, std::set<std::int32_t>{4242}) << (overMac ? "mac" : "sim");
    }
}

struct BlockedKeysRun {
    std::string name;
    bool postEvents;
    std::string needs;  // "Shift3" or "Return"
    std::string error;  // of the result line
};

void PrintTo(const BlockedKeysRun& c, std::ostream* os) { *os << c.name; }

// Premiere comes forward at once; the run needs the key its case names.
std::string blockedKeysWorld(const BlockedKeysRun& c) {
    workflow_world::World world;
    world.top = std::string(R"(, "system": {"macos": "14.5", "postEvents": )") + (c.postEvents ? "true" : "false") + "}";
    if (c.needs == "Shift3") {
        world.sync = R"("AXEnabled": false)";
        world.defs = R"(, {"id": "syncReady", "AXRole": "AXMenuItem", "AXTitle": "Synchronize...",
                           "actions": {"AXPress": {"do": [{"open": "syncDialog"}]}}})";
        world.top += R"(, "keys": [{"pid": 4242, "code": 20, "shift": true,
                                   "do": [{"set": "clipMenu", "attr": "AXChildren", "value": [{"ref": "syncReady"}]}]}])";
    } else {
        world.dialog = workflow_world::dialogWith(workflow_world::kAudio);
        world.top += R"(, "keys": [{"pid": 4242, "code": 36, "do": [{"close": "syncDialog"}]}])";
    }
    return world.text();
}

std::vector<nlohmann::json> keyLines(const std::string& trace) {
    std::vector<nlohmann::json> keys;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        nlohmann::json parsed = nlohmann::json::parse(line);
        if (parsed.at("op") == "key") keys.push_back(std::move(parsed));
    }
    return keys;
}

class KeysWithoutEventPosting : public testing::TestWithParam<BlockedKeysRun> {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/macos-post-events-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_P(KeysWithoutEventPosting, AreDroppedAlikeThroughBothBinaries) {
    const BlockedKeysRun& c = GetParam();
    const std::string world = blockedKeysWorld(c);
    const std::vector<std::string> args = {c.needs == "Shift3" ? "Sequence 02" : "Sequence 01"};
    const Traced sim = runTraced(SYNC_HELPER_PATH, world, args, dir);
    const Traced mac = runTraced(SYNC_HELPER_MACOS_SIM_PATH, world, args, dir);
    EXPECT_EQ(mac.process.status, 0);
    EXPECT_EQ(mac.process.err, "");
    ASSERT_FALSE(sim.process.out.empty());
    EXPECT_EQ(mac.process.out, sim.process.out);
    EXPECT_EQ(nlohmann::json::parse(sim.process.out).at("error"), c.error);
    EXPECT_EQ(mac.trace, sim.trace);
    const std::vector<nlohmann::json> keys = keyLines(sim.trace);
    ASSERT_FALSE(keys.empty());
    for (const nlohmann::json& key : keys) EXPECT_EQ(key.value("dropped", false), !c.postEvents) << key;
}

const BlockedKeysRun kBlockedKeysRuns[] = {
    // Premiere is in front: only the missing access loses the keys.
    {"NoPostingShift3", false, "Shift3", "disabled"},
    {"NoPostingReturn", false, "Return", "timeout"},
    {"PostingShift3", true, "Shift3", ""},
    {"PostingReturn", true, "Return", ""},
};

INSTANTIATE_TEST_SUITE_P(PostEvents, KeysWithoutEventPosting, testing::ValuesIn(kBlockedKeysRuns),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace macostest
