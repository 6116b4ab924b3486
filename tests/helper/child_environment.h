// The environment of every program a test starts: what the test gives it,
// plus what this build of the tests needs the program to have.
#pragma once

#include <string>
#include <vector>

extern char** environ;

// AddressSanitizer, as clang and gcc each say it is on.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESTS_UNDER_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(TESTS_UNDER_ADDRESS_SANITIZER)
#define TESTS_UNDER_ADDRESS_SANITIZER 1
#endif

namespace testchild {

// `env` ("NAME=value" entries, the child's whole environment) with what the
// build adds. Under AddressSanitizer, macOS 12 and later often write
// "malloc: nano zone abandoned ..." on a program's standard error, which a
// test comparing standard error would take for the program's own words;
// without the nano zone allocator nothing is written.
inline std::vector<std::string> childEnvironment(std::vector<std::string> env) {
#if defined(__APPLE__) && defined(TESTS_UNDER_ADDRESS_SANITIZER)
    const std::string nanoZone = "MallocNanoZone=";
    std::erase_if(env, [&](const std::string& entry) { return entry.rfind(nanoZone, 0) == 0; });
    env.push_back(nanoZone + "0");
#endif
    return env;
}

// This test program's own environment, for a child that inherits it.
inline std::vector<std::string> inheritedEnvironment() {
    std::vector<std::string> env;
    for (char** entry = environ; entry && *entry; ++entry) env.emplace_back(*entry);
    return env;
}

// Pointers to `env`'s entries, ending with a null one, for execve and
// posix_spawn; they live as long as `env` is left unchanged.
inline std::vector<char*> environmentBlock(std::vector<std::string>& env) {
    std::vector<char*> block;
    for (std::string& entry : env) block.push_back(entry.data());
    block.push_back(nullptr);
    return block;
}

}  // namespace testchild
