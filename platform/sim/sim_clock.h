// The simulation's clock and its queue of timed effects.
//
// The virtual clock counts whole microseconds from 0 and moves only when the
// simulation lets time pass (sleeps, latency, time-outs), so runs are exact
// and instant. The real clock follows std::chrono::steady_clock and really
// waits.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <queue>
#include <vector>

namespace platform::sim {

// Index of a list of effects in World::effectLists.
using EffectListId = std::uint32_t;

class Clock {
public:
    enum class Kind { Virtual, Real };

    // Starts counting from 0 now.
    void start(Kind kind);
    Kind kind() const { return kind_; }

    std::uint64_t nowMicros() const;
    double nowSeconds() const { return static_cast<double>(nowMicros()) / 1e6; }
    // Moves the virtual clock to `micros`, or waits for the real one to
    // reach it. Never goes back.
    void waitUntil(std::uint64_t micros);

private:
    Kind kind_ = Kind::Real;
    std::uint64_t virtualMicros_ = 0;
    std::chrono::steady_clock::time_point origin_ = std::chrono::steady_clock::now();
};

// Effects waiting for their time. Entries due at the same moment come out in
// the order they went in.
class Schedule {
public:
    struct Entry {
        std::uint64_t atMicros;
        std::uint64_t sequence;
        EffectListId effects;
    };

    void add(std::uint64_t atMicros, EffectListId effects);
    std::optional<std::uint64_t> nextTime() const;
    Entry pop();
    // Every entry falls due `micros` sooner; none may be due before that.
    void shiftEarlier(std::uint64_t micros);

private:
    struct Later {
        bool operator()(const Entry& a, const Entry& b) const {
            return a.atMicros != b.atMicros ? a.atMicros > b.atMicros
                                            : a.sequence > b.sequence;
        }
    };
    std::priority_queue<Entry, std::vector<Entry>, Later> queue_;
    std::uint64_t nextSequence_ = 0;
};

// Seconds as whole microseconds, rounded to the nearest.
std::uint64_t toMicros(double seconds);

}  // namespace platform::sim
