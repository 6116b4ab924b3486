// scripts/field-check run as a person runs it, over the simulated desktop and
// with the field tools of this build: the four recordings ended by Enter or at
// their longest time, what the archive holds (and that no name of the user
// does), the facts the files are named by, and every way it stops before
// packing anything.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>

#include <nlohmann/json.hpp>

#include "scripts/script_process.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using scripttest::ScriptResult;
using scripttest::slurp;

// The four recordings, one set of files each. The stop test shows their order: idle and dialog
// come first and sync follows, so a stop during the second recording leaves no sync.json.
const std::vector<std::string> kRecordings = {"idle", "dialog", "sync", "sync-fails"};

// The user's names in the English world: its Apple menu, its window's
// project path, its recent projects, its timelines; and a clip planted in
// its project panel.
const std::vector<std::string> kNames = {"Dana", "dana", "Wedding", "Interview", "Ceremony"};

// Reads a world file whole and parses it. A missing file reads as empty text, and json::parse then
// throws, which fails the test or the suite that builds its cases from it.
json worldFile(const std::string& relative) {
    return json::parse(slurp(fs::path(WORLDS_DIR) / relative));
}

// The English world as a Mac would have it: its versions known, and a clip
// in the project panel.
json englishWithVersions() {
    json world = worldFile("languages/english.json");
    // Plants "Ceremony Vows" (one of kNames) as the only child of the first child of the "main"
    // window definition, so the redaction check has a clip name to remove.
    for (json& window : world["defs"])
        if (window["id"] == "main")
            window["AXChildren"][0]["AXChildren"] = {{{"AXRole", "AXStaticText"}, {"AXValue", "Ceremony Vows"}}};
    // Replaces the whole system object. Its macOS version reaches facts.json and the summaries as
    // 14.5.
    world["system"] = {{"macos", "14.5"}};
    // rfind(prefix, 0) == 0 is a prefix test. Every Premiere app gets version 25.1, which the
    // archive name expects as "premiere-en-25.1".
    for (json& app : world["apps"])
        if (app["bundle"].get<std::string>().rfind("com.adobe.PremierePro", 0) == 0) app["version"] = "25.1";
    return world;
}

// getline drops the empty piece after a final newline. So "a\nb\n" gives {"a", "b"}, and "" gives
// no lines at all.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> all;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) all.push_back(line);
    return all;
}

