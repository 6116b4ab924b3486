// A stop that comes during the first walk, of a capture or of a recording:
// what was read is written, and nothing else. A read not asked is left out
// (not written as a failure it never was), so is an element of which nothing
// was read, and the summary counts what was left out.
#include <gtest/gtest.h>

#include "capture/recording_summary.h"
#include "capture/stopping_platform.h"
#include "capture_support.h"
#include "helper/sim_run.h"
#include "platform/forwarding_platform.h"
#include "recording_support.h"

namespace left_out_reads {

using namespace capturetest;

// A project window with two buttons and a media window. Read in this order:
// the application's 11 attributes, "AXMenuBar" (it has none) and "AXWindows"
// (reads 1-13); the project window's 11 and "AXChildren" (14-25); each
// button's 12 (26-37, 38-49); the media window's 12 (50-61).
const std::string kTwoWindows = premiereWorld(R"("AXTitle": "Premiere", "AXWindows": [
    {"id": "project", "AXRole": "AXWindow", "AXTitle": "Project", "AXChildren": [
        {"AXRole": "AXButton", "AXTitle": "OK"}, {"AXRole": "AXButton", "AXTitle": "Cancel"}]},
    {"id": "media", "AXRole": "AXWindow", "AXTitle": "Media"}])");

// Asks for a stop once `reads` reads have been answered.
class StopAfterReads : public platform::ForwardingPlatform {
public:
    StopAfterReads(platform::Platform& inner, int reads) : platform::ForwardingPlatform(inner), left_(reads) {}

    platform::AttributeResult copyAttributeValue(const platform::Element& element,
                                                 std::string_view attribute) override {
        if (left_ <= 0) ++askedAfterTheStop_;
        --left_;
        return inner_.copyAttributeValue(element, attribute);
    }
    bool stop() const { return left_ <= 0; }
    int askedAfterTheStop() const { return askedAfterTheStop_; }

private:
    int left_;
    int askedAfterTheStop_ = 0;
};

struct LeftOutCase {
    std::string name;
    int reads;  // answered before the stop
    std::uint64_t leftOut;
    std::string ui;  // the application element as written
};

void PrintTo(const LeftOutCase& c, std::ostream* os) { *os << c.name; }

const std::string kProjectWindow = R"({"id": "window:Project", "AXRole": "AXWindow", "AXTitle": "Project",
    "AXChildren": [{"id": "button:OK", "AXRole": "AXButton", "AXTitle": "OK"},
                   {"id": "button:Cancel", "AXRole": "AXButton", "AXTitle": "Cancel"}]})";

const LeftOutCase kStops[] = {
    // The application element is written even when nothing of it was read.
    {"BeforeTheFirstRead", 0, 13, R"({"id": "element"})"},
    {"AfterTheApplicationsRole", 1, 12, R"({"id": "application", "AXRole": "AXApplication"})"},
    // The project window is written with its role; the media window, of
    // which nothing was read, is not.
    {"AfterTheFirstWindowsRole", 14, 23,
     R"({"id": "application:Premiere", "AXRole": "AXApplication", "AXTitle": "Premiere",
         "AXWindows": [{"id": "window", "AXRole": "AXWindow"}]})"},
    // A list read in full whose second item was not read holds the first.
    {"AfterTheFirstButton", 37, 24,
     R"({"id": "application:Premiere", "AXRole": "AXApplication", "AXTitle": "Premiere",
         "AXWindows": [{"id": "window:Project", "AXRole": "AXWindow", "AXTitle": "Project",
                        "AXChildren": [{"id": "button:OK", "AXRole": "AXButton", "AXTitle": "OK"}]}]})"},
    {"AfterTheLastRead", 61, 0,
     R"({"id": "application:Premiere", "AXRole": "AXApplication", "AXTitle": "Premiere", "AXWindows": [)" +
         kProjectWindow + R"(, {"id": "window:Media", "AXRole": "AXWindow", "AXTitle": "Media"}]})"},
};

class StopInTheFirstWalk : public testing::TestWithParam<LeftOutCase> {};

