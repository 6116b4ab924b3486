// Stop signals in every phase of ax-capture. While the world opens, any one
// ends the program at once, exit 2 and one line, nothing written. The first
// one during the walk (of a capture, or the first one of a recording) ends
// the walk and the file is still written, with what was read and nothing
// else; a second one ends the program at once, exit 2 and one line, the old
// file untouched; after the summary they change nothing; a signal the
// program was started to ignore counts for nothing. An --out that cannot
// take the world is refused before anything is read.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "capture/capture_command.h"
#include "capture/stop_signals.h"
#include "platform/forwarding_platform.h"
#include "platform/sim/sim_desktop.h"
#include "signalled_process.h"
#include "world_files.h"

namespace stop_phases {

namespace fs = std::filesystem;
using capturetest::slurp;
using stoptest::kCapturedFile;
using stoptest::kNull;
using stoptest::SignalledProcess;

using Program = std::pair<std::string, std::string>;

const char* nameOf(int signal) { return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "SIGHUP"; }

// A window of three buttons, each read taking 0.2 s of real time: a walk
// that a test can be sure to signal in the middle of, and that ends within
// one read once stopped.
const char* kSlowWorld = R"({"clock": "real", "latency": 0.2, "apps": [{"bundle": "com.adobe.PremierePro.25",
    "pid": 4242, "ui": {"id": "premiere", "AXRole": "AXApplication", "AXTitle": "Adobe Premiere Pro 2025",
    "AXWindows": [{"id": "project", "AXRole": "AXWindow", "AXTitle": "Project", "AXChildren": [
        {"AXRole": "AXButton", "AXTitle": "One"}, {"AXRole": "AXButton", "AXTitle": "Two"},
        {"AXRole": "AXButton", "AXTitle": "Three"}]}]}}]})";

// True once the trace holds `op`: the messaging time-out is set just
// before the first walk begins.
bool traced(const fs::path& trace, const std::string& op, std::chrono::milliseconds deadline = std::chrono::seconds(30)) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < end) {
        if (slurp(trace).find("\"op\":\"" + op + "\"") != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

class PhaseScratch : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/capture-phases-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        std::ofstream(dir / "world.json") << kSlowWorld;
    }
    void TearDown() override { fs::remove_all(dir); }

    std::vector<std::string> env() const {
        return {"SIM_WORLD=" + (dir / "world.json").string(), "SIM_TRACE=" + (dir / "trace").string()};
    }
    void expectNoTemporaryFile() {
        for (const auto& entry : fs::recursive_directory_iterator(dir))
            EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
    }

    fs::path dir;
};

// --- Signals during the first walk.

struct WalkStop {
    std::string name;
    std::vector<int> signals;  // one, or two that arrive together
    bool hangupIgnored;        // started by nohup
    int status;
    int stoppedBy;  // the signal that the summary names
};

void PrintTo(const WalkStop& w, std::ostream* os) { *os << w.name; }

const WalkStop kWalkStops[] = {
    {"Interrupt", {SIGINT}, false, 0, SIGINT},
    {"Terminate", {SIGTERM}, false, 0, SIGTERM},
    {"Hangup", {SIGHUP}, false, 0, SIGHUP},
    {"InterruptThenTerminate", {SIGINT, SIGTERM}, false, 2, SIGTERM},
    {"HangupThenInterrupt", {SIGHUP, SIGINT}, false, 2, SIGINT},
    // The ignored hangup counts for nothing: the interrupt is the first.
    {"HangupUnderNohupThenInterrupt", {SIGHUP, SIGINT}, true, 0, SIGINT},
};

enum class Out { File, StandardOutput };

using WalkParam = std::tuple<Program, bool /* recording */, Out, WalkStop>;

std::string walkName(const WalkParam& param) {
    const auto& [program, recording, out, w] = param;
    return program.first + (recording ? "_Recording" : "_Capture") +
           (out == Out::File ? "_ToAFile_" : "_ToStandardOutput_") + w.name;
}

class StopDuringTheFirstWalk : public PhaseScratch, public testing::WithParamInterface<WalkParam> {};

