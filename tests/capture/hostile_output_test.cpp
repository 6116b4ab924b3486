// ax-capture started as a hostile caller or machine would start it: --out
// naming a link, a FIFO, a device or a name of the longest legal length; a
// world file without end; closed standard descriptors; a full non-blocking
// pipe. The capture goes where it was asked to, and nothing of the user's is
// replaced that was not the file to write.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "helper/hostile_environments.h"
#include "helper/process.h"
#include "helper/sim_run.h"
#include "world_files.h"

namespace {

namespace fs = std::filesystem;
using capturetest::slurp;
using hostile::Stream;


// The capture of kPremiereWithProject, as ax-capture writes it.
void expectTheWorld(const std::string& text) {
    const auto world = nlohmann::json::parse(text, nullptr, false);
    ASSERT_FALSE(world.is_discarded()) << text;
    EXPECT_EQ(world["apps"][0]["pid"], 4242) << text;
}

void expectOneLine(const std::string& text, const std::string& part) {
    EXPECT_EQ(text.rfind("ax-capture: ", 0), 0u) << text;
    EXPECT_EQ(text.find('\n'), text.size() - 1) << text;
    EXPECT_NE(text.find(part), std::string::npos) << text;
}

class Scratch : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/capture-hostile-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        std::ofstream(dir / "world.json") << kPremiereWithProject;
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
};

// --out targets.

enum class Arrives { InFile, ThroughFifo, OnStandardOutput, Nowhere };

struct Target {
    std::string name;
    // Makes what --out names in the scratch folder; returns the argument,
    // or "" when this system does not allow it.
    std::function<std::string(const fs::path& dir)> make;
    int status;
    std::string message;  // in the one line on standard error, when status is 2
    Arrives arrives;
    std::string file;  // for InFile: where, in the scratch folder
    // Entries of the scratch folder that must be what they were.
    std::vector<std::pair<std::string, fs::file_type>> kept;
    // What the system must have for the row to run: not every system has
    // /dev/full or /proc.
    std::string needs = "";
};

void PrintTo(const Target& t, std::ostream* os) { *os << t.name; }

std::string link(const fs::path& dir, const std::string& name, const std::string& to) {
    fs::create_symlink(to, dir / name);
    return (dir / name).string();
}

// The name by which the system's own /dev/stdout reaches descriptor 1.
std::string standardOutputByName() {
    return fs::is_directory("/proc/self/fd") ? "/proc/self/fd/1" : "/dev/fd/1";
}

const std::string kLong250 = std::string(245, 'a') + ".json";
const std::string kLong255 = std::string(250, 'b') + ".json";
std::string twoByteName() {
    std::string name = "x";
    for (int i = 0; i < 124; ++i) name += "\u00e9";
    return name + ".json";  // 254 bytes
}

const Target kTargets[] = {
    {"LinkToAFileInAnotherFolder",
     [](const fs::path& d) {
         fs::create_directories(d / "real");
         fs::create_directories(d / "links");
         std::ofstream(d / "real" / "premiere.json") << "an older capture";
         return link(d, "links/premiere.json", "../real/premiere.json");
     },
     0, "", Arrives::InFile, "real/premiere.json", {{"links/premiere.json", fs::file_type::symlink}}},
    {"LinkToAFileNotThereYet", [](const fs::path& d) { return link(d, "link.json", "made.json"); }, 0, "",
     Arrives::InFile, "made.json", {{"link.json", fs::file_type::symlink}}},
    {"Fifo",
     [](const fs::path& d) {
         if (mkfifo((d / "fifo").c_str(), 0644) != 0) return std::string();
         return (d / "fifo").string();
     },
     0, "", Arrives::ThroughFifo, "", {{"fifo", fs::file_type::fifo}}},
    {"DeviceNodeOfItsOwn",
     [](const fs::path& d) {
         // The null device under another name: replacing it would not harm the machine's.
         struct stat null {};
         if (stat("/dev/null", &null) != 0) return std::string();
         if (mknod((d / "null").c_str(), S_IFCHR | 0666, null.st_rdev) != 0) return std::string();
         return (d / "null").string();
     },
     0, "", Arrives::Nowhere, "", {{"null", fs::file_type::character}}},
    {"LinkToDevNull", [](const fs::path& d) { return link(d, "null.json", "/dev/null"); }, 0, "", Arrives::Nowhere,
     "", {{"null.json", fs::file_type::symlink}}},
    {"LinkToDevFull", [](const fs::path& d) { return link(d, "full.json", "/dev/full"); }, 2,
     "No space left on device", Arrives::Nowhere, "", {{"full.json", fs::file_type::symlink}}, "/dev/full"},
    {"StandardOutputThroughProc", [](const fs::path&) { return std::string("/proc/self/fd/1"); }, 0, "",
     Arrives::OnStandardOutput, "", {}, "/proc/self/fd"},
    {"StandardOutputThroughDevFd", [](const fs::path&) { return std::string("/dev/fd/1"); }, 0, "",
     Arrives::OnStandardOutput, "", {}, "/dev/fd"},
    {"LinkLikeDevStdout", [](const fs::path& d) { return link(d, "stdout", standardOutputByName()); }, 0, "",
     Arrives::OnStandardOutput, "", {{"stdout", fs::file_type::symlink}}},
    {"NameOf250Bytes", [](const fs::path& d) { return (d / kLong250).string(); }, 0, "", Arrives::InFile, kLong250,
     {}},
    {"NameOf255Bytes", [](const fs::path& d) { return (d / kLong255).string(); }, 0, "", Arrives::InFile, kLong255,
     {}},
    {"NameOf254BytesInTwoByteCharacters", [](const fs::path& d) { return (d / twoByteName()).string(); }, 0, "",
     Arrives::InFile, twoByteName(), {}},
};

