// World files: what is accepted, and the message for each kind of fault.
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "sim_support.h"
#include "world_listing.h"

namespace simtest {
namespace {

using platform::sim::WorldError;

// Returns the WorldError message, or "(loaded)" if the text was accepted. Exceptions of other
// types propagate and fail the test.
std::string loadError(std::string_view text) {
    try {
        load(text);
    } catch (const WorldError& e) {
        return e.what();
    }
    return "(loaded)";
}

struct BadWorld {
    const char* world;
    const char* message;
};

// Each message starts with the path of the offending value from "$". A key that is not a plain
// name is written as ["my attr"]. A pid of 4294967296 overflows 32 bits, and 1.0 is refused though
// whole. A duplicate is reported at its second occurrence. 18446744073709551615 cannot be held as
// an integer value. A shared application element is reported at the later app, whichever side
// holds the ref.
TEST(SimLoader, BadWorldsAreRefusedWithThePathOfTheBadValue) {
    const BadWorld cases[] = {
        {R"([])", "$: expected a JSON object"},
        {R"({"clock": "fast"})", R"($.clock: expected "virtual" or "real")"},
        {R"({"trusted": 1})", "$.trusted: expected true or false"},
        {R"({"failKeyDown": "no"})", "$.failKeyDown: expected true or false"},
        {R"({"latency": -0.5})", "$.latency: expected a number of seconds from 0 to 1000000"},
        {R"({"latency": "1"})", "$.latency: expected a number of seconds from 0 to 1000000"},
        {R"({"activation": "yes"})", R"($.activation: expected "granted", "cooperative" or "refused")"},
        {R"({"apps": [{"pid": 1}], "frontmost": 2})", "$.frontmost: no application has pid 2"},
        {R"({"frontmost": "1"})", "$.frontmost: expected a 32-bit integer"},
        {R"({"apps": {}})", "$.apps: expected an array"},
        {R"({"apps": [3]})", "$.apps[0]: expected an application object"},
        {R"({"apps": [{"bundle": "a"}]})", R"($.apps[0]: missing "pid")"},
        {R"({"apps": [{"pid": 1}, {"pid": 4294967296}]})", "$.apps[1].pid: expected a 32-bit integer"},
        {R"({"apps": [{"pid": 1.0}]})", "$.apps[0].pid: expected a 32-bit integer"},
        {R"({"apps": [{"pid": "1"}]})", "$.apps[0].pid: expected a 32-bit integer"},
        {R"({"apps": [{"pid": 1}, {"pid": 1}]})", "$.apps[1].pid: duplicate pid 1"},
        {R"({"apps": [{"pid": 1, "bundle": 3}]})", "$.apps[0].bundle: expected a string or null"},
        {R"({"apps": [{"pid": 1, "ui": "x"}]})", "$.apps[0].ui: expected an element definition"},
        {R"({"apps": [{"pid": 1, "ui": {"error": 1}}]})", "$.apps[0].ui: expected an element definition"},
        {R"({"apps": [{"pid": 1, "ui": {"AXWindows": [{"ref": "mian"}]}}], "defs": [{"id": "main"}]})",
         R"($.apps[0].ui.AXWindows[0].ref: no element has id "mian")"},
        {R"({"defs": [{"id": "a"}, {"id": "b", "AXChildren": [{"id": "a"}]}]})",
         R"($.defs[1].AXChildren[0].id: duplicate id "a")"},
        {R"({"defs": [{"id": ""}]})", "$.defs[0].id: expected a non-empty string"},
        {R"({"defs": [{"id": 4}]})", "$.defs[0].id: expected a non-empty string"},
        {R"({"defs": [{"ref": "a"}]})", "$.defs[0]: expected an element definition"},
        {R"({"defs": [{"X": {"ref": 1}}]})", "$.defs[0].X.ref: expected an element id"},
        {R"({"defs": [{"X": {"error": "x"}}]})", "$.defs[0].X.error: expected a 32-bit integer"},
        {R"({"defs": [{"X": {"hang": false}}]})", "$.defs[0].X.hang: expected true"},
        {R"({"defs": [{"X": {"opaque": 1}}]})", "$.defs[0].X.opaque: expected a string"},
        {R"({"defs": [{"id": "a", "X": {"ref": "a", "AXTitle": "t"}}]})",
         R"($.defs[0].X.AXTitle: unexpected key beside "ref")"},
        {R"({"defs": [{"my attr": {"error": "x"}}]})", R"($.defs[0]["my attr"].error: expected a 32-bit integer)"},
        {R"({"defs": [{"X": 18446744073709551615}]})", "$.defs[0].X: integer out of range"},
        {R"({"defs": [{"X": [{"AXRole": "r", "Y": {"ref": "z"}}]}]})", R"($.defs[0].X[0].Y.ref: no element has id "z")"},
        {R"({"defs": [{"actions": []}]})", "$.defs[0].actions: expected an object mapping action names to reactions"},
        {R"({"defs": [{"actions": {"AXPress": []}}]})",
         "$.defs[0].actions.AXPress: expected a reaction or a non-empty array of reactions"},
        {R"({"defs": [{"actions": {"AXPress": 0}}]})", "$.defs[0].actions.AXPress: expected a reaction object"},
        {R"({"defs": [{"actions": {"AXPress": {"reslt": 0}}}]})",
         "$.defs[0].actions.AXPress.reslt: unexpected key in a reaction"},
        {R"({"defs": [{"actions": {"AXPress": [{}, {"result": "x"}]}}]})",
         "$.defs[0].actions.AXPress[1].result: expected a 32-bit integer"},
        {R"({"defs": [{"actions": {"AXPress": {"do": {}}}}]})",
         "$.defs[0].actions.AXPress.do: expected an array of effects"},
        {R"({"defs": [{"actions": {"AXPress": {"do": [{"opne": "a"}]}}}]})",
         R"($.defs[0].actions.AXPress.do[0]: expected one of "open", "close", "set", "unset", "renew", "after", "quit")"},
        {R"({"defs": [{"id": "a"}], "events": [{"at": 1, "do": [{"open": "a", "close": "a"}]}]})",
         R"($.events[0].do[0].close: unexpected key beside "open")"},
        {R"({"events": [{"at": 1, "do": [{"close": "nope"}]}]})", R"($.events[0].do[0].close: no element has id "nope")"},
        {R"({"defs": [{"id": "w"}], "events": [{"at": 0, "do": [{"open": "w", "in": "x"}]}]})",
         R"($.events[0].do[0].in: no element has id "x")"},
        {R"({"defs": [{"id": "w"}], "events": [{"at": 0, "do": [{"open": "w", "first": 1}]}]})",
         "$.events[0].do[0].first: expected true or false"},
        {R"({"defs": [{"id": "w"}], "events": [{"at": 0, "do": [{"close": "w", "first": true}]}]})",
         R"($.events[0].do[0].first: unexpected key in a "close" effect)"},
        {R"({"defs": [{"id": "w"}], "events": [{"at": 0, "do": [{"set": "w", "value": 1}]}]})",
         R"($.events[0].do[0]: missing "attr")"},
        {R"({"defs": [{"id": "w"}], "events": [{"at": 0, "do": [{"set": "w", "attr": "A"}]}]})",
         R"($.events[0].do[0]: missing "value")"},
        {R"({"defs": [{"id": "w"}], "events": [{"at": 0, "do": [{"unset": "w", "attr": ""}]}]})",
         "$.events[0].do[0].attr: expected an attribute name"},
        {R"({"defs": [{"id": "w"}], "events": [{"at": 0, "do": [{"set": "w", "attr": "A", "value": {"ref": "q"}}]}]})",
         R"($.events[0].do[0].value.ref: no element has id "q")"},
        {R"({"events": [{"at": 0, "do": [{"after": -1}]}]})", "$.events[0].do[0].after: expected a number of seconds from 0 to 1000000"},
        // Only an application quits: a window, an element in no application,
        // or one inside an application's tree is refused.
        {R"({"defs": [{"id": "w"}], "events": [{"at": 0, "do": [{"quit": "w"}]}]})",
         R"($.events[0].do[0].quit: "w" is not an application element (the "ui" of an app))"},
        {R"({"apps": [{"pid": 1, "ui": {"id": "app", "AXMenuBar": {"id": "bar",
              "actions": {"AXPress": {"do": [{"after": 1, "do": [{"quit": "bar"}]}]}}}}}]})",
         R"($.apps[0].ui.AXMenuBar.actions.AXPress.do[0].do[0].quit: "bar" is not an application element (the "ui" of an app))"},
        {R"({"keys": [{"code": 1, "do": [{"quit": "gone"}]}]})", R"($.keys[0].do[0].quit: no element has id "gone")"},
        {R"({"apps": [{"pid": 1, "ui": {"id": "app"}}], "events": [{"at": 0, "do": [{"quit": "app", "in": "app"}]}]})",
         R"($.events[0].do[0].in: unexpected key in a "quit" effect)"},
        {R"({"apps": [{"pid": 1, "ui": {"id": "app"}}], "events": [{"at": 0, "do": [{"quit": "app", "close": "app"}]}]})",
         R"($.events[0].do[0].quit: unexpected key beside "close")"},
        {R"({"events": [{"do": []}]})", R"($.events[0]: missing "at")"},
        // Times far past any run would push the clock to the end of its range.
        {R"({"latency": 1e12})", "$.latency: expected a number of seconds from 0 to 1000000"},
        {R"({"events": [{"at": 1000000.5, "do": []}]})", "$.events[0].at: expected a number of seconds from 0 to 1000000"},
        {R"({"events": [{"at": 1, "when": 2}]})", "$.events[0].when: unexpected key in a timed event"},
        {R"({"keys": [{"code": 70000}]})", "$.keys[0].code: expected a key code from 0 to 65535"},
        {R"({"keys": [{"pid": 1}]})", R"($.keys[0]: missing "code")"},
        {R"({"keys": [{"code": 1, "pid": "x"}]})", "$.keys[0].pid: expected a 32-bit integer"},
        {R"({"keys": [{"code": 1, "shift": 1}]})", "$.keys[0].shift: expected true or false"},
        {R"({"system": "14.5"})", "$.system: expected an object"},
        {R"({"system": {"macos": 14.5}})", "$.system.macos: expected a string"},
        {R"({"system": {"postEvents": "no"}})", "$.system.postEvents: expected true or false"},
        {R"({"system": {"macOS": "14.5"}})", R"($.system.macOS: unexpected key in "system")"},
        {R"({"apps": [{"pid": 1, "version": 25.1}]})", "$.apps[0].version: expected a string or null"},
        {R"({"about": "captured on a Mac"})", "$.about: expected an object"},
        {R"({"about": null})", "$.about: expected an object"},
        // Two applications, one application element: Finder's "ui" names Premiere's.
        {R"({"apps": [{"pid": 301, "ui": {"ref": "premiere"}}, {"pid": 4242, "ui": {"id": "premiere"}}]})",
         "$.apps[1].ui: the application element of $.apps[0] too: two applications cannot share one"},
        {R"({"apps": [{"pid": 4242, "ui": {"id": "premiere"}}, {"pid": 301, "ui": {"ref": "premiere"}}]})",
         "$.apps[1].ui: the application element of $.apps[0] too: two applications cannot share one"},
        {R"({"apps": [{"pid": 1, "ui": {"id": "a"}}, {"pid": 2}, {"pid": 3, "ui": {"ref": "a"}}]})",
         "$.apps[2].ui: the application element of $.apps[0] too: two applications cannot share one"},
    };
    // Each case loads on its own, so one accepted world cannot mask a later error.
    for (const BadWorld& c : cases) {
        EXPECT_EQ(loadError(c.world), c.message) << c.world;
    }
}

