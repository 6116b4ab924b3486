/*
 * Each read and action of a run is timed and handed to judge once watching starts. judge moves the
 * health from Answering to Quit or NotResponding, and it never moves back. Once lost, reads and
 * actions fail at once and key posts are dropped.
 */
#include "premiere_watch.h"

void PremiereWatch::watch(std::int32_t pid, double messagingTimeout) {
    pid_ = pid;
    timeout_ = messagingTimeout;
}

platform::AttributeResult PremiereWatch::copyAttributeValue(const platform::Element& element,
                                                            std::string_view attribute) {
    if (lost()) return {platform::kCannotComplete, std::nullopt};
    // Before watch is called pid_ is 0, so calls pass straight through, untimed and unjudged.
    if (pid_ == 0) return inner_.copyAttributeValue(element, attribute);
    const double started = inner_.now();
    platform::AttributeResult result = inner_.copyAttributeValue(element, attribute);
    judge(result.code, inner_.now() - started);
    return result;
}

int PremiereWatch::performAction(const platform::Element& element, std::string_view action) {
    if (lost()) return platform::kCannotComplete;
    if (pid_ == 0) return inner_.performAction(element, action);
    const double started = inner_.now();
    const int code = inner_.performAction(element, action);
    judge(code, inner_.now() - started);
    return code;
}

void PremiereWatch::postToPid(std::int32_t pid, const platform::KeyEvent& event) {
    if (!lost()) inner_.postToPid(pid, event);
}

void PremiereWatch::judge(int code, double seconds) {
    // Any success clears the run of time-outs.
    if (code == platform::kSuccess) {
        timeoutsInARow_ = 0;
        return;
    }
    // A process that has ended answers every request with a failure, at once.
    if (!inner_.isProcessAlive(pid_)) {
        health_ = Health::Quit;
        return;
    }
    // For example, with a 6 s messaging time-out, a "cannot complete" after 5.4 s or more counts
    // as a time-out. One after 2 s, or any other failure code, resets the count to zero.
    const bool timedOut = code == platform::kCannotComplete && seconds >= timeout_ * kTimedOutShare;
    timeoutsInARow_ = timedOut ? timeoutsInARow_ + 1 : 0;
    // After expectBusy the count still rises, but it no longer ends the run.
    if (timeoutsEnd_ && timeoutsInARow_ >= kTimeoutsInARow) health_ = Health::NotResponding;
}
