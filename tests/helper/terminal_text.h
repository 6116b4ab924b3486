// Whether a program's output can go to a terminal as it is: nothing in it
// that a terminal takes as a control, line feeds only where lines end.
#pragma once

#include <string>

// No C0 control other than the line feed, no DEL, no C1 control (in UTF-8,
// 0xC2 0x80..0x9F) and no line or paragraph separator (0xE2 0x80 0xA8/0xA9).
inline bool onlyTerminalLines(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const auto next = [&](std::size_t k) {
            return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0;
        };
        if ((byte < 0x20 && byte != '\n') || byte == 0x7F) return false;
        if (byte == 0xC2 && next(1) >= 0x80 && next(1) <= 0x9F) return false;
        if (byte == 0xE2 && next(1) == 0x80 && (next(2) == 0xA8 || next(2) == 0xA9)) return false;
    }
    return true;
}
