// The menu lookups that run on every 100 ms poll, on a Premiere-size menu bar.
#include <benchmark/benchmark.h>

#include "helper/sim_run.h"
#include "bench_worlds.h"
#include "menus.h"
#include "request_counters.h"

namespace {

// A started run on the menu world, with its requests counted from here on.
struct MenuFixture {
    // The run is started in the constructor, so start-up requests are made before any benchmark
    // takes its RequestCount.
    MenuFixture() : sim(bench::menuWorld()) { sim.started(); }
    SimRun sim;
};

// Sets the reads, actions and poll_share_pct counters for the loop that has just ended.
void finishMenuBench(benchmark::State& state, const bench::RequestCount& requests) {
    requests.report(state);
    bench::reportPollShare(state);
}

void BM_MenuItems(benchmark::State& state) {
    MenuFixture fixture;
    size_t entries = 0;
    bench::RequestCount requests(*fixture.sim.sim);
    for (auto _ : state) entries = menuItems(fixture.sim.run).size();
    finishMenuBench(state, requests);
    state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_MenuItems);

void BM_FindSync(benchmark::State& state) {
    MenuFixture fixture;
    bool found = false;
    bench::RequestCount requests(*fixture.sim.sim);
    for (auto _ : state) found = findSync(fixture.sim.run) != nullptr;
    finishMenuBench(state, requests);
    if (!found) state.SkipWithError("Synchronize not found");
}
BENCHMARK(BM_FindSync);

// Argument 0 looks for Select All and 1 for Deselect All; both use the key "A" and sit at the end
// of Edit, the last menu.
void BM_Shortcut(benchmark::State& state) {
    const bool deselect = state.range(0) != 0;
    MenuFixture fixture;
    Element found;
    bench::RequestCount requests(*fixture.sim.sim);
    for (auto _ : state) found = shortcut(fixture.sim.run, deselect);
    finishMenuBench(state, requests);
    // The expected item is looked up by the id the world gives it and compared through the
    // desktop's equal rather than handle by handle.
    const Element expected = fixture.sim.element(deselect ? "deselectAll" : "selectAll");
    if (!fixture.sim.sim->equal(found, expected)) state.SkipWithError("wrong item found");
}
BENCHMARK(BM_Shortcut)->ArgName("deselect")->Arg(0)->Arg(1);

}  // namespace
