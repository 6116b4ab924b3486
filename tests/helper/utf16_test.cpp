// Transcoding between UTF-8 and UTF-16: valid text survives the round trip,
// and whatever cannot be decoded becomes U+FFFD.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/utf16.h"

namespace {

// Each maximal invalid subpart becomes a single U+FFFD. "\xE5\x90" is a valid start of a
// three-byte character, so it gives one replacement. "\xC0\xAF" gives two because C0 begins no
// valid sequence. "\xED\xA0\x80" gives three because ED may only be followed by 80 to 9F. The NUL
// case passes an explicit length so the string is not cut at the zero byte.
TEST(Utf16, Utf8DecodesAndEachMaximalInvalidSubpartBecomesOneReplacement) {
    struct Case {
        const char* name;
        std::string_view utf8;
        std::u16string_view utf16;
    };
    const Case cases[] = {
        {"empty", "", u""},
        {"ASCII", "Sync 01", u"Sync 01"},
        {"an embedded NUL", std::string_view("a\0b", 3), std::u16string_view(u"a\0b", 3)},
        {"BMP", "\u00E9\u540C\uFFFF", u"\u00E9\u540C\uFFFF"},
        {"emoji, as a surrogate pair", "\U0001F600", u"\xD83D\xDE00"},
        {"the last code point", "\U0010FFFF", u"\xDBFF\xDFFF"},
        {"the last before the surrogates", "\xED\x9F\xBF", u"\uD7FF"},
        {"a lone continuation byte", "a\x80" "b", u"a\uFFFD" u"b"},
        {"a byte that begins nothing", "\xFF\xFE", u"\uFFFD\uFFFD"},
        {"a 3-byte sequence cut short", "\xE5\x90" "a", u"\uFFFD" u"a"},
        {"a 3-byte sequence cut short by the end", "a\xE5\x90", u"a\uFFFD"},
        {"a 4-byte sequence cut short", "\xF0\x9F\x98" "!", u"\uFFFD!"},
        {"a 2-byte lead before ASCII", "\xC2" "A", u"\uFFFD" u"A"},
        {"overlong 2-byte slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"overlong 3-byte NUL", "\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"a surrogate encoded in UTF-8", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"valid text after invalid bytes", "\xC0\xAF\u00E9", u"\uFFFD\uFFFD\u00E9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(unicode::utf8ToUtf16(c.utf8), c.utf16);
    }
}

TEST(Utf16, ValidTextSurvivesTheRoundTrip) {
    for (std::string_view utf8 : {"", "Sync 01", "Синхронизировать", "同期…", "동기화",
                                  "\U0001F600 \U0010FFFF", "e\u0301"}) {
        SCOPED_TRACE(utf8);
        EXPECT_EQ(unicode::utf16ToUtf8(unicode::utf8ToUtf16(utf8)), utf8);
    }
}

// Each unpaired surrogate becomes one U+FFFD. With two highs before a low, the first high is
// replaced and the second pairs with the low to form the emoji.
TEST(Utf16, Utf16KeepsPairsAndEachUnpairedSurrogateBecomesOneReplacement) {
    struct Case {
        const char* name;
        std::u16string_view utf16;
        std::string_view utf8;
    };
    const Case cases[] = {
        {"empty", u"", ""},
        {"BMP", u"A\u00E9\u540C", "A\u00E9\u540C"},
        {"a pair", u"\xD83D\xDE00", "\U0001F600"},
        {"a high surrogate at the end", u"a\xD83D", "a\uFFFD"},
        {"a high surrogate before a letter", u"\xD83D" u"a", "\uFFFD" "a"},
        {"a lone low surrogate", u"\xDE00" u"a", "\uFFFD" "a"},
        {"a pair in the wrong order", u"\xDE00\xD83D", "\uFFFD\uFFFD"},
        {"two highs, then a low", u"\xD83D\xD83D\xDE00", "\uFFFD\U0001F600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(unicode::utf16ToUtf8(c.utf16), c.utf8);
    }
}

}  // namespace

// isValidUtf8 judges the bytes: U+FFFD spelled out as its three bytes is valid, while every case
// that would decode to replacements is invalid.
TEST(Utf16, ValidityIsAboutTheBytesNotWhatTheyReadAs) {
    const std::pair<std::string_view, bool> cases[] = {
        {"", true},
        {"Synchronize\u2026", true},
        {"\uFFFD", true},  // a replacement character written as such
        {"\U0001F600", true},
        {"\xFF", false},
        {"a\xC3", false},           // truncated at the end
        {"\xC0\xAF", false},        // overlong
        {"\xED\xA0\x80", false},    // a surrogate
        {"\xF4\x90\x80\x80", false},  // past U+10FFFF
    };
    // Without SCOPED_TRACE here, PrintToString puts the tested bytes into the failure message.
    for (const auto& [utf8, valid] : cases)
        EXPECT_EQ(unicode::isValidUtf8(utf8), valid) << testing::PrintToString(std::string(utf8));
}
