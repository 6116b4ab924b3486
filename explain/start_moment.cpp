#include "start_moment.h"

#include <optional>

#include "explanation.h"
#include "menus.h"
#include "peeking_platform.h"
#include "platform/forwarding_platform.h"
#include "platform/sim/sim_clock.h"
#include "run.h"
#include "ui.h"
#include "windows.h"
#include "workflow.h"

namespace explain {

namespace {

using platform::AttributeResult;
using platform::sim::SimDesktop;

std::uint64_t clockMicros(SimDesktop& desktop) {
    return platform::sim::toMicros(desktop.clockSeconds());
}

// The desktop of a trial run. It notes when the run first presses the
// Synchronize item (by sync-helper's own title test) and whether the run
// takes a dialog. Once it has, the trial has learnt all it needs: from then
// on Premiere is gone and the clock is the trial's own, so that the rest of
// the run ends at once without costing the world's time.
class TrialPlatform final : public platform::ForwardingPlatform {
public:
    explicit TrialPlatform(SimDesktop& desktop)
        : ForwardingPlatform(desktop), desktop_(desktop), peek_(desktop) {}

    void watch(const Run& run) { run_ = &run; }

    std::optional<std::uint64_t> pressAt;
    bool tookDialog = false;
    std::uint64_t lastLookAt = 0;  // when the run last began to read a window list

    bool isProcessAlive(std::int32_t pid) override { return !cut() && inner_.isProcessAlive(pid); }
    std::vector<platform::RunningApplication> runningApplications() override {
        if (cut()) return {};
        return inner_.runningApplications();
    }
    bool activate(const platform::RunningApplication& application, unsigned options) override {
        return !cut() && inner_.activate(application, options);
    }
    AttributeResult copyAttributeValue(const Element& element, std::string_view attribute) override {
        if (cut()) return {};
        if (attribute == "AXWindows") lastLookAt = clockMicros(desktop_);
        return inner_.copyAttributeValue(element, attribute);
    }
    int performAction(const Element& element, std::string_view action) override {
        if (cut()) return platform::kCannotComplete;
        if (!pressAt && action == "AXPress" && run_ != nullptr && run_->syncTitle &&
            matches(*run_, title(peek_, element)))
            pressAt = clockMicros(desktop_);
        return inner_.performAction(element, action);
    }
    void postToPid(std::int32_t pid, const platform::KeyEvent& event) override {
        if (!cut()) inner_.postToPid(pid, event);
    }
    void sleepMicroseconds(std::uint64_t micros) override {
        if (cut()) {
            ownMicros_ += micros;
        } else {
            inner_.sleepMicroseconds(micros);
        }
    }
    double now() override {
        if (cut()) return static_cast<double>(ownMicros_) / 1e6;
        return inner_.now();
    }

private:
    bool cut() {
        if (!tookDialog && run_ != nullptr && run_->box) {
            tookDialog = true;
            ownMicros_ = clockMicros(desktop_);
        }
        return tookDialog;
    }

    SimDesktop& desktop_;
    PeekingPlatform peek_;
    const Run* run_ = nullptr;
    std::uint64_t ownMicros_ = 0;
};

struct Trial {
    std::optional<std::uint64_t> pressAt;  // from the trial's start
    bool tookDialog = false;
    std::uint64_t lastLookAt = 0;
    std::int32_t pid = 0;
};

Trial trial(const LoadedWorld& world, std::uint64_t start, const std::vector<std::string>& args) {
    std::unique_ptr<SimDesktop> desktop = desktopAt(world, start);
    TrialPlatform platform(*desktop);
    Run run(platform, args);
    platform.watch(run);
    runSyncHelper(run);
    return {platform.pressAt, platform.tookDialog, platform.lastLookAt, run.pid};
}

// The first moment of the world at which a window sync-helper reads in its
// window list has a title that names Synchronize (its own title test).
std::optional<std::uint64_t> dialogMoment(const LoadedWorld& world, std::int32_t pid,
                                          const std::vector<std::string>& args) {
    std::unique_ptr<SimDesktop> desktop = desktopAt(world, 0);
    PeekingPlatform peek(*desktop);
    Run look(peek, args);
    look.pid = pid;
    look.app = desktop->applicationElement(pid);
    compileSyncTitle(look);
    auto titled = [&] {
        for (const Element& window : windows(peek, look.app))
            if (matches(look, title(peek, window))) return true;
        return false;
    };
    if (titled()) return 0;
    for (std::uint64_t moment : world.moments) {
        desktop->sleepMicroseconds(moment - clockMicros(*desktop));
        if (titled()) return moment;
    }
    return std::nullopt;
}

StartMoment asItIs(std::string reason) {
    StartMoment start;
    start.reason = std::move(reason);
    return start;
}

}  // namespace

StartMoment chooseStart(const LoadedWorld& world, const std::vector<std::string>& args) {
    const Trial first = trial(world, 0, args);
    if (first.tookDialog) return asItIs("sync-helper takes a Synchronize dialog in the world as it is");
    if (!first.pressAt) return asItIs("sync-helper never presses Synchronize in this world");
    const std::optional<std::uint64_t> dialogAt = dialogMoment(world, first.pid, args);
    if (!dialogAt) return asItIs("no window of this world is ever taken by its title as the Synchronize dialog");
    if (*dialogAt < *first.pressAt)
        return asItIs("its Synchronize dialog appears at " + secondsText(*dialogAt) +
                      ", before sync-helper started with the world presses Synchronize, at " +
                      secondsText(*first.pressAt) + ", and no start is earlier");
    if (*dialogAt <= first.lastLookAt)
        return asItIs("its Synchronize dialog appears at " + secondsText(*dialogAt) +
                      ", while sync-helper still looks for it");

    // The press moves with the start when the state before it differs (a
    // latency, a busy stretch), so the start is found in a few trials.
    const std::uint64_t target = *dialogAt - kPressLead;
    std::optional<StartMoment> best;
    std::int64_t start = static_cast<std::int64_t>(target) - static_cast<std::int64_t>(*first.pressAt);
    for (int round = 0; round < 8 && start > 0; ++round) {
        start -= start % 1000;  // whole milliseconds, exact in any file
        const Trial placed = trial(world, static_cast<std::uint64_t>(start), args);
        if (!placed.pressAt) break;
        const std::uint64_t pressAt = static_cast<std::uint64_t>(start) + *placed.pressAt;
        if (pressAt < *dialogAt) {
            StartMoment found;
            found.micros = static_cast<std::uint64_t>(start);
            found.anchored = true;
            found.dialogAt = *dialogAt;
            found.pressAt = pressAt;
            found.reason = "a person opened it";
            best = found;
            if (*dialogAt - pressAt <= 2 * kPressLead) break;
        }
        const std::int64_t next = start + static_cast<std::int64_t>(target) - static_cast<std::int64_t>(pressAt);
        if (next == start) break;
        start = next;
    }
    if (!best) return asItIs("no start puts sync-helper's Synchronize press before its dialog appears");
    return *best;
}

}  // namespace explain