TEST_P(StopDuringTheFirstWalk, WritesWhatWasReadOrEndsAtOnce) {
    const auto& [program, recording, out, w] = GetParam();
    const fs::path file = dir / "capture.json";
    std::ofstream(file) << "an older capture";
    std::vector<std::string> argv = {program.second};
    if (recording) argv.insert(argv.end(), {"--record", "60"});
    if (out == Out::File) argv.insert(argv.end(), {"--out", file.string()});

    stoptest::TestPipe pipe;
    SignalledProcess process(argv, env(), {kNull, out == Out::StandardOutput ? pipe.write : kNull, kCapturedFile},
                             w.hangupIgnored);
    pipe.closeWrite();
    ASSERT_TRUE(traced(dir / "trace", "timeout"));
    if (w.signals.size() == 1) {
        process.signal(w.signals[0]);
    } else {
        ASSERT_TRUE(process.signalTogether({w.signals.at(0), w.signals.at(1)}));
    }
    const std::string piped = out == Out::StandardOutput ? stoptest::drain(pipe.read) : "";
    const stoptest::Exit exit = process.wait();
    const std::string written = out == Out::StandardOutput ? piped : slurp(file);

    ASSERT_FALSE(exit.timedOut);
    EXPECT_EQ(exit.signal, 0);
    EXPECT_EQ(exit.status, w.status) << exit.err;
    if (w.status == 0) {
        const auto world = nlohmann::json::parse(written, nullptr, false);
        ASSERT_FALSE(world.is_discarded()) << written;
        EXPECT_EQ(world["apps"][0]["pid"], 4242);
        // Nothing of this world fails: an error would be a read never asked.
        EXPECT_EQ(written.find("\"error\""), std::string::npos) << written;
        EXPECT_EQ(written.find("Three"), std::string::npos) << written;
        const std::string leftOut =
            recording ? "; interrupted at " : std::string("; stopped by ") + nameOf(w.stoppedBy) + ": ";
        EXPECT_NE(exit.err.find(leftOut), std::string::npos) << exit.err;
        EXPECT_NE(exit.err.find(" reads not asked, left out\n"), std::string::npos) << exit.err;
    } else {
        // Two signals sent together may arrive in either order; the line
        // names the one that came second.
        const std::string target = out == Out::File ? "\"" + file.string() + "\"" : "the world to standard output";
        const auto line = [&](int signal) {
            return "ax-capture: cannot write " + target + ": stopped by " + nameOf(signal) +
                   " before anything was written\n";
        };
        EXPECT_TRUE(exit.err == line(w.signals.at(0)) || exit.err == line(w.signals.at(1))) << exit.err;
        EXPECT_EQ(written, out == Out::File ? "an older capture" : "");
    }
    if (out == Out::StandardOutput) {
        EXPECT_EQ(slurp(file), "an older capture");
    }
    expectNoTemporaryFile();
}

INSTANTIATE_TEST_SUITE_P(Cases, StopDuringTheFirstWalk,
                         testing::Combine(testing::ValuesIn(capturetest::capturePrograms()), testing::Bool(),
                                          testing::Values(Out::File, Out::StandardOutput), testing::ValuesIn(kWalkStops)),
                         [](const auto& info) { return walkName(info.param); });

// --- Signals while the world opens: the world file is a FIFO that the test
// writes half of, so that the program waits in the middle of reading it.
// Nothing has been read from the application yet: any stop signal ends the
// program with one line, exit 2, nothing written. A hangup the program was
// started to ignore changes nothing, and the capture goes on once the rest
// of the world comes.

const char* kQuickWorld = R"({"clock": "virtual", "apps": [{"bundle": "com.adobe.PremierePro.25",
    "pid": 4242, "ui": {"id": "premiere", "AXRole": "AXApplication", "AXTitle": "Adobe Premiere Pro 2025",
    "AXWindows": [{"id": "project", "AXRole": "AXWindow", "AXTitle": "Project", "AXChildren": [
        {"AXRole": "AXButton", "AXTitle": "One"}]}]}}]})";

