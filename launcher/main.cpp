#include "launcher.h"
#include "platform/standard_streams.h"

// Command-line arguments are deliberately ignored: the engine only ever gets its own switch.
int main() {
    platform::openClosedStandardStreams();
    return launcher::run(launcher::installedSetup());
}
