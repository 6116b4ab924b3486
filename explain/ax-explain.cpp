// ax-explain: prints, for a person, what sync-helper would make of a world
// file (hand-written, captured or recorded): it runs sync-helper's own
// workflow over the world on the simulated desktop's virtual clock and says
// what that run saw, ending with the result line sync-helper would print.
// It acts only on the simulated world in memory; --as-run writes the world
// as that run starts it, for sync-helper-sim to run.
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "command_line.h"
#include "explain_world.h"
#include "platform/control_escape.h"
#include "platform/sim/sim_desktop.h"
#include "world_source.h"

namespace {

// One line on standard error, whatever the world or the command line holds.
int fail(const std::string& line) {
    const std::string shown = "ax-explain: " + printable::escapeControls(line) + "\n";
    std::fwrite(shown.data(), 1, shown.size(), stderr);
    return 2;
}

bool writeWorld(const std::string& path, const nlohmann::ordered_json& world) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << world.dump(1) << '\n';
    file.close();
    return !file.fail();
}

}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    std::string error;
    std::optional<explain::Arguments> arguments =
        explain::parseArguments(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), error);
    if (!arguments) return fail(error + " (" + std::string(explain::kUsage) + ")");
    if (arguments->help) {
        std::printf("%s\n", explain::kUsage.data());
        return 0;
    }

    explain::LoadedWorld world;
    try {
        world = explain::worldFromFile(arguments->world);
    } catch (const platform::sim::WorldError& e) {
        // The loader's own line, as sync-helper writes it.
        return fail(e.what());
    } catch (const std::exception& e) {
        return fail(arguments->world + ": " + e.what());
    }

    const explain::Explained explained =
        explain::explainWorld(world, platform::sim::printablePath(arguments->world), arguments->run);
    if (arguments->asRun &&
        !writeWorld(*arguments->asRun, explain::startingWorld(world, explained.start.micros)))
        return fail("cannot write \"" + *arguments->asRun + "\"");
    const std::string report = explained.report.text();
    std::fwrite(report.data(), 1, report.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