// The FIFO's write end, once the program has opened it for reading; -1
// when it ended first or the deadline passed.
int writerOnceRead(const std::string& fifo, const SignalledProcess& process,
                   std::chrono::milliseconds deadline = std::chrono::seconds(30)) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < end && !process.exited()) {
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0 || errno != ENXIO) return fd;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return -1;
}

bool writeAllOf(int fd, const std::string& text) {
    return ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

struct OpeningStop {
    std::string name;
    std::vector<int> signals;  // sent back to back
    bool hangupIgnored;        // started by nohup
};

void PrintTo(const OpeningStop& o, std::ostream* os) { *os << o.name; }

const OpeningStop kOpeningStops[] = {
    {"Interrupt", {SIGINT}, false},
    {"Terminate", {SIGTERM}, false},
    {"Hangup", {SIGHUP}, false},
    {"ThreeBackToBack", {SIGINT, SIGTERM, SIGHUP}, false},
    {"HangupUnderNohup", {SIGHUP}, true},
};

using OpeningParam = std::tuple<Program, bool /* recording */, Out, OpeningStop>;

std::string openingName(const OpeningParam& param) {
    const auto& [program, recording, out, o] = param;
    return program.first + (recording ? "_Recording" : "_Capture") +
           (out == Out::File ? "_ToAFile_" : "_ToStandardOutput_") + o.name;
}

class StopWhileTheWorldOpens : public PhaseScratch, public testing::WithParamInterface<OpeningParam> {};

TEST_P(StopWhileTheWorldOpens, EndsWithOneLineAndNothingWritten) {
    const auto& [program, recording, out, o] = GetParam();
    const fs::path world = dir / "opening.json";
    ASSERT_EQ(mkfifo(world.c_str(), 0644), 0);
    const fs::path file = dir / "capture.json";
    std::ofstream(file) << "an older capture";
    std::vector<std::string> argv = {program.second};
    if (recording) argv.insert(argv.end(), {"--record", "1"});
    if (out == Out::File) argv.insert(argv.end(), {"--out", file.string()});

    stoptest::TestPipe pipe;
    SignalledProcess process(argv, {"SIM_WORLD=" + world.string()},
                             {kNull, out == Out::StandardOutput ? pipe.write : kNull, kCapturedFile}, o.hangupIgnored);
    pipe.closeWrite();
    const int writer = writerOnceRead(world.string(), process);
    ASSERT_GE(writer, 0);
    const std::string text = kQuickWorld;
    ASSERT_TRUE(writeAllOf(writer, text.substr(0, text.size() / 2)));
    for (int signal : o.signals) process.signal(signal);
    // A signal that is handled is handled before the program reads on; the
    // rest of the world is there only for one that is ignored.
    if (o.hangupIgnored) {
        EXPECT_TRUE(writeAllOf(writer, text.substr(text.size() / 2)));
        ::close(writer);
    }
    const std::string piped = out == Out::StandardOutput ? stoptest::drain(pipe.read) : "";
    const stoptest::Exit exit = process.wait();
    if (!o.hangupIgnored) ::close(writer);

    ASSERT_FALSE(exit.timedOut);
    EXPECT_EQ(exit.signal, 0);
    if (o.hangupIgnored) {
        EXPECT_EQ(exit.status, 0) << exit.err;
        const std::string written = out == Out::File ? slurp(file) : piped;
        EXPECT_FALSE(nlohmann::json::parse(written, nullptr, false).is_discarded()) << written;
        return;
    }
    EXPECT_EQ(exit.status, 2);
    const std::string target = out == Out::File ? "\"" + file.string() + "\"" : "the world to standard output";
    bool oneOfThem = false;
    for (int signal : o.signals) {
        oneOfThem = oneOfThem || exit.err == "ax-capture: cannot write " + target + ": stopped by " +
                                                 nameOf(signal) + " before anything was written\n";
    }
    EXPECT_TRUE(oneOfThem) << exit.err;
    EXPECT_EQ(piped, "");
    EXPECT_EQ(slurp(file), "an older capture");
    expectNoTemporaryFile();
}

INSTANTIATE_TEST_SUITE_P(Cases, StopWhileTheWorldOpens,
                         testing::Combine(testing::ValuesIn(capturetest::capturePrograms()), testing::Bool(),
                                          testing::Values(Out::File, Out::StandardOutput),
                                          testing::ValuesIn(kOpeningStops)),
                         [](const auto& info) { return openingName(info.param); });

// --- Signals after the summary: sent without pause from the moment the
// first summary line is read until the program has ended, so that they
// reach it wherever it is, its platform torn down (a world of 60,000
// elements takes milliseconds to free) or the process exiting. They change
// nothing: exit 0, the file and the summary as without them.

const std::string& worldOfManyElements() {
    static const std::string text = [] {
    nlohmann::json buttons = nlohmann::json::array();
    for (int i = 0; i < 60000; ++i) buttons.push_back({{"AXRole", "AXButton"}, {"AXTitle", "Button " + std::to_string(i)}});
    return nlohmann::json{
        {"clock", "virtual"},
        {"apps",
         {{{"bundle", "com.adobe.PremierePro.25"},
           {"pid", 4242},
           {"ui",
            {{"AXRole", "AXApplication"},
             {"AXTitle", "Adobe Premiere Pro 2025"},
             {"AXWindows",
              {{{"id", "project"}, {"AXRole", "AXWindow"}, {"AXTitle", "Project"},
                {"AXChildren", {{{"AXRole", "AXGroup"}, {"AXChildren", buttons}}}}}}}}}}}}}
        .dump();
    }();
    return text;
}

class StopAfterTheSummary : public PhaseScratch,
                            public testing::WithParamInterface<std::tuple<Program, bool /* recording */>> {};

TEST_P(StopAfterTheSummary, ChangesNothing) {
    const auto& [program, recording] = GetParam();
    std::ofstream(dir / "world.json", std::ios::trunc) << worldOfManyElements();
    const fs::path file = dir / "capture.json";
    // Not walked beyond the window's group: the capture itself is quick.
    std::vector<std::string> argv = {program.second, "--depth", "2", "--out", file.string()};
    if (recording) argv.insert(argv.end(), {"--record", "1"});
    const stoptest::Exit calm = SignalledProcess(argv, env(), {kNull, kNull, kCapturedFile}).wait();
    ASSERT_EQ(calm.status, 0) << calm.err;
    const std::string world = slurp(file);

    stoptest::TestPipe err;
    SignalledProcess process(argv, env(), {kNull, kNull, err.write});
    err.closeWrite();
    std::string summary;
    char byte = 0;
    while (summary.find('\n') == std::string::npos && ::read(err.read, &byte, 1) == 1) summary += byte;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!process.exited() && std::chrono::steady_clock::now() < end) {
        for (int signal : {SIGTERM, SIGINT, SIGHUP}) process.signal(signal);
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    summary += stoptest::drain(err.read);
    const stoptest::Exit exit = process.wait();

    ASSERT_FALSE(exit.timedOut);
    EXPECT_EQ(exit.signal, 0);
    EXPECT_EQ(exit.status, 0) << summary;
    EXPECT_EQ(summary, calm.err);
    EXPECT_EQ(slurp(file), world);
    expectNoTemporaryFile();
}

INSTANTIATE_TEST_SUITE_P(Cases, StopAfterTheSummary,
                         testing::Combine(testing::ValuesIn(capturetest::capturePrograms()), testing::Bool()),
                         [](const auto& info) {
                             return std::get<0>(info.param).first + (std::get<1>(info.param) ? "_Recording" : "_Capture");
                         });

// --- An --out that cannot take the world: refused before anything is read,
// however long the recording would have been.

struct Unwritable {
    std::string name;
    // Opens what the row needs (descriptors the program inherits, which
    // `opened` collects for closing) and returns the --out argument; "" when
    // this system has no such name.
    std::function<std::string(const fs::path& dir, std::vector<int>& opened)> out;
    bool readOnlyStandardInput;  // `< file`
};

void PrintTo(const Unwritable& u, std::ostream* os) { *os << u.name; }

// A descriptor the program inherits, open only for reading.
int inheritedForReading(const fs::path& dir, std::vector<int>& opened) {
    const int fd = ::open((dir / "input").c_str(), O_RDONLY);
    opened.push_back(fd);
    return fd;
}

const Unwritable kUnwritable[] = {
    {"DevStdinFromAFile", [](const fs::path&, std::vector<int>&) { return std::string("/dev/stdin"); }, true},
    {"LinkToDevStdin",
     [](const fs::path& d, std::vector<int>&) {
         fs::create_symlink("/dev/stdin", d / "in.json");
         return (d / "in.json").string();
     },
     true},
    {"DevFdOpenForReading",
     [](const fs::path& d, std::vector<int>& opened) {
         return "/dev/fd/" + std::to_string(inheritedForReading(d, opened));
     },
     false},
    {"ProcSelfFdOpenForReading",
     [](const fs::path& d, std::vector<int>& opened) {
         if (!fs::is_directory("/proc/self/fd")) return std::string();
         return "/proc/self/fd/" + std::to_string(inheritedForReading(d, opened));
     },
     false},
};

class UnwritableOut : public PhaseScratch,
                      public testing::WithParamInterface<std::tuple<Program, Unwritable>> {};

TEST_P(UnwritableOut, IsRefusedBeforeAnythingIsRead) {
    const auto& [program, u] = GetParam();
    // A world that answers at once: were it read, the trace would count it.
    std::ofstream(dir / "world.json", std::ios::trunc) << R"({"clock": "virtual", "apps": [{"bundle":
        "com.adobe.PremierePro.25", "pid": 4242, "ui": {"AXRole": "AXApplication"}}]})";
    std::ofstream(dir / "input") << "what the caller reads from";
    std::vector<int> opened;
    const std::string out = u.out(dir, opened);
    if (out.empty()) GTEST_SKIP() << "this system has no such name";
    const int input = u.readOnlyStandardInput ? ::open((dir / "input").c_str(), O_RDONLY | O_CLOEXEC) : kNull;
    SignalledProcess process({program.second, "--record", "3600", "--out", out}, env(),
                             {input, kNull, kCapturedFile});
    const stoptest::Exit exit = process.wait();
    for (int fd : opened) ::close(fd);
    if (input >= 0) ::close(input);

    ASSERT_FALSE(exit.timedOut);
    EXPECT_EQ(exit.status, 2);
    EXPECT_EQ(exit.err, "ax-capture: cannot write \"" + out + "\": open only for reading\n");
    EXPECT_EQ(slurp(dir / "input"), "what the caller reads from");
    const std::string trace = slurp(dir / "trace");
    EXPECT_NE(trace.find(R"("op":"requests","reads":0,)"), std::string::npos) << trace;
}

