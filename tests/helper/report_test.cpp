// The step log and the result line.
#include <gtest/gtest.h>

#include <unistd.h>

#include "report.h"
#include "sim_run.h"

namespace {

// The logged time is the virtual time since began, rounded to tenths with halves away from zero:
// 250000 µs is 0.25 s and logs 0.3, 50000 µs logs 0.1, 40000 µs logs 0.0, and 1249999 µs logs 1.2.
TEST(StepLog, TimesAreTenthsOfASecondWithHalvesAwayFromZero) {
    struct Case {
        std::uint64_t microseconds;
        double logged;
    };
    for (const Case c : {Case{250'000, 0.3}, Case{40'000, 0.0}, Case{50'000, 0.1},
                         Case{1'249'999, 1.2}}) {
        SCOPED_TRACE(c.microseconds);
        SimRun s(R"({"clock": "virtual"})");
        // Setting began to the current virtual time makes the logged time measure only the sleep
        // below.
        s.run.began = s.sim->now();
        s.sim->sleepMicroseconds(c.microseconds);
        log(s.run, "step");
        log(s.run, "step");  // the same line twice is two steps
        EXPECT_EQ(s.run.steps, (std::vector<std::string>{"step", "step"}));
        EXPECT_EQ(s.run.times, (std::vector<double>{c.logged, c.logged}));
    }
}

// The result line is one line of JSON whose six keys are ok, error and message from finish, then
// steps, times and dump, the last written as dialog.
TEST(ResultLine, HasExactlyTheSixKeysOnOneLine) {
    SimRun s(R"({"clock": "virtual"})");
    s.run.steps = {"premiere x pid 1"};
    s.run.times = {0.1};
    s.run.dump = {"AXWindow"};
    const std::string line = resultLine(s.run, finish(true, "", ""));
    // No raw line feed may appear, so a reader that splits on lines gets the whole result.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    nlohmann::json result = nlohmann::json::parse(line);
    EXPECT_EQ(result, nlohmann::json::parse(R"({"ok": true, "error": "", "message": "",
        "steps": ["premiere x pid 1"], "times": [0.1], "dialog": ["AXWindow"]})"));
}

// With nothing logged, steps, times and dialog are still present as empty arrays.
TEST(ResultLine, EmptyListsAreWrittenAsEmptyArrays) {
    SimRun s(R"({"clock": "virtual"})");
    nlohmann::json result = nlohmann::json::parse(
        resultLine(s.run, finish(false, "premiere", "Premiere isn't open.")));
    EXPECT_EQ(result, nlohmann::json::parse(R"({"ok": false, "error": "premiere",
        "message": "Premiere isn't open.", "steps": [], "times": [], "dialog": []})"));
}

// Parsing the line gives back the message exactly, so its quotes and line feed were escaped rather
// than written raw.
TEST(ResultLine, EscapesQuotesAndLineBreaksInsideStrings) {
    SimRun s(R"({"clock": "virtual"})");
    const std::string message = "Sync \"failed\"\nline two";
    const std::string line = resultLine(s.run, finish(false, "failed", message));
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(nlohmann::json::parse(line)["message"], message);
}

// Bytes that are not valid UTF-8, here in a step and in the message, each become U+FFFD (EF BF BD)
// instead of making resultLine throw.
TEST(ResultLine, InvalidUtf8IsReplacedInsteadOfBreakingTheLine) {
    SimRun s(R"({"clock": "virtual"})");
    s.run.steps = {"focus: 2 open lines are named \"\xff\xfe\""};
    s.run.times = {0};
    std::string line;
    ASSERT_NO_THROW(line = resultLine(s.run, finish(false, "failed", "bad \xc3")));
    nlohmann::json result = nlohmann::json::parse(line);
    EXPECT_EQ(result["steps"][0], "focus: 2 open lines are named \"\xEF\xBF\xBD\xEF\xBF\xBD\"");
    EXPECT_EQ(result["message"], "bad \xEF\xBF\xBD");
}

TEST(ResultLine, CharactersThatReadersTakeForLineBreaksAreEscaped) {
    struct Case {
        const char* name;
        std::string raw;      // as UTF-8 in a title
        std::string written;  // in the line; empty when it stays as it is
    };
    const Case cases[] = {
        {"DEL", "\x7f", "\\u007f"},
        {"first C1 control", "\xc2\x80", "\\u0080"},
        {"next line (NEL)", "\xc2\x85", "\\u0085"},
        {"control sequence introducer", "\xc2\x9b", "\\u009b"},
        {"last C1 control", "\xc2\x9f", "\\u009f"},
        {"line separator", "\xe2\x80\xa8", "\\u2028"},
        {"paragraph separator", "\xe2\x80\xa9", "\\u2029"},
        {"no-break space, next to the C1 block", "\xc2\xa0", ""},
        {"one-dot leader, next to U+2028", "\xe2\x80\xa7", ""},
        {"left-to-right embedding, next to U+2029", "\xe2\x80\xaa", ""},
        {"a letter whose UTF-8 ends like NEL", "\xc4\x85", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimRun s(R"({"clock": "virtual"})");
        // The letters around the raw character pin down where the escape must appear in the line.
        const std::string text = "a" + c.raw + "b";
        s.run.steps = {"dialog \"" + text + "\""};
        s.run.times = {0};
        s.run.dump = {text};
        const std::string line = resultLine(s.run, finish(false, "failed", text));
        // An empty written form means the raw text must appear in the line unchanged.
        if (c.written.empty()) {
            EXPECT_NE(line.find(text), std::string::npos) << line;
        } else {
            EXPECT_EQ(line.find(c.raw), std::string::npos) << line;
            EXPECT_NE(line.find("a" + c.written + "b"), std::string::npos) << line;
        }
        // Either way, parsing restores the original text in message, dialog and steps.
        const nlohmann::json result = nlohmann::json::parse(line);
        EXPECT_EQ(result["message"], text);
        EXPECT_EQ(result["dialog"][0], text);
        EXPECT_EQ(result["steps"][0], "dialog \"" + text + "\"");
    }
}

TEST(ResultLine, IsWrittenWithOneLineFeedAndAClosedOutputIsIgnored) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // writeResultLine adds one line feed, so "{}" arrives as three bytes.
    writeResultLine(fds[1], "{}");
    close(fds[1]);
    char buffer[16] = {};
    EXPECT_EQ(read(fds[0], buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "{}\n");
    close(fds[0]);
    // fds[1] is already closed here; the call must return without throwing.
    writeResultLine(fds[1], "{}");  // closed: nothing happens, nothing throws
}

}  // namespace
