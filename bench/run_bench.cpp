// Whole runs of sync-helper on the virtual clock with a Premiere-size menu
// bar, and one poll of their completion wait.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench_worlds.h"
#include "platform/sim/sim_desktop.h"
#include "request_counters.h"
#include "run.h"
#include "windows.h"
#include "workflow.h"

namespace {

using platform::sim::SimDesktop;

// Passed to every run; "Sequence 01" matches the first entry of the world's Timelines submenu.
const std::vector<std::string> kArguments = {"Sequence 01", "--select-all"};

// Parsing the world is setup: it runs with the timers paused, and
// BM_ParseWorld measures it on its own.
void wholeRun(benchmark::State& state, const std::string& world, const std::string& error) {
    // Totals over all iterations; the kAvgIterations counters below divide them by the iteration
    // count.
    double reads = 0, actions = 0, simSeconds = 0, steps = 0;
    for (auto _ : state) {
        // Parsing the world and building the Run are setup and stay outside the timing.
        state.PauseTiming();
        std::unique_ptr<SimDesktop> sim = SimDesktop::fromJsonText(world);
        auto run = std::make_unique<Run>(*sim, kArguments);
        state.ResumeTiming();

        Outcome outcome = runSyncHelper(*run);

        state.PauseTiming();
        reads += static_cast<double>(sim->counters().reads);
        actions += static_cast<double>(sim->counters().actions);
        simSeconds += sim->clockSeconds();
        steps += static_cast<double>(run->steps.size());
        // A run is as expected when it succeeds exactly when no error is expected and its error
        // text matches: "" for the successful world, "timeout" for the never-finishing one.
        const bool expected = outcome.ok == error.empty() && outcome.error == error;
        // The Run goes first because it was built on the desktop; both are torn down while the
        // timers are paused.
        run.reset();
        sim.reset();
        state.ResumeTiming();
        if (!expected) {
            state.SkipWithError(("the run ended with \"" + outcome.error + "\"").c_str());
            break;
        }
    }
    using benchmark::Counter;
    state.counters["reads"] = Counter(reads, Counter::kAvgIterations);
    state.counters["actions"] = Counter(actions, Counter::kAvgIterations);
    state.counters["sim_s"] = Counter(simSeconds, Counter::kAvgIterations);
    state.counters["steps"] = Counter(steps, Counter::kAvgIterations);
}

void BM_RunSuccessful(benchmark::State& state) {
    wholeRun(state, bench::successfulRunWorld(), "");
}
BENCHMARK(BM_RunSuccessful)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_RunNeverFinishing(benchmark::State& state) {
    wholeRun(state, bench::neverFinishingRunWorld(), "timeout");
}
BENCHMARK(BM_RunNeverFinishing)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_ParseWorld(benchmark::State& state) {
    const std::string world = bench::successfulRunWorld();
    // Each timed iteration parses the world and also destroys the desktop; the bytes counter
    // records the size of the JSON parsed.
    for (auto _ : state) benchmark::DoNotOptimize(SimDesktop::fromJsonText(world));
    state.counters["bytes"] = static_cast<double>(world.size());
}
BENCHMARK(BM_ParseWorld)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// One poll of the completion wait: a run brought up to the point where the
// Synchronize dialog has closed, with the progress window open.
void BM_CompletionPoll(benchmark::State& state) {
    // The never-finishing world keeps the progress window open however many polls run.
    std::unique_ptr<SimDesktop> sim = SimDesktop::fromJsonText(bench::neverFinishingRunWorld());
    Run run(*sim, kArguments);
    Element syncItem;
    PhaseResult ended = startUp(run);
    // Each phase runs only if the one before left the run going, so the error reported is that of
    // the first phase that ended it.
    if (!ended) ended = checkMenuAndSelect(run, syncItem);
    if (!ended) ended = openDialog(run, syncItem);
    if (!ended) ended = chooseAudioAndConfirm(run);
    if (ended) {
        state.SkipWithError(("the run ended with \"" + ended->error + "\"").c_str());
        return;
    }
    // Cleared so that any alert text found after the loop can only come from the polls.
    run.alertText = "";
    bool settled = false;
    bench::RequestCount requests(*sim);
    for (auto _ : state) settled = alertWatch(run);
    requests.report(state);
    bench::reportPollShare(state);
    // While the progress window is still open, a poll must neither settle nor set alert text.
    if (settled || !run.alertText.empty()) state.SkipWithError("the poll did not see the progress window");
}
BENCHMARK(BM_CompletionPoll);

}  // namespace