class UnwritableStandardOutput : public PhaseScratch, public testing::WithParamInterface<Program> {};

TEST_P(UnwritableStandardOutput, IsRefusedBeforeAnythingIsRead) {
    std::ofstream(dir / "world.json", std::ios::trunc) << R"({"clock": "virtual", "apps": [{"bundle":
        "com.adobe.PremierePro.25", "pid": 4242, "ui": {"AXRole": "AXApplication"}}]})";
    std::ofstream(dir / "input") << "what the caller reads from";
    const int input = ::open((dir / "input").c_str(), O_RDONLY | O_CLOEXEC);
    SignalledProcess process({GetParam().second, "--record", "3600"}, env(), {kNull, input, kCapturedFile});
    const stoptest::Exit exit = process.wait();
    ::close(input);

    ASSERT_FALSE(exit.timedOut);
    EXPECT_EQ(exit.status, 2);
    EXPECT_EQ(exit.err, "ax-capture: cannot write the world to standard output: open only for reading\n");
    EXPECT_EQ(slurp(dir / "input"), "what the caller reads from");
    const std::string trace = slurp(dir / "trace");
    EXPECT_NE(trace.find(R"("op":"requests","reads":0,)"), std::string::npos) << trace;
}

INSTANTIATE_TEST_SUITE_P(Cases, UnwritableStandardOutput, testing::ValuesIn(capturetest::capturePrograms()),
                         [](const auto& info) { return info.param.first; });

