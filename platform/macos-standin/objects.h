// The stand-in's CoreFoundation objects: reference-counted, with a count of
// the live ones. An object released to zero gives up what it holds at once
// but stays behind as a tombstone (the most recent 1,024 of them, until its
// scope ends), so that a release too many is caught instead of touching
// freed memory.
#pragma once

#include <ApplicationServices/ApplicationServices.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace standin {

// Type identifiers of the stand-in's kinds.
enum TypeId : CFTypeID {
    kStringType = 7,
    kDictionaryType = 18,
    kArrayType = 19,
    kBooleanType = 21,
    kNumberType = 22,
    kAXUIElementType = 100,
    kNullType = 16,
    kAXValueType = 101,
    kEventType = 102,
};

struct Object {
    // Constants (kCFBooleanTrue, kAXTrustedCheckOptionPrompt) live forever
    // and are not counted.
    enum class Lifetime { Counted, Constant };

    Object(CFTypeID type, Lifetime lifetime);
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    virtual std::string description() const = 0;
    virtual bool equals(const Object& other) const { return this == &other; }
    // Gives up what the object holds; called once, when it is released to zero.
    virtual void dispose() {}

    const CFTypeID type;
    const Lifetime lifetime;
    long references = 1;
};

// The object behind a reference; aborts with a message for null.
const Object& object(CFTypeRef ref, const char* function);

// Ends the tombstones of released objects (when a scope closes).
void buryReleased();

// "0x…": the object's address, which the system's descriptions show (and
// which differs from run to run).
std::string addressOf(const Object& object);

// Aborts the process with one line on standard error, as the real system
// crashes on misuse.
[[noreturn]] void misuse(const char* what);

}  // namespace standin

// The kinds, named as the system's headers name their opaque types.
struct __CFString final : standin::Object {
    explicit __CFString(std::u16string units, Lifetime lifetime = Lifetime::Counted)
        : Object(standin::kStringType, lifetime), units(std::move(units)) {}
    std::string description() const override;
    bool equals(const Object& other) const override;
    void dispose() override {
        std::u16string().swap(units);
        utf8.reset();
    }
    // The text as UTF-8, converted on the first call: a name the caller
    // keeps and sends with every request is converted once.
    const std::string& text() const;
    std::u16string units;

private:
    mutable std::optional<std::string> utf8;
};

struct __CFBoolean final : standin::Object {
    explicit __CFBoolean(bool value) : Object(standin::kBooleanType, Lifetime::Constant), value(value) {}
    std::string description() const override { return value ? "true" : "false"; }
    const bool value;
};

struct __CFNumber final : standin::Object {
    __CFNumber(bool isFloat, std::int64_t integer, double real)
        : Object(standin::kNumberType, Lifetime::Counted), isFloat(isFloat), integer(integer), real(real) {}
    std::string description() const override;
    bool equals(const Object& other) const override;
    const bool isFloat;
    const std::int64_t integer;
    const double real;
};

// Holds one reference to each item.
struct __CFArray final : standin::Object {
    explicit __CFArray(std::vector<CFTypeRef> items)
        : Object(standin::kArrayType, Lifetime::Counted), items(std::move(items)) {}
    std::string description() const override;
    void dispose() override;
    std::vector<CFTypeRef> items;
};

// Holds one reference to each key and value.
struct __CFDictionary final : standin::Object {
    __CFDictionary() : Object(standin::kDictionaryType, Lifetime::Counted) {}
    std::string description() const override;
    void dispose() override;
    // The value under a key equal to `key`, or null.
    CFTypeRef find(CFTypeRef key) const;
    std::vector<std::pair<CFTypeRef, CFTypeRef>> entries;
};

// A handle to a simulated element, or the system-wide element. The messaging
// time-out belongs to this handle alone (0: the process-wide value).
struct __AXUIElement final : standin::Object {
    __AXUIElement(platform::Element element, bool systemWide)
        : Object(standin::kAXUIElementType, Lifetime::Counted), element(std::move(element)),
          systemWide(systemWide) {}
    std::string description() const override;
    bool equals(const Object& other) const override;
    void dispose() override { element.reset(); }
    platform::Element element;
    const bool systemWide;
    float timeoutSeconds = 0;
};

// The null object.
struct __CFNull final : standin::Object {
    __CFNull() : Object(standin::kNullType, Lifetime::Constant) {}
    std::string description() const override;
};

// A structure wrapped as an accessibility value: a point, size, rectangle,
// range or error code, or a value of a kind the system does not wrap
// (kAXValueTypeIllegal), which the simulation knows only by its text.
struct __AXValue final : standin::Object {
    __AXValue(AXValueType kind, std::vector<double> numbers, std::string text)
        : Object(standin::kAXValueType, Lifetime::Counted), kind(kind), numbers(std::move(numbers)),
          text(std::move(text)) {}
    // As the system describes it, with its address.
    std::string description() const override;
    void dispose() override { std::string().swap(text); }
    const AXValueType kind;
    const std::vector<double> numbers;  // x, y, width, height; location, length; or the code
    std::string text;                   // for kAXValueTypeIllegal
};

namespace standin {
// The value that a simulated value of another kind stands for: the wrapped
// structure whose text (as the backend writes it) is `text`, or else a value
// of an unwrapped kind described by `text`. One reference for the caller.
AXValueRef valueFromText(const std::string& text);
}  // namespace standin

struct __CGEvent final : standin::Object {
    explicit __CGEvent(std::unique_ptr<platform::KeyEvent> event)
        : Object(standin::kEventType, Lifetime::Counted), event(std::move(event)) {}
    std::string description() const override { return "<CGEvent>"; }
    void dispose() override { event.reset(); }
    std::unique_ptr<platform::KeyEvent> event;
};

namespace standin {

// Every kind here derives from Object first, so a CF reference and the
// Object it names share one address.
template <typename T>
const T& as(CFTypeRef ref, CFTypeID type, const char* function) {
    const Object& o = object(ref, function);
    if (o.type != type) misuse(function);
    return static_cast<const T&>(o);
}

void countCreated(Object& object);

// Hands a new object to its caller with one reference, and counts it.
template <typename T>
T* created(std::unique_ptr<T> object) {
    countCreated(*object);
    return object.release();
}

}  // namespace standin
