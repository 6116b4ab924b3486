// The step log and the result line.
#include <gtest/gtest.h>

#include <unistd.h>

#include "report.h"
#include "sim_run.h"

namespace {

TEST(StepLog, TimesAreTenthsOfASecondWithHalvesAwayFromZero) {
    struct Case {
        std::uint64_t microseconds;
        double logged;
    };
    for (const Case c : {Case{250'000, 0.3}, Case{40'000, 0.0}, Case{50'000, 0.1},
                         Case{1'249'999, 1.2}}) {
        SCOPED_TRACE(c.microseconds);
        SimRun s(R"({"clock": "virtual"})");
        s.run.began = s.sim->now();
        s.sim->sleepMicroseconds(c.microseconds);
        log(s.run, "step");
        log(s.run, "step");  // the same line twice is two steps
        EXPECT_EQ(s.run.steps, (std::vector<std::string>{"step", "step"}));
        EXPECT_EQ(s.run.times, (std::vector<double>{c.logged, c.logged}));
    }
}

TEST(ResultLine, HasExactlyTheSixKeysOnOneLine) {
    SimRun s(R"({"clock": "virtual"})");
    s.run.steps = {"premiere x pid 1"};
    s.run.times = {0.1};
    s.run.dump = {"AXWindow"};
    const std::string line = resultLine(s.run, finish(true, "", ""));
    EXPECT_EQ(line.find('\n'), std::string::npos);
    nlohmann::json result = nlohmann::json::parse(line);
    EXPECT_EQ(result, nlohmann::json::parse(R"({"ok": true, "error": "", "message": "",
        "steps": ["premiere x pid 1"], "times": [0.1], "dialog": ["AXWindow"]})"));
}

TEST(ResultLine, EmptyListsAreWrittenAsEmptyArrays) {
    SimRun s(R"({"clock": "virtual"})");
    nlohmann::json result = nlohmann::json::parse(
        resultLine(s.run, finish(false, "premiere", "Premiere isn't open.")));
    EXPECT_EQ(result, nlohmann::json::parse(R"({"ok": false, "error": "premiere",
        "message": "Premiere isn't open.", "steps": [], "times": [], "dialog": []})"));
}

TEST(ResultLine, EscapesQuotesAndLineBreaksInsideStrings) {
    SimRun s(R"({"clock": "virtual"})");
    const std::string message = "Sync \"failed\"\nline two";
    const std::string line = resultLine(s.run, finish(false, "failed", message));
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(nlohmann::json::parse(line)["message"], message);
}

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

TEST(ResultLine, IsWrittenWithOneLineFeedAndAClosedOutputIsIgnored) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    writeResultLine(fds[1], "{}");
    close(fds[1]);
    char buffer[16] = {};
    EXPECT_EQ(read(fds[0], buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "{}\n");
    close(fds[0]);
    writeResultLine(fds[1], "{}");  // closed: nothing happens, nothing throws
}

}  // namespace