// Each case must end as a single WorldError message. The NUL text is built with an explicit length
// of 10 so the bytes after "{}" survive; the NUL sits at offset 2. 1e400 overflows a double. 5000
// nested levels exceed the limit of 512.
TEST(SimLoader, HostileTextEndsAsOneCleanError) {
    std::string open, close;
    for (int i = 0; i < 5000; ++i) {
        open += R"({"AXChildren": [)";
        close += "]}";
    }
    // A "defs" array holding 5000 objects, each nesting the next inside its AXChildren array.
    const std::string deep = R"({"defs": [)" + open + close + "]}";
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"a NUL byte with garbage after a world", std::string("{}\0garbage", 10),
         "not valid JSON: a NUL byte at offset 2"},
        {"a number out of range", R"({"latency": 1e400})", "not valid JSON: number overflow parsing '1e400'"},
        {"elements nested 5,000 levels deep", deep, "$: values nested deeper than 512 levels"},
    };
    for (const Case& c : cases) EXPECT_EQ(loadError(c.text), c.message) << c.what;
}

TEST(SimLoader, TextThatIsNotJsonSaysWhere) {
    // Text cut off inside an array.
    std::string message = loadError(R"({"apps": [)");
    EXPECT_EQ(message.rfind("not valid JSON: ", 0), 0u) << message;
    EXPECT_NE(message.find("line 1"), std::string::npos) << message;
    // The message starts with the fixed prefix, names the line, and does not carry the JSON
    // library's exception name.
    EXPECT_EQ(message.find("json.exception"), std::string::npos) << message;
}

