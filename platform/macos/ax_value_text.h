// Texts for values of another kind (points, sizes, ranges, and anything the
// backend does not interpret). The system's own descriptions carry object
// addresses, which differ from run to run; these never do, so the same
// dialog always gives the same outline.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::macos {

std::string pointText(double x, double y);                       // "x=10 y=20"
std::string sizeText(double width, double height);               // "w=100 h=50"
std::string rectText(double x, double y, double width, double height);  // "x=10 y=20 w=100 h=50"
std::string rangeText(std::int64_t location, std::int64_t length);  // "location=0 length=5"
std::string errorText(std::int32_t code);                         // "error -25204"

// A description of the system's with every object header's address left out
// ("<AXUIElement 0x6000…>" becomes "<AXUIElement>", "<CFArray 0x… [0x…]>"
// becomes "<CFArray>"), and the description's own leading header dropped.
std::string withoutAddresses(std::string_view description);

}  // namespace platform::macos
