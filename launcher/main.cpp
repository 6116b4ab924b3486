#include "launcher.h"

// Command-line arguments are deliberately ignored: the engine only ever gets its own switch.
int main() { return launcher::run(launcher::installedSetup()); }