INSTANTIATE_TEST_SUITE_P(Cases, UnwritableOut,
                         testing::Combine(testing::ValuesIn(capturetest::capturePrograms()),
                                          testing::ValuesIn(kUnwritable)),
                         [](const auto& info) {
                             return std::get<0>(info.param).first + "_" + std::get<1>(info.param).name;
                         });

// --- The rules themselves, in a child process of the test: which signal
// ends the process, and which is only noted.

struct Rule {
    std::string name;
    std::function<void()> steps;  // ends the process with _exit when it is not ended
    int status;
    std::string err;  // a regular expression for standard error
};

void PrintTo(const Rule& r, std::ostream* os) { *os << r.name; }

// The line an armed ending ends the process with.
void arm(capture::StopSignals& stop, capture::Ending when = capture::Ending::OnASecondSignal) {
    stop.armEnding(
        STDERR_FILENO, [](const char* signal) { return std::string("ended by ") + signal + "\n"; }, 2, when);
}

// The stop signals held back on the calling thread (a thread it starts
// inherits that), or let through.
void holdStopSignals(bool held) {
    sigset_t stops;
    sigemptyset(&stops);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stops, signal);
    ::pthread_sigmask(held ? SIG_BLOCK : SIG_UNBLOCK, &stops, nullptr);
}

