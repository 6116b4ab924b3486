// The simulated desktop: an in-memory macOS with running applications, one
// of which is usually a Premiere described by a world file. It stands behind
// the platform seam wherever macOS is not there, and in every test.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/lock_file.h"
#include "platform/platform.h"

namespace platform::sim {

// A world file that cannot be read or does not follow the world format.
// what() is one line naming the file (when there is one), the JSON path of
// the bad value (when there is one) and what is wrong.
class WorldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Requests made of the simulated applications so far.
struct RequestCounters {
    std::uint64_t reads = 0;    // attribute reads, failed ones included
    std::uint64_t actions = 0;  // actions performed, failed ones included
    std::map<std::string, std::uint64_t> byAttribute;
};

// A file path as it may stand in a one-line message: control characters
// (a line break in a name, say) are written as escapes.
std::string printablePath(std::string_view path);

class World;  // the loaded world model; private to the simulation

class SimDesktop final : public Platform {
public:
    // Builds a desktop from world JSON text. Throws WorldError.
    static std::unique_ptr<SimDesktop> fromJsonText(std::string_view text);
    // Reads a world file. Throws WorldError naming the file. The run lock of
    // the desktop is then this file's.
    static std::unique_ptr<SimDesktop> fromFile(const std::string& path);
    // An empty desktop: trusted, no running applications, real clock.
    static std::unique_ptr<SimDesktop> empty();
    // The desktop that SIM_WORLD names (empty when unset), tracing to
    // SIM_TRACE when set. Nothing else in the program reads them. Throws
    // WorldError.
    static std::unique_ptr<SimDesktop> fromEnvironment();

    ~SimDesktop() override;  // writes the "requests" trace line to the trace file

    // Appends every trace line to this file, flushed line by line.
    // Throws WorldError when the file cannot be opened.
    void traceToFile(const std::string& path);

    // Trace lines so far (kept in memory for tests), in the order they happened.
    const std::vector<nlohmann::json>& trace() const;
    // The "requests" line as it would be written at exit.
    nlohmann::json requestsLine() const;
    const RequestCounters& counters() const;
    void resetCounters();

    // Seconds since the simulation started, on its clock.
    double clockSeconds();

    // A fresh handle to the element with this id in its current life, for
    // tests; null when no element has that id. It belongs to the first
    // application that has a "ui".
    Element handleFor(std::string_view id);

    // The same number for handles that are equal (see equal()), so that a
    // tool can index many handles without comparing each pair.
    std::size_t identityHash(const Element& element) const;
    // The "id" of the element's definition, whatever its life; "" for an
    // element defined without one (no effect can name such an element).
    std::string idOf(const Element& element) const;
    // Reads so far that the application did not answer ("hang"), however
    // long each was made to wait.
    std::uint64_t hungReads() const;
    // Effects applied so far (timed or in reaction): while it stays the
    // same, nothing in the world has changed but the clock.
    std::uint64_t effectsApplied() const;
    // The answer a read would get now, for a tool that looks on without
    // taking part: no time passes, nothing is counted or traced, and a
    // request the application would leave unanswered fails at once with
    // -25204 (`unanswered` then says so).
    AttributeResult peekAttributeValue(const Element& element, std::string_view attribute,
                                       bool* unanswered = nullptr) const;

    // The system's side of bringing an application forward, for a stand-in
    // of the real system (see "activation" in the world format):
    // AppKit's activation request; true when the system granted it.
    bool requestActivation(std::int32_t pid, unsigned options);
    // Whether the application is the one in front.
    bool isFrontmost(std::int32_t pid);
    // The applications as AppKit lists them to a program that never runs its
    // main run loop: those that quit since the start are still there.
    std::vector<RunningApplication> launchedApplications();
    // Sets an attribute through the accessibility interface; only an
    // application element's "AXFrontmost" (a boolean) can be set. Returns a
    // result code and traces the request.
    int setAttributeValue(const Element& element, std::string_view attribute, const Value& value);

    // Platform
    // The lock is taken on the world file the desktop was read from (opened
    // for reading: nothing is created or written), so that two programs on
    // one world exclude each other as two runs on one Mac do. A desktop made
    // from text has no place for it: Unavailable.
    RunLock takeRunLock() override;
    bool isProcessTrusted(bool prompt) override;
    // Without the applications that quit.
    std::vector<RunningApplication> runningApplications() override;
    // True for the pid of an application of the world that has not quit.
    bool isProcessAlive(std::int32_t pid) override;
    bool activate(const RunningApplication& application, unsigned options) override;
    Element applicationElement(std::int32_t pid) override;
    int setMessagingTimeout(const Element& element, double seconds) override;
    AttributeResult copyAttributeValue(const Element& element,
                                       std::string_view attribute) override;
    int performAction(const Element& element, std::string_view action) override;

    // A read whose hang waits `hangTimeoutMicros` instead of the time-out
    // set on the application: for a stand-in of the real system, where the
    // time-out belongs to each handle.
    AttributeResult copyAttributeValue(const Element& element, std::string_view attribute,
                                       std::uint64_t hangTimeoutMicros);
    bool equal(const Element& a, const Element& b) override;
    std::unique_ptr<KeyEvent> createKeyboardEvent(std::uint16_t keyCode,
                                                  bool keyDown) override;
    void setFlags(KeyEvent& event, std::uint64_t flags) override;
    void postToPid(std::int32_t pid, const KeyEvent& event) override;
    void sleepMicroseconds(std::uint64_t microseconds) override;
    double now() override;
    // From the world's "system" and the application's "version".
    std::string systemVersion() override;
    std::string applicationVersion(std::int32_t pid) override;
    bool mayPostEvents() override;
    // The simulated machine's calendar starts at 1970-01-01 00:00 UTC with
    // the simulation, so that what it dates is the same on every run.
    double calendarSeconds() override;

private:
    explicit SimDesktop(std::unique_ptr<World> world);
    std::unique_ptr<World> world_;
    std::string worldPath_;  // empty for a desktop made from text
    LockFile runLock_;
};

}  // namespace platform::sim
