// ax-capture stopped by a signal, and the file it writes: a signal while
// the world waits for a reader that does not read ends the program at once
// with what was written; SIGHUP ends a recording as Ctrl-C does; a replaced
// file keeps its mode and is synced before and after the rename (a full sync
// that fails falling back on fsync), and once written in full it is never
// thrown away; a name of a descriptor is written through, never replaced.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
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
#include "capture/output_file.h"
#include "platform/forwarding_platform.h"
#include "platform/sim/sim_desktop.h"
#include "platform/write_fully.h"
#include "signalled_process.h"
#include "world_files.h"

namespace stop_and_output {

namespace fs = std::filesystem;
using capturetest::slurp;
using stoptest::kCapturedFile;
using stoptest::kNull;
using stoptest::SignalledProcess;

const char* signalName(int signal) {
    return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "SIGHUP";
}

// Premiere with one window of `buttons` buttons (about 200 bytes each in
// the capture), and `events` after that.
std::string premiereWithButtons(int buttons, const std::string& events = "") {
    nlohmann::json children = nlohmann::json::array();
    for (int i = 0; i < buttons; ++i)
        children.push_back({{"AXRole", "AXButton"}, {"AXTitle", "Button " + std::to_string(i) + " of the panel"}});
    nlohmann::json world = {
        {"clock", "virtual"},
        {"apps",
         {{{"bundle", "com.adobe.PremierePro.25"},
           {"pid", 4242},
           {"ui",
            {{"id", "premiere"},
             {"AXRole", "AXApplication"},
             {"AXTitle", "Adobe Premiere Pro 2025"},
             {"AXWindows", {{{"id", "project"}, {"AXRole", "AXWindow"}, {"AXTitle", "Project"},
                             {"AXChildren", children}}}}}}}}}};
    if (!events.empty()) world["events"] = nlohmann::json::parse(events);
    return world.dump();
}

// More than any pipe holds: a writer whose reader does not read waits.
const int kButtonsBeyondAPipe = 2000;


std::string programName(const std::pair<std::string, std::string>& program) { return program.first; }

class StopScratch : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/capture-stop-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    void expectNoTemporaryFile() {
        for (const auto& entry : fs::recursive_directory_iterator(dir))
            EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
    }
    // The temporary files left in the folder.
    std::vector<fs::path> temporaryFiles() const {
        std::vector<fs::path> left;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().find(".tmp-") != std::string::npos) left.push_back(entry.path());
        return left;
    }
    // A commit that failed after the whole text was in its temporary file:
    // the file stays, holding all of it, and `error` is `why` and its name.
    void expectKept(const std::string& error, const std::string& why, const std::string& text) {
        const std::vector<fs::path> left = temporaryFiles();
        ASSERT_EQ(left.size(), 1u) << error;
        EXPECT_EQ(error, why + "; what was written is kept in \"" + left[0].string() + "\"");
        EXPECT_EQ(slurp(left[0]), text);
    }

    fs::path dir;
};

// --- A signal while the world waits for its reader.

enum class Blocked {
    FifoNotRead,        // --out a FIFO whose reader has opened it and does not read
    FifoWithoutReader,  // --out a FIFO nobody opens
    PipeNotRead,        // standard output a pipe whose reader does not read
};

struct BlockedWrite {
    Blocked blocked;
    bool recording;
    std::vector<int> signals;  // sent back to back
};

std::string blockedName(const BlockedWrite& c) {
    const char* where = c.blocked == Blocked::FifoNotRead         ? "FifoNotRead"
                        : c.blocked == Blocked::FifoWithoutReader ? "FifoWithoutReader"
                                                                  : "StandardOutputNotRead";
    return std::string(where) + (c.recording ? "AfterARecording" : "") + "_" +
           (c.signals.size() == 1 ? signalName(c.signals[0]) : "ThreeBackToBack");
}

void PrintTo(const BlockedWrite& c, std::ostream* os) { *os << blockedName(c); }

std::vector<BlockedWrite> blockedWrites() {
    std::vector<BlockedWrite> rows;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        for (bool recording : {false, true}) {
            rows.push_back({Blocked::FifoNotRead, recording, {signal}});
            rows.push_back({Blocked::PipeNotRead, recording, {signal}});
        }
        // Opened before the capture starts, with or without a recording.
        rows.push_back({Blocked::FifoWithoutReader, false, {signal}});
    }
    // The first ends the wait; the others find the program saying so, and
    // add nothing.
    for (Blocked blocked : {Blocked::FifoNotRead, Blocked::FifoWithoutReader, Blocked::PipeNotRead})
        rows.push_back({blocked, false, {SIGINT, SIGTERM, SIGHUP}});
    return rows;
}

