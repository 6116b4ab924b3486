// The Accessibility functions of the stand-in: each forwards to the simulated
// desktop and hands its answers back as CoreFoundation objects, with the
// system's messaging time-outs (per handle, else process-wide).
#include <cmath>
#include <optional>

#include "platform/macos-standin/objects.h"
#include "platform/macos-standin/system.h"
#include "platform/sim/sim_clock.h"
#include "platform/sim/sim_handles.h"
#include "platform/utf16.h"

namespace {

using standin::as;
using standin::created;

const __AXUIElement& element(AXUIElementRef ref, const char* function) {
    return as<__AXUIElement>(ref, standin::kAXUIElementType, function);
}

const std::string& text(CFStringRef string, const char* function) {
    return as<__CFString>(string, standin::kStringType, function).text();
}

// false marks the handle as not system-wide; AXUIElementCreateSystemWide passes true.
AXUIElementRef newElement(platform::Element e) {
    return created(std::make_unique<__AXUIElement>(std::move(e), false));
}

// The UTF-8 text is converted to UTF-16 before it is wrapped.
CFStringRef newString(std::string_view utf8) {
    return created(std::make_unique<__CFString>(unicode::utf8ToUtf16(utf8)));
}

// A value of the simulation as the system would deliver it, with one
// reference for the caller.
CFTypeRef toObject(const platform::Value& value) {
    struct Visitor {
        CFTypeRef operator()(const std::string& s) const { return newString(s); }
        // Booleans are the shared CF constants, not new objects.
        CFTypeRef operator()(bool b) const { return b ? kCFBooleanTrue : kCFBooleanFalse; }
        // Integers and doubles keep their kind, as SInt64 and Double numbers.
        CFTypeRef operator()(std::int64_t n) const { return CFNumberCreate(nullptr, kCFNumberSInt64Type, &n); }
        CFTypeRef operator()(double d) const { return CFNumberCreate(nullptr, kCFNumberDoubleType, &d); }
        CFTypeRef operator()(const platform::Element& e) const { return newElement(e); }
        CFTypeRef operator()(const std::vector<platform::Element>& list) const {
            std::vector<CFTypeRef> items;
            items.reserve(list.size());
            for (const platform::Element& e : list) items.push_back(newElement(e));
            // With kCFTypeArrayCallBacks the array retains each item, so the loop below drops the
            // references newElement gave, and the array becomes their only owner.
            CFArrayRef array = CFArrayCreate(nullptr, items.data(), static_cast<CFIndex>(items.size()),
                                             &kCFTypeArrayCallBacks);
            for (CFTypeRef item : items) CFRelease(item);  // the array holds them now
            return array;
        }
        CFTypeRef operator()(const platform::OtherValue& other) const {
            // A value of any other kind is rebuilt from its description text.
            return standin::valueFromText(other.description);
        }
    };
    return std::visit(Visitor{}, value);
}

// The handle's own time-out wins; 0 or less means none was set, and the process-wide one applies.
// A handle set to 3 s keeps 3 s even after the process-wide value changes.
std::uint64_t timeoutMicros(const __AXUIElement& e) {
    const float seconds = e.timeoutSeconds > 0 ? e.timeoutSeconds : standin::system().processWideTimeoutSeconds;
    return platform::sim::toMicros(seconds);
}

}  // namespace

namespace {
__CFString promptKey{u"AXTrustedCheckOptionPrompt", standin::Object::Lifetime::Constant};
__CFString frontmostAttribute{u"AXFrontmost", standin::Object::Lifetime::Constant};

// A value given to the system as the simulation takes it; none for a kind
// that no attribute of the simulation holds.
std::optional<platform::Value> fromObject(CFTypeRef value) {
    // Only booleans, strings and elements are taken. A number or an array gives none, which the
    // setter answers with kAXErrorIllegalArgument.
    const CFTypeID type = CFGetTypeID(value);
    if (type == CFBooleanGetTypeID()) return CFBooleanGetValue(static_cast<CFBooleanRef>(value)) != 0;
    if (type == CFStringGetTypeID()) return text(static_cast<CFStringRef>(value), "AXUIElementSetAttributeValue");
    if (type == AXUIElementGetTypeID()) return element(static_cast<AXUIElementRef>(value), "AXUIElementSetAttributeValue").element;
    return std::nullopt;
}
}  // namespace

