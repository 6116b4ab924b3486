// The report's account of one run of sync-helper over a world, made while
// the run goes: the steps it logs, what it presses and posts, the reads
// Premiere leaves unanswered, and, each time the run reads a window list
// that differs from the last one, every window with what sync-helper's own
// judgement functions say of it at that moment (new or not, blocking or not
// and why, taken as the dialog, showing failure wording). It keeps only the
// last moment's windows, so its memory does not grow with the moments.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "element_index.h"
#include "explanation.h"
#include "observing_platform.h"
#include "peeking_platform.h"
#include "report.h"
#include "run.h"
#include "window_names.h"

namespace explain {

class RunCommentary final : public RunWatcher {
public:
    RunCommentary(platform::sim::SimDesktop& desktop, Explanation& out);

    // The run to follow; its platform observes the same desktop. The run
    // starts `startMicros` into the world's own timeline.
    void watch(const Run& run, std::uint64_t startMicros = 0);

    void read(const Element& element, std::string_view attribute,
              const platform::AttributeResult& result, bool unanswered,
              std::uint64_t beganMicros) override;
    void acting(const Element& element, std::string_view action) override;
    void acted(int result) override;
    void keyPosted(std::int32_t pid, std::uint16_t code, std::uint64_t flags, bool dropped) override;
    void afterRequest() override;
    void clockRead(double seconds) override;

    // After the run: how it ended, the windows then open, which of those a
    // success left open and when they closed (following the world through
    // `moments`, microseconds from the run's start), then the result line.
    void conclude(const Outcome& outcome, const std::vector<std::uint64_t>& moments);

private:
    std::uint64_t nowMicros();
    // "At 1.2 s", with the world's own time beside it when the run starts later.
    std::string atText(std::uint64_t at) const;
    // A line that may repeat (the same unanswered read at every poll): said
    // once, with how often and until when it came again.
    void repeated(std::uint64_t at, std::string line);
    void flushRepeated();
    void say(std::uint64_t at, const std::string& line);

    void windowList(const platform::AttributeResult& result, bool unanswered, std::uint64_t at);
    // Every window of `open`, judged now, as one section headed by `heading`;
    // said only when it differs from the last one.
    void listing(const std::vector<Element>& open, bool stock, const std::string& heading);
    std::string judgedLine(const Element& window, bool stock, const DialogChoice& choice,
                           bool& isNewWindow, std::uint64_t at);
    std::string nameOf(const Element& element);
    // The steps the run has logged since the last request, in order.
    void showSteps();
    // "W3 AXWindow/AXDialog \"Title\"": numbered as first seen.
    std::string windowNamed(const Element& window);
    void showMenus();
    // After a run that took no dialog: windows open from the start that hold
    // an Audio control, which the run could not take since they were not new.
    void noteOldDialogs();
    void showDialog();

    platform::sim::SimDesktop& desktop_;
    Explanation& out_;
    PeekingPlatform peek_;
    WindowNames names_;
    const Run* run_ = nullptr;
    std::uint64_t startMicros_ = 0;
    std::unique_ptr<Run> look_;  // the run's state, asked through the peeking platform

    std::size_t stepsShown_ = 0;
    double lastClockRead_ = 0;  // the run's last reading of the clock
    std::string acting_;  // the action under way, with what it acts on
    bool stockTaken_ = false;
    int menusDue_ = 0;  // requests still to come before the menus are shown
    bool menusShown_ = false;
    bool dialogShown_ = false;
    bool premiereGone_ = false;

    std::vector<Element> lastList_;
    std::vector<std::string> lastNames_;  // of lastList_, as named then
    bool listed_ = false;
    std::uint64_t judgedAtEffects_ = 0;  // the world's effect count when last judged
    std::vector<std::string> lastLines_;
    ElementSet textWarned_;

    std::string repeatedLine_;
    std::uint64_t repeatedFirst_ = 0;
    std::uint64_t repeatedLast_ = 0;
    std::uint64_t repeatedCount_ = 0;
};

}  // namespace explain
