// The field check's case: a recording of the english Premiere, made by
// ax-capture --record and redacted by ax-redact --out, as the programs run.
#include <gtest/gtest.h>

#include "capture/world_files.h"
#include "helper/process.h"
#include "redact/redact_support.h"

namespace {

using namespace redacttest;

// Names a real Premiere shows in its project panel.
const char* const kPlantedClips[] = {"Bride Entrance Cam B", "A001_C003_0612.mov", "Ceremony Selects"};

// The english world with a project panel that lists a bin and two clips, and
// a synchronize done by hand: the dialog opens at 1 s, the progress window
// follows at 2 s and closes at 4 s.
std::string englishWithPanel() {
    Json world = Json::parse(capturetest::onVirtualClock(std::filesystem::path(WORLDS_DIR) / "languages/english.json"));
    for (Json& def : world["defs"]) {
        if (def.value("id", "") != "main") continue;
        Json rows = Json::array();
        for (const char* clip : kPlantedClips)
            rows.push_back({{"AXRole", "AXRow"}, {"AXChildren", {{{"AXRole", "AXStaticText"}, {"AXValue", clip}}}}});
        def["AXChildren"][0]["AXChildren"] = {{{"AXRole", "AXOutline"}, {"AXChildren", rows}}};
    }
    world["events"] = Json::parse(R"([{"at": 1, "do": [{"open": "syncDialog"}]},
        {"at": 2, "do": [{"close": "syncDialog"}, {"open": "progress"}]},
        {"at": 4, "do": [{"close": "progress"}]}])");
    return world.dump();
}

class RedactedRecording : public TempFolder {};

TEST_F(RedactedRecording, HoldsNoNameAndRunsAsTheOriginal) {
    const std::filesystem::path world = write("english.json", englishWithPanel());
    const std::filesystem::path recording = dir / "recording.json", redactedFile = dir / "redacted.json";
    const ProcessResult recorded = runProcess({AX_CAPTURE_PATH, "--record", "6", "--out", recording.string()},
                                              {"SIM_WORLD=" + world.string()});
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    const std::string original = slurp(recording);
    for (const char* planted : kPlantedClips) ASSERT_NE(original.find(planted), std::string::npos) << planted;

    const ProcessResult redaction = runProcess(
        {AX_REDACT_PATH, recording.string(), "--out", redactedFile.string(), "--keep", "Sequence 01"}, {});
    ASSERT_EQ(redaction.status, 0) << redaction.err;
    EXPECT_EQ(redaction.err, "");
    EXPECT_NE(redaction.out.find("Replaced "), std::string::npos) << redaction.out;
    const std::string text = slurp(redactedFile);
    for (const char* name : {"Dana", "dana", "Wedding", "Interview"}) EXPECT_EQ(text.find(name), std::string::npos) << name;
    for (const char* planted : kPlantedClips) {
        EXPECT_EQ(text.find(planted), std::string::npos) << planted;
        EXPECT_EQ(redaction.out.find(planted), std::string::npos) << "the report shows " << planted;
    }

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, std::vector<std::string>{"Sequence 01", "--select-all"}}) {
        std::vector<std::string> before = {SYNC_HELPER_PATH}, after = {SYNC_HELPER_PATH};
        before.insert(before.end(), args.begin(), args.end());
        after.insert(after.end(), args.begin(), args.end());
        const ProcessResult originalRun = runProcess(before, {"SIM_WORLD=" + recording.string()});
        const ProcessResult redactedRun = runProcess(after, {"SIM_WORLD=" + redactedFile.string()});
        ASSERT_EQ(redactedRun.status, 0) << redactedRun.err;
        EXPECT_NE(originalRun.out, "");
        EXPECT_EQ(redactedRun.out, originalRun.out);
    }
}

// Redacting what was redacted finds nothing more to replace.
TEST_F(RedactedRecording, RedactedTwiceIsUnchanged) {
    const redact::Redaction once = redacted(englishWithPanel());
    const redact::Redaction twice = redacted(once.text());
    EXPECT_EQ(twice.text(), once.text());
}

}  // namespace
