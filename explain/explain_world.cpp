/*
 * Builds the whole report for one world: its name and sync-helper's command line, the chosen start
 * moment, then sync-helper's workflow run on a simulated desktop placed at that start, with a
 * commentary watching each platform call, and finally the result line. Times within the run count
 * from the start, so the world's later moments are shifted by it before the commentary concludes.
 */
#include "explain_world.h"

#include "observing_platform.h"
#include "report.h"
#include "run.h"
#include "run_commentary.h"
#include "workflow.h"

namespace explain {

namespace {

std::string commandLine(const std::vector<std::string>& args) {
    std::string line = "sync-helper";
    for (const std::string& arg : args) line += " " + inQuotes(arg, 200);
    // No arguments gives "sync-helper (no arguments)"; each argument is quoted and cut past 200
    // bytes.
    return args.empty() ? line + " (no arguments)" : line;
}

void sayStart(const StartMoment& start, Explanation& out) {
    // An unanchored start runs the world from 0.0 s, with only the reason given.
    if (!start.anchored) {
        out.line("Start: the world as it is, from 0.0 s: " + start.reason + ".");
        return;
    }
    out.line("Start: " + secondsText(start.micros) + " into the world. Its Synchronize dialog appears at " +
             secondsText(start.dialogAt) + " without sync-helper (" + start.reason +
             "), so sync-helper is taken to start at " + secondsText(start.micros) +
             ", which puts its own Synchronize press at " + secondsText(start.pressAt) +
             ", just before; what happened earlier is the state it starts from. Times below count "
             "from that start; --as-run writes that starting world.");
}

}  // namespace

Explained explainWorld(const LoadedWorld& world, const std::string& shownName,
                       const std::vector<std::string>& args) {
    Explained explained;
    Explanation& out = explained.report;
    out.line("World: " + shownName);
    out.line("Command line: " + commandLine(args));
    explained.start = chooseStart(world, args);
    sayStart(explained.start, out);

    std::unique_ptr<platform::sim::SimDesktop> desktop = desktopAt(world, explained.start.micros);
    if (!desktop->mayPostEvents()) {
        out.warn("This machine does not let the helper post keyboard events (\"postEvents\": false): "
                 "every key sync-helper sends (Shift+3, Return, Escape) would be dropped.");
    }
    RunCommentary commentary(*desktop, out);
    // The Run talks to the observer, not the desktop, so each call the workflow makes passes
    // through the commentary.
    ObservingPlatform observer(*desktop, commentary);
    Run run(observer, args);
    // The commentary must be watching the run before runSyncHelper starts it.
    commentary.watch(run, explained.start.micros);
    out.blank();
    const Outcome outcome = runSyncHelper(run);

    std::vector<std::uint64_t> later;
    // Moments at or before the start are dropped and the rest made relative: a start at 3.0 s with
    // moments 2.0, 3.0 and 5.5 s keeps only 2.5 s.
    for (std::uint64_t moment : world.moments)
        if (moment > explained.start.micros) later.push_back(moment - explained.start.micros);
    commentary.conclude(outcome, later);
    explained.resultLine = resultLine(run, outcome);
    out.blank();
    out.line("The result line sync-helper prints:");
    out.line(explained.resultLine);
    return explained;
}

}  // namespace explain
