// Text from files and command lines made safe for a one-line message: every
// control character and every byte that is not UTF-8 becomes a visible
// escape; all other text stays as it is.
#include <gtest/gtest.h>

#include <string>

#include "platform/control_escape.h"
#include "platform/utf16.h"

namespace {

// Well-formed UTF-8 (so no lone byte of the C1 range) without a byte that a
// terminal takes as a control: no C0, no DEL, no C1 control.
bool onlyPrintable(const std::string& text) {
    if (!unicode::isValidUtf8(text)) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F) return false;
        if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0)
            return false;
    }
    return true;
}

TEST(ControlEscape, WritesEachControlAsAnEscapeAndKeepsAllElse) {
    struct Case {
        const char* name;
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"Empty", "", ""},
        {"PlainText", "Synchronize Clips (1/2) 100%", "Synchronize Clips (1/2) 100%"},
        {"BackslashStays", R"(C:\new\x41)", R"(C:\new\x41)"},
        {"LineBreaks", "one\ntwo\r\nthree", R"(one\ntwo\r\nthree)"},
        {"Tab", "a\tb", R"(a\tb)"},
        {"Nul", std::string("a\0b", 3), R"(a\x00b)"},
        {"EscapeSequence", "\x1b[2J\x1b]0;title\x07", R"(\x1b[2J\x1b]0;title\x07)"},
        {"OtherC0AndDel", "\x01\x1f\x7f", R"(\x01\x1f\x7f)"},
        {"AccentsAndScripts", "S\u00e9quence \u30b7\u30fc\u30b1\u30f3\u30b9 \u042d\u043f\u0438\u0437\u043e\u0434",
         "S\u00e9quence \u30b7\u30fc\u30b1\u30f3\u30b9 \u042d\u043f\u0438\u0437\u043e\u0434"},
        {"FourByteCharacter", "clip \U0001F3AC", "clip \U0001F3AC"},
        {"C1Controls", "a\u0085b\u009b31mc\u009f", R"(a\u{0085}b\u{009b}31mc\u{009f})"},
        {"FirstAfterC1", "\u00a0", "\u00a0"},
        {"LineAndParagraphSeparators", "a\u2028b\u2029c", R"(a\u{2028}b\u{2029}c)"},
        {"LoneByteOfC1Range", "a\x9b" "31m", R"(a\x9b31m)"},
        {"Latin1Byte", "caf\xe9", R"(caf\xe9)"},
        {"InvalidLeadBytes", "\xc0\xaf\xff", R"(\xc0\xaf\xff)"},
        {"CutSequence", "\xe3\x82", R"(\xe3\x82)"},
        {"CutSequenceBeforeText", "\xe3\x82z", R"(\xe3\x82z)"},
        {"Overlong", "\xe0\x80\xaf", R"(\xe0\x80\xaf)"},
        {"Surrogate", "\xed\xa0\x80", R"(\xed\xa0\x80)"},
        {"BeyondUnicode", "\xf4\x90\x80\x80", R"(\xf4\x90\x80\x80)"},
        {"LastCodePoint", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},
    };
    for (const Case& c : cases) {
        const std::string shown = printable::escapeControls(c.text);
        EXPECT_EQ(shown, c.shown) << c.name;
        EXPECT_TRUE(onlyPrintable(shown)) << c.name;
        // Escaping what is already shown changes nothing.
        EXPECT_EQ(printable::escapeControls(shown), shown) << c.name;
    }
}

TEST(ControlEscape, NoByteOrPairOfBytesReachesTheTerminalRaw) {
    for (int first = 0; first < 256; ++first) {
        for (int second = 0; second < 256; ++second) {
            const std::string text{static_cast<char>(first), static_cast<char>(second)};
            const std::string shown = printable::escapeControls(text);
            ASSERT_TRUE(onlyPrintable(shown)) << first << " " << second;
            ASSERT_EQ(printable::escapeControls(shown), shown) << first << " " << second;
        }
    }
}

}  // namespace
