// Every capture and recording says where and when it was made: its "about"
// (the system's and the application's versions, whether keys could be
// posted, the application, the date, the tool), the "system" and "version"
// that a replay of it uses, and the same facts at the start of the summary. Both backends write the same; capturing the file again gives
// the same facts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "capture/capture_facts.h"
#include "capture_support.h"
#include "helper/process.h"
#include "platform/forwarding_platform.h"
#include "world_files.h"

namespace {

namespace fs = std::filesystem;
using ordered = nlohmann::ordered_json;

// Premiere with the project window, and a dialog that opens at 1 s.
std::string aboutWorld(const std::string& system, const std::string& version) {
    // `system` and `version` are JSON fragments that begin with a comma, so passing "" leaves the
    // key out. aboutWorld("", "") has no "system" and no Premiere "version".
    return R"({"clock": "virtual")" + system + R"(, "apps": [
        {"bundle": "com.apple.finder", "pid": 301, "version": "14.2"},
        {"bundle": "com.adobe.PremierePro.25", "pid": 4242)" + version + R"(, "ui": {
          "id": "premiere", "AXRole": "AXApplication", "AXTitle": "Adobe Premiere Pro 2025",
          "AXWindows": [{"id": "main", "AXRole": "AXWindow", "AXTitle": "Project"}]}}],
      "defs": [{"id": "dialog", "AXRole": "AXWindow", "AXSubrole": "AXDialog", "AXTitle": "Synchronize Clips"}],
      "events": [{"at": 1, "do": [{"open": "dialog"}]}]})";
}

struct AboutCase {
    std::string name;
    std::string world;
    std::vector<std::string> args;
    ordered about;           // what the file's "about" holds
    ordered system;          // and its "system"
    const char* version;     // Premiere's "version" in the file; none when null
    std::string factsShown;  // how the summary's first line begins
};

// Makes gtest print a case by its name instead of its bytes.
void PrintTo(const AboutCase& c, std::ostream* os) { *os << c.name; }

// The expected "about". Its date is what utcDateTime gives for 0 seconds.
ordered aboutOf(const std::string& macos, const std::string& premiere, bool postEvents) {
    return {{"macos", macos},   {"premiere", premiere},
            {"postEvents", postEvents}, {"bundle", "com.adobe.PremierePro.25"},
            {"pid", 4242},      {"captured", "1970-01-01T00:00:00Z"},
            {"tool", "ax-capture"}, {"format", 1}};
}

const std::string kFactsOfAMac = R"(, "system": {"macos": "14.5", "postEvents": false})";
const std::string kNoPosting =
    "ax-capture: macOS 14.5, com.adobe.PremierePro.25 25.1, keys cannot be posted (no event-posting access: they "
    "would be dropped); ";
// With no "system" in the world, both versions show as unknown and keys count as postable,
// matching the expected system {"macos": "", "postEvents": true}.
const std::string kNothingKnown =
    "ax-capture: macOS version unknown, com.adobe.PremierePro.25 version unknown, keys can be posted; ";

std::vector<AboutCase> aboutCases() {
    std::vector<AboutCase> cases;
    // Four cases: a plain capture and a two-second recording, each of the two worlds.
    for (const auto& [kind, args] : {std::pair<std::string, std::vector<std::string>>{"Capture", {}},
                                     {"Recording", {"--record", "2"}}}) {
        cases.push_back({kind + "OfAMacWithoutEventPosting", aboutWorld(kFactsOfAMac, R"(, "version": "25.1")"), args,
                         aboutOf("14.5", "25.1", false), {{"macos", "14.5"}, {"postEvents", false}}, "25.1",
                         kNoPosting});
        // A null version means Premiere's app entry must have no "version" key.
        cases.push_back({kind + "OfAWorldThatSaysNothing", aboutWorld("", ""), args, aboutOf("", "", true),
                         {{"macos", ""}, {"postEvents", true}}, nullptr, kNothingKnown});
    }
    return cases;
}

class AboutInEveryFile : public testing::TestWithParam<AboutCase> {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/capture-about-XXXXXX";
        // mkdtemp fills in the X's in place, so `pattern` then holds the created directory.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    ProcessResult captureWith(const char* program, const fs::path& world, std::vector<std::string> args) {
        args.insert(args.begin(), program);
        // The program name goes first as argv[0], and the world reaches it through SIM_WORLD.
        return runProcess(args, {"SIM_WORLD=" + world.string()});
    }

    fs::path dir;
};