// Each search restarts one past the last hit, so overlapping matches count: "aa" occurs 3 times in
// "aaaa". Every caller passes a non-empty part.
std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Each test gets a fresh folder under /tmp holding home and tools, and the fixture removes it
// afterwards. The archive path and the unpacked files live there too.
class FieldCheck : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array and not a
        // literal. A failure here ends the test before anything runs.
        char pattern[] = "/tmp/field-check-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        // checks is only named, never created. Refusal, usage and help tests assert that the
        // script itself left it missing or empty.
        checks = dir / "checks";
        fs::create_directories(dir / "home");
        // Empty working folder for the tar, ax-capture and cmake runs.
        fs::create_directories(dir / "tools");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Writes the world as compact JSON, overwriting any earlier file. The temporary stream closes
    // at the end of the statement, so the file is complete before its path is returned.
    fs::path write(const std::string& name, const json& world) {
        std::ofstream(dir / name) << world.dump();
        return dir / name;
    }

    // These five variables replace any of the same names the test program has. HOME defaults to
    // dir/home, and only the leaking case passes another home. longest stays text so that bad
    // values such as "1.5" reach the script unchanged.
    std::vector<std::string> environment(const fs::path& world, const std::string& longest,
                                         const std::string& home = "") const {
        return scripttest::environmentWith({"SIM_WORLD=" + world.string(), "FIELD_CHECK_DIR=" + checks.string(),
                                            "FIELD_CHECK_BUILD=" + scripttest::buildTree().string(),
                                            "FIELD_CHECK_LONGEST=" + longest,
                                            "HOME=" + (home.empty() ? (dir / "home").string() : home)});
    }

    // arguments is taken by value so the script's own path can be put first as argv[0]. The script
    // runs in dir, and a nullopt input means /dev/null.
    ScriptResult run(const fs::path& world, const std::string& longest, const std::optional<std::string>& input,
                     std::vector<std::string> arguments = {}) const {
        arguments.insert(arguments.begin(), script.string());
        return scripttest::runScript(arguments, environment(world, longest), dir, input);
    }

    // The archive the last line names, unpacked into `dir`/unpacked: its
    // members, sorted.
    std::vector<std::string> unpack(const ScriptResult& result) {
        // The script prints the archive path as its last line of standard output.
        const std::vector<std::string> out = lines(result.out);
        // With no output, the member list is empty and archive keeps its earlier value.
        if (out.empty()) return {};
        // The archive path is kept so tests can compare it across runs, as the --again test does.
        archive = out.back();
        const fs::path into = dir / "unpacked";
        // Cleared first because the --again test unpacks twice, and files from the earlier archive
        // must not linger.
        fs::remove_all(into);
        fs::create_directories(into);
        // The paths go in as $0 and $1, not into the command text, so spaces cannot split them.
        // The && extracts only if listing succeeded, and the listing is what standard output
        // holds.
        const ScriptResult listed = scripttest::runScript({"/bin/sh", "-c", "tar -tzf \"$0\" && tar -xzf \"$0\" -C \"$1\"",
                                                           archive.string(), into.string()},
                                                          scripttest::environmentWith({}), dir / "tools", {});
        EXPECT_EQ(listed.status, 0) << listed.err;
        std::vector<std::string> members = lines(listed.out);
        // tar lists members in archive order, so they are sorted to compare with expectedMembers.
        std::sort(members.begin(), members.end());
        return members;
    }

    // The check's folder in `checks` (there is one).
    fs::path checkFolder() const {
        for (const auto& entry : fs::directory_iterator(checks))
            if (entry.is_directory()) return entry.path();
        return {};
    }

    fs::path dir, checks, archive;
    fs::path script = scripttest::sourceTree() / "scripts/field-check";
};

// folder/facts.json plus five files for each of the four recordings: 21 paths. No entry stands for
// the folder itself, so the archive may hold files only.
std::vector<std::string> expectedMembers(const std::string& folder) {
    std::vector<std::string> members = {folder + "/facts.json"};
    for (const std::string& name : kRecordings) {
        for (const char* kind : {".json", ".as-run.json", ".redaction.txt", ".report.txt", ".summary.txt"})
            members.push_back(folder + "/" + name + kind);
    }
    std::sort(members.begin(), members.end());
    return members;
}