extern "C" {

const CFStringRef kAXTrustedCheckOptionPrompt = &promptKey;
const CFStringRef kAXFrontmostAttribute = &frontmostAttribute;

Boolean AXIsProcessTrustedWithOptions(CFDictionaryRef options) {
    bool prompt = false;
    if (options != nullptr) {
        const auto& dictionary = as<__CFDictionary>(options, standin::kDictionaryType, "AXIsProcessTrustedWithOptions");
        CFTypeRef value = dictionary.find(kAXTrustedCheckOptionPrompt);
        // The prompt is asked for only by a boolean true under the prompt key; a missing key,
        // another type or false means no prompt.
        prompt = value != nullptr && CFGetTypeID(value) == CFBooleanGetTypeID() &&
                 CFBooleanGetValue(static_cast<CFBooleanRef>(value));
    }
    return standin::desktop().isProcessTrusted(prompt);
}

CFTypeID AXUIElementGetTypeID(void) { return standin::kAXUIElementType; }

AXUIElementRef AXUIElementCreateApplication(pid_t pid) {
    return newElement(standin::desktop().applicationElement(pid));
}

AXUIElementRef AXUIElementCreateSystemWide(void) {
    return created(std::make_unique<__AXUIElement>(nullptr, true));
}

AXError AXUIElementSetMessagingTimeout(AXUIElementRef ref, float seconds) {
    auto& e = const_cast<__AXUIElement&>(element(ref, "AXUIElementSetMessagingTimeout"));
    // Rejects negative values, NaN (which fails >= 0) and infinity.
    if (!(seconds >= 0) || std::isinf(seconds)) return kAXErrorIllegalArgument;
    standin::System& system = standin::system();
    if (e.systemWide) {
        // 0 puts the whole process back on the system's default.
        system.processWideTimeoutSeconds = seconds == 0 ? standin::kDefaultTimeoutSeconds : seconds;
        return kAXErrorSuccess;
    }
    // The simulation checks the element and traces the setting; the time it
    // waits is decided here, per handle.
    const int code = system.desktop.setMessagingTimeout(e.element, seconds);
    // The handle keeps the value only when the simulation accepted the element. A stored 0 makes
    // timeoutMicros fall back to the process-wide value.
    if (code == kAXErrorSuccess) e.timeoutSeconds = seconds;
    return code;
}

AXError AXUIElementCopyAttributeValue(AXUIElementRef ref, CFStringRef attribute, CFTypeRef* value) {
    const __AXUIElement& e = element(ref, "AXUIElementCopyAttributeValue");
    const std::string& name = text(attribute, "AXUIElementCopyAttributeValue");
    // A null out-pointer and a system-wide handle both end here, before the request counter, so
    // neither counts as a request.
    if (value == nullptr) return kAXErrorIllegalArgument;
    if (e.systemWide) return kAXErrorAttributeUnsupported;
    standin::System& system = standin::system();
    ++system.requests;
    platform::AttributeResult result = system.desktop.copyAttributeValue(e.element, name, timeoutMicros(e));
    // *value is written only when the simulation produced a value; the caller owns the reference
    // that toObject made.
    if (result.value) *value = toObject(*result.value);
    return result.code;
}

AXError AXUIElementSetAttributeValue(AXUIElementRef ref, CFStringRef attribute, CFTypeRef value) {
    const __AXUIElement& e = element(ref, "AXUIElementSetAttributeValue");
    const std::string& name = text(attribute, "AXUIElementSetAttributeValue");
    if (value == nullptr) return kAXErrorIllegalArgument;
    // The value is converted before the system-wide check, so a system-wide handle answers
    // AttributeUnsupported even when the value could not be converted.
    std::optional<platform::Value> given = fromObject(value);
    if (e.systemWide) return kAXErrorAttributeUnsupported;
    if (!given) return kAXErrorIllegalArgument;
    standin::System& system = standin::system();
    ++system.requests;
    return system.desktop.setAttributeValue(e.element, name, *given);
}

AXError AXUIElementPerformAction(AXUIElementRef ref, CFStringRef action) {
    const __AXUIElement& e = element(ref, "AXUIElementPerformAction");
    const std::string& name = text(action, "AXUIElementPerformAction");
    // A system-wide handle performs no action and is not counted.
    if (e.systemWide) return kAXErrorActionUnsupported;
    standin::System& system = standin::system();
    ++system.requests;
    return system.desktop.performAction(e.element, name);
}

}  // extern "C"

std::string __AXUIElement::description() const {
    const std::string header = "<AXUIElement " + standin::addressOf(*this) + "> ";
    if (systemWide) return header + "{System Wide}";
    const auto* handle = dynamic_cast<const platform::sim::SimElement*>(element.get());
    // pid 0 when the handle holds no simulated element.
    return header + "{pid=" + std::to_string(handle != nullptr ? handle->pid : 0) + "}";
}

bool __AXUIElement::equals(const Object& other) const {
    if (other.type != type) return false;
    const auto& e = static_cast<const __AXUIElement&>(other);
    // A system-wide handle equals only another system-wide handle; any other pair of elements is
    // compared by the simulated desktop.
    if (systemWide || e.systemWide) return systemWide && e.systemWide;
    return standin::desktop().equal(element, e.element);
}
