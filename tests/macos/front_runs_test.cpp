// Premiere behind another application, in worlds that grant, cooperate with
// or refuse the requests that bring it forward: whole runs through both
// binaries. The macOS backend asks AppKit first and sets "AXFrontmost" only
// when AppKit refuses; the simulated backend keeps the seam's promise itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "helper/workflow_world.h"
#include "macos/traced_run.h"

namespace {

namespace fs = std::filesystem;
using namespace workflow_world;

struct FrontRun {
    std::string name;
    std::string activation;
    std::string run;  // "NoKey", "Shift3" or "Return"
    std::string error;  // of the result line; "" for success
    std::optional<int> setResult;  // of the macOS backend's "AXFrontmost" set; none: no set call
    bool keysDropped;
};

void PrintTo(const FrontRun& c, std::ostream* os) { *os << c.name; }

// Finder in front at the start; the run needs the keys its kind names.
std::string worldFor(const FrontRun& c) {
    World world;
    const std::string front = R"(, "activation": ")" + c.activation + R"(", "frontmost": 301)";
    world.top = front;
    if (c.run == "Shift3") {
        // Synchronize does nothing until the timeline has focus, which only
        // Shift+3 gives it here: no open timeline has the sequence's name.
        world.sync = R"("AXEnabled": false)";
        world.defs = R"(, {"id": "syncReady", "AXRole": "AXMenuItem", "AXTitle": "Synchronize...",
                           "actions": {"AXPress": {"do": [{"open": "syncDialog"}]}}})";
        world.top += R"(, "keys": [{"pid": 4242, "code": 20, "shift": true,
                                   "do": [{"set": "clipMenu", "attr": "AXChildren", "value": [{"ref": "syncReady"}]}]}])";
    } else if (c.run == "Return") {
        world.dialog = dialogWith(kAudio);
        world.top += R"(, "keys": [{"pid": 4242, "code": 36, "do": [{"close": "syncDialog"}]}])";
    }
    return world.text();
}

std::vector<nlohmann::json> lines(const std::string& trace) {
    std::vector<nlohmann::json> out;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

std::vector<nlohmann::json> withOp(const std::vector<nlohmann::json>& trace, const char* op) {
    std::vector<nlohmann::json> out;
    for (const nlohmann::json& line : trace)
        if (line.at("op") == op) out.push_back(line);
    return out;
}

// The trace without the lines of bringing Premiere forward: the activation
// requests, the "AXFrontmost" set, and its reads in the request counts.
std::vector<nlohmann::json> withoutActivation(std::vector<nlohmann::json> trace) {
    std::erase_if(trace, [](const nlohmann::json& line) { return line.at("op") == "activate" || line.at("op") == "set"; });
    for (nlohmann::json& line : trace) {
        if (line.at("op") != "requests") continue;
        nlohmann::json& byAttribute = line.at("byAttribute");
        if (byAttribute.contains("AXFrontmost")) {
            line["reads"] = line.at("reads").get<std::uint64_t>() - byAttribute.at("AXFrontmost").get<std::uint64_t>();
            byAttribute.erase("AXFrontmost");
        }
    }
    return trace;
}

class FrontInEachWorld : public testing::TestWithParam<FrontRun> {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/macos-front-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_P(FrontInEachWorld, SameResultAndOnlyTheBackendsOwnActivationLinesDiffer) {
    const FrontRun& c = GetParam();
    const std::string world = worldFor(c);
    const std::vector<std::string> args = {c.run == "Shift3" ? "Sequence 02" : "Sequence 01"};
    macostest::Traced sim = macostest::runTraced(SYNC_HELPER_PATH, world, args, dir);
    macostest::Traced mac = macostest::runTraced(SYNC_HELPER_MACOS_SIM_PATH, world, args, dir);
    EXPECT_EQ(mac.process.status, 0);
    EXPECT_EQ(mac.process.err, "");
    ASSERT_FALSE(sim.process.out.empty());
    EXPECT_EQ(mac.process.out, sim.process.out);
    EXPECT_EQ(nlohmann::json::parse(sim.process.out).at("error"), c.error);

    const std::vector<nlohmann::json> simTrace = lines(sim.trace), macTrace = lines(mac.trace);
    // The simulated backend never sets the attribute: its activate is the seam's.
    EXPECT_TRUE(withOp(simTrace, "set").empty());
    const std::vector<nlohmann::json> sets = withOp(macTrace, "set");
    if (c.setResult) {
        ASSERT_EQ(sets.size(), 1u);
        EXPECT_EQ(sets[0].at("element"), "premiere");
        EXPECT_EQ(sets[0].at("attr"), "AXFrontmost");
        EXPECT_EQ(sets[0].at("value"), true);
        EXPECT_EQ(sets[0].at("result"), *c.setResult);
        // The fallback follows AppKit's answer within the second it may take.
        const std::vector<nlohmann::json> activations = withOp(macTrace, "activate");
        ASSERT_EQ(activations.size(), 1u);
        EXPECT_EQ(activations[0].value("granted", true), false);
        EXPECT_LE(sets[0].at("t").get<double>() - activations[0].at("t").get<double>(), 1.0);
    } else {
        EXPECT_TRUE(sets.empty());
        // A granted request asks nothing of Premiere: the traces are the same, counts included.
        EXPECT_EQ(mac.trace, sim.trace);
    }
    // Everything else, times included, is the same in both.
    EXPECT_EQ(withoutActivation(macTrace), withoutActivation(simTrace));

    bool dropped = false;
    for (const nlohmann::json& key : withOp(simTrace, "key")) dropped = dropped || key.value("dropped", false);
    EXPECT_EQ(dropped, c.keysDropped);
}

const FrontRun kRuns[] = {
    {"GrantedNoKey", "granted", "NoKey", "", std::nullopt, false},
    {"GrantedShift3", "granted", "Shift3", "", std::nullopt, false},
    {"GrantedReturn", "granted", "Return", "", std::nullopt, false},
    {"CooperativeNoKey", "cooperative", "NoKey", "", 0, false},
    {"CooperativeShift3", "cooperative", "Shift3", "", 0, false},
    {"CooperativeReturn", "cooperative", "Return", "", 0, false},
    // Premiere stays behind: presses still work, but every key is lost.
    {"RefusedNoKey", "refused", "NoKey", "", -25200, false},
    {"RefusedShift3", "refused", "Shift3", "disabled", -25200, true},
    {"RefusedReturn", "refused", "Return", "timeout", -25200, true},
};

INSTANTIATE_TEST_SUITE_P(Activation, FrontInEachWorld, testing::ValuesIn(kRuns),
                         [](const auto& info) { return info.param.name; });

}  // namespace
