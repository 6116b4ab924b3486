// An application that stops answering: after three reads in a row that each
// took the time-out, the capture asks no more and writes -25204 for the rest.
// Hangs that are not in a row, and quick refusals, cost no reads.
#include <gtest/gtest.h>

#include "capture_support.h"
#include "helper/sim_run.h"

namespace {

using namespace capturetest;

struct UnansweredCase {
    std::string name;
    std::string first;   // members of the first child after its role
    std::string second;  // members of the second child after its role
    double seconds;      // the clock when the capture ends
    bool gaveUp;
};

void PrintTo(const UnansweredCase& c, std::ostream* os) { *os << c.name; }

class UnansweredReads : public testing::TestWithParam<UnansweredCase> {};

TEST_P(UnansweredReads, CostAtMostThreeTimeOutsInARow) {
    const UnansweredCase& c = GetParam();
    std::unique_ptr<SimDesktop> sim = SimDesktop::fromJsonText(premiereWorld(
        R"("AXWindows": [{"AXRole": "AXWindow", "AXTitle": "Main", "AXChildren": [
            {"AXRole": "AXGroup")" + c.first + R"(},
            {"AXRole": "AXButton", "AXTitle": "OK")" + c.second + "}]}]"));
    Capture captured = captureOf(*sim);
    EXPECT_DOUBLE_EQ(sim->clockSeconds(), c.seconds);
    EXPECT_EQ(captured.result.summary.unasked > 0, c.gaveUp);

    const json& button = ui(captured).at("AXWindows").at(0).at("AXChildren").at(1);
    if (c.gaveUp) {
        EXPECT_EQ(button.at("AXRole"), json::parse(R"({"error": -25204})"));
        EXPECT_EQ(button.at("AXChildren"), json::parse(R"({"error": -25204})"));
    } else {
        EXPECT_EQ(button.at("AXTitle"), "OK");
    }
    EXPECT_NO_THROW(SimDesktop::fromJsonText(captured.text));
}

INSTANTIATE_TEST_SUITE_P(
    Hangs, UnansweredReads,
    testing::Values(
        UnansweredCase{"ThreeInARow",
                       R"(, "AXSubrole": {"hang": true}, "AXTitle": {"hang": true}, "AXDescription": {"hang": true})",
                       "", 9.0, true},
        UnansweredCase{"TwoInARowThenOneMore",
                       R"(, "AXSubrole": {"hang": true}, "AXTitle": {"hang": true})",
                       R"(, "AXHelp": {"hang": true})", 9.0, false},
        UnansweredCase{"QuickRefusalsInARow",
                       R"(, "AXSubrole": {"error": -25204}, "AXTitle": {"error": -25204}, "AXDescription": {"error": -25204})",
                       "", 0.0, false}),
    [](const auto& info) { return info.param.name; });

}  // namespace