TEST(SimLoader, AcceptsWhatTheFormatAllows) {
    // Refs ahead of their definitions, ids defined inside set values,
    // notes beside the known keys, a null "ui", and empty lists everywhere.
    auto sim = load(R"({
      "comment": "notes are ignored",
      "clock": "virtual", "trusted": false, "latency": 0, "failKeyDown": false,
      "activation": "cooperative", "frontmost": null,
      "apps": [{"pid": 1, "name": "a note", "ui": null},
               {"pid": 2, "ui": {"id": "app", "Later": {"ref": "late"},
                 "actions": {"AXPress": {"do": [{"set": "app", "attr": "New", "value": {"id": "made"}}]}}}}],
      "keys": [], "events": [{"at": 1}],
      "defs": [{"id": "late", "AXTitle": "late", "Back": {"ref": "made"}}]
    })");
    // "trusted": false makes isProcessTrusted answer false even when asked with true.
    EXPECT_FALSE(sim->isProcessTrusted(true));
    Element app = sim->applicationElement(2);
    EXPECT_EQ(titleOf(*sim, elementOf(*sim, app, "Later")), "late");
    sim->performAction(app, "AXPress");
    // The element defined inside the set value is the one handleFor("made") returns.
    EXPECT_TRUE(sim->equal(elementOf(*sim, app, "New"), sim->handleFor("made")));
}

