// Output that waits for its reader only until a stop signal: a FIFO that
// waits to be opened, a pipe or FIFO whose reader does not read, standard
// output on a terminal that is held.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "capture/stop_signals.h"

namespace capture {

// Writes all of `text` to `fd`, waiting while it is full, unless `output`
// says a stop signal came. Returns 0; EINTR when a stop signal ended a wait;
// or the errno of the write that failed (EPIPE: the reader went away).
// `written` counts what went out, which stays written either way.
int writeStoppably(int fd, std::string_view text, const StoppableOutput& output, std::size_t& written);

// Opens `path` for writing. A FIFO is waited for until its reader opens it,
// or until a stop signal ends the wait (-1 with errno EINTR).
int openStoppably(const std::string& path, bool fifo, const StoppableOutput& output);

// "stopped by SIGTERM", and what had been written: the error of a write that
// a stop signal ended.
std::string stoppedWriteError(const StoppableOutput& output, std::size_t written, std::size_t size);

}  // namespace capture