class OutputTarget : public Scratch, public testing::WithParamInterface<Target> {};

TEST_P(OutputTarget, GetsTheCaptureAndStaysWhatItWas) {
    const Target& t = GetParam();
    if (!t.needs.empty() && !fs::exists(t.needs)) GTEST_SKIP() << "this system has no " << t.needs;
    const std::string out = t.make(dir);
    if (out.empty()) GTEST_SKIP() << "this system does not allow making it";
    // A reader that is there before the capture starts, as `cat fifo` would be.
    const int fifo = t.arrives == Arrives::ThroughFifo ? ::open(out.c_str(), O_RDONLY | O_NONBLOCK) : -1;

    const ProcessResult result = runProcess({AX_CAPTURE_PATH, "--out", out},
                                            {"SIM_WORLD=" + (dir / "world.json").string()});
    EXPECT_EQ(result.status, t.status);
    if (t.status == 0) {
        expectOneLine(result.err, " elements, ");
    } else {
        expectOneLine(result.err, "cannot write \"" + out + "\": " + t.message);
    }
    switch (t.arrives) {
        case Arrives::InFile: expectTheWorld(slurp(dir / t.file)); break;
        case Arrives::ThroughFifo: {
            std::string text;
            char buffer[65536];
            for (ssize_t got; (got = ::read(fifo, buffer, sizeof buffer)) > 0;) text.append(buffer, got);
            ::close(fifo);
            expectTheWorld(text);
            break;
        }
        case Arrives::OnStandardOutput: expectTheWorld(result.out); break;
        case Arrives::Nowhere: break;
    }
    if (t.arrives != Arrives::OnStandardOutput) {
        EXPECT_EQ(result.out, "");
    }
    for (const auto& [name, type] : t.kept)
        EXPECT_EQ(fs::symlink_status(dir / name).type(), type) << name;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

INSTANTIATE_TEST_SUITE_P(Cases, OutputTarget, testing::ValuesIn(kTargets),
                         [](const auto& info) { return info.param.name; });

// Standard descriptors and world files.

using hostile::Environment;
using hostile::World;

// The shared rows, and a full standard error, where ax-capture writes its
// count of what it captured.
std::vector<Environment> environments() {
    std::vector<Environment> rows = hostile::sharedEnvironments();
    rows.push_back({"StandardErrorAFullNonBlockingPipe", World::Small,
                    {Stream::DevNull, Stream::Captured, Stream::FullPipe}, 0, {}});
    return rows;
}


class HostileEnvironment
    : public Scratch,
      public testing::WithParamInterface<std::tuple<std::pair<std::string, std::string>, Environment>> {};

TEST_P(HostileEnvironment, CapturesWhereItWasAskedToOrSaysWhyNot) {
    const auto& [program, e] = GetParam();
    const fs::path trace = dir / "trace";
    const std::string world = hostile::worldPath(e.world, dir / "world.json");
    const hostile::Observed seen =
        hostile::runWith({program.second}, {"SIM_WORLD=" + world, "SIM_TRACE=" + trace.string()}, e.stdio);
    if (seen.ended.status == hostile::kCannotWatch) GTEST_SKIP() << "this system does not let tests trace";
    hostile::expectEndedCleanly(seen, e, trace);

    if (const auto& out = seen.text[1]) {
        if (e.status == 0) {
            expectTheWorld(*out);
        } else {
            EXPECT_EQ(*out, "");
        }
    }
    if (const auto& err = seen.text[2]) {
        if (e.status == 0) {
            expectOneLine(*err, " elements, ");
        } else {
            for (const std::string& part : e.mentioned) expectOneLine(*err, part);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileEnvironment,
                         testing::Combine(testing::ValuesIn(capturetest::capturePrograms()), testing::ValuesIn(environments())),
                         [](const auto& info) {
                             return std::get<0>(info.param).first + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
