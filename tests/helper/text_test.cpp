// The text module, through its public functions only, so that the same cases
// hold whichever platform's implementation is built.
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "text.h"

namespace {

// Shown in failure messages with the bytes escaped, since several cases are
// invalid UTF-8 or differ only in invisible marks.
std::string shown(std::string_view s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            static const char kHex[] = "0123456789ABCDEF";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out + "\"";
}

TEST(Text, CanonicallyEqualComparesWholeTextsUpToCanonicalEquivalence) {
    struct Case {
        std::string_view a, b;
        bool equal;
    };
    const Case cases[] = {
        {"Timeline", "Timeline", true},
        {"", "", true},
        {"caf\u00E9", "cafe\u0301", true},  // precomposed and decomposed é
        {"한글", "\u1112\u1161\u11AB\u1100\u1173\u11AF", true},  // and as jamo
        {"a\u0323\u0302", "a\u0302\u0323", true},  // combining marks in either order
        {"\u1EAD", "a\u0302\u0323", true},         // ậ against its marks
        {"\u212A", "K", true},                     // Kelvin sign: not ASCII, yet canonically K
        {"Timeline", "Timelines", false},
        {"Timeline", "timeline", false},
        {"É", "é", false},                         // case still counts
        {"Timeline ", "Timeline", false},          // nothing is trimmed
        {"caf\u00E9 ", "cafe\u0301", false},
        {"", "a", false},
        {"", "é", false},
        {"\uFB01le", "file", false},               // ligature ﬁ: compatibility only
        {"e\u0301", "è", false},
        // Not valid UTF-8: equal only to the same bytes, never to what the
        // bytes would read as.
        {"\xFF", "\xFF", true},
        {"\xFF", "\uFFFD", false},
        {"\xFF", "\xFE", false},
        {"Sequence \xC3", "Sequence \uFFFD", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.a) + " vs " + shown(c.b));
        EXPECT_EQ(text::canonicallyEqual(c.a, c.b), c.equal);
        EXPECT_EQ(text::canonicallyEqual(c.b, c.a), c.equal);
    }
}

TEST(Text, IsOneOfComparesAgainstEveryEntryCanonically) {
    constexpr std::array<std::string_view, 3> kTable = {"OK", "Aceptar", "Cr\u00E9er"};
    const std::pair<std::string_view, bool> cases[] = {
        {"OK", true},  {"Aceptar", true},
        {"Cre\u0301er", true},  // the decomposed form of an entry
        {"ok", false}, {"OK ", false}, {"", false},
    };
    for (const auto& [candidate, expected] : cases) {
        SCOPED_TRACE(shown(candidate));
        EXPECT_EQ(text::isOneOf(candidate, kTable), expected);
    }
    EXPECT_FALSE(text::isOneOf("OK", std::array<std::string_view, 0>{}));
}

TEST(Text, UpperCaseUsesTheFullUnicodeMapping) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"timeline", "TIMELINE"},
        {"a1-b c", "A1-B C"},
        {"TIMELINE", "TIMELINE"},
        {"", ""},
        {"straße", "STRASSE"},  // ß grows into two letters
        {"\uFB01n", "FIN"},     // so does the ligature ﬁ
        {"синхрон", "СИНХРОН"},
        {"λόγος", "ΛΌΓΟΣ"},     // final sigma; the root locale keeps the accent
        {"同期", "同期"},       // no case
        {"é", "É"},
    };
    for (const auto& [lower, upper] : cases) {
        SCOPED_TRACE(shown(lower));
        EXPECT_EQ(text::upperCase(lower), upper);
    }
}

TEST(Text, StartsWithComparesBytes) {
    struct Case {
        std::string_view text, prefix;
        bool starts;
    };
    const Case cases[] = {
        {"Timelines", "Timeline", true},
        {"Timeline", "Timeline", true},
        {"Timeline", "", true},
        {"", "", true},
        {"Time", "Timeline", false},
        {"timeline", "Timeline", false},
        {" Timeline", "Timeline", false},
        {"", "T", false},
        {"\u00E9t\u00E9", "\u00E9", true},
        {"e\u0301t\u00E9", "\u00E9", false},  // no normalization: other bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.text) + " starts with " + shown(c.prefix));
        EXPECT_EQ(text::startsWith(c.text, c.prefix), c.starts);
    }
}

using Searches = std::initializer_list<std::pair<std::string_view, bool>>;

// One pattern searched over a whole table in order, as a run reuses its
// patterns: no search may be swayed by the texts searched before it.
void expectSearches(const text::Pattern& pattern, Searches cases) {
    for (const auto& [searched, found] : cases) {
        SCOPED_TRACE(shown(searched));
        EXPECT_EQ(pattern.search(searched), found);
    }
}