class StopWhileWriting
    : public StopScratch,
      public testing::WithParamInterface<std::tuple<std::pair<std::string, std::string>, BlockedWrite>> {};

TEST_P(StopWhileWriting, EndsPromptlyWithWhatWasWritten) {
    const auto& [program, c] = GetParam();
    std::ofstream(dir / "world.json") << premiereWithButtons(kButtonsBeyondAPipe);
    const std::vector<std::string> env = {"SIM_WORLD=" + (dir / "world.json").string()};
    std::vector<std::string> argv = {program.second};
    if (c.recording) argv.insert(argv.end(), {"--record", "1"});

    // The whole world, as a reader that reads would have had it.
    std::vector<std::string> whole = argv;
    whole.insert(whole.end(), {"--out", (dir / "whole.json").string()});
    ASSERT_EQ(SignalledProcess(whole, env, {kNull, kNull, kNull}).wait().status, 0);
    const std::string world = slurp(dir / "whole.json");
    ASSERT_GT(world.size(), 128u * 1024);  // beyond what a pipe holds

    stoptest::TestPipe pipe;
    int reader = -1;
    std::array<int, 3> stdio = {kNull, kNull, kCapturedFile};
    const std::string fifo = (dir / "fifo").string();
    if (c.blocked == Blocked::PipeNotRead) {
        stdio[1] = pipe.write;
    } else {
        ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
        argv.insert(argv.end(), {"--out", fifo});
        if (c.blocked == Blocked::FifoNotRead) reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    SignalledProcess process(argv, env, stdio);
    pipe.closeWrite();
    const int readEnd = c.blocked == Blocked::PipeNotRead ? pipe.read : reader;
    if (!process.waitsForItsReader(readEnd))
        GTEST_SKIP() << "this system shows neither where a process waits nor, with no reader, what it wrote";
    for (int signal : c.signals) process.signal(signal);
    const stoptest::Exit exit = process.wait();

    ASSERT_FALSE(exit.timedOut);
    EXPECT_EQ(exit.signal, 0);
    EXPECT_EQ(exit.status, 2);
    // Signals sent back to back may be taken in any order: the line names
    // the one that ended the wait.
    std::string stopped = std::string("stopped by ") + signalName(c.signals[0]);
    for (int signal : c.signals) {
        const std::string named = std::string("stopped by ") + signalName(signal) + " ";
        if (exit.err.find(named) != std::string::npos) stopped = named.substr(0, named.size() - 1);
    }
    EXPECT_EQ(std::count(exit.err.begin(), exit.err.end(), '\n'), 1) << exit.err;
    const std::string target =
        c.blocked == Blocked::PipeNotRead ? "the world to standard output" : "\"" + fifo + "\"";
    if (c.blocked == Blocked::FifoWithoutReader) {
        EXPECT_EQ(exit.err, "ax-capture: cannot write " + target + ": " + stopped + " while waiting for a reader\n");
    } else {
        // What the reader had been given stays: the world's beginning, as
        // much of it as the message says.
        const std::string written = stoptest::drain(c.blocked == Blocked::PipeNotRead ? pipe.read : reader);
        EXPECT_FALSE(written.empty());
        EXPECT_LT(written.size(), world.size());
        EXPECT_EQ(world.compare(0, written.size(), written), 0);
        EXPECT_EQ(exit.err, "ax-capture: cannot write " + target + ": " + stopped + " with " +
                                std::to_string(written.size()) + " of " + std::to_string(world.size()) +
                                " bytes written\n");
    }
    if (reader >= 0) ::close(reader);
    expectNoTemporaryFile();
}

INSTANTIATE_TEST_SUITE_P(Cases, StopWhileWriting,
                         testing::Combine(testing::ValuesIn(capturetest::capturePrograms()), testing::ValuesIn(blockedWrites())),
                         [](const auto& info) {
                             return programName(std::get<0>(info.param)) + "_" + blockedName(std::get<1>(info.param));
                         });

// --- A signal during a recording. The recording runs on the virtual clock;
// the trace goes to a FIFO that the test reads only once the program waits
// to write a trace line, which holds the recording in its middle.

struct RecordingSignal {
    std::string name;
    int signal;
    bool hangupIgnored;  // started by nohup
    std::string ended;   // in the summary
};

void PrintTo(const RecordingSignal& r, std::ostream* os) { *os << r.name; }

const RecordingSignal kRecordingSignals[] = {
    {"Hangup", SIGHUP, false, "; interrupted at "},
    {"Interrupt", SIGINT, false, "; interrupted at "},
    {"Terminate", SIGTERM, false, "; interrupted at "},
    {"HangupUnderNohup", SIGHUP, true, "; ran its full time"},
};

// A window that opens and closes every 0.1 s from 1 s on: a trace line each
// time, more than a pipe holds.
std::string blinkingWindow() {
    std::string events = "[";
    for (int i = 0; i < 4000; ++i) {
        char at[32];
        std::snprintf(at, sizeof at, "%.1f", 1.0 + 0.1 * i);
        events += std::string(i > 0 ? "," : "") + R"({"at": )" + at + R"(, "do": [{")" +
                  (i % 2 == 0 ? "close" : "open") + R"(": "project"}]})";
    }
    return events + "]";
}

