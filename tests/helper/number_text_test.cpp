// Numbers as text: the shortest text that reads back as the same double,
// laid out as std::to_chars lays it out on Linux.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <version>

#include "platform/number_text.h"

#if defined(__cpp_lib_to_chars)
#include <charconv>
#endif

namespace {

TEST(NumberText, GivesTheShortestTextAndLaysItOutLikeToChars) {
    struct Case {
        const char* name;
        double value;
        const char* text;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"zero", 0.0, "0"},
        {"negative zero", -0.0, "-0"},
        {"one", 1.0, "1"},
        {"a tenth", 0.1, "0.1"},
        {"a third", 1.0 / 3, "0.3333333333333333"},
        {"a negative fraction", -2.5, "-2.5"},
        {"1e21: scientific is shorter", 1e21, "1e+21"},
        {"1e-7", 1e-7, "1e-07"},
        {"5e-324, the smallest subnormal", 5e-324, "5e-324"},
        {"the largest double", DBL_MAX, "1.7976931348623157e+308"},
        {"the smallest normal", DBL_MIN, "2.2250738585072014e-308"},
        {"2^53 + 1 as a double", static_cast<double>((std::int64_t{1} << 53) + 1),
         "9007199254740992"},
        {"not a number", nan, "nan"},
        {"not a number with the sign bit", std::copysign(nan, -1.0), "-nan"},
        {"infinity", inf, "inf"},
        {"minus infinity", -inf, "-inf"},
        // Fixed and scientific of equal length: fixed.
        {"0.001 ties with 1e-03", 0.001, "0.001"},
        {"10000 ties with 1e+04", 1e4, "10000"},
        {"0.0001: scientific is shorter", 1e-4, "1e-04"},
        {"1e+05: scientific is shorter", 1e5, "1e+05"},
        {"a three-digit exponent", 1.5e-100, "1.5e-100"},
        // A whole number in fixed form is written exactly, not padded with zeros.
        {"a whole number beyond 2^64", 123456789012345683968.0, "123456789012345683968"},
        {"a whole number of 18 digits", 123456789012345678.0, "123456789012345680"},
        {"just below a tenth", std::nextafter(0.1, 0.0), "0.09999999999999999"},
        {"just above one", std::nextafter(1.0, 2.0), "1.0000000000000002"},
        // At powers of two the doubles below are closer than those above, so the
        // nearest decimal of the fewest digits can miss while the next one up
        // reads back.
        {"2^-24", std::ldexp(1.0, -24), "5.960464477539063e-08"},
        {"2^-44", std::ldexp(1.0, -44), "5.684341886080802e-14"},
        {"2^89", std::ldexp(1.0, 89), "6.189700196426902e+26"},
        {"2^976", std::ldexp(1.0, 976), "6.386688990511104e+293"},
        {"minus 2^-24", -std::ldexp(1.0, -24), "-5.960464477539063e-08"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = numbers::shortestText(c.value);
        EXPECT_EQ(text, c.text);
        if (std::isfinite(c.value)) {
            EXPECT_EQ(std::strtod(text.c_str(), nullptr), c.value);
        }
    }
}

#if defined(__cpp_lib_to_chars)
std::string toChars(double value) {
    char buffer[400];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : "?";
}

double fromBits(std::uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Where the library has floating-point to_chars, the two agree everywhere:
// on arbitrary bit patterns, on every power of two, and on whole numbers and
// short decimals, where the choice between fixed and scientific is close.
TEST(NumberText, AgreesWithToCharsWhereTheLibraryHasIt) {
    std::mt19937_64 random(20240613);
    int mismatches = 0;
    auto check = [&mismatches](double value) {
        if (mismatches >= 10) return;
        const std::string expected = toChars(value);
        const std::string text = numbers::shortestText(value);
        if (text != expected) {
            ++mismatches;
            ADD_FAILURE() << std::hexfloat << value << ": " << text << ", to_chars " << expected;
        }
    };
    for (int i = 0; i < 200000; ++i) check(fromBits(random()));
    for (int exponent = -1074; exponent <= 1023; ++exponent) {
        const double power = std::ldexp(1.0, exponent);
        check(power);
        check(std::nextafter(power, 0.0));
        check(std::nextafter(power, INFINITY));
    }
    for (int i = 0; i < 50000; ++i) check(static_cast<double>(random() >> (random() % 64)));
    for (int i = 0; i < 50000; ++i)
        check(static_cast<double>(random() % 100000) * std::pow(10.0, static_cast<int>(random() % 40) - 20));
}
#endif

}  // namespace
