// Unicode text: canonical equality of whole texts and the fixed patterns.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace text {

// Whole-text equality, case-sensitive, without trimming, where canonically
// equivalent texts (precomposed and decomposed accents) count as equal.
bool canonicallyEqual(std::string_view a, std::string_view b);

// True when the text equals one of the table's texts, as canonicallyEqual does.
template <typename Table>
bool isOneOf(std::string_view text, const Table& table) {
    for (std::string_view entry : table)
        if (canonicallyEqual(text, entry)) return true;
    return false;
}

// Upper-cases a text with the full Unicode case mapping (root locale).
std::string upperCase(std::string_view utf8);

// Byte-wise prefix test.
bool startsWith(std::string_view text, std::string_view prefix);

// A regular expression compiled once and searched over whole texts.
// Invalid UTF-8 in a searched text reads as U+FFFD.
class Pattern {
public:
    // Compiles `pattern` (UTF-8). The program's patterns are fixed and valid;
    // an invalid one makes every search answer false.
    Pattern(std::string_view pattern, bool caseInsensitive);
    ~Pattern();
    Pattern(Pattern&&) noexcept;
    Pattern& operator=(Pattern&&) noexcept;

    // True when the pattern matches somewhere in the text.
    bool search(std::string_view utf8) const;

private:
    // Each platform's regular-expression engine; null when the pattern did
    // not compile.
    struct Compiled;
    std::unique_ptr<Compiled> compiled_;
};

// Titles of the Synchronize command and window in the supported languages.
inline constexpr std::string_view kSyncTitlePattern =
    "^(Synchroni|Sincroni|Synchronis|Synchronizuj|Synkroni|Синхрон|同期|동기화|同步)";
// Labels of the Audio choice of the Synchronize window.
inline constexpr std::string_view kAudioLabelPattern =
    "^(Audio|Áudio|Аудио|オーディオ|오디오|音频)";
// Fragments of failure wording in Premiere's error alerts.
inline constexpr std::string_view kFailurePattern =
    "(fail|could not|cannot|unable|не мож|fehl|konnte nicht|impossib|échec|error|"
    "no se ha podido|no se pudo|não foi possível|не удалось|ошибк|できません|失敗|"
    "エラー|할 수 없|실패|无法|失败|錯誤)";

}  // namespace text