TEST_P(StopInTheFirstWalk, OfACaptureWritesOnlyWhatWasRead) {
    const LeftOutCase& c = GetParam();
    std::unique_ptr<SimDesktop> sim = SimDesktop::fromJsonText(kTwoWindows);
    StopAfterReads counted(*sim, c.reads);
    capture::StoppingPlatform os(counted, [&] { return counted.stop(); });
    const Capture captured = captureOf(os);

    EXPECT_EQ(counted.askedAfterTheStop(), 0);
    EXPECT_EQ(captured.result.summary.requests, static_cast<std::uint64_t>(c.reads));
    EXPECT_EQ(captured.result.summary.leftOut, c.leftOut);
    EXPECT_EQ(captured.result.summary.unasked, 0u);
    EXPECT_EQ(ui(captured), json::parse(c.ui)) << captured.text;
    EXPECT_FALSE(captured.world.contains("defs")) << captured.text;
    EXPECT_NO_THROW(SimDesktop::fromJsonText(captured.text));
}

TEST_P(StopInTheFirstWalk, OfARecordingWritesOnlyWhatWasReadAndSaysWhatWasLeftOut) {
    const LeftOutCase& c = GetParam();
    std::unique_ptr<SimDesktop> sim = SimDesktop::fromJsonText(kTwoWindows);
    StopAfterReads counted(*sim, c.reads);
    const capture::RecordResult result = capture::recordApplication(counted, {}, 60, [&] { return counted.stop(); });
    ASSERT_EQ(result.status, capture::CaptureStatus::Captured);
    EXPECT_EQ(counted.askedAfterTheStop(), 0);
    EXPECT_EQ(result.recording.end, capture::RecordingEnd::Interrupted);
    EXPECT_EQ(result.recording.leftOut, c.leftOut);
    EXPECT_EQ(result.recording.requests, static_cast<std::uint64_t>(c.reads));

    const capture::RecordedWorld written = capture::recordedWorld(result.recording);
    const std::string text = capture::recordedWorldText(written);
    const json world = json::parse(text);
    EXPECT_EQ(world.at("apps").at(0).at("ui"), json::parse(c.ui)) << text;
    EXPECT_FALSE(world.contains("events")) << text;
    EXPECT_NO_THROW(SimDesktop::fromJsonText(text));

    const std::vector<std::string> summary = capture::recordingSummary(result.recording, written);
    ASSERT_FALSE(summary.empty());
    const std::string ending = c.leftOut == 0 ? "; interrupted at 0.0 s"
                                              : "; interrupted at 0.0 s, during the capture at the start: " +
                                                    std::to_string(c.leftOut) + " reads not asked, left out";
    EXPECT_EQ(summary[0].substr(summary[0].size() - std::min(summary[0].size(), ending.size())), ending)
        << summary[0];
}

INSTANTIATE_TEST_SUITE_P(Stops, StopInTheFirstWalk, testing::ValuesIn(kStops),
                         [](const auto& info) { return info.param.name; });

// A stop may come between any two of the recorder's checks, also between the
// check before a poll and the poll's read of the window list, in a busy
// stretch or out of one: a read it did not ask is never taken for an answer
// (an error the list never gave, a stretch that ended or began).
TEST(StopAtAnyCheck, NeverWritesAReadThatWasNotAsked) {
    const std::string world = premiereWorld(R"("AXTitle": "Premiere", "AXWindows": [
        {"id": "project", "AXRole": "AXWindow", "AXTitle": "Project"}])",
        R"("events": [{"at": 0.25, "do": [{"set": "premiere", "attr": "AXWindows", "value": {"hang": true}}]},
                      {"at": 3.5, "do": [{"set": "premiere", "attr": "AXWindows", "value": [{"ref": "project"}]}]},
                      {"at": 3.75, "do": [{"set": "premiere", "attr": "AXWindows", "value": {"error": -25200}}]}])");
    for (int checks = 1; checks <= 120; ++checks) {
        SCOPED_TRACE("the stop at check " + std::to_string(checks));
        std::unique_ptr<SimDesktop> sim = SimDesktop::fromJsonText(world);
        int left = checks;
        const capture::RecordResult result =
            capture::recordApplication(*sim, {}, 10, [&] { return --left < 0; });
        ASSERT_EQ(result.status, capture::CaptureStatus::Captured);
        EXPECT_EQ(result.recording.end, capture::RecordingEnd::Interrupted);
        // The only stretch there is began at the poll of 0.3 s.
        for (const capture::BusyStretch& stretch : result.recording.busy) EXPECT_DOUBLE_EQ(stretch.began, 0.3);
        const std::string text = capture::recordedWorldText(capture::recordedWorld(result.recording));
        EXPECT_EQ(text.find(R"("error": 1)"), std::string::npos) << text;
        EXPECT_NO_THROW(SimDesktop::fromJsonText(text));
    }
}

}  // namespace left_out_reads