// Each test gets a temporary directory named after the process id, created in SetUp and removed
// with everything in it in TearDown.
class SimLoaderFiles : public ::testing::Test {
protected:
    std::filesystem::path dir_ = std::filesystem::temp_directory_path() /
                                 ("sim_loader_" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(dir_); }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string write(const char* name, std::string_view text) {
        std::filesystem::path path = dir_ / name;
        // The temporary stream is flushed and closed at the end of this statement, before the path
        // is returned.
        std::ofstream(path) << text;
        return path.string();
    }
};

// A file error is the file path, then ": ", then the in-file message. For a file that cannot be
// read, only the prefix is fixed, so the text after it is not checked.
TEST_F(SimLoaderFiles, ErrorsNameTheFile) {
    std::string bad = write("bad.json", R"({"apps": [{"pid": "x"}]})");
    try {
        SimDesktop::fromFile(bad);
        FAIL() << "loaded a bad world";
    } catch (const WorldError& e) {
        EXPECT_EQ(std::string(e.what()), bad + ": $.apps[0].pid: expected a 32-bit integer");
    }

    std::string missing = (dir_ / "missing.json").string();
    try {
        SimDesktop::fromFile(missing);
        FAIL() << "loaded a missing file";
    } catch (const WorldError& e) {
        std::string message = e.what();
        EXPECT_EQ(message.rfind(missing + ": cannot read the world file", 0), 0u) << message;
    }
}

TEST_F(SimLoaderFiles, APathWithControlCharactersStaysOnOneLine) {
    // The file is never created. The name holds a newline, a tab and byte 1 to check how they are
    // escaped.
    const std::string bad = (dir_ / "two\nlines\tand\x01.json").string();
    try {
        SimDesktop::fromFile(bad);
        FAIL() << "loaded a missing file";
    } catch (const WorldError& e) {
        const std::string message = e.what();
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        // The control characters appear as \n, \t and \x01, keeping the message on one line.
        EXPECT_NE(message.find("two\\nlines\\tand\\x01.json: cannot read"), std::string::npos) << message;
    }
}

// A minimal world read from disk, with one application at pid 5.
TEST_F(SimLoaderFiles, ReadsAGoodFile) {
    auto sim = SimDesktop::fromFile(write("good.json", R"({"apps": [{"pid": 5, "bundle": "b"}]})"));
    ASSERT_EQ(sim->runningApplications().size(), 1u);
    EXPECT_EQ(sim->runningApplications()[0].processIdentifier, 5);
}

// Every file under worlds/ is a whole world: the other test programs run each
// one. A file that fails here says why, where they would only leave it out.
TEST(WorldFiles, EveryFileUnderWorldsLoads) {
    // WORLDS_DIR names the directory listed in the failure message. An empty listing fails at
    // once, because the loop below would otherwise pass vacuously.
    const auto files = world_listing::allWorldFiles();
    ASSERT_FALSE(files.empty()) << "no world files under " << WORLDS_DIR;
    for (const std::filesystem::path& file : files) {
        // An empty file is reported with its likely cause and skipped, so it does not also produce
        // a parse error.
        if (std::filesystem::file_size(file) == 0) {
            ADD_FAILURE() << file.string() << " is empty: `ax-capture > FILE` leaves that when the capture "
                          << "fails. Remove it, or capture again with --out FILE, which leaves nothing on failure.";
            continue;
        }
        try {
            SimDesktop::fromFile(file.string());
        } catch (const WorldError& e) {
            // ADD_FAILURE does not stop the loop, so every bad file is reported in one run.
            ADD_FAILURE() << e.what();
        }
    }
}

}  // namespace
}  // namespace simtest
