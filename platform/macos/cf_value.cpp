#include "platform/macos/cf_value.h"

#include <cstdint>
#include <vector>

#include "platform/macos/ax_value_text.h"
#include "platform/macos/mac_handles.h"
#include "platform/utf16.h"

namespace platform::macos {
namespace {

// The system's description, without the object addresses in it.
std::string descriptionOf(CFTypeRef value) {
    CFRef<CFStringRef> description = CFRef<CFStringRef>::adopt(CFCopyDescription(value));
    return description ? withoutAddresses(utf8Of(description.get())) : std::string();
}

// A wrapped structure by its kind and fields; another kind by its
// description.
std::string axValueText(AXValueRef value) {
    switch (AXValueGetType(value)) {
    case kAXValueTypeCGPoint:
        if (CGPoint p; AXValueGetValue(value, kAXValueTypeCGPoint, &p)) return pointText(p.x, p.y);
        break;
    case kAXValueTypeCGSize:
        if (CGSize s; AXValueGetValue(value, kAXValueTypeCGSize, &s)) return sizeText(s.width, s.height);
        break;
    case kAXValueTypeCGRect:
        if (CGRect r; AXValueGetValue(value, kAXValueTypeCGRect, &r))
            return rectText(r.origin.x, r.origin.y, r.size.width, r.size.height);
        break;
    case kAXValueTypeCFRange:
        if (CFRange r; AXValueGetValue(value, kAXValueTypeCFRange, &r)) return rangeText(r.location, r.length);
        break;
    case kAXValueTypeAXError:
        if (AXError e; AXValueGetValue(value, kAXValueTypeAXError, &e)) return errorText(e);
        break;
    default: break;
    }
    return descriptionOf(value);
}

// A value the program does not interpret, as text that is the same on every run.
OtherValue otherValue(CFTypeRef value) {
    const CFTypeID type = CFGetTypeID(value);
    if (type == AXValueGetTypeID()) return OtherValue{axValueText(static_cast<AXValueRef>(value))};
    if (type == CFNullGetTypeID()) return OtherValue{"null"};
    return OtherValue{descriptionOf(value)};
}

Value numberValue(CFNumberRef number) {
    if (CFNumberIsFloatType(number)) {
        double d = 0;
        if (CFNumberGetValue(number, kCFNumberDoubleType, &d)) return d;
    } else {
        std::int64_t n = 0;
        if (CFNumberGetValue(number, kCFNumberSInt64Type, &n)) return n;
    }
    // Out of range for its kind: shown as the system describes it rather
    // than as a number it is not.
    return OtherValue{descriptionOf(number)};
}

// Every item an element, or the array is a value of another kind.
Value arrayValue(CFArrayRef array) {
    const CFIndex count = CFArrayGetCount(array);
    const CFTypeID elementType = AXUIElementGetTypeID();
    std::vector<Element> elements;
    elements.reserve(static_cast<std::size_t>(count));
    for (CFIndex i = 0; i < count; ++i) {
        CFTypeRef item = CFArrayGetValueAtIndex(array, i);
        if (item == nullptr || CFGetTypeID(item) != elementType) return otherValue(array);
        auto ref = CFRef<AXUIElementRef>::retain(static_cast<AXUIElementRef>(item));
        elements.push_back(std::make_shared<const MacElement>(std::move(ref)));
    }
    return elements;
}

}  // namespace

// | copied value                          | becomes                                 |
// |---------------------------------------|-----------------------------------------|
// | CFString                              | text (UTF-8; unpaired surrogate: U+FFFD) |
// | CFBoolean                             | boolean                                 |
// | CFNumber of a float type              | floating-point number                   |
// | CFNumber of an integer type           | integer                                 |
// | CFNumber that does not fit its kind   | another kind, with its description      |
// | AXUIElement                           | element (holding a retained reference)  |
// | CFArray of AXUIElements only          | list of elements (empty array: empty)   |
// | AXValue of a point, size, rect, range  | another kind: "x=1 y=2", "w=3 h=4"...   |
// | CFNull                                | another kind: "null"                    |
// | anything else, mixed arrays included  | another kind: CFCopyDescription without |
// |                                       | the object addresses                    |
Value convertValue(CFTypeRef value) {
    const CFTypeID type = CFGetTypeID(value);
    if (type == CFStringGetTypeID()) return utf8Of(static_cast<CFStringRef>(value));
    if (type == CFBooleanGetTypeID()) return CFBooleanGetValue(static_cast<CFBooleanRef>(value)) != 0;
    if (type == CFNumberGetTypeID()) return numberValue(static_cast<CFNumberRef>(value));
    if (type == AXUIElementGetTypeID()) {
        auto ref = CFRef<AXUIElementRef>::retain(static_cast<AXUIElementRef>(value));
        return Element(std::make_shared<const MacElement>(std::move(ref)));
    }
    if (type == CFArrayGetTypeID()) return arrayValue(static_cast<CFArrayRef>(value));
    return otherValue(value);
}

AttributeResult convertCopiedValue(AXError code, CFRef<CFTypeRef> value) {
    // A value that comes with a failure is not looked at; `value` releases it.
    if (code != kAXErrorSuccess) return {code, std::nullopt};
    if (!value) return {kSuccess, std::nullopt};
    return {kSuccess, convertValue(value.get())};
}

std::string utf8Of(CFStringRef string) {
    const CFIndex length = CFStringGetLength(string);
    if (length <= 0) return {};
    std::u16string units(static_cast<std::size_t>(length), u'\0');
    CFStringGetCharacters(string, CFRangeMake(0, length), reinterpret_cast<UniChar*>(units.data()));
    return unicode::utf16ToUtf8(units);
}

CFRef<CFStringRef> makeString(std::string_view utf8) {
    // Through UTF-16, so that text which is not valid UTF-8 still names
    // something instead of failing the whole request.
    std::u16string units = unicode::utf8ToUtf16(utf8);
    return CFRef<CFStringRef>::adopt(CFStringCreateWithCharacters(
        nullptr, reinterpret_cast<const UniChar*>(units.data()), static_cast<CFIndex>(units.size())));
}

}  // namespace platform::macos
