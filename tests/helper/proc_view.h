// Whether a test can see into a running child: where it waits
// (/proc/PID/syscall), where its descriptors point (/proc/PID/fd), and its
// exit, by tracing it (ptrace). Linux shows all of that, other systems none
// of it. Building the tests with -DTESTS_WITHOUT_PROC makes Linux take the
// other systems' paths, so that those paths can be checked here.
#pragma once

#if defined(__linux__) && !defined(TESTS_WITHOUT_PROC)
#define TESTS_SEE_INTO_CHILDREN 1
#endif
