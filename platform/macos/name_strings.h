// The attribute and action names the backend sends, as CFStrings made once
// each: a program asks with a few dozen names millions of times over a long
// wait, and each request would otherwise convert its name to UTF-16 and make
// a new string. The strings are released with the cache.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/macos/cf_ref.h"

namespace platform::macos {

class NameStrings {
public:
    // The name as a string the caller holds a reference to; null when the
    // system could not make it. Past kMostKept names, new ones are made for
    // each request and not kept, so that a caller with endless names cannot
    // grow the cache without bound.
    CFRef<CFStringRef> get(std::string_view name);

    static constexpr std::size_t kMostKept = 256;

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, CFRef<CFStringRef>, Hash, std::equal_to<>> kept_;
};

}  // namespace platform::macos
