// What a run's requests tell of Premiere beyond their answers: whether its
// process has ended, and whether it has stopped answering.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/forwarding_platform.h"

// Every request of a run passes through the watch. After a request to
// Premiere fails it asks the kernel whether Premiere's process still lives,
// and it counts the requests in a row that waited out the messaging time-out.
// Neither is a request to Premiere, so against a Premiere that answers a run
// asks exactly what it would without the watch, in the same order. Once
// Premiere is lost nothing more reaches it: reads and actions fail at once
// with "cannot complete" and keys are not posted, so no press or key follows,
// however deep the code that asks; the workflow ends the run at its next
// look at `lost()`.
class PremiereWatch final : public platform::ForwardingPlatform {
public:
    enum class Health {
        Answering,
        Quit,           // its process has ended
        NotResponding,  // kTimeoutsInARow requests in a row timed out
    };

    // Time-outs in a row after which Premiere counts as not responding.
    static constexpr int kTimeoutsInARow = 3;
    // A "cannot complete" that took at least this share of the messaging
    // time-out was a time-out; a refusal comes at once.
    static constexpr double kTimedOutShare = 0.9;

    explicit PremiereWatch(platform::Platform& inner) : ForwardingPlatform(inner) {}

    // From now on every read and action counts as a request to the process
    // `pid`, which waits at most `messagingTimeout` seconds for an answer.
    void watch(std::int32_t pid, double messagingTimeout);
    // From now on time-outs no longer end the run: a Premiere that
    // synchronizes may not answer for minutes. Only its quitting still does.
    void expectBusy() { timeoutsEnd_ = false; }

    Health health() const { return health_; }
    bool lost() const { return health_ != Health::Answering; }

    platform::AttributeResult copyAttributeValue(const platform::Element& element,
                                                 std::string_view attribute) override;
    int performAction(const platform::Element& element, std::string_view action) override;
    void postToPid(std::int32_t pid, const platform::KeyEvent& event) override;

private:
    // Takes in one answered request: its result code and how long it took.
    void judge(int code, double seconds);

    std::int32_t pid_ = 0;  // 0 until watching
    double timeout_ = 0;
    bool timeoutsEnd_ = true;
    int timeoutsInARow_ = 0;
    Health health_ = Health::Answering;
};
