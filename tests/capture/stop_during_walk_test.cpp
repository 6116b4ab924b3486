// A stop (Ctrl-C, SIGTERM) that comes while a tree is being walked ends the
// walk within one request: no read reaches the application after it, and
// what was recorded before it is written; the window whose walk it cut
// short is not.
#include <gtest/gtest.h>

#include "helper/sim_run.h"
#include "platform/forwarding_platform.h"
#include "recording_support.h"

namespace {

using namespace capturetest;
using platform::sim::SimDesktop;

// Requests a stop with the n-th read after a time, as a person pressing
// Ctrl-C in the middle of a walk, and counts the reads asked after it.
class StopWithARead : public platform::ForwardingPlatform {
public:
    StopWithARead(SimDesktop& sim, double after, int nthRead)
        : platform::ForwardingPlatform(sim), sim_(sim), after_(after), nthRead_(nthRead) {}

    platform::AttributeResult copyAttributeValue(const platform::Element& element,
                                                 std::string_view attribute) override {
        if (stop_) ++readsAfterStop_;
        ++reads_;
        platform::AttributeResult read = inner_.copyAttributeValue(element, attribute);
        if (sim_.clockSeconds() >= after_ && ++readsSince_ == nthRead_) stop_ = true;
        return read;
    }

    bool stop() const { return stop_; }
    int readsAfterStop() const { return readsAfterStop_; }
    int reads() const { return reads_; }

private:
    SimDesktop& sim_;
    double after_;
    int nthRead_;
    int readsSince_ = 0;
    bool stop_ = false;
    int readsAfterStop_ = 0;
    int reads_ = 0;
};

// A project window from the start, the media browser closed at 0.5 s, and
// at 1.05 s a window of 300 texts opens in front.
std::string bigWindowOpening() {
    std::string texts;
    for (int i = 0; i < 300; ++i)
        texts += std::string(i ? "," : "") + R"({"AXRole": "AXStaticText", "AXValue": "Line )" + std::to_string(i) + "\"}";
    return premiereWorld(R"("AXTitle": "Adobe Premiere Pro 2025", "AXWindows": [
        {"id": "main", "AXRole": "AXWindow", "AXTitle": "Project"},
        {"id": "media", "AXRole": "AXWindow", "AXTitle": "Media Browser"}])",
                         R"("defs": [{"id": "log", "AXRole": "AXWindow", "AXTitle": "Events", "AXChildren": [)" + texts +
                             R"(]}], "events": [{"at": 0.5, "do": [{"close": "media"}]},
                             {"at": 1.05, "do": [{"open": "log", "first": true}]}])");
}

struct StopCase {
    std::string name;
    double after;         // the stop comes with the n-th read after this time
    int nthRead;
    std::size_t windows;  // recorded
    std::string events;   // written, as JSON; "" for none
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class StopDuringAWalk : public testing::TestWithParam<StopCase> {};

TEST_P(StopDuringAWalk, EndsItWithinOneRequestAndWritesWhatWasRecorded) {
    const StopCase& c = GetParam();
    std::unique_ptr<SimDesktop> sim = SimDesktop::fromJsonText(bigWindowOpening());
    StopWithARead os(*sim, c.after, c.nthRead);
    const capture::RecordResult result =
        capture::recordApplication(os, {}, 60, [&] { return os.stop(); });
    ASSERT_EQ(result.status, capture::CaptureStatus::Captured);
    EXPECT_TRUE(os.stop());
    EXPECT_EQ(os.readsAfterStop(), 0);
    // The summary counts the reads that were asked, and only those.
    EXPECT_EQ(result.recording.requests, static_cast<std::uint64_t>(os.reads()));
    EXPECT_EQ(result.recording.end, capture::RecordingEnd::Interrupted);
    EXPECT_EQ(result.recording.windows.size(), c.windows);
    EXPECT_TRUE(result.recording.busy.empty());

    const std::string text = capture::recordedWorldText(capture::recordedWorld(result.recording));
    EXPECT_NO_THROW(SimDesktop::fromJsonText(text));
    const nlohmann::json world = nlohmann::json::parse(text);
    // Nothing in this world fails: a failure in the file would be a read never asked.
    EXPECT_EQ(text.find("\"error\""), std::string::npos) << text;
    if (c.events.empty()) {
        EXPECT_FALSE(world.contains("events")) << text;
    } else {
        EXPECT_EQ(world.at("events"), nlohmann::json::parse(c.events)) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stops, StopDuringAWalk,
    testing::Values(
        // The capture at the start reads the application's attributes and
        // stops after the project window's first read: that window is in the
        // file with what was read of it; the media browser, of which nothing
        // was read, is not.
        StopCase{"DuringTheCapture", 0.0, 14, 1, ""},
        StopCase{"DuringAWindowsWalk", 1.05, 100, 2,
                 R"([{"at": 0.5, "do": [{"close": "window:Media Browser"}]}])"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
