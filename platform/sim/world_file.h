// Reading a world file with a bound, so that no file (an endless device, a
// pipe that never ends) can hold up a program or fill its memory.
#pragma once

#include <cstddef>
#include <string>

namespace platform::sim {

// The largest world file read: far beyond the world of any real Premiere.
inline constexpr std::size_t kLargestWorldFile = std::size_t{64} << 20;

// The whole text of the file. Throws WorldError, with a message that does not
// name the file, when it cannot be read, holds a NUL byte (refused as soon as
// it is read) or is longer than kLargestWorldFile.
std::string readWorldFile(const std::string& path);

}  // namespace platform::sim
