// The ax-redact program as a function, for its entry point and for tests.
//
// Reads the world or recording FILE, and writes it redacted to OUT (replaced
// in one step, as ax-capture writes its --out) or to standard output. The
// report (report.h) goes to standard output when the world goes to a file,
// and to standard error when the world goes to standard output. Exit status 0
// when the world was written; 2, with one line on standard error and nothing
// written, for bad usage, a file that cannot be read or does not load (the
// loader's line, as sync-helper writes it), or an output that cannot be
// written.
#pragma once

#include <string>
#include <vector>

namespace redact {

// `arguments` come after the program path.
int runAxRedact(const std::vector<std::string>& arguments, int outFd, int errFd);

}  // namespace redact
