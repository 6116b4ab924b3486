// The macOS backend against the simulated desktop's own backend: the same
// world and command line give the same JSON line and the same trace (every
// press, key, activation, time-out and window, at the same times, and the
// same request counts) through sync-helper-macos-sim as through sync-helper.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "helper/workflow_world.h"
#include "macos/traced_run.h"
#include "world_listing.h"

namespace {

namespace fs = std::filesystem;
using namespace workflow_world;

struct Differential {
    std::string name;
    std::string world;  // JSON text, on the virtual clock so that times agree
    std::vector<std::string> args;
};

void PrintTo(const Differential& c, std::ostream* os) { *os << c.name; }

using macostest::slurp;
using macostest::Traced;

Traced runTraced(const char* binary, const Differential& c, const fs::path& dir) {
    return macostest::runTraced(binary, c.world, c.args, dir);
}

class BackendsAgree : public testing::TestWithParam<Differential> {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/macos-differential-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

// The sync-helper run is the reference. Its output is asserted non-empty and its trace non-empty
// so that the two equality checks cannot pass with both binaries printing nothing. The last check
// rejects any " 0x" in the macOS line, which is how a raw object address would show if one leaked
// into the output.
TEST_P(BackendsAgree, SameLineAndSameTrace) {
    const Differential& c = GetParam();
    Traced sim = runTraced(SYNC_HELPER_PATH, c, dir);
    Traced mac = runTraced(SYNC_HELPER_MACOS_SIM_PATH, c, dir);
    EXPECT_EQ(mac.process.status, 0);
    EXPECT_EQ(mac.process.err, "");
    EXPECT_EQ(sim.process.err, "");
    ASSERT_FALSE(sim.process.out.empty());
    EXPECT_EQ(mac.process.out, sim.process.out);
    EXPECT_NE(sim.trace, "");
    EXPECT_EQ(mac.trace, sim.trace);
    EXPECT_EQ(mac.process.out.find(" 0x"), std::string::npos) << mac.process.out;
}

// Each JSON world file is paired with each of the three command lines, giving three cases per file
// with suffixes _0, _1 and _2.
std::vector<Differential> worldFiles() {
    const std::vector<std::vector<std::string>> commandLines = {
        {"Sequence 01", "--select-all"}, {"Sequence 01"}, {"--deselect-only"}};
    std::vector<Differential> cases;
    for (const fs::path& file : world_listing::jsonWorldFiles()) {
        for (std::size_t i = 0; i < commandLines.size(); ++i) {
            // For example, languages/english.json under WORLDS_DIR becomes "languages/english_0",
            // and the next line turns it into "languages_english_0".
            std::string name = fs::relative(file, WORLDS_DIR).replace_extension().string() + "_" + std::to_string(i);
            // Googletest parameter names may hold only letters, digits and underscores. The cast
            // to unsigned char keeps std::isalnum defined for bytes above 127.
            std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
            // Times agree only on the virtual clock; a world meant for
            // people to watch runs on the real one.
            nlohmann::json world = nlohmann::json::parse(slurp(file));
            // This overwrites whatever clock the file names, and adds the key when the file has
            // none.
            world["clock"] = "virtual";
            cases.push_back({name, world.dump(), commandLines[i]});
        }
    }
    return cases;
}

// The whole-run worlds of the workflow's own tests, one for each way a run goes.
std::vector<Differential> wholeRunWorlds() {
    std::vector<Differential> cases;
    // Each case stores world.text() at the moment it is added, so later changes to a World reach
    // only the cases added after them. The default command line is the sequence name alone.
    auto add = [&](std::string name, World world, std::vector<std::string> args = {"Sequence 01"}) {
        cases.push_back({std::move(name), world.text(), std::move(args)});
    };
    World plain;
    add("Success", plain);
    add("SelectAllFirst", plain, {"Sequence 01", "--select-all"});
    add("DeselectOnly", plain, {"--deselect-only"});

    World progress;
    progress.dialog = dialogWith(kAudio + ", " + okDoing(R"([{"close": "syncDialog"}, {"open": "progress"},
        {"after": 4, "do": [{"close": "progress"}]}])"));
    progress.defs = kProgress;
    add("ProgressFor4Seconds", progress);

    // This copies progress, keeping its defs, and replaces only the dialog, so the progress window
    // opens with nothing scheduled to close it.
    World stuck = progress;
    stuck.dialog = dialogWith(kAudio + ", " + okDoing(R"([{"close": "syncDialog"}, {"open": "progress"}])"));
    add("ProgressNeverCloses", stuck);

    World alert;
    alert.dialog = dialogWith(kAudio + ", " + okDoing(R"([{"close": "syncDialog"}, {"open": "progress"},
        {"after": 2, "do": [{"open": "alert"}]}])"));
    alert.defs = kProgress + kAlert;
    add("ErrorAlert", alert);

    World busy;
    // AXWindows of premiere answers with a hang for 2 virtual seconds, then becomes a list holding
    // only main again.
    busy.dialog = dialogWith(kAudio + ", " + okDoing(R"([{"close": "syncDialog"},
        {"set": "premiere", "attr": "AXWindows", "value": {"hang": true}},
        {"after": 2, "do": [{"set": "premiere", "attr": "AXWindows", "value": [{"ref": "main"}]}]}])"));
    add("WindowListHangs", busy);

    World focus;
    // The sync item starts disabled. Only a key with code 20 and shift, posted to pid 4242,
    // enables it.
    focus.sync = R"("AXEnabled": false, "actions": {"AXPress": {"do": [{"open": "syncDialog"}]}})";
    focus.top = R"(, "keys": [{"pid": 4242, "code": 20, "shift": true,
                              "do": [{"set": "sync", "attr": "AXEnabled", "value": true}]}])";
    add("EnabledByShift3", focus);

    World disabled;
    disabled.sync = R"("AXEnabled": false)";
    add("StaysDisabled", disabled);

    World returnKey;
    // The dialog holds only the audio entry. A key with code 36 posted to pid 4242 is what closes
    // it.
    returnKey.dialog = dialogWith(kAudio);
    returnKey.top = R"(, "keys": [{"pid": 4242, "code": 36, "do": [{"close": "syncDialog"}]}])";
    add("ConfirmedByReturn", returnKey);

    // Values of other kinds reach the outline as text that is the same on
    // every run: no object address.
    World opaque;
    opaque.dialog = dialogWith(kAudio + ", " + button("ok", "OK") + R"(,
        {"AXRole": "AXStaticText", "AXValue": {"opaque": "x=10 y=20.5"}},
        {"AXRole": "AXStaticText", "AXValue": {"opaque": "location=2 length=7"}},
        {"AXRole": "AXStaticText", "AXValue": {"opaque": "{a value of its own kind}"}},
        {"AXRole": "AXStaticText", "AXValue": ["mixed", {"ref": "main"}]})");
    add("OtherKindsInTheOutline", opaque);

    World noAudio;
    noAudio.dialog = dialogWith(button("ok", "OK"));
    add("NoAudio", noAudio);

    World neverCloses;
    // The OK button is written out with no actions entry, unlike the button() helper used
    // elsewhere.
    neverCloses.dialog = dialogWith(kAudio + R"(, {"id": "ok", "AXRole": "AXButton", "AXTitle": "OK"})");
    add("DialogNeverCloses", neverCloses);

    World noDeselect;
    // An empty deselect, run with --deselect-only.
    noDeselect.deselect = "";
    add("NoDeselectAll", noDeselect, {"--deselect-only"});

    World hangingTitle;
    hangingTitle.sync = R"("AXEnabled": true, "actions": {"AXPress": {"do": [{"open": "syncDialog"}]}})";
    // The dialog's title answers with a hang.
    hangingTitle.dialog = dialogWith(kAudio + ", " + button("ok", "OK"), "", R"({"hang": true})");
    add("DialogTitleHangs", hangingTitle);

    // Premiere is listed without any ui, the process is untrusted, and the command line is empty.
    cases.push_back({"NotTrusted", R"({"clock": "virtual", "trusted": false, "apps": [{"bundle": "com.adobe.PremierePro.25", "pid": 4242}]})", {}});
    cases.push_back({"EmptyDesktop", R"({"clock": "virtual"})", {"Sequence 01"}});
    return cases;
}

// Case names come from the parameter's name and must be unique within each instantiation.
INSTANTIATE_TEST_SUITE_P(WorldFiles, BackendsAgree, testing::ValuesIn(worldFiles()),
                         [](const auto& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(WholeRuns, BackendsAgree, testing::ValuesIn(wholeRunWorlds()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
