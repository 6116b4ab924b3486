// openPlatform and the trace file: the environment variables, the exact
// line formats, and the closing "requests" line.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/backend.h"
#include "sim_support.h"

namespace simtest {
namespace {

// The test process's environment is what openPlatform reads, so SIM_WORLD and SIM_TRACE are
// cleared before and after each test. A value left behind would reach the next test.
class SimBackend : public ::testing::Test {
protected:
    // The process id in the name keeps test processes running at once from sharing a folder.
    std::filesystem::path dir_ = std::filesystem::temp_directory_path() /
                                 ("sim_backend_" + std::to_string(::getpid()));

    void SetUp() override {
        std::filesystem::create_directories(dir_);
        ::unsetenv("SIM_WORLD");
        ::unsetenv("SIM_TRACE");
    }
    void TearDown() override {
        ::unsetenv("SIM_WORLD");
        ::unsetenv("SIM_TRACE");
        std::filesystem::remove_all(dir_);
    }

    std::string path(const char* name) const { return (dir_ / name).string(); }
    std::string write(const char* name, std::string_view text) {
        std::ofstream(path(name)) << text;
        return path(name);
    }
    static std::vector<std::string> lines(const std::string& file) {
        std::ifstream in(file);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
};

// The virtual clock lets sleeps advance time without waiting. AXPress on "button" opens window w,
// and key code 0 with shift sent to pid 4242 closes it.
constexpr std::string_view kWorld = R"({
  "clock": "virtual",
  "apps": [{"bundle": "com.adobe.PremierePro.25", "pid": 4242, "ui": {
    "id": "premiere", "AXTitle": "Premiere", "AXWindows": [],
    "AXChildren": [{"id": "button", "actions": {"AXPress": {"do": [{"open": "w"}]}}}]}}],
  "keys": [{"pid": 4242, "code": 0, "shift": true, "do": [{"close": "w"}]}],
  "defs": [{"id": "w"}]
})";

TEST_F(SimBackend, TraceFileHoldsEveryLineInItsExactFormat) {
    // The trace file already holds a line, to show that the platform appends to it rather than
    // truncating it.
    std::string trace = write("trace.jsonl", "earlier run\n");
    ::setenv("SIM_WORLD", write("world.json", kWorld).c_str(), 1);
    ::setenv("SIM_TRACE", trace.c_str(), 1);
    std::string error;
    std::unique_ptr<platform::Platform> platform = platform::openPlatform(error);
    ASSERT_NE(platform, nullptr) << error;
    platform::Platform& p = *platform;

    EXPECT_TRUE(p.isProcessTrusted(true));
    EXPECT_TRUE(p.activate({"com.adobe.PremierePro.25", 4242}, platform::kActivateIgnoringOtherApps));
    // No app has pid 7, so activation fails and its line carries "granted":false.
    EXPECT_FALSE(p.activate({std::nullopt, 7}, 0));
    Element app = p.applicationElement(4242);
    EXPECT_EQ(p.setMessagingTimeout(app, 3.0), 0);
    p.copyAttributeValue(app, "AXTitle");
    AttributeResult kids = p.copyAttributeValue(app, "AXChildren");
    // 250000 µs moves the virtual clock to 0.25, the time on the next lines.
    p.sleepMicroseconds(250'000);
    // The press writes its action line and then the open its opening causes.
    EXPECT_EQ(p.performAction(std::get<std::vector<Element>>(*kids.value).at(0), "AXPress"), 0);
    auto key = p.createKeyboardEvent(0, true);
    // The shift flag appears in the trace as 131072.
    p.setFlags(*key, platform::kShiftFlag);
    p.postToPid(4242, *key);
    // Another 1.25 s brings the clock to 1.5, the time of the closing line.
    p.sleepMicroseconds(1'250'000);
    // Written as it happens, before the end of the run.
    EXPECT_EQ(lines(trace).size(), 9u);
    // Destroying the platform writes the "requests" line. Its counts are 2 reads, AXTitle and
    // AXChildren, and 1 action; the timeout call is not counted as a read.
    platform.reset();

    EXPECT_EQ(lines(trace), (std::vector<std::string>{
        "earlier run",
        R"({"t":0.0,"op":"trust","prompt":true,"answer":true})",
        R"({"t":0.0,"op":"activate","pid":4242,"options":2})",
        R"({"t":0.0,"op":"activate","pid":7,"options":0,"granted":false})",
        R"({"t":0.0,"op":"timeout","element":"premiere","seconds":3.0})",
        R"({"t":0.25,"op":"action","element":"button","action":"AXPress","result":0})",
        R"({"t":0.25,"op":"open","window":"w"})",
        R"({"t":0.25,"op":"key","pid":4242,"code":0,"down":true,"flags":131072})",
        R"({"t":0.25,"op":"close","window":"w"})",
        R"({"t":1.5,"op":"requests","reads":2,"actions":1,"byAttribute":{"AXChildren":1,"AXTitle":1}})",
    }));
}

TEST_F(SimBackend, ElementsWithoutIdAreNamedByNumber) {
    // Neither the app nor its two children has an id.
    auto sim = load(R"({"clock": "virtual", "apps": [{"pid": 1, "ui": {"AXChildren": [{}, {}]}}]})");
    Element app = sim->applicationElement(1);
    std::vector<Element> kids = listOf(*sim, app, "AXChildren");
    sim->performAction(app, "AXPress");
    sim->performAction(kids.at(0), "AXPress");
    sim->performAction(kids.at(1), "AXPress");
    std::vector<std::string> names;
    for (const nlohmann::json& line : sim->trace()) names.push_back(line["element"]);
    ASSERT_EQ(names.size(), 3u);
    // Each name is '#' followed by digits only.
    for (const std::string& name : names) {
        EXPECT_TRUE(name.size() > 1 && name[0] == '#' &&
                    name.find_first_not_of("0123456789", 1) == std::string::npos)
            << name;
    }
    EXPECT_NE(names[0], names[1]);
    EXPECT_NE(names[1], names[2]);
}

// traceToFile writes the lines already traced before it to the new file, then keeps writing.
TEST_F(SimBackend, TraceToFileAlsoWritesTheLinesBeforeIt) {
    auto sim = load(R"({"clock": "virtual"})");
    sim->isProcessTrusted(false);
    std::string trace = path("late.jsonl");
    sim->traceToFile(trace);
    sim->isProcessTrusted(true);
    EXPECT_EQ(lines(trace), (std::vector<std::string>{
        R"({"t":0.0,"op":"trust","prompt":false,"answer":true})",
        R"({"t":0.0,"op":"trust","prompt":true,"answer":true})",
    }));
    // The in-memory trace still holds both lines.
    EXPECT_EQ(sim->trace().size(), 2u);
}

TEST_F(SimBackend, WithoutVariablesTheDesktopIsEmptyAndUntraced) {
    std::string error;
    auto platform = platform::openPlatform(error);
    ASSERT_NE(platform, nullptr) << error;
    EXPECT_TRUE(platform->isProcessTrusted(false));
    EXPECT_TRUE(platform->runningApplications().empty());
    // Without SIM_TRACE nothing is written to the folder.
    EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

TEST_F(SimBackend, BadWorldGivesOneLineNamingFileAndPath) {
    std::string world = write("bad.json", R"({"apps": [{"pid": 1}, {"pid": true}]})");
    ::setenv("SIM_WORLD", world.c_str(), 1);
    std::string error;
    EXPECT_EQ(platform::openPlatform(error), nullptr);
    // The error is one line: the file, the JSON path of the bad value, and what was expected
    // there.
    EXPECT_EQ(error, world + ": $.apps[1].pid: expected a 32-bit integer");
}

TEST_F(SimBackend, MissingWorldFileAndUnwritableTraceAreErrors) {
    ::setenv("SIM_WORLD", path("nowhere.json").c_str(), 1);
    std::string error;
    EXPECT_EQ(platform::openPlatform(error), nullptr);
    // The message starts with the missing file's path and ": ".
    EXPECT_EQ(error.rfind(path("nowhere.json") + ": ", 0), 0u) << error;

    ::unsetenv("SIM_WORLD");
    std::string trace = path("no/such/dir/trace.jsonl");
    ::setenv("SIM_TRACE", trace.c_str(), 1);
    error.clear();
    EXPECT_EQ(platform::openPlatform(error), nullptr);
    // A trace file that cannot be opened fails openPlatform, with a one-line message naming it.
    EXPECT_EQ(error.rfind(trace + ": cannot open the trace file", 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace simtest
