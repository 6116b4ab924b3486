// The tree walks `all` and `describe` over a 1,000-element window.
#include <benchmark/benchmark.h>

#include "helper/sim_run.h"
#include "bench_worlds.h"
#include "request_counters.h"
#include "ui.h"

namespace {

void BM_All(benchmark::State& state) {
    SimRun sim(bench::treeWorld());
    const Element tree = sim.element("tree");
    size_t found = 0;
    bench::RequestCount requests(*sim.sim);
    for (auto _ : state) {
        // The walk from the window must return every element of the tree, the window included,
        // which is kTreeElements.
        std::vector<Element> elements = all(sim.run.os, tree, 0, 10);
        found = elements.size();
        benchmark::DoNotOptimize(elements.data());
    }
    requests.report(state);
    state.counters["elements"] = static_cast<double>(found);
    if (found != bench::kTreeElements) state.SkipWithError("the walk missed elements");
}
BENCHMARK(BM_All);

// `describe` stops after 251 lines: the rest of the tree costs no request.
void BM_Describe(benchmark::State& state) {
    SimRun sim(bench::treeWorld());
    const Element tree = sim.element("tree");
    size_t lines = 0;
    bench::RequestCount requests(*sim.sim);
    for (auto _ : state) {
        // Cleared each iteration so that lines counts the output of a single describe rather than
        // of every call appended together.
        sim.run.dump.clear();
        describe(sim.run, tree, 0);
        lines = sim.run.dump.size();
    }
    requests.report(state);
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_Describe);

}  // namespace