class StopDuringRecording
    : public StopScratch,
      public testing::WithParamInterface<std::tuple<std::pair<std::string, std::string>, RecordingSignal>> {};

TEST_P(StopDuringRecording, WritesWhatWasRecorded) {
    const auto& [program, r] = GetParam();
    std::ofstream(dir / "world.json") << premiereWithButtons(3, blinkingWindow());
    const fs::path trace = dir / "trace";
    ASSERT_EQ(mkfifo(trace.c_str(), 0644), 0);
    const fs::path out = dir / "recorded.json";
    std::ofstream(out) << "an older recording";

    SignalledProcess process({program.second, "--record", "3600", "--out", out.string()},
                             {"SIM_WORLD=" + (dir / "world.json").string(), "SIM_TRACE=" + trace.string()},
                             {kNull, kNull, kCapturedFile}, r.hangupIgnored);
    const int reader = ::open(trace.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const bool held = process.waitsInWrite();
    if (!held) {
        ::close(reader);
        GTEST_SKIP() << "this system does not show where a process waits";
    }
    process.signal(r.signal);
    const std::string traced = stoptest::drain(reader);
    ::close(reader);
    const stoptest::Exit exit = process.wait();

    ASSERT_FALSE(exit.timedOut);
    EXPECT_EQ(exit.signal, 0);
    EXPECT_EQ(exit.status, 0) << exit.err;
    EXPECT_NE(exit.err.find(r.ended), std::string::npos) << exit.err;
    const auto world = nlohmann::json::parse(slurp(out), nullptr, false);
    ASSERT_FALSE(world.is_discarded());
    EXPECT_FALSE(world.at("events").empty());
    EXPECT_NE(traced.find(R"("op":"close")"), std::string::npos);
    expectNoTemporaryFile();
}

INSTANTIATE_TEST_SUITE_P(Cases, StopDuringRecording,
                         testing::Combine(testing::ValuesIn(capturetest::capturePrograms()), testing::ValuesIn(kRecordingSignals)),
                         [](const auto& info) {
                             return programName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
                         });

// --- Two signals after a recording was held in its middle: the first ends
// it, the second comes as the recording becomes text or as the world waits
// for a FIFO nobody reads (or, should the first still be pending, with it),
// and ends the program there: exit 2, one line.

class SecondStopAfterARecording : public StopScratch,
                                  public testing::WithParamInterface<std::pair<std::string, std::string>> {};

TEST_P(SecondStopAfterARecording, EndsTheProgramWhereverItIs) {
#ifndef SYS_write
    GTEST_SKIP() << "this system does not show where a process waits";
#else
    const auto& program = GetParam();
    // Each blink a window of its own in the file: far more than a pipe holds.
    std::ofstream(dir / "world.json") << premiereWithButtons(3, blinkingWindow());
    const fs::path trace = dir / "trace";
    const fs::path out = dir / "out";
    ASSERT_EQ(mkfifo(trace.c_str(), 0644), 0);
    ASSERT_EQ(mkfifo(out.c_str(), 0644), 0);
    const int notRead = ::open(out.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(notRead, 0);

    SignalledProcess process({program.second, "--record", "3600", "--out", out.string()},
                             {"SIM_WORLD=" + (dir / "world.json").string(), "SIM_TRACE=" + trace.string()},
                             {kNull, kNull, kCapturedFile});
    const int reader = ::open(trace.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    if (!process.waitsInWrite()) {
        ::close(reader);
        ::close(notRead);
        GTEST_SKIP() << "this system does not show where a process waits";
    }
    process.signal(SIGINT);
    std::thread drained([&] { stoptest::drain(reader); });
    const bool left = process.leftTheCall(SYS_write);
    // Another signal: two of the same kind that are pending at once are one.
    process.signal(SIGTERM);
    const stoptest::Exit exit = process.wait();
    drained.join();
    ::close(reader);
    ::close(notRead);

    ASSERT_TRUE(left);
    ASSERT_FALSE(exit.timedOut);
    EXPECT_EQ(exit.signal, 0);
    EXPECT_EQ(exit.status, 2);
    const std::string stopped = "ax-capture: cannot write \"" + out.string() + "\": stopped by SIG";
    EXPECT_EQ(exit.err.rfind(stopped, 0), 0u) << exit.err;
    EXPECT_EQ(exit.err.find('\n'), exit.err.size() - 1) << exit.err;
    expectNoTemporaryFile();
#endif
}

INSTANTIATE_TEST_SUITE_P(Cases, SecondStopAfterARecording, testing::ValuesIn(capturetest::capturePrograms()),
                         [](const auto& info) { return info.param.first; });

// --- The mode of a replaced file.

struct ModeCase {
    std::string name;
    int before;  // -1: no file there yet
    bool throughLink;
    int after;
};

void PrintTo(const ModeCase& m, std::ostream* os) { *os << m.name; }

const ModeCase kModes[] = {
    {"NewFile", -1, false, 0644},
    {"Private", 0600, false, 0600},
    {"GroupReadable", 0640, false, 0640},
    {"Executable", 0755, false, 0755},
    {"ReadOnly", 0444, false, 0444},
    {"PrivateThroughALink", 0600, true, 0600},
};

class ReplacedFileMode : public StopScratch, public testing::WithParamInterface<ModeCase> {};

TEST_P(ReplacedFileMode, IsKept) {
    const ModeCase& m = GetParam();
    std::ofstream(dir / "world.json") << premiereWithButtons(1);
    const fs::path file = dir / "capture.json";
    if (m.before >= 0) {
        std::ofstream(file) << "an older capture";
        ASSERT_EQ(::chmod(file.c_str(), static_cast<mode_t>(m.before)), 0);
    }
    fs::path named = file;
    if (m.throughLink) {
        named = dir / "link.json";
        fs::create_symlink(file.filename(), named);
    }
    const stoptest::Exit exit = SignalledProcess({AX_CAPTURE_PATH, "--out", named.string()},
                                                 {"SIM_WORLD=" + (dir / "world.json").string()},
                                                 {kNull, kNull, kCapturedFile})
                                    .wait();
    EXPECT_EQ(exit.status, 0) << exit.err;
    struct stat written {};
    ASSERT_EQ(::stat(file.c_str(), &written), 0);
    EXPECT_EQ(written.st_mode & 07777, static_cast<mode_t>(m.after));
    EXPECT_FALSE(nlohmann::json::parse(slurp(file), nullptr, false).is_discarded());
    if (m.throughLink) {
        EXPECT_TRUE(fs::is_symlink(named));
    }
    expectNoTemporaryFile();
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplacedFileMode, testing::ValuesIn(kModes),
                         [](const auto& info) { return info.param.name; });

// --- Names of descriptors. Standard output is a file the caller appends to:
// written through, the world comes after what was there; replaced, it would
// be lost.

struct DescriptorCase {
    std::string name;
    std::function<std::string(const fs::path& dir)> out;
    int status;
    std::string message;  // in the one line, when status is 2
};

void PrintTo(const DescriptorCase& d, std::ostream* os) { *os << d.name; }

const DescriptorCase kDescriptors[] = {
    {"DevFd1", [](const fs::path&) { return std::string("/dev/fd/1"); }, 0, ""},
    {"DevStdout", [](const fs::path&) { return std::string("/dev/stdout"); }, 0, ""},
    {"LinkToDevFd1",
     [](const fs::path& d) {
         fs::create_symlink("/dev/fd/1", d / "out.json");
         return (d / "out.json").string();
     },
     0, ""},
    {"DevFdNotOpen", [](const fs::path&) { return std::string("/dev/fd/97"); }, 2, "Bad file descriptor"},
};

class DescriptorName : public StopScratch, public testing::WithParamInterface<DescriptorCase> {};

TEST_P(DescriptorName, IsWrittenThrough) {
    const DescriptorCase& d = GetParam();
    std::ofstream(dir / "world.json") << premiereWithButtons(1);
    const fs::path log = dir / "log";
    std::ofstream(log) << "what was there\n";
    const int appending = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(appending, 0);
    const std::string out = d.out(dir);
    const stoptest::Exit exit = SignalledProcess({AX_CAPTURE_PATH, "--out", out},
                                                 {"SIM_WORLD=" + (dir / "world.json").string()},
                                                 {kNull, appending, kCapturedFile})
                                    .wait();
    ::close(appending);
    EXPECT_EQ(exit.status, d.status) << exit.err;
    const std::string text = slurp(log);
    if (d.status == 0) {
        ASSERT_EQ(text.rfind("what was there\n", 0), 0u) << text;
        EXPECT_FALSE(nlohmann::json::parse(text.substr(15), nullptr, false).is_discarded()) << text;
    } else {
        EXPECT_EQ(text, "what was there\n");
        EXPECT_EQ(exit.err, "ax-capture: cannot write \"" + out + "\": " + d.message + "\n");
    }
    EXPECT_TRUE(fs::is_regular_file(log));
    expectNoTemporaryFile();
}

INSTANTIATE_TEST_SUITE_P(Cases, DescriptorName, testing::ValuesIn(kDescriptors),
                         [](const auto& info) { return info.param.name; });

// --- Syncing a replaced file: the new file before the rename, its folder
// after it, through the seam that stands in for the system's sync.

struct SyncSeen {
    bool folder;
    std::string target;  // what the target's name held at that moment
    long long size;      // of what was synced
};

enum class Kept { No, Yes };

struct SyncCase {
    std::string name;
    bool existed;
    int fileResult, folderResult;
    bool targetTakenAtTheSync;  // a folder takes the target's name: the rename fails
    bool committed;
    std::string error;    // when not; when Kept::Yes, what comes before the name of the file kept
    Kept kept;
    std::string warning;  // when committed
    std::vector<bool> synced;  // folder or not, in order
    std::string after;         // what the target holds at the end
};

void PrintTo(const SyncCase& s, std::ostream* os) { *os << s.name; }

const SyncCase kSyncs[] = {
    {"Replacing", true, 0, 0, false, true, "", Kept::No, "", {false, true}, "new text"},
    {"New", false, 0, 0, false, true, "", Kept::No, "", {false, true}, "new text"},
    // Written in full: what was written stays where it was written.
    {"FileSyncFails", true, EIO, 0, false, false, "Input/output error", Kept::Yes, "", {false}, "old"},
    {"RenameFails", true, 0, 0, true, false, "Is a directory", Kept::Yes, "", {false}, ""},
    // The file is in place: only a warning.
    {"FolderSyncFails", true, 0, EIO, false, true, "", Kept::No,
     "its folder could not be synced: Input/output error", {false, true}, "new text"},
    {"FolderCannotBeSynced", true, 0, EINVAL, false, true, "", Kept::No, "", {false, true}, "new text"},
};

class ReplacedFileSync : public StopScratch, public testing::WithParamInterface<SyncCase> {};

TEST_P(ReplacedFileSync, SyncsTheFileThenTheFolder) {
    const SyncCase& s = GetParam();
    const fs::path target = dir / "capture.json";
    if (s.existed) std::ofstream(target) << "old";
    std::vector<SyncSeen> seen;
    const capture::DiskSync sync = [&](int fd) {
        struct stat synced {};
        ::fstat(fd, &synced);
        const bool folder = S_ISDIR(synced.st_mode);
        seen.push_back({folder, fs::exists(target) ? slurp(target) : "", static_cast<long long>(synced.st_size)});
        if (!folder && s.targetTakenAtTheSync) {
            fs::remove(target);
            fs::create_directory(target);
            std::ofstream(target / "inside") << "a file";
        }
        return folder ? s.folderResult : s.fileResult;
    };
    std::string error;
    std::unique_ptr<capture::ReplacingFile> file = capture::ReplacingFile::create(target.string(), error, sync);
    ASSERT_TRUE(file) << error;
    expectNoTemporaryFile();  // made only when the text is there
    EXPECT_EQ(file->commit("new text", error), s.committed);
    if (s.kept == Kept::Yes) {
        expectKept(error, s.error, "new text");
    } else {
        EXPECT_EQ(error, s.error);
        expectNoTemporaryFile();
    }
    EXPECT_EQ(file->warning(), s.warning);

    ASSERT_EQ(seen.size(), s.synced.size());
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i].folder, s.synced[i]) << i;
    // The file is synced whole, before it has the target's name; the folder
    // once it has.
    EXPECT_EQ(seen[0].target, s.existed ? "old" : "");
    EXPECT_EQ(seen[0].size, 8);
    if (seen.size() > 1) {
        EXPECT_EQ(seen[1].target, "new text");
    }
    if (s.targetTakenAtTheSync) {
        EXPECT_EQ(slurp(target / "inside"), "a file");
    } else {
        EXPECT_EQ(slurp(target), s.after);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplacedFileSync, testing::ValuesIn(kSyncs),
                         [](const auto& info) { return info.param.name; });

// --- A recording that cannot be put in place, through the whole command:
// the target's name is taken by a folder while Premiere is read, so the
// rename fails. The recording stays where it was written, and the one line
// says where.

class TargetTakenWhileReading : public platform::ForwardingPlatform {
public:
    TargetTakenWhileReading(std::unique_ptr<platform::sim::SimDesktop> sim, fs::path target)
        : platform::ForwardingPlatform(*sim), sim_(std::move(sim)), target_(std::move(target)) {}

    platform::AttributeResult copyAttributeValue(const platform::Element& element,
                                                 std::string_view attribute) override {
        if (!taken_) {
            taken_ = true;
            fs::remove(target_);
            fs::create_directory(target_);
            std::ofstream(target_ / "inside") << "a file";
        }
        return inner_.copyAttributeValue(element, attribute);
    }

private:
    std::unique_ptr<platform::sim::SimDesktop> sim_;
    fs::path target_;
    bool taken_ = false;
};

TEST_F(StopScratch, ARecordingThatCannotBePutInPlaceIsKeptAndNamed) {
    const fs::path target = dir / "recorded.json";
    std::ofstream(target) << "an older recording";
    const fs::path errPath = dir / "err";
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(err, 0);
    const int status = capture::runAxCapture(
        {"--record", "2", "--out", target.string()},
        [&](std::string&) -> std::unique_ptr<platform::Platform> {
            return std::make_unique<TargetTakenWhileReading>(
                platform::sim::SimDesktop::fromJsonText(premiereWithButtons(3)), target);
        },
        -1, err);
    ::close(err);

    EXPECT_EQ(status, 2);
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().find(".tmp-") != std::string::npos) kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 1u) << slurp(errPath);
    EXPECT_EQ(slurp(errPath), "ax-capture: cannot write \"" + target.string() +
                                  "\": Is a directory; what was written is kept in \"" + kept[0].string() + "\"\n");
    const auto world = nlohmann::json::parse(slurp(kept[0]), nullptr, false);
    ASSERT_FALSE(world.is_discarded());
    EXPECT_EQ(world["apps"][0]["pid"], 4242);
    EXPECT_EQ(slurp(target / "inside"), "a file");
}

