// The text module on ICU: NFC from Normalizer2, upper-casing with the root
// locale, patterns with RegexPattern.
#include "text.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "text_nfc.h"

namespace text {
namespace {

icu::UnicodeString fromUtf8(std::string_view s) {
    return icu::UnicodeString::fromUTF8(
        icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}

std::string toUtf8(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

}  // namespace

struct Pattern::Compiled {
    std::unique_ptr<icu::RegexPattern> pattern;
    // Reused between searches: making a matcher costs more than a search.
    std::unique_ptr<icu::RegexMatcher> matcher;
};

bool detail::sameNfc(std::string_view a, std::string_view b) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return false;
    icu::UnicodeString na = nfc->normalize(fromUtf8(a), status);
    icu::UnicodeString nb = nfc->normalize(fromUtf8(b), status);
    return U_SUCCESS(status) && na == nb;
}

std::string upperCase(std::string_view utf8) {
    icu::UnicodeString s = fromUtf8(utf8);
    s.toUpper(icu::Locale::getRoot());
    return toUtf8(s);
}

Pattern::Pattern(std::string_view pattern, bool caseInsensitive) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(
        fromUtf8(pattern), caseInsensitive ? UREGEX_CASE_INSENSITIVE : 0, parseError,
        status));
    if (U_FAILURE(status) || !compiled) return;
    std::unique_ptr<icu::RegexMatcher> matcher(compiled->matcher(status));
    if (U_FAILURE(status) || !matcher) return;
    compiled_ = std::make_unique<Compiled>(Compiled{std::move(compiled), std::move(matcher)});
}

Pattern::~Pattern() = default;
Pattern::Pattern(Pattern&&) noexcept = default;
Pattern& Pattern::operator=(Pattern&&) noexcept = default;

bool Pattern::search(std::string_view utf8) const {
    if (!compiled_) return false;
    icu::UnicodeString input = fromUtf8(utf8);
    compiled_->matcher->reset(input);
    UErrorCode status = U_ZERO_ERROR;
    // The matcher keeps a pointer to `input` until the next reset; every
    // search resets it first, so the stale pointer is never followed.
    bool found = compiled_->matcher->find(0, status);
    return U_SUCCESS(status) && found;
}

}  // namespace text
