#pragma once

#include <string>

namespace launcher {

// Where the installer puts the engine; the launcher looks nowhere else.
inline constexpr const char kEnginePath[] =
    "/Library/Application Support/Velloran/engine/velloran-engine/velloran-engine";
// The engine's switch for starting in DaVinci mode; it is the only argument the engine gets.
inline constexpr const char kEngineArgument[] = "--open-davinci";
// macOS's AppleScript runner, used to show the not-installed alert.
inline constexpr const char kScriptRunnerPath[] = "/usr/bin/osascript";
inline constexpr const char kAlertTitle[] = "Velloran for DaVinci";
// Named in the alert as the place to download the installer again.
inline constexpr const char kProductDomain[] = "velloran.com";

// "Velloran isn't fully installed. Reinstall it from velloran.com."
std::string notInstalledMessage();

// Everything a run depends on outside the process, so tests can substitute temporary files.
struct Setup {
    std::string engine;
    std::string scriptRunner;
    std::string title;
    std::string message;
};

// The installed product's fixed locations and texts.
Setup installedSetup();

// True for a regular file (after following symlinks) that the current user may execute.
bool isExecutableFile(const std::string& path);

// The launcher's exit status for a child's wait status: the exit code, or 128 + the signal
// number when the child was killed, so that a crash never reads as success.
int exitStatusFor(int waitStatus);

// Shows a critical alert through the script runner and returns once the runner has exited,
// or at once if it cannot be started.
void alert(const std::string& scriptRunner, const std::string& title, const std::string& message);

// Runs the engine and returns its exit status, or shows the not-installed alert and returns 1.
// Writes nothing to the launcher's own standard streams.
int run(const Setup& setup);

}  // namespace launcher