TEST_P(AboutInEveryFile, HoldsTheMachinesFactsOnBothBackendsAndAgainOnRecapture) {
    const AboutCase& c = GetParam();
    std::ofstream(dir / "world.json") << c.world;
    const ProcessResult sim = captureWith(AX_CAPTURE_PATH, dir / "world.json", c.args);
    ASSERT_EQ(sim.status, 0) << sim.err;
#ifdef AX_CAPTURE_MACOS_SIM_PATH
    const ProcessResult mac = captureWith(AX_CAPTURE_MACOS_SIM_PATH, dir / "world.json", c.args);
    EXPECT_EQ(mac.status, 0) << mac.err;
    // When the macOS-simulation build exists, both backends must write identical output and
    // diagnostics.
    EXPECT_EQ(mac.out, sim.out);
    EXPECT_EQ(mac.err, sim.err);
#endif

    const ordered file = ordered::parse(sim.out);
    ASSERT_TRUE(file.is_object());
    EXPECT_EQ(file.begin().key(), "about");  // what a person reads first
    EXPECT_EQ(file.at("about"), c.about);
    // value() gives null for a missing "system", which then must equal the case's system.
    EXPECT_EQ(file.value("system", ordered()), c.system);
    const ordered& premiere = file.at("apps").at(0);
    if (c.version != nullptr) {
        EXPECT_EQ(premiere.value("version", ordered()), c.version);
    } else {
        EXPECT_FALSE(premiere.contains("version"));
    }
    // Only recordings (non-empty args) write "events".
    EXPECT_EQ(c.args.empty(), !file.contains("events"));
    // rfind at position 0 returning 0 means the diagnostics begin with factsShown.
    EXPECT_EQ(sim.err.rfind(c.factsShown, 0), 0u) << sim.err;
    // find equals rfind only when "keys" occurs at most once.
    EXPECT_EQ(sim.err.find("keys"), sim.err.rfind("keys")) << "the facts once, on the first line: " << sim.err;

    // The file replays with the machine it came from, so its capture says the same.
    std::ofstream(dir / "captured.json") << sim.out;
    // The written file is itself a world; captured without arguments, it must give back the same
    // facts.
    const ProcessResult again = captureWith(AX_CAPTURE_PATH, dir / "captured.json", {});
    ASSERT_EQ(again.status, 0) << again.err;
    const ordered recaptured = ordered::parse(again.out);
    EXPECT_EQ(recaptured.at("about"), c.about);
    EXPECT_EQ(recaptured.value("system", ordered()), c.system);
    EXPECT_EQ(recaptured.at("apps").at(0).contains("version"), c.version != nullptr);
}

INSTANTIATE_TEST_SUITE_P(Files, AboutInEveryFile, testing::ValuesIn(aboutCases()),
                         [](const auto& info) { return info.param.name; });

// A machine whose calendar says 2024-03-01 09:30:00.9 UTC.
class March2024 : public platform::ForwardingPlatform {
public:
    using platform::ForwardingPlatform::ForwardingPlatform;
    // The .9 fraction must not round the date up: the test below expects 09:30:00.
    double calendarSeconds() override { return 1'709'285'400.9; }
};

TEST(AboutTheCapture, IsDatedByTheMachinesCalendarToTheSecond) {
    std::unique_ptr<platform::sim::SimDesktop> sim =
        platform::sim::SimDesktop::fromJsonText(aboutWorld(kFactsOfAMac, R"(, "version": "25.1")"));
    March2024 mac(*sim);
    const capturetest::Capture c = capturetest::captureOf(mac);
    EXPECT_EQ(c.world.at("about").at("captured"), "2024-03-01T09:30:00Z");
}

TEST(AboutTheCapture, DatesOutsideFourDigitYearsAreLeftEmpty) {
    // The last second of year 9999 still gets a date; one second later, a negative time or NaN
    // gives "".
    const std::pair<double, const char*> dates[] = {
        {0, "1970-01-01T00:00:00Z"},
        {951'782'400, "2000-02-29T00:00:00Z"},
        {1'709'285'400.9, "2024-03-01T09:30:00Z"},
        {253'402'300'799, "9999-12-31T23:59:59Z"},
        {253'402'300'800, ""},
        {-1, ""},
        {std::nan(""), ""},
    };
    for (const auto& [seconds, text] : dates) EXPECT_EQ(capture::utcDateTime(seconds), text) << seconds;
}

TEST(AboutTheCapture, SummaryTextStaysOnItsLine) {
    capture::CaptureFacts facts;
    facts.systemVersion = "14.5\nfoo";
    // A newline and an escape sequence must appear as the escaped text "\n" and "\x1b", so the
    // summary stays on one line and sends no terminal control.
    facts.applicationVersion = "25.1\x1b[2J";
    const std::string shown = capture::factsSummary(facts, "com.adobe.PremierePro.25");
    EXPECT_EQ(shown, "macOS 14.5\\nfoo, com.adobe.PremierePro.25 25.1\\x1b[2J, keys can be posted");
}

}  // namespace
