// The text module on Apple's Foundation (Objective-C++, ARC): NFC from
// NSString's canonical mapping, upper-casing without a locale, patterns with
// NSRegularExpression, which reads ICU's pattern syntax.

// Ownership here is left to ARC: built without it, every object would leak.
#if !__has_feature(objc_arc)
#error "this file must be compiled with -fobjc-arc"
#endif

#include "text.h"

#import <Foundation/Foundation.h>

#include "platform/utf16.h"
#include "text_nfc.h"

namespace text {
namespace {

static_assert(sizeof(unichar) == sizeof(char16_t), "NSString's code unit is UTF-16");

// Decoded by hand rather than by NSString's UTF-8 initialisers, which answer
// nil for invalid UTF-8 instead of reading it as U+FFFD.
NSString* fromUtf8(std::string_view s) {
    const std::u16string utf16 = unicode::utf8ToUtf16(s);
    return [[NSString alloc] initWithCharacters:reinterpret_cast<const unichar*>(utf16.data())
                                         length:utf16.size()];
}

std::string toUtf8(NSString* s) {
    if (s == nil) return {};
    std::u16string utf16(s.length, u'\0');
    [s getCharacters:reinterpret_cast<unichar*>(utf16.data()) range:NSMakeRange(0, utf16.size())];
    return unicode::utf16ToUtf8(utf16);
}

}  // namespace

struct Pattern::Compiled {
    // Immutable once made, so searches share it without a matcher of their own.
    NSRegularExpression* expression;
};

// Objective-C exceptions unwind as C++ ones, so `catch (...)` also stops them
// at this module's edge.

bool detail::sameNfc(std::string_view a, std::string_view b) {
    try {
        @autoreleasepool {
            NSString* na = fromUtf8(a).precomposedStringWithCanonicalMapping;
            NSString* nb = fromUtf8(b).precomposedStringWithCanonicalMapping;
            return na != nil && nb != nil && [na isEqualToString:nb];
        }
    } catch (...) {
        return false;
    }
}

std::string upperCase(std::string_view utf8) {
    try {
        @autoreleasepool {
            // No locale: the full mapping of the root locale ("ß" -> "SS").
            return toUtf8([fromUtf8(utf8) uppercaseStringWithLocale:nil]);
        }
    } catch (...) {
        return {};
    }
}

Pattern::Pattern(std::string_view pattern, bool caseInsensitive) {
    try {
        @autoreleasepool {
            const NSRegularExpressionOptions options =
                caseInsensitive ? NSRegularExpressionCaseInsensitive : 0;
            NSError* error = nil;
            NSRegularExpression* expression =
                [NSRegularExpression regularExpressionWithPattern:fromUtf8(pattern)
                                                          options:options
                                                            error:&error];
            if (expression == nil) return;
            compiled_ = std::make_unique<Compiled>(Compiled{expression});
        }
    } catch (...) {
        compiled_.reset();
    }
}

Pattern::~Pattern() = default;
Pattern::Pattern(Pattern&&) noexcept = default;
Pattern& Pattern::operator=(Pattern&&) noexcept = default;

bool Pattern::search(std::string_view utf8) const {
    if (!compiled_) return false;
    try {
        @autoreleasepool {
            NSString* input = fromUtf8(utf8);
            const NSRange found =
                [compiled_->expression rangeOfFirstMatchInString:input
                                                         options:0
                                                           range:NSMakeRange(0, input.length)];
            return found.location != NSNotFound;
        }
    } catch (...) {
        return false;
    }
}

}  // namespace text
