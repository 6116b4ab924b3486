// Attribute reads for the capture: counted, never throwing, and no longer
// asked once the application has stopped answering (until asked again).
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/platform.h"

namespace capture {

class AttributeReader {
public:
    explicit AttributeReader(platform::Platform& os) : os_(os) {}

    // One read. After kHangsBeforeGivingUp reads in a row that each took the
    // messaging time-out, the application counts as hung: later reads are not
    // asked and fail with -25204, as asking would after another time-out.
    platform::AttributeResult read(const platform::Element& element, std::string_view attribute);

    // Whether the last read took the messaging time-out.
    bool lastTimedOut() const { return lastTimedOut_; }
    // Asks the application again after giving up: a recording does so at
    // every poll, so that a busy stretch costs each poll at most a few
    // time-outs and never ends the recording.
    void askAgain() { hangsInARow_ = 0; }

    // Reads asked of the platform.
    std::uint64_t requests() const { return requests_; }
    // Reads not asked because the application had stopped answering.
    std::uint64_t unasked() const { return unasked_; }
    // Reads not asked because a stop was requested (kNotAsked): left out.
    std::uint64_t leftOut() const { return leftOut_; }

    static constexpr int kHangsBeforeGivingUp = 3;
    // A -25204 that took at least this long was a time-out, not a quick refusal.
    static constexpr double kHangSeconds = 1.0;

private:
    platform::Platform& os_;
    std::uint64_t requests_ = 0;
    std::uint64_t unasked_ = 0;
    std::uint64_t leftOut_ = 0;
    int hangsInARow_ = 0;
    bool lastTimedOut_ = false;
};

}  // namespace capture
