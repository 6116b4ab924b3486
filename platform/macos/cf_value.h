// Conversions between the system's CoreFoundation values and the platform's.
#pragma once

#include <ApplicationServices/ApplicationServices.h>

#include <string>
#include <string_view>

#include "platform/macos/cf_ref.h"
#include "platform/platform.h"

namespace platform::macos {

// The result of an attribute copy: the code and the copied value, which the
// conversion owns (it comes with a failure code too, and is released then).
AttributeResult convertCopiedValue(AXError code, CFRef<CFTypeRef> value);

// One value as the platform delivers it (the table is beside the definition).
Value convertValue(CFTypeRef value);

// A string's text as UTF-8, of any length; an unpaired surrogate becomes U+FFFD.
std::string utf8Of(CFStringRef string);

// A new string from UTF-8 text (invalid bytes become U+FFFD); null only when
// the system cannot make it.
CFRef<CFStringRef> makeString(std::string_view utf8);

}  // namespace platform::macos
