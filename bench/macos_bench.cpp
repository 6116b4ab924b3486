// The macOS backend over the stand-in of the system's interfaces: what each
// read and action of the seam costs in accessibility requests (one, always)
// and in local work, and the menu walk of every poll against the simulation
// behind the seam directly.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_worlds.h"
#include "menus.h"
#include "platform/macos-standin/standin.h"
#include "platform/macos/mac_platform.h"
#include "platform/sim/sim_desktop.h"
#include "request_counters.h"
#include "run.h"
#include "workflow.h"

namespace {

using platform::AttributeResult;
using platform::Element;
using platform::sim::SimDesktop;

// Stand-in objects alive and over-released when a benchmark begins; every
// benchmark must leave both as it found them once its system is gone.
class LeakCheck {
public:
    LeakCheck() : before_(standin::objectCounts()) {}

    void verify(benchmark::State& state) const {
        const standin::ObjectCounts after = standin::objectCounts();
        if (after.alive != 0)
            state.SkipWithError(("stand-in objects left alive: " + std::to_string(after.alive)).c_str());
        else if (after.overReleased != before_.overReleased)
            state.SkipWithError("stand-in objects released once too often");
    }

private:
    standin::ObjectCounts before_;
};

// Accessibility requests that reached the stand-in's application during the
// loop, reported per iteration as "ax_requests".
class AxRequestCount {
public:
    AxRequestCount() : start_(standin::accessibilityRequests()) {}
    std::uint64_t made() const { return standin::accessibilityRequests() - start_; }
    void report(benchmark::State& state) const {
        state.counters["ax_requests"] =
            benchmark::Counter(static_cast<double>(made()), benchmark::Counter::kAvgIterations);
    }

private:
    std::uint64_t start_;
};

// ---- one seam operation ------------------------------------------------------

// A Premiere with a window of three controls: a value of every kind the seam
// delivers, and a button that renews itself when pressed, so that a handle
// taken before the press is dead.
constexpr std::string_view kSmallWorld = R"({
  "clock": "virtual",
  "apps": [{"bundle": "com.adobe.PremierePro.25", "pid": 4242, "ui": {
    "id": "premiere", "AXRole": "AXApplication", "AXTitle": "Adobe Premiere Pro 2025",
    "AXFrontmost": true, "AXFocusedWindow": {"ref": "main"}, "AXWindows": [{"ref": "main"}]}}],
  "defs": [
    {"id": "main", "AXRole": "AXWindow", "AXTitle": "Synchronize Clips",
     "AXPosition": {"opaque": "x:120 y:80"},
     "AXChildren": [{"ref": "audio"}, {"ref": "volume"}, {"ref": "stale"}]},
    {"id": "audio", "AXRole": "AXRadioButton", "AXTitle": "Audio", "AXValue": 1},
    {"id": "volume", "AXRole": "AXSlider", "AXValue": 0.5},
    {"id": "stale", "AXRole": "AXButton", "AXTitle": "Apply",
     "actions": {"AXPress": {"do": [{"renew": "stale"}]}}}
  ]
})";

enum class On { Premiere, Window, Audio, Volume, Stale };

// One read (or, with `action`, one action) and what it must give: the result
// code and the index of the value's kind in platform::Value, -1 for none.
struct SeamCase {
    const char* name;
    On on;
    const char* attribute;
    bool action;
    int code;
    int kind;
};

constexpr std::array kSeamCases = {
    SeamCase{"text", On::Window, "AXTitle", false, platform::kSuccess, 0},
    SeamCase{"boolean", On::Premiere, "AXFrontmost", false, platform::kSuccess, 1},
    SeamCase{"integer", On::Audio, "AXValue", false, platform::kSuccess, 2},
    SeamCase{"float", On::Volume, "AXValue", false, platform::kSuccess, 3},
    SeamCase{"element", On::Premiere, "AXFocusedWindow", false, platform::kSuccess, 4},
    SeamCase{"elements", On::Window, "AXChildren", false, platform::kSuccess, 5},
    SeamCase{"other", On::Window, "AXPosition", false, platform::kSuccess, 6},
    SeamCase{"unsupported", On::Audio, "AXMenuBar", false, platform::kAttributeUnsupported, -1},
    SeamCase{"dead", On::Stale, "AXRole", false, platform::kInvalidElement, -1},
    SeamCase{"press", On::Audio, "AXPress", true, platform::kSuccess, -1},
};

// The small world behind the macOS backend, with handles to its elements
// taken through the backend. Members go in reverse order: the handles before
// the backend, the system before the desktop it answers from.
struct SmallWorld {
    SmallWorld() : desktop(SimDesktop::fromJsonText(kSmallWorld)), scope(*desktop) {
        premiere = mac.applicationElement(4242);
        window = elementOf(mac.copyAttributeValue(premiere, "AXFocusedWindow"));
        AttributeResult children = mac.copyAttributeValue(window, "AXChildren");
        if (children.value && children.value->index() == 5) {
            const auto& list = std::get<std::vector<Element>>(*children.value);
            if (list.size() == 3) {
                audio = list[0];
                volume = list[1];
                stale = list[2];
            }
        }
        // The button renews itself: the handle taken above now names an
        // element that is gone.
        if (stale) pressed = mac.performAction(stale, "AXPress");
    }

