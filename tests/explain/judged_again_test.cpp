// Verdicts are kept from moment to moment: an effect on a window, or on any
// element its judgment reached, must have it judged again at that moment.
#include <gtest/gtest.h>

#include "explain/explain_support.h"

namespace {

using namespace explaintest;

// One scenario: `windows` and `listed` set up the world before 5 s, `effects` form the single
// event at 5 s, and `before` and `after` hold text fragments that must each turn up in the
// matching report section.
struct ChangeCase {
    std::string name;
    std::string windows;  // definitions of "panel" (and "other"), each preceded by a comma
    std::string listed;   // the window list at the start
    std::string effects;  // applied at 5 s
    std::vector<std::string> before;  // parts of lines listed at the start
    std::vector<std::string> after;   // parts of lines listed at 5 s
};

// Lets gtest name a failing parameter by its case name instead of dumping the struct's bytes.
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

// The lines of the section that begins with `heading`.
std::vector<std::string> section(const Report& report, const std::string& heading) {
    std::vector<std::string> lines;
    // A section starts at a line beginning with "At " and runs to the next such line; lines before
    // the first one belong to no section, and the heading line itself is kept.
    bool inside = false;
    for (const std::string& line : report.lines) {
        // rfind with position 0 is a prefix test, so the heading "At 5.0 s" matches the line "At
        // 5.0 s, ..." but not "At the start".
        if (line.rfind("At ", 0) == 0) inside = line.rfind(heading, 0) == 0;
        if (inside) lines.push_back(line);
    }
    return lines;
}

class JudgedAgain : public testing::TestWithParam<ChangeCase> {};

TEST_P(JudgedAgain, WhenAnEffectReachesWhatItsJudgmentRead) {
    const ChangeCase& c = GetParam();
    World world;
    // The leaf is defined once, after the window definitions, so every {"ref": "leaf"} points at
    // one shared element; that is why one set on it can change two windows' verdicts.
    world.defs = c.windows + R"(, {"id": "leaf", "AXRole": "AXStaticText", "AXValue": "Ready"})";
    world.windows = c.listed;
    // All effects of a case go into one event, so they take hold at the same moment.
    world.events = R"({"at": 5, "do": [)" + c.effects + "]}";
    const Report report = explained(world.text());
    // The whole report is joined only so that a failed expectation can show it.
    std::string all;
    for (const std::string& line : report.lines) all += line + "\n";
    const std::vector<std::string> start = section(report, "At the start");
    const std::vector<std::string> later = section(report, "At 5.0 s");
    for (const std::string& part : c.before) EXPECT_TRUE(Report::contains(start, part)) << part << "\n" << all;
    for (const std::string& part : c.after) EXPECT_TRUE(Report::contains(later, part)) << part << "\n" << all;
}

// Panel holds child, which holds leaf: child sits 1 level below the window and leaf 2, the depths
// the expected verdicts name.
const std::string kPanelWithChild =
    window("panel", R"("AXRole": "AXWindow", "AXTitle": "Panel", "AXChildren": [
        {"id": "child", "AXRole": "AXGroup", "AXChildren": [{"ref": "leaf"}]}])");
// Other holds the same leaf directly, 1 level below it.
const std::string kOther =
    window("other", R"("AXRole": "AXWindow", "AXTitle": "Other", "AXChildren": [{"ref": "leaf"}])");
const std::string kPanelListed = R"([{"ref": "main"}, {"ref": "panel"}])";
const std::string kNotBlocking = "\"Panel\": open at the start, not blocking";

// Depths in the expected lines follow from the trees: a set on child reads 1 level and a set on
// leaf reads 2. New children under child add a group and an indicator, giving 3. In the shared
// case leaf is 2 levels under Panel but 1 under Other. The lambda names each instance after its
// case.
INSTANTIATE_TEST_SUITE_P(
    Effects, JudgedAgain,
    testing::Values(
        ChangeCase{"SetOnTheWindow", kPanelWithChild, kPanelListed,
                   R"({"set": "panel", "attr": "AXModal", "value": true})",
                   {kNotBlocking}, {"\"Panel\": open at the start, blocking: AXModal is true"}},
        ChangeCase{"UnsetOnTheWindow",
                   window("panel", R"("AXRole": "AXWindow", "AXTitle": "Panel", "AXModal": true)"),
                   kPanelListed, R"({"unset": "panel", "attr": "AXModal"})",
                   {"\"Panel\": open at the start, blocking: AXModal is true"},
                   {kNotBlocking + ": no subrole, AXModal not there"}},
        ChangeCase{"SetOnAChild", kPanelWithChild, kPanelListed,
                   R"({"set": "child", "attr": "AXRole", "value": "AXProgressIndicator"})",
                   {kNotBlocking}, {"blocking: AXProgressIndicator at 1 level below the window"}},
        ChangeCase{"SetOnAnElementReachedByReference", kPanelWithChild, kPanelListed,
                   R"({"set": "leaf", "attr": "AXRole", "value": "AXBusyIndicator"})",
                   {kNotBlocking}, {"blocking: AXBusyIndicator at 2 levels below the window"}},
        ChangeCase{"NewChildrenBelowAChild", kPanelWithChild, kPanelListed,
                   R"({"set": "child", "attr": "AXChildren", "value": [
                        {"AXRole": "AXGroup", "AXChildren": [{"AXRole": "AXProgressIndicator"}]}]})",
                   {kNotBlocking}, {"blocking: AXProgressIndicator at 3 levels below the window"}},
        ChangeCase{"ChildRenewedWithAnotherRole", kPanelWithChild, kPanelListed,
                   R"({"renew": "child"}, {"set": "leaf", "attr": "AXRole", "value": "AXProgressIndicator"})",
                   {kNotBlocking}, {"blocking: AXProgressIndicator at 2 levels below the window"}},
        ChangeCase{"AnElementTwoWindowsShare", kPanelWithChild + kOther,
                   R"([{"ref": "main"}, {"ref": "panel"}, {"ref": "other"}])",
                   R"({"set": "leaf", "attr": "AXRole", "value": "AXProgressIndicator"})",
                   {kNotBlocking, "\"Other\": open at the start, not blocking"},
                   {"\"Panel\": open at the start, blocking: AXProgressIndicator at 2 levels",
                    "\"Other\": open at the start, blocking: AXProgressIndicator at 1 level"}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