TEST(Text, SyncTitlePatternMatchesTitlesThatBeginWithSynchronize) {
    const Searches cases = {
        {"Synchronize...", true},
        {"Synchronize…", true},
        {"Synchroniser…", true},
        {"Synchronisieren", true},
        {"Sincronizar", true},
        {"Sincronizza", true},
        {"Synchronizuj", true},
        {"Synkronisera", true},
        {"Синхронизировать", true},
        {"同期…", true},
        {"동기화", true},
        {"同步", true},
        {"synchronize", true},
        {"SYNCHRONIZE", true},
        {"синхронизировать", true},  // case is ignored beyond ASCII too
        {"", false},
        {"Merge Clips", false},
        {"Auto Synchronize", false},  // anchored: not in the middle
        {" Synchronize", false},
        {"Clip\nSynchronize", false},  // "^" is the start of the text, not of a line
        {"Synchron", false},
        {"Sync", false},
        {"Synchronize", true},  // still found after those misses
    };
    expectSearches(text::Pattern(text::kSyncTitlePattern, true), cases);
}

TEST(Text, AudioLabelPatternMatchesTheAudioChoiceInEveryLanguage) {
    const Searches cases = {
        {"Audio", true},
        {"audio", true},
        {"Áudio", true},
        {"áudio", true},
        {"Аудио", true},
        {"オーディオ", true},
        {"오디오", true},
        {"音频", true},
        {"Audio Channels", true},
        {"Video", false},
        {"Clip Markers", false},
        {"No Audio", false},
        {"", false},
    };
    expectSearches(text::Pattern(text::kAudioLabelPattern, true), cases);
}

TEST(Text, FailurePatternFindsFailureWordingAnywhere) {
    const Searches cases = {
        {"Synchronization failed.", true},
        {"The clips could not be synchronized.", true},
        {"FAILED", true},
        {"An error occurred", true},
        {"Échec de la synchronisation", true},
        {"Die Synchronisierung ist fehlgeschlagen.", true},
        {"NÃO FOI POSSÍVEL sincronizar", true},
        {"Не удалось синхронизировать клипы", true},
        {"同期できませんでした", true},
        {"동기화할 수 없습니다", true},
        {"同步失败", true},
        {"Synchronizing clips", false},
        {"Synchronisation terminée", false},
        {"同期中", false},
        {"", false},
    };
    expectSearches(text::Pattern(text::kFailurePattern, true), cases);
}

TEST(Text, CaseSensitivityIsChosenWhenCompiling) {
    const Searches title = {
        {"Synchronize", true},
        {"synchronize", false},
        {"SYNCHRONIZE", false},
        {"синхрон", false},
        {"同期", true},
    };
    expectSearches(text::Pattern(text::kSyncTitlePattern, false), title);
    const Searches failure = {
        {"failed", true},
        {"FAILED", false},
        {"échec", true},
        {"Échec", false},
    };
    expectSearches(text::Pattern(text::kFailurePattern, false), failure);
}

TEST(Text, AnInvalidPatternFindsNothing) {
    for (std::string_view invalid : {"(unclosed", "[z-a]", "*", "a{2,1}", "\\"}) {
        SCOPED_TRACE(shown(invalid));
        for (bool caseInsensitive : {false, true}) {
            const text::Pattern pattern(invalid, caseInsensitive);
            EXPECT_FALSE(pattern.search(invalid));
            EXPECT_FALSE(pattern.search(""));
            EXPECT_FALSE(pattern.search("anything at all"));
        }
    }
}

TEST(Text, InvalidUtf8InASearchedTextReadsAsReplacementCharacters) {
    const Searches cases = {
        {"<\xFF>", true},                // a byte that never begins a character
        {"<\x80>", true},                // a lone continuation byte
        {"<\xE5\x90>", true},            // a three-byte character cut short
        {"<\xF4\x90\x80\x80>", false},   // past U+10FFFF: four replacements, not one
        {"<\xEF\xBF\xBD>", true},        // U+FFFD itself
        {"<>", false},
    };
    expectSearches(text::Pattern("^<\\x{FFFD}>$", false), cases);
    EXPECT_TRUE(text::Pattern("^<\\x{FFFD}{4}>$", false).search("<\xF4\x90\x80\x80>"));
    // The valid text around invalid bytes is still searched.
    const text::Pattern failure(text::kFailurePattern, true);
    EXPECT_TRUE(failure.search("\xFF" "Failed\xC0"));
    EXPECT_FALSE(failure.search("\xFF\xFE\xC3"));
}

TEST(Text, AMovedPatternKeepsItsExpression) {
    text::Pattern original("^abc", true);
    text::Pattern moved(std::move(original));
    EXPECT_TRUE(moved.search("ABCD"));
    EXPECT_FALSE(moved.search("xabc"));
    EXPECT_FALSE(original.search("abc"));  // moved from: no expression left, yet safe

    text::Pattern assigned("^xyz", false);
    assigned = std::move(moved);
    EXPECT_TRUE(assigned.search("abcd"));
    EXPECT_FALSE(assigned.search("xyz"));

    original = std::move(assigned);  // a moved-from pattern takes a new one
    EXPECT_TRUE(original.search("ABC"));
}

}  // namespace
