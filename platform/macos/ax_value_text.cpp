#include "platform/macos/ax_value_text.h"

#include <cctype>

#include "platform/number_text.h"

namespace platform::macos {

namespace {

std::string number(double value) { return numbers::shortestText(value); }

bool isHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Where "0xHEX" at `at` ends; `at` when there is none.
std::size_t afterHexNumber(std::string_view text, std::size_t at) {
    if (text.substr(at, 2) != "0x") return at;
    std::size_t end = at + 2;
    while (end < text.size() && isHexDigit(text[end])) ++end;
    return end > at + 2 ? end : at;
}

// Where " 0xHEX" or " 0xHEX [0xHEX]" at `at` ends; `at` when there is none.
std::size_t afterAddresses(std::string_view text, std::size_t at) {
    if (text.substr(at, 1) != " ") return at;
    const std::size_t address = afterHexNumber(text, at + 1);
    if (address == at + 1) return at;
    if (text.substr(address, 2) == " [") {
        const std::size_t allocator = afterHexNumber(text, address + 2);
        if (allocator != address + 2 && text.substr(allocator, 1) == "]") return allocator + 1;
    }
    return address;
}

}  // namespace

std::string pointText(double x, double y) { return "x=" + number(x) + " y=" + number(y); }

std::string sizeText(double width, double height) { return "w=" + number(width) + " h=" + number(height); }

std::string rectText(double x, double y, double width, double height) {
    return pointText(x, y) + " " + sizeText(width, height);
}

std::string rangeText(std::int64_t location, std::int64_t length) {
    return "location=" + std::to_string(location) + " length=" + std::to_string(length);
}

std::string errorText(std::int32_t code) { return "error " + std::to_string(code); }

std::string withoutAddresses(std::string_view description) {
    // Object headers look like "<Name 0xHEX>" or "<Name 0xHEX [0xHEX]>".
    std::string out;
    out.reserve(description.size());
    std::size_t leadingHeader = 0;  // the length of the value's own header in `out`
    for (std::size_t i = 0; i < description.size();) {
        if (description[i] == '<') {
            std::size_t name = i + 1;
            while (name < description.size() && (std::isalnum(static_cast<unsigned char>(description[name])) ||
                                                 description[name] == '_'))
                ++name;
            const std::size_t end = name > i + 1 ? afterAddresses(description, name) : name;
            if (end != name && description.substr(end, 1) == ">") {
                out.append(description.substr(i, name - i)).push_back('>');
                if (i == 0) leadingHeader = out.size();
                i = end + 1;
                continue;
            }
        }
        out.push_back(description[i++]);
    }
    // The value's own header says only what kind of object it is; the body
    // after it is the description proper.
    if (leadingHeader != 0 && leadingHeader < out.size()) {
        out.erase(0, leadingHeader + (out[leadingHeader] == ' ' ? 1 : 0));
    }
    return out;
}

}  // namespace platform::macos