// Premiere's platform, raising every stop signal as it is torn down, after
// the summary.
class RaisingAtItsEnd : public platform::ForwardingPlatform {
public:
    explicit RaisingAtItsEnd(std::unique_ptr<platform::sim::SimDesktop> sim)
        : platform::ForwardingPlatform(*sim), sim_(std::move(sim)) {}
    ~RaisingAtItsEnd() override {
        for (int signal : {SIGTERM, SIGINT, SIGHUP}) std::raise(signal);
    }

private:
    std::unique_ptr<platform::sim::SimDesktop> sim_;
};

const Rule kRules[] = {
    {"FirstIsNoted",
     [] {
         capture::StopSignals stop;
         arm(stop);
         std::raise(SIGINT);
         ::_exit(stop.requested() && stop.first() == SIGINT && stop.second() == 0 ? 0 : 3);
     },
     0, "^$"},
    {"SecondEndsAtOnce",
     [] {
         capture::StopSignals stop;
         arm(stop);
         std::raise(SIGINT);
         std::raise(SIGTERM);
         ::_exit(3);
     },
     2, "^ended by SIGTERM\n$"},
    {"SecondBeforeArmingEndsWhenArmed",
     [] {
         capture::StopSignals stop;
         std::raise(SIGHUP);
         std::raise(SIGHUP);
         arm(stop);
         ::_exit(3);
     },
     2, "^ended by SIGHUP\n$"},
    // While nothing has been read (the platform or the world opening).
    {"ArmedForAnyTheFirstEndsAtOnce",
     [] {
         capture::StopSignals stop;
         arm(stop, capture::Ending::OnAnySignal);
         std::raise(SIGTERM);
         ::_exit(3);
     },
     2, "^ended by SIGTERM\n$"},
    {"FirstBeforeArmingForAnyEndsWhenArmed",
     [] {
         capture::StopSignals stop;
         std::raise(SIGINT);
         arm(stop, capture::Ending::OnAnySignal);
         ::_exit(3);
     },
     2, "^ended by SIGINT\n$"},
    {"RearmedForASecondTheFirstIsNoted",
     [] {
         capture::StopSignals stop;
         arm(stop, capture::Ending::OnAnySignal);
         arm(stop);
         std::raise(SIGHUP);
         ::_exit(stop.first() == SIGHUP ? 0 : 3);
     },
     0, "^$"},
    {"SecondWhileAnOutputWaitsEndsTheWait",
     [] {
         capture::StopSignals stop;
         arm(stop);
         std::raise(SIGINT);
         const capture::StoppableOutput output;
         std::raise(SIGTERM);
         ::_exit(output.stoppedBy() == SIGTERM && stop.second() == SIGTERM ? 0 : 3);
     },
     0, "^$"},
    {"DisarmedOnlyNotes",
     [] {
         capture::StopSignals stop;
         arm(stop);
         stop.disarmEnding();
         std::raise(SIGINT);
         std::raise(SIGTERM);
         ::_exit(stop.second() == SIGTERM ? 0 : 3);
     },
     0, "^$"},
    {"IgnoredCountsForNothing",
     [] {
         std::signal(SIGHUP, SIG_IGN);
         capture::StopSignals stop;
         arm(stop);
         std::raise(SIGHUP);
         std::raise(SIGHUP);
         const bool nothing = !stop.requested();
         std::raise(SIGINT);
         ::_exit(nothing && stop.first() == SIGINT && stop.second() == 0 ? 0 : 3);
     },
     0, "^$"},
    {"CountedAfreshByTheNextScope",
     [] {
         {
             capture::StopSignals stop;
             std::raise(SIGINT);
         }
         capture::StopSignals stop;
         arm(stop);
         std::raise(SIGINT);
         ::_exit(stop.first() == SIGINT && stop.second() == 0 ? 0 : 3);
     },
     0, "^$"},
    // main's own: signals after it (the platform torn down, the process
    // exiting) are noted, never the default handling's end.
    {"KeptForTheProcess",
     [] {
         { const capture::StopSignals stop(capture::StopSignals::Lifetime::Process); }
         std::raise(SIGTERM);
         std::raise(SIGINT);
         std::raise(SIGHUP);
         ::_exit(0);
     },
     0, "^$"},
    {"NotedWhileThePlatformIsTornDown",
     [] {
         capture::StopSignals stop(capture::StopSignals::Lifetime::Process);
         const int status = capture::runAxCapture(
             {"--out", "/dev/null"},
             [](std::string&) -> std::unique_ptr<platform::Platform> {
                 return std::make_unique<RaisingAtItsEnd>(platform::sim::SimDesktop::fromJsonText(kQuickWorld));
             },
             -1, STDERR_FILENO, stop);
         ::_exit(status);
     },
     0, "^ax-capture: [^\n]* 3 elements, [0-9]+ requests, [^\n]*\n$"},
    // A signal handled on a thread of its own, the main thread holding the
    // signals back as system frameworks' threads may not: it ends the
    // process there, once.
    {"EndedOnAnotherThread",
     [] {
         capture::StopSignals stop;
         arm(stop);
         holdStopSignals(true);
         std::thread taker([] {
             holdStopSignals(false);
             for (;;) ::pause();
         });
         ::kill(::getpid(), SIGINT);
         ::kill(::getpid(), SIGTERM);
         taker.join();
     },
     2, "^ended by SIG(INT|TERM)\n$"},
    // Signals sent without pause and handled on another thread while the
    // main thread arms and disarms the ending over and over, each time
    // counting afresh. An ending comes only while it is armed ("A" written
    // just before the arming): never after a disarming has returned ("D"),
    // when the main thread would go on to a rename.
    {"NeverEndsAfterItsDisarming",
     [] {
         { const capture::StopSignals installed(capture::StopSignals::Lifetime::Process); }
         holdStopSignals(true);
         std::thread taker([] {
             holdStopSignals(false);
             for (;;) ::pause();
         });
         std::thread sender([] {
             for (;;) {
                 ::kill(::getpid(), SIGINT);
                 ::kill(::getpid(), SIGTERM);
             }
         });
         for (;;) {
             capture::StopSignals stop(capture::StopSignals::Lifetime::Process);
             if (::write(STDERR_FILENO, "A", 1) != 1) ::_exit(3);
             arm(stop, capture::Ending::OnAnySignal);
             stop.disarmEnding();
             if (::write(STDERR_FILENO, "D", 1) != 1) ::_exit(3);
         }
     },
     2, "^(AD)*Aended by SIG(INT|TERM)\n$"},
};

class StopRule : public testing::TestWithParam<Rule> {};

TEST_P(StopRule, Holds) {
    const Rule& r = GetParam();
    EXPECT_EXIT(r.steps(), testing::ExitedWithCode(r.status), r.err);
}

INSTANTIATE_TEST_SUITE_P(Cases, StopRule, testing::ValuesIn(kRules), [](const auto& info) { return info.param.name; });

}  // namespace stop_phases