// --- Apple's full sync (F_FULLFSYNC) before the fsync it falls back on,
// answered here for the system: whatever makes it fail but an interruption
// (a file system without it, or a FAT drive passing on the drive's refusal
// to flush its cache) falls back on fsync; an interrupted one is asked
// again; only when fsync fails too is the file not put in place.

struct FullSyncCase {
    std::string name;
    std::vector<int> full;  // what F_FULLFSYNC answers, call after call (the last again after that)
    int plain;              // what fsync answers
    bool committed;
    std::string error;  // when not: what comes before the name of the file kept
    std::vector<std::string> calls;  // in order
};

void PrintTo(const FullSyncCase& f, std::ostream* os) { *os << f.name; }

const std::vector<std::string> kBothBoth = {"full file", "fsync file", "full folder", "fsync folder"};

const FullSyncCase kFullSyncs[] = {
    {"Done", {0}, 0, true, "", {"full file", "full folder"}},
    {"InputOutputError", {EIO}, 0, true, "", kBothBoth},
    {"NoSpace", {ENOSPC}, 0, true, "", kBothBoth},
    {"NotSupported", {ENOTSUP}, 0, true, "", kBothBoth},
    {"InvalidHere", {EINVAL}, 0, true, "", kBothBoth},
    {"NotForThisDevice", {ENOTTY}, 0, true, "", kBothBoth},
    {"InterruptedThenDone", {EINTR, 0}, 0, true, "", {"full file", "full file", "full folder"}},
    {"InputOutputErrorAndFsyncFails", {EIO}, EIO, false, "Input/output error", {"full file", "fsync file"}},
    {"NotSupportedAndFsyncFails", {ENOTSUP}, EIO, false, "Input/output error", {"full file", "fsync file"}},
};

