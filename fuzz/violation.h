// How a fuzz target reports a broken invariant: one clear line, then abort(),
// which libFuzzer records as a crash with the input that caused it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

[[noreturn]] inline void violation(const std::string& what) {
    std::fprintf(stderr, "\n*** INVARIANT VIOLATION: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace fuzz
