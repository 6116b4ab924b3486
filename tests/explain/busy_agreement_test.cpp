// ax-explain and sync-helper on the same recordings of a Premiere that stops
// answering for a while: before the completion wait (while sync-helper checks
// that the dialog closed), during it and after it. Both must end the same way
// at the same time, and name the same windows as the ones the wait waits for.
#include <gtest/gtest.h>

#include <set>

#include "explain/explain_support.h"
#include "observing_platform.h"
#include "platform/forwarding_platform.h"
#include "run.h"
#include "windows.h"
#include "workflow.h"

namespace {

using namespace explaintest;

// The Synchronize dialog opens at 0.5 s and closes at `closes` (0.75 s: just
// after sync-helper's own OK at 0.7 s); the other windows come and go as the
// events say. Every window has a title of its own.
World busyRecording(double closes, const std::string& events) {
    World world;
    world.defs = dialog("Synchronize Clips", kAudioRadio + ", " + kOkButton) +
                 window("render", R"("AXRole": "AXWindow", "AXTitle": "Rendering",
                     "AXChildren": [{"AXRole": "AXProgressIndicator"}])") +
                 window("export", R"("AXRole": "AXWindow", "AXTitle": "Exporting",
                     "AXChildren": [{"AXRole": "AXGroup", "AXChildren": [{"AXRole": "AXBusyIndicator"}]}])") +
                 window("message", R"("AXRole": "AXWindow", "AXSubrole": "AXFloatingWindow", "AXTitle": "Progress",
                     "AXChildren": [{"AXRole": "AXStaticText", "AXValue": "Synchronizing clips..."}])") +
                 window("alert", R"("AXRole": "AXWindow", "AXSubrole": "AXDialog", "AXTitle": "Error",
                     "AXChildren": [{"AXRole": "AXStaticText", "AXValue": "Synchronization failed."},
                                    {"AXRole": "AXButton", "AXTitle": "OK"}])");
    world.events = shown("syncDialog", 0.5, closes) + ", " + events;
    return world;
}

const std::string kMainAndExport = R"([{"ref": "main"}, {"ref": "export"}])";

const std::vector<std::string> kTitles = {"Rendering", "Exporting", "Progress", "Error"};

// Premiere's window list stops answering at `from` and answers again at `to`
// with the windows `listed`.
std::string hang(double from, double to, const std::string& listed = R"([{"ref": "main"}])") {
    return R"({"at": )" + std::to_string(from) +
           R"(, "do": [{"set": "premiere", "attr": "AXWindows", "value": {"hang": true}}]}, {"at": )" +
           std::to_string(to) +
           R"(, "do": [{"set": "premiere", "attr": "AXWindows", "value": )" + listed + "}]}";
}

// How a run or a report says the completion wait ended.
struct Ending {
    std::string outcome;  // "ok", "failed" or "timeout"
    std::string at;       // as the report writes times
    std::set<std::string> waitedFor;  // titles of the windows the wait waited for
};

std::ostream& operator<<(std::ostream& os, const Ending& e) {
    os << e.outcome << " at " << e.at << ", waited for:";
    for (const std::string& title : e.waitedFor) os << " " << title;
    return os;
}

bool operator==(const Ending& a, const Ending& b) {
    return a.outcome == b.outcome && a.at == b.at && a.waitedFor == b.waitedFor;
}

// Sees what each look of sync-helper's completion wait sees, with
// sync-helper's own watchLook() read at the same instant through a desktop
// view that waits for nothing, and keeps the blocking windows' titles.
class WaitWatch final : public platform::ForwardingPlatform {
public:
    explicit WaitWatch(platform::sim::SimDesktop& desktop)
        : ForwardingPlatform(desktop), observer_(desktop), look_(observer_, {}) {}

    void watch(const Run& run) {
        look_.app = run.app;
        look_.before = run.before;
        watching_ = true;
    }

    platform::AttributeResult copyAttributeValue(const Element& element,
                                                 std::string_view attribute) override {
        if (watching_ && attribute == "AXWindows") {
            for (const auto& [window, blocking] : watchLook(look_).blockers)
                waitedFor.insert(title(observer_, window));
        }
        return inner_.copyAttributeValue(element, attribute);
    }