class FullSync : public StopScratch, public testing::WithParamInterface<FullSyncCase> {};

TEST_P(FullSync, FallsBackOnFsyncUnlessInterrupted) {
    const FullSyncCase& f = GetParam();
    const fs::path target = dir / "capture.json";
    std::ofstream(target) << "old";
    std::vector<std::string> calls;
    std::size_t fullCalls = 0;
    const auto what = [](int fd) {
        struct stat synced {};
        ::fstat(fd, &synced);
        return S_ISDIR(synced.st_mode) ? std::string(" folder") : std::string(" file");
    };
    const capture::DiskSync sync = [&](int fd) {
        return platform::syncToDisk(
            fd,
            [&](int d) {
                calls.push_back("full" + what(d));
                return f.full.at(std::min(fullCalls++, f.full.size() - 1));
            },
            [&](int d) {
                calls.push_back("fsync" + what(d));
                return f.plain;
            });
    };
    std::string error;
    std::unique_ptr<capture::ReplacingFile> file = capture::ReplacingFile::create(target.string(), error, sync);
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file->commit("new text", error), f.committed);
    EXPECT_EQ(calls, f.calls);
    EXPECT_EQ(slurp(target), f.committed ? "new text" : "old");
    if (f.committed) {
        EXPECT_EQ(error, "");
        EXPECT_EQ(file->warning(), "");
        expectNoTemporaryFile();
    } else {
        expectKept(error, f.error, "new text");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FullSync, testing::ValuesIn(kFullSyncs),
                         [](const auto& info) { return info.param.name; });

