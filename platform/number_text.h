// The text of a floating-point number, the same on every platform.
#pragma once

#include <string>

namespace numbers {

// The shortest decimal text that reads back as the same double; of several
// that short, the closest. Laid out as std::to_chars(first, last, value)
// lays it out: fixed or scientific, whichever is shorter (fixed on a tie),
// a whole number in fixed form written exactly, an exponent with its sign
// and at least two digits; "0", "-0", "inf", "-inf", "nan", "-nan".
// Floating-point std::to_chars itself is missing from Apple's C++ library
// before macOS 13.3, so this is built from snprintf and strtod.
std::string shortestText(double value);

}  // namespace numbers