    static Element elementOf(const AttributeResult& result) {
        if (!result.value || result.value->index() != 4) return nullptr;
        return std::get<Element>(*result.value);
    }

    const Element& on(On which) const {
        switch (which) {
            case On::Premiere: return premiere;
            case On::Window: return window;
            case On::Audio: return audio;
            case On::Volume: return volume;
            case On::Stale: return stale;
        }
        return premiere;
    }

    bool ready() const { return premiere && window && audio && volume && stale && pressed == 0; }

    std::unique_ptr<SimDesktop> desktop;
    standin::SystemScope scope;
    platform::macos::MacPlatform mac;
    Element premiere, window, audio, volume, stale;
    int pressed = -1;
};

std::string describe(int code, int kind) {
    return "code " + std::to_string(code) + ", kind " + std::to_string(kind);
}

void BM_MacosRequests(benchmark::State& state, const SeamCase& c) {
    LeakCheck leaks;
    {
        SmallWorld world;
        if (!world.ready()) {
            state.SkipWithError("the small world did not come up through the backend");
            return;
        }
        const Element& element = world.on(c.on);
        int code = 0;
        int kind = -1;
        bench::RequestCount requests(*world.desktop);
        AxRequestCount axRequests;
        if (c.action) {
            for (auto _ : state) {
                code = world.mac.performAction(element, c.attribute);
                benchmark::DoNotOptimize(code);
            }
        } else {
            for (auto _ : state) {
                AttributeResult result = world.mac.copyAttributeValue(element, c.attribute);
                code = result.code;
                kind = result.value ? static_cast<int>(result.value->index()) : -1;
                benchmark::DoNotOptimize(result);
            }
        }
        requests.report(state);
        axRequests.report(state);
        const auto iterations = static_cast<std::uint64_t>(state.iterations());
        if (axRequests.made() != iterations)
            state.SkipWithError(("accessibility requests per call were not 1: " +
                                 std::to_string(axRequests.made()) + " in " +
                                 std::to_string(iterations) + " calls").c_str());
        else if (code != c.code || kind != c.kind)
            state.SkipWithError(("got " + describe(code, kind) + ", expected " + describe(c.code, c.kind)).c_str());
    }
    leaks.verify(state);
}

const bool kSeamRegistered = [] {
    for (const SeamCase& c : kSeamCases)
        benchmark::RegisterBenchmark((std::string("BM_MacosRequests/") + c.name).c_str(),
                                     [&c](benchmark::State& state) { BM_MacosRequests(state, c); });
    return true;
}();

// ---- the 600-entry menu walk -------------------------------------------------

// menuItems on the menu world, on the simulated desktop directly (backend 0)
// or through the macOS backend over the stand-in (backend 1).
void BM_MenuWalk(benchmark::State& state) {
    const bool macos = state.range(0) != 0;
    LeakCheck leaks;
    {
        // Declared so that they go in reverse: the backend, then the system,
        // then the desktop it answers from.
        std::unique_ptr<SimDesktop> desktop = SimDesktop::fromJsonText(bench::menuWorld());
        std::optional<standin::SystemScope> scope;
        std::optional<platform::macos::MacPlatform> mac;
        if (macos) {
            scope.emplace(*desktop);
            mac.emplace();
        }
        platform::Platform& os = macos ? static_cast<platform::Platform&>(*mac) : *desktop;
        Run run(os, {});  // holds handles: goes before the backend
        if (PhaseResult ended = startUp(run)) {
            state.SkipWithError(("start-up ended the run: " + ended->error).c_str());
            return;
        }
        std::size_t entries = 0;
        bench::RequestCount requests(*desktop);
        const std::uint64_t simStart = desktop->counters().reads + desktop->counters().actions;
        std::optional<AxRequestCount> axRequests;
        if (macos) axRequests.emplace();
        for (auto _ : state) entries = menuItems(run).size();
        requests.report(state);
        state.counters["entries"] = static_cast<double>(entries);
        if (entries != static_cast<std::size_t>(bench::kMenuEntries))
            state.SkipWithError(("menu entries: " + std::to_string(entries)).c_str());
        if (axRequests) {
            axRequests->report(state);
            // Every request of the backend reaches the simulation once, and
            // nothing reaches it any other way.
            const std::uint64_t simMade =
                desktop->counters().reads + desktop->counters().actions - simStart;
            if (axRequests->made() != simMade)
                state.SkipWithError(("accessibility requests " + std::to_string(axRequests->made()) +
                                     " but simulated requests " + std::to_string(simMade)).c_str());
        }
    }
    leaks.verify(state);
}
BENCHMARK(BM_MenuWalk)->ArgName("backend")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