// --- A second stop signal while a replacement is written: the temporary
// file goes, the target is untouched, and the sync that is not needed any
// more is not waited for.

struct AbandonCase {
    std::string name;
    std::vector<int> answers;  // of the question asked before the sync, then before the rename
    bool committed;
    std::string error;
    int syncs;  // of the file and its folder
};

void PrintTo(const AbandonCase& a, std::ostream* os) { *os << a.name; }

const AbandonCase kAbandons[] = {
    {"NoSignal", {0, 0}, true, "", 2},
    {"BeforeTheSync", {SIGTERM, SIGTERM}, false, "stopped by SIGTERM before anything was written", 0},
    {"DuringTheSync", {0, SIGINT}, false, "stopped by SIGINT before anything was written", 1},
};

class AbandonedReplacement : public StopScratch, public testing::WithParamInterface<AbandonCase> {};

TEST_P(AbandonedReplacement, LeavesTheTargetAsItWas) {
    const AbandonCase& a = GetParam();
    const fs::path target = dir / "capture.json";
    std::ofstream(target) << "old";
    int syncs = 0;
    std::size_t asked = 0;
    std::string error;
    std::unique_ptr<capture::ReplacingFile> file = capture::ReplacingFile::create(target.string(), error, [&](int) {
        ++syncs;
        return 0;
    });
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file->commit("new text", error, [&] { return a.answers.at(std::min(asked++, a.answers.size() - 1)); }),
              a.committed);
    EXPECT_EQ(error, a.error);
    EXPECT_EQ(syncs, a.syncs);
    EXPECT_EQ(slurp(target), a.committed ? "new text" : "old");
    expectNoTemporaryFile();
}

INSTANTIATE_TEST_SUITE_P(Cases, AbandonedReplacement, testing::ValuesIn(kAbandons),
                         [](const auto& info) { return info.param.name; });

}  // namespace stop_and_output
