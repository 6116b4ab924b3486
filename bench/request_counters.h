// Platform requests made during a benchmark loop, reported per iteration.
#pragma once

#include <benchmark/benchmark.h>

#include "platform/sim/sim_desktop.h"

namespace bench {

// Takes the simulated desktop's request counters at construction; report()
// sets the "reads" and "actions" counters to the requests made since,
// averaged over the iterations.
class RequestCount {
public:
    explicit RequestCount(const platform::sim::SimDesktop& sim)
        : sim_(sim), reads_(sim.counters().reads), actions_(sim.counters().actions) {}

    void report(benchmark::State& state) const {
        using benchmark::Counter;
        state.counters["reads"] = Counter(static_cast<double>(sim_.counters().reads - reads_),
                                          Counter::kAvgIterations);
        state.counters["actions"] = Counter(
            static_cast<double>(sim_.counters().actions - actions_), Counter::kAvgIterations);
    }

private:
    const platform::sim::SimDesktop& sim_;
    std::uint64_t reads_;
    std::uint64_t actions_;
};

// Percent of a 100 ms poll interval that one iteration takes, from the
// measured time: seconds / (0.001 * iterations) = 1000 * seconds per call.
inline void reportPollShare(benchmark::State& state) {
    using benchmark::Counter;
    state.counters["poll_share_pct"] =
        Counter(0.001, Counter::kIsIterationInvariantRate | Counter::kInvert);
}

}  // namespace bench