// The English world runs on the real clock, so each recording would go on
// for a minute: Enter is what ends each.
TEST_F(FieldCheck, EnterEndsEachRecordingAndTheArchiveHoldsNoName) {
    // Longest time 60 s and four Enters, one to end each recording.
    const ScriptResult result = run(write("english.json", englishWithVersions()), "60", "\n\n\n\n");
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(result.err, "");
    const std::vector<std::string> members = unpack(result);
    // Drops the last 7 characters, the length of ".tar.gz". What remains is also the folder name
    // inside the archive.
    const std::string base = archive.filename().string().substr(0, archive.filename().string().size() - 7);
    EXPECT_EQ(archive.parent_path(), checks);
    // A timestamp of date and time, then the app, language tag and version taken from this world.
    EXPECT_TRUE(std::regex_match(base, std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{6}-premiere-en-25\\.1"))) << base;
    EXPECT_EQ(members, expectedMembers(base));

    const fs::path unpacked = dir / "unpacked" / base;
    // Each unpacked file is searched for each name. "dana" in lowercase catches the login as well
    // as "Dana".
    for (const auto& entry : fs::directory_iterator(unpacked)) {
        const std::string text = slurp(entry.path());
        for (const std::string& name : kNames)
            EXPECT_EQ(text.find(name), std::string::npos) << name << " in " << entry.path().filename();
    }
    // value() with a "" default turns a missing key into a mismatch instead of an exception.
    const json facts = json::parse(slurp(unpacked / "facts.json"));
    EXPECT_EQ(facts.value("language", ""), "en");
    EXPECT_EQ(facts.value("premiere", ""), "25.1");
    EXPECT_EQ(facts.value("macos", ""), "14.5");
    for (const std::string& name : kRecordings) {
        SCOPED_TRACE(name);
        const std::vector<std::string> summary = lines(slurp(unpacked / (name + ".summary.txt")));
        ASSERT_FALSE(summary.empty());
        // Enter ended it, so the first line says "interrupted at".
        EXPECT_NE(summary[0].find("; interrupted at "), std::string::npos) << summary[0];
        EXPECT_NE(summary[0].find("macOS 14.5, com.adobe.PremierePro.25 25.1"), std::string::npos) << summary[0];
        // The window, listed anew from the redacted recording.
        EXPECT_EQ(summary.size(), 3u);
        const std::string report = slurp(unpacked / (name + ".report.txt"));
        // Explained where it lies: no path of the machine that ran it.
        EXPECT_EQ(report.rfind("World: " + name + ".json\n", 0), 0u) << report;
        EXPECT_NE(report.find("\nWarnings"), std::string::npos) << report;
        EXPECT_NE(report.find("Focus for \"Sequence 01\""), std::string::npos) << report;
        // Its result line is the one sync-helper prints on the world as the
        // report's run starts it.
        const std::string heading = "The result line sync-helper prints:\n";
        const std::size_t at = report.find(heading);
        ASSERT_NE(at, std::string::npos) << report;
        // The text between the heading and the next newline. With no newline, npos makes the
        // length huge and substr takes the rest of the report.
        const std::string predicted = report.substr(at + heading.size(), report.find('\n', at + heading.size()) - at - heading.size());
        // sync-helper is run directly on the as-run world, and its output must be exactly the
        // predicted line.
        const ScriptResult helper = scripttest::runScript(
            {SYNC_HELPER_PATH, "Sequence 01"},
            scripttest::environmentWith({"SIM_WORLD=" + (unpacked / (name + ".as-run.json")).string()}), dir,
            std::nullopt);
        EXPECT_EQ(helper.out, predicted + "\n") << helper.err;
        // The recordings as made, every name in them, stay beside the
        // archive, and only there.
        const std::string original = slurp(checkFolder() / "originals" / (name + ".json"));
        for (const std::string& userName : kNames) EXPECT_NE(original.find(userName), std::string::npos) << userName;
    }
    const std::vector<std::string> out = lines(result.out);
    // The line just before the archive path. This assumes standard output has at least two lines.
    EXPECT_EQ(out[out.size() - 2],
              "To send it, attach it to the team's field-check issue, or send it to the Velloran developers:");
    // One prompt for each of the four recordings, and none ran out its time.
    EXPECT_EQ(occurrences(result.out, "press Enter to end the recording"), 4u);
    EXPECT_EQ(occurrences(result.out, "ended by itself"), 0u) << result.out;
}

// Without input nothing can press Enter: each recording runs its longest
// time, and the check still packs its archive.
TEST_F(FieldCheck, EachRecordingEndsAtItsLongestTimeWithoutInput) {
    // The German world is used as stored, with a longest time of 1 s. With no input the script
    // reads end of file from /dev/null, so only the time can end each recording.
    const ScriptResult result = run(fs::path(WORLDS_DIR) / "languages/german.json", "1", std::nullopt);
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(result.err, "");
    const std::vector<std::string> members = unpack(result);
    const std::string base = archive.filename().string().substr(0, archive.filename().string().size() - 7);
    // This world gives no Premiere version, so the name ends in "unknown-version".
    EXPECT_TRUE(std::regex_match(base, std::regex(".*-premiere-de-unknown-version"))) << base;
    EXPECT_EQ(members, expectedMembers(base));
    // Each of the four prompts states the 1-second limit.
    EXPECT_EQ(occurrences(result.out, "at most 1 s)"), 4u) << result.out;
    for (const std::string& name : kRecordings) {
        const std::string summary = slurp(dir / "unpacked" / base / (name + ".summary.txt"));
        // A full 1-second run is counted as 10 polls that saw 1 window.
        EXPECT_NE(summary.find(", 1.0 s; 10 polls, 1 window; ran its full time\n"), std::string::npos)
            << name << ": " << summary;
    }
}

// --again redacts, explains and packs the same recordings anew, with what
// the person adds; and a path in the home folder is never packed.
TEST_F(FieldCheck, AgainRedactsAnewAndNoPathInTheHomeFolderIsPacked) {
    // A first run that makes the recordings, with no input and a 1-second limit.
    const ScriptResult first = run(write("english.json", englishWithVersions()), "1", std::nullopt);
    ASSERT_EQ(first.status, 0) << first.out << first.err;
    unpack(first);
    // The first archive's path, to show that --again writes to the same place.
    const fs::path packed = archive;
    const fs::path folder = checkFolder();
    const std::string base = folder.filename().string();
    // "Lock Screen" is in the first archive, so the --replace below has something to remove.
    EXPECT_NE(slurp(dir / "unpacked" / base / "idle.json").find("Lock Screen"), std::string::npos);

    // Reuses the same folder and world, and asks that "Lock Screen" be replaced.
    const ScriptResult again = run(dir / "english.json", "1", std::nullopt, {"--again", folder.string(), "--replace", "Lock Screen"});
    ASSERT_EQ(again.status, 0) << again.out << again.err;
    EXPECT_EQ(again.err, "");
    // No recording is made; the old ones are redacted anew.
    EXPECT_EQ(again.out.find("Recording 1"), std::string::npos) << again.out;
    EXPECT_EQ(unpack(again), expectedMembers(base));
    // The same path, so the archive is rewritten in place.
    EXPECT_EQ(archive, packed);
    for (const auto& entry : fs::directory_iterator(dir / "unpacked" / base))
        EXPECT_EQ(slurp(entry.path()).find("Lock Screen"), std::string::npos) << entry.path().filename();
    EXPECT_NE(slurp(dir / "unpacked" / base / "idle.redaction.txt").find("named with --replace: 1 name"),
              std::string::npos);

    // The login kept, in a world whose user is the one running the check.
    const ScriptResult leaking = scripttest::runScript({script.string(), "--again", folder.string(), "--keep", "dana"},
                                                       environment(dir / "english.json", "1", "/Users/dana"), dir,
                                                       std::nullopt);
    EXPECT_EQ(leaking.status, 1);
    EXPECT_EQ(lines(leaking.err).back(),
              "field-check: " + folder.string() + "/idle.json holds a path in your home folder, so nothing was packed: run "
              "scripts/field-check --again " + folder.string() + " --replace TEXT for each name to replace");
    // `again` still names the archive. Unpacked again, it shows that the refused run did not
    // overwrite it with the home path.
    unpack(again);
    EXPECT_EQ(slurp(dir / "unpacked" / base / "idle.json").find("/Users/dana"), std::string::npos);
}

// A stop while a recording runs: the recorder ends as by Ctrl-C and writes
// what it read, and nothing is packed.
TEST_F(FieldCheck, AStopMidRecordingPacksNothingAndKeepsWhatWasRecorded) {
    // The script reads the pipe's read end. Closing the test's copy leaves the child's as the only
    // one, and the test keeps the write end to send Enter.
    int input[2];
    ASSERT_EQ(pipe(input), 0);
    scripttest::ScriptProcess process({script.string()}, environment(write("english.json", englishWithVersions()), "60"),
                                      input[0], dir);
    ::close(input[0]);
    // One Enter ends recording 1, so the script moves on to recording 2.
    ASSERT_EQ(::write(input[1], "\n", 1), 1);
    // At once: the script lets ax-capture start before it takes a stop.
    ASSERT_TRUE(process.waitForOutput("Recording 2 of 4", 60)) << process.outSoFar();
    // SIGTERM while recording 2 runs.
    process.signal(SIGTERM);
    const ScriptResult result = process.wait();
    ::close(input[1]);
    // 130 is 128 plus SIGINT's number 2, the status a shell gives after Ctrl-C.
    EXPECT_EQ(result.status, 130) << result.out << result.err;
    const fs::path folder = checkFolder();
    EXPECT_EQ(lines(result.err).back(), "Stopped: nothing was packed. What was recorded is in " + folder.string() +
                                            "/originals (with your names: it stays here).");
    // No .gz file anywhere in checks.
    for (const auto& entry : fs::directory_iterator(checks))
        EXPECT_NE(entry.path().extension(), ".gz") << entry.path();
    for (const char* name : {"idle", "dialog"}) {
        const fs::path recording = folder / "originals" / (std::string(name) + ".json");
        const std::string summary = slurp(folder / "originals" / (std::string(name) + ".summary.txt"));
        // The stop may reach the second recorder before it has read anything,
        // even before it runs (a loaded machine starts it slowly): then no
        // file is left, and the summary has no recording to speak of.
        if (std::string(name) == "dialog" && !fs::exists(recording)) {
            EXPECT_EQ(summary.find("; interrupted at "), std::string::npos) << summary;
            continue;
        }
        EXPECT_NE(summary.find("; interrupted at "), std::string::npos) << summary;
        // What was read is valid JSON with an "apps" key.
        EXPECT_TRUE(json::parse(slurp(recording)).contains("apps")) << name;
    }
    // The stop came before the third recording began.
    EXPECT_FALSE(fs::exists(folder / "originals" / "sync.json"));
}

// A world the script must refuse before recording, with the exact last line of standard error it
// must print.
struct Refusal {
    std::string name;
    json world;
    std::string says;  // the last line of standard error
};

// gtest prints the parameter as its name instead of dumping the struct's bytes.
void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

class Refusals : public FieldCheck, public testing::WithParamInterface<Refusal> {};

// Before the first recording: nothing is made and the person is told what
// to do.
TEST_P(Refusals, SayWhatToDoAndMakeNothing) {
    // Enters are supplied, but the script must stop before using any of them.
    const ScriptResult result = run(write("world.json", GetParam().world), "60", "\n\n\n\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(lines(result.err).back(), GetParam().says) << result.err;
    EXPECT_EQ(result.out.find("Recording 1"), std::string::npos) << result.out;
    // checks may have been created, but it must stay empty.
    EXPECT_TRUE(!fs::exists(checks) || fs::is_empty(checks));
}

// Keeps every app whose bundle does not start with the Premiere prefix. get<std::string> throws
// for an app without a bundle.
json withoutPremiere() {
    json world = worldFile("languages/english.json");
    json apps = json::array();
    for (const json& app : world["apps"])
        if (app["bundle"].get<std::string>().rfind("com.adobe.PremierePro", 0) != 0) apps.push_back(app);
    world["apps"] = apps;
    return world;
}

// The English world with its "trusted" field set to false.
json untrusted() {
    json world = worldFile("languages/english.json");
    world["trusted"] = false;
    return world;
}

// Test names come from Refusal::name, so names must suit gtest: letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, Refusals,
    testing::Values(
        Refusal{"NoPermission", untrusted(),
                "field-check: grant the Accessibility permission to the terminal you run this from (System Settings > "
                "Privacy & Security > Accessibility; macOS may just have asked), then run scripts/field-check again"},
        Refusal{"NoPremiere", withoutPremiere(),
                "field-check: Premiere is not running: open it with your test project, then run scripts/field-check "
                "again"}),
    [](const auto& info) { return info.param.name; });

// Arguments and a longest time that the script must reject as usage errors.
struct BadUsage {
    std::string name;
    std::vector<std::string> arguments;
    std::string longest;
};

void PrintTo(const BadUsage& c, std::ostream* os) { *os << c.name; }

class BadUsages : public FieldCheck, public testing::WithParamInterface<BadUsage> {};

// A usage error gives status 2, nothing on standard output, exactly one line on standard error,
// and does not even create checks.
TEST_P(BadUsages, AreRefusedWithStatus2) {
    const ScriptResult result =
        run(fs::path(WORLDS_DIR) / "languages/english.json", GetParam().longest, "\n\n\n\n", GetParam().arguments);
    EXPECT_EQ(result.status, 2) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(lines(result.err).size(), 1u) << result.err;
    EXPECT_FALSE(fs::exists(checks));
}

// 0 and 3601 are refused as out of range and "1.5" as not whole. The rest are option and argument
// errors, with "1" as a valid time.
INSTANTIATE_TEST_SUITE_P(Cases, BadUsages,
                         testing::Values(BadUsage{"LongestZero", {}, "0"}, BadUsage{"LongestTooLong", {}, "3601"},
                                         BadUsage{"LongestNotANumber", {}, "1.5"},
                                         BadUsage{"UnknownOption", {"--what"}, "1"},
                                         BadUsage{"TwoSequences", {"Sequence 01", "Sequence 02"}, "1"},
                                         BadUsage{"KeepWithoutText", {"--keep"}, "1"},
                                         BadUsage{"AgainWithoutAFolder", {"--again", "/nonexistent"}, "1"}),
                         [](const auto& info) { return info.param.name; });

// --help prints both forms of usage and exits 0. It reads no input and makes no folder.
TEST_F(FieldCheck, HelpPrintsTheUsageAndAsksNothing) {
    const ScriptResult result = run(fs::path(WORLDS_DIR) / "languages/english.json", "1", "\n\n\n\n", {"--help"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out,
              "usage: scripts/field-check [--keep TEXT]... [--replace TEXT]... [SEQUENCE]\n"
              "usage: scripts/field-check --again FOLDER [--keep TEXT]... [--replace TEXT]... [SEQUENCE]\n");
    EXPECT_EQ(result.err, "");
    EXPECT_FALSE(fs::exists(checks));
}

// A world and the language tag the capture's menus should give it.
struct LanguageCase {
    std::string name;
    json world;
    std::string language;  // "" when not recognized
};

void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.name; }

class Languages : public FieldCheck, public testing::WithParamInterface<LanguageCase> {};

// The language comes from the capture's menus, read as the script reads them.
TEST_P(Languages, AreToldByTheEditMenu) {
    const fs::path world = write("world.json", GetParam().world);
    const ScriptResult captured = scripttest::runScript(
        {"/bin/sh", "-c", "\"$0\" --depth 1 >\"$1\"", AX_CAPTURE_PATH, (dir / "capture.json").string()},
        scripttest::environmentWith({"SIM_WORLD=" + world.string()}), dir / "tools", std::nullopt);
    ASSERT_EQ(captured.status, 0) << captured.err;
    const ScriptResult read = scripttest::runScript(
        {"/bin/sh", "-c", "cmake -DCAPTURE=\"$0/capture.json\" -DFACTS=\"$0/facts.json\" -DLINES=\"$0/facts.txt\" -P \"$1\"",
         dir.string(), (scripttest::sourceTree() / "scripts/lib/capture-facts.cmake").string()},
        scripttest::environmentWith({}), dir / "tools", std::nullopt);
    ASSERT_EQ(read.status, 0) << read.err;
    // at() throws if facts.json has no language key.
    EXPECT_EQ(json::parse(slurp(dir / "facts.json")).at("language"), GetParam().language);
    const std::vector<std::string> facts = lines(slurp(dir / "facts.txt"));
    // facts.txt must hold a "language=TAG" line. For an unknown language that line is "language="
    // with nothing after it.
    EXPECT_NE(std::find(facts.begin(), facts.end(), "language=" + GetParam().language), facts.end());
}

// Renames each top-level menu item titled "Edit". Apps without "ui" are skipped because operator[]
// would add the key to them.
json withEditMenuTitled(const std::string& title) {
    json world = worldFile("languages/english.json");
    for (json& app : world["apps"]) {
        if (!app.contains("ui")) continue;
        for (json& item : app["ui"]["AXMenuBar"]["AXChildren"])
            if (item.value("AXTitle", "") == "Edit") item["AXTitle"] = title;
    }
    return world;
}

std::vector<LanguageCase> languageCases() {
    const std::vector<std::pair<std::string, std::string>> worlds = {
        {"chinese-simplified", "zh-Hans"}, {"english", "en"}, {"french", "fr"},   {"german", "de"},
        {"italian", "it"},                 {"japanese", "ja"}, {"korean", "ko"},  {"portuguese-brazil", "pt-BR"},
        {"russian", "ru"},                 {"spanish", "es"}};
    std::vector<LanguageCase> cases;
    for (const auto& [file, tag] : worlds) {
        std::string name = file;
        // Hyphens are removed because gtest names allow none: "portuguese-brazil" becomes
        // "portuguesebrazil".
        name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
        cases.push_back({name, worldFile("languages/" + file + ".json"), tag});
    }
    // "Editing" is a title the reader must not recognize, so the tag is "".
    cases.push_back({"UnknownEditTitle", withEditMenuTitled("Editing"), ""});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Worlds, Languages, testing::ValuesIn(languageCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
