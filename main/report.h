// The step log and the one JSON line with which every run ends.
#pragma once

#include <string>

#include "run.h"

// How a run ended: what `finish` was given.
struct Outcome {
    bool ok = false;
    std::string error;
    std::string message;
};

// Records one step with its time since the run began, in tenths of a second.
void log(Run& run, std::string line);

// The end of a run: the result that the entry point writes. The workflow
// returns it from the phase that ends the run; nothing runs after it.
Outcome finish(bool ok, std::string error, std::string message = "");

// The result as one compact JSON line, without the line feed. Invalid UTF-8
// in any text is replaced, so the line is always valid JSON; DEL, the C1
// controls and U+2028/U+2029 are written as \uXXXX escapes, so no reader
// that splits lines on them breaks it.
std::string resultLine(const Run& run, const Outcome& outcome);

// Writes the line and then a line feed to a file descriptor, waiting while a
// non-blocking one is full. Failed writes (a closed standard output, a
// broken pipe) are ignored.
void writeResultLine(int fd, const std::string& line);
