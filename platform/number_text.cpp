#include "platform/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace numbers {
namespace {

// digits × 10^exponent, with digits > 0.
struct Decimal {
    std::uint64_t digits;
    int exponent;
};

std::uint64_t powerOfTen(int n) {
    std::uint64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// The decimal of `precision` significant digits nearest to a positive finite
// magnitude; printf rounds it correctly. Only the digits and the exponent are
// read, because the decimal point depends on the locale.
Decimal nearest(double magnitude, int precision) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, magnitude);
    Decimal d{0, 0};
    int count = 0;
    const char* p = buffer;
    for (; *p != '\0' && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') {
            d.digits = d.digits * 10 + static_cast<std::uint64_t>(*p - '0');
            ++count;
        }
    }
    d.exponent = (*p == 'e' ? std::atoi(p + 1) : 0) - (count - 1);
    return d;
}

// Written without a decimal point, so the locale cannot change the reading.
double readBack(Decimal d) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%llue%d", static_cast<unsigned long long>(d.digits),
                  d.exponent);
    return std::strtod(buffer, nullptr);
}

// The closest decimal of `precision` digits on the other side of the
// magnitude from `d`, the nearest one. It matters at powers of two: the
// doubles below one are half as far apart as those above, so the nearest
// decimal can miss while the one on the far side still reads back.
Decimal otherSide(Decimal d, double magnitude, int precision) {
    if (readBack(d) < magnitude) return {d.digits + 1, d.exponent};  // 999 + 1 = 1000 is on the grid
    if (d.digits == powerOfTen(precision - 1))  // below 100 the grid is ten times finer: 99.9
        return {powerOfTen(precision) - 1, d.exponent - 1};
    return {d.digits - 1, d.exponent};
}

// The decimal of `precision` digits that reads back as the magnitude and is
// closest to it, if there is one.
std::optional<Decimal> readingBack(double magnitude, int precision) {
    const Decimal d = nearest(magnitude, precision);
    if (readBack(d) == magnitude) return d;
    const Decimal other = otherSide(d, magnitude, precision);
    if (readBack(other) == magnitude) return other;
    return std::nullopt;
}

Decimal shortest(double magnitude) {
    // A decimal that reads back with p digits also has p + 1 (one more zero),
    // so the fewest digits can be found by halving.
    int fewest = 1, most = 17;
    std::optional<Decimal> best;
    while (fewest < most) {
        const int middle = (fewest + most) / 2;
        if (std::optional<Decimal> d = readingBack(magnitude, middle)) {
            most = middle;
            best = d;
        } else {
            fewest = middle + 1;
        }
    }
    return best ? *best : nearest(magnitude, 17);  // 17 digits always read back
}

int decimalLength(unsigned n) {
    int length = 1;
    while (n >= 10) {
        n /= 10;
        ++length;
    }
    return length;
}

}  // namespace

std::string shortestText(double value) {
    const std::string sign = std::signbit(value) ? "-" : "";
    if (std::isnan(value)) return sign + "nan";
    if (std::isinf(value)) return sign + "inf";
    if (value == 0) return sign + "0";

    const double magnitude = std::fabs(value);
    Decimal d = shortest(magnitude);
    while (d.digits % 10 == 0) {
        d.digits /= 10;
        ++d.exponent;
    }
    const std::string digits = std::to_string(d.digits);
    const int n = static_cast<int>(digits.size());
    const int e = d.exponent + n - 1;  // of the first digit
    const unsigned absE = static_cast<unsigned>(e < 0 ? -e : e);

    const int scientificLength = n + (n > 1 ? 1 : 0) + 2 + std::max(2, decimalLength(absE));
    const int fixedLength = e >= n - 1 ? e + 1 : e >= 0 ? n + 1 : n + 1 - e;
    if (fixedLength <= scientificLength) {
        if (e >= n - 1) {
            // A whole number: written exactly, not padded with zeros, as
            // printf's fixed form writes it.
            char buffer[320];
            std::snprintf(buffer, sizeof buffer, "%.0f", magnitude);
            return sign + buffer;
        }
        if (e >= 0) return sign + digits.substr(0, e + 1) + "." + digits.substr(e + 1);
        return sign + "0." + std::string(static_cast<std::size_t>(-e - 1), '0') + digits;
    }
    std::string out = sign + digits.substr(0, 1);
    if (n > 1) out.append(".").append(digits.substr(1));
    out.append(e < 0 ? "e-" : "e+");
    if (absE < 10) out.push_back('0');
    return out.append(std::to_string(absE));
}

}  // namespace numbers