    std::set<std::string> waitedFor;

private:
    explain::ObservingPlatform observer_;
    Run look_;
    bool watching_ = false;
};

Ending ranThrough(const World& world) {
    std::string text = world.text();
    text.insert(1, R"("clock": "virtual", )");
    std::unique_ptr<platform::sim::SimDesktop> desktop = platform::sim::SimDesktop::fromJsonText(text);
    WaitWatch watch(*desktop);
    Run run(watch, {});
    Element syncItem;
    std::optional<Outcome> outcome = startUp(run);
    if (!outcome) outcome = checkMenuAndSelect(run, syncItem);
    if (!outcome) outcome = openDialog(run, syncItem);
    if (!outcome) outcome = chooseAudioAndConfirm(run);
    if (!outcome) {
        watch.watch(run);
        outcome = awaitCompletion(run);
    }
    const auto micros = static_cast<std::uint64_t>(desktop->clockSeconds() * 1e6 + 0.5);
    return {outcome->ok ? "ok" : outcome->error, explain::secondsText(micros), watch.waitedFor};
}

Ending explainedAs(const World& world, std::string& report) {
    const Report explanation = explained(world.text());
    Ending ending;
    std::string section;
    for (const std::string& line : explanation.lines) {
        report += line + "\n";
        if (line.rfind("At ", 0) == 0) section = line.substr(3);
        // The windows it goes on for, and the alert that ends it.
        if (line.find("Completion wait goes on:") != std::string::npos ||
            line.find("Completion wait ends:") != std::string::npos) {
            for (const std::string& title : kTitles)
                if (line.find("\"" + title + "\"") != std::string::npos) ending.waitedFor.insert(title);
        }
        if (!ending.outcome.empty()) continue;
        if (line.find("Completion wait ends:") != std::string::npos)
            ending.outcome = line.find("reports success") != std::string::npos ? "ok" : "failed";
        else if (line.find("Completion wait gives up") != std::string::npos)
            ending.outcome = "timeout";
        if (!ending.outcome.empty()) ending.at = section;
    }
    return ending;
}

struct BusyCase {
    std::string name;
    World world;
    Ending expected;  // what both must say
};

void PrintTo(const BusyCase& c, std::ostream* os) { *os << c.name; }

class BusyPremiere : public testing::TestWithParam<BusyCase> {};

TEST_P(BusyPremiere, ExplainedAsSyncHelperRunsIt) {
    const BusyCase& c = GetParam();
    std::string report;
    const Ending explainedEnding = explainedAs(c.world, report);
    const Ending ran = ranThrough(c.world);
    EXPECT_EQ(ran, c.expected);
    EXPECT_EQ(explainedEnding, ran) << report;
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, BusyPremiere,
    testing::Values(
        BusyCase{"NeverBusy",
                 busyRecording(0.75, shown("render", 1.5, 3.0)),
                 {"ok", "3.0 s", {"Rendering"}}},
        // The dialog closes 0.3 s after sync-helper's OK; the list stops
        // answering before sync-helper checks that it closed, so that check
        // takes the whole time-out and the wait begins with both new windows
        // open.
        BusyCase{"BusyThroughTheCloseCheck",
                 busyRecording(1.0, hang(1.05, 2.0) + ", " + shown("render", 2.5, 6.5) + ", " +
                                        shown("message", 2.5, 6.0)),
                 {"ok", "6.5 s", {"Rendering"}}},
        BusyCase{"BusyThroughTheCloseCheckAndAWindowGoneMeanwhile",
                 busyRecording(0.75, hang(1.6, 1.8) + ", " + shown("render", 2.0, 4.0)),
                 {"ok", "4.7 s", {}}},
        // A look that is held up misses what opens and closes meanwhile.
        BusyCase{"BusyDuringTheWait",
                 busyRecording(0.75, shown("render", 1.5, 5.0) + ", " + hang(2.0, 2.5) + ", " +
                                        shown("export", 3.0, 4.0)),
                 {"ok", "5.1 s", {"Rendering"}}},
        BusyCase{"BusyDuringTheWaitThenAnAlert",
                 busyRecording(0.75, shown("render", 1.5, 20.0) + ", " + hang(2.0, 3.0) + ", " +
                                        shown("alert", 4.0, 30.0)),
                 {"failed", "5.1 s", {"Rendering", "Error"}}},
        BusyCase{"BusyTwiceInARow",
                 busyRecording(0.75, shown("export", 1.5, 9.0) + ", " +
                                         hang(2.0, 5.5, kMainAndExport) + ", " +
                                         hang(6.0, 6.5, kMainAndExport)),
                 {"ok", "9.0 s", {"Exporting"}}},
        BusyCase{"BusyAfterTheWaitEnded",
                 busyRecording(0.75, shown("render", 1.5, 2.5) + ", " + hang(3.0, 4.0) + ", " +
                                        shown("export", 3.5, 5.0)),
                 {"ok", "2.5 s", {"Rendering"}}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
