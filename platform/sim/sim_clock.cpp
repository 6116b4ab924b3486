/*
 * Implements the two clocks and the queue of timed effects declared in the header. Clock::start
 * resets the virtual count and the real origin together, so either kind reads 0 right after it.
 * Schedule keeps its entries in a min-heap ordered by due time and then by insertion sequence.
 * toMicros clamps and rounds the seconds that feed both.
 */
#include "platform/sim/sim_clock.h"

#include <cmath>
#include <thread>

namespace platform::sim {

void Clock::start(Kind kind) {
    kind_ = kind;
    virtualMicros_ = 0;
    origin_ = std::chrono::steady_clock::now();
}

std::uint64_t Clock::nowMicros() const {
    if (kind_ == Kind::Virtual) return virtualMicros_;
    auto elapsed = std::chrono::steady_clock::now() - origin_;
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
}

void Clock::waitUntil(std::uint64_t micros) {
    if (kind_ == Kind::Virtual) {
        // The virtual clock only moves forward, so a target already passed leaves the count as it
        // is, just as sleep_until returns at once for a real time already past.
        if (micros > virtualMicros_) virtualMicros_ = micros;
        return;
    }
    // Keeps the time_point arithmetic in range; nobody waits a century.
    constexpr std::uint64_t kLongestWait = 3'000'000'000'000'000;
    if (micros > kLongestWait) micros = kLongestWait;
    std::this_thread::sleep_until(origin_ + std::chrono::microseconds(micros));
}

void Schedule::add(std::uint64_t atMicros, EffectListId effects) {
    queue_.push(Entry{atMicros, nextSequence_++, effects});
}

std::optional<std::uint64_t> Schedule::nextTime() const {
    if (queue_.empty()) return std::nullopt;
    return queue_.top().atMicros;
}

Schedule::Entry Schedule::pop() {
    Entry entry = queue_.top();
    queue_.pop();
    return entry;
}

void Schedule::shiftEarlier(std::uint64_t micros) {
    std::vector<Entry> entries;
    entries.reserve(queue_.size());
    // A priority_queue cannot be changed in place, so every entry is drained, shifted and pushed
    // back.
    for (; !queue_.empty(); queue_.pop()) entries.push_back(queue_.top());
    for (Entry& entry : entries) {
        // Saturates at 0 instead of wrapping: an entry due at 3 µs shifted by 5 µs becomes due at
        // 0.
        entry.atMicros = entry.atMicros > micros ? entry.atMicros - micros : 0;
        queue_.push(entry);  // sequences kept: the order among equals stays
    }
}

std::uint64_t toMicros(double seconds) {
    // Negative values, zero and NaN all fail `> 0` and give 0.
    if (!(seconds > 0)) return 0;
    // Far beyond any run; keeps the conversion defined for absurd inputs.
    constexpr double kMaxMicros = 4.0e18;
    if (seconds * 1e6 >= kMaxMicros) return static_cast<std::uint64_t>(kMaxMicros);
    // Rounds half away from zero: 0.0000015 s is 1.5 µs, which gives 2.
    return static_cast<std::uint64_t>(std::llround(seconds * 1e6));
}

}  // namespace platform::sim
