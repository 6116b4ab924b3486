// CoreFoundation of the stand-in: reference counts, identity, strings,
// booleans, numbers, arrays and dictionaries.
#include <deque>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

#include "platform/macos-standin/objects.h"
#include "platform/macos-standin/standin.h"
#include "platform/number_text.h"
#include "platform/utf16.h"

namespace standin {
namespace {

// Freed objects kept to catch a release too many; the oldest go first. A
// release too many comes soon after the last good one, within the same few
// calls; a later one is still caught under the address sanitizer, as a use
// of freed memory. A longer window made every release free an object that
// had long left the processor's caches: with 65,536 kept, that alone took
// a quarter of a long run's time.
constexpr std::size_t kTombstonesKept = 1 << 10;

// alive counts counted objects created and not yet freed. overReleased counts releases of an
// object that was already freed. tombstones owns freed objects until they are pushed out.
struct Registry {
    std::uint64_t alive = 0;
    std::uint64_t overReleased = 0;
    std::deque<std::unique_ptr<Object>> tombstones;
};

// A function-local static is built on first use, so every caller gets an initialized registry
// whatever order the files' statics are set up in.
Registry& registry() {
    static Registry instance;
    return instance;
}

// For example, {"a", "b"} with "{" and "}" gives "{a, b}"; an empty list gives "{}".
std::string joined(const std::vector<std::string>& parts, const char* open, const char* close) {
    std::string out = open;
    for (std::size_t i = 0; i < parts.size(); ++i) out.append(i ? ", " : "").append(parts[i]);
    return out.append(close);
}

}  // namespace

Object::Object(CFTypeID type, Lifetime lifetime) : type(type), lifetime(lifetime) {}

// Never returns. Callers rely on this: object, for example, dereferences ref right after its null
// check.
void misuse(const char* what) {
    std::fprintf(stderr, "macOS stand-in: %s\n", what);
    std::abort();
}

// A freed object still kept as a tombstone keeps its count at zero, so any use of it is caught
// here. Constant objects are never checked for a count.
const Object& object(CFTypeRef ref, const char* function) {
    if (ref == nullptr) misuse((std::string(function) + " with a null reference").c_str());
    const auto& o = *static_cast<const Object*>(ref);
    if (o.lifetime == Object::Lifetime::Counted && o.references <= 0)
        misuse((std::string(function) + " on an object that was already freed").c_str());
    return o;
}

void countCreated(Object&) { ++registry().alive; }

// The buffer holds "0x", two hex digits per byte of a pointer and the terminator: 19 characters
// with 8-byte pointers.
std::string addressOf(const Object& object) {
    char text[2 + 2 * sizeof(void*) + 1];
    std::snprintf(text, sizeof text, "0x%llx",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(&object)));
    return text;
}

// Deletes every kept tombstone. A release too many of any of them is no longer caught by the count
// check after this.
void buryReleased() { registry().tombstones.clear(); }

ObjectCounts objectCounts() { return {registry().alive, registry().overReleased}; }

// _exit skips any remaining atexit handlers and static destructors, and the process ends with
// status 3 whenever any object is left alive or any was released too often.
void exitIfObjectsRemain(const char* program) {
    const ObjectCounts counts = objectCounts();
    if (counts.alive == 0 && counts.overReleased == 0) return;
    std::fprintf(stderr, "%s: %llu system objects still alive, %llu released too often\n", program,
                 static_cast<unsigned long long>(counts.alive),
                 static_cast<unsigned long long>(counts.overReleased));
    _exit(3);
}

}  // namespace standin

using standin::as;
using standin::object;

std::string __CFString::description() const { return text(); }

// The UTF-8 form is built on the first call and reused after that.
const std::string& __CFString::text() const {
    if (!utf8) utf8 = unicode::utf16ToUtf8(units);
    return *utf8;
}

// Strings are equal only when their UTF-16 code units are identical; no normalization is applied.
bool __CFString::equals(const Object& other) const {
    return other.type == type && static_cast<const __CFString&>(other).units == units;
}

std::string __CFNumber::description() const {
    return isFloat ? numbers::shortestText(real) : std::to_string(integer);
}

// When either side is a float, both sides are compared as doubles, so the integer 3 equals the
// float 3.0. Two integers are compared exactly, so 2^53 and 2^53 + 1 differ even though they share
// one double.
bool __CFNumber::equals(const Object& other) const {
    if (other.type != type) return false;
    const auto& n = static_cast<const __CFNumber&>(other);
    const double mine = isFloat ? real : static_cast<double>(integer);
    const double theirs = n.isFloat ? n.real : static_cast<double>(n.integer);
    return isFloat || n.isFloat ? mine == theirs : integer == n.integer;
}

// As the system lays it out, addresses included.
std::string __CFArray::description() const {
    // The address appears twice, as in the system's layout.
    std::string out = "<CFArray " + standin::addressOf(*this) + " [" + standin::addressOf(*this) +
                      "]>{type = immutable, count = " + std::to_string(items.size()) + ", values = (\n";
    for (std::size_t i = 0; i < items.size(); ++i)
        out += "\t" + std::to_string(i) + " : " + object(items[i], "CFCopyDescription").description() + "\n";
    return out + ")}";
}

std::string __CFNull::description() const {
    return "<CFNull " + standin::addressOf(*this) + " [" + standin::addressOf(*this) + "]>";
}

// items is emptied before any release, so while its children are being released the array no
// longer lists references it has given up.
void __CFArray::dispose() {
    std::vector<CFTypeRef> held;
    held.swap(items);
    for (CFTypeRef item : held) CFRelease(item);
}

// Entries print in insertion order as "key = value", joined with ", " inside braces.
std::string __CFDictionary::description() const {
    std::vector<std::string> parts;
    for (const auto& [key, value] : entries)
        parts.push_back(object(key, "CFCopyDescription").description() + " = " +
                        object(value, "CFCopyDescription").description());
    return standin::joined(parts, "{", "}");
}

// Emptied first for the same reason as the array's dispose; each key and value is released once.
void __CFDictionary::dispose() {
    std::vector<std::pair<CFTypeRef, CFTypeRef>> held;
    held.swap(entries);
    for (const auto& [key, value] : held) {
        CFRelease(key);
        CFRelease(value);
    }
}

// A linear search compared with CFEqual. With duplicate keys the first entry wins; a key that is
// absent gives null.
CFTypeRef __CFDictionary::find(CFTypeRef key) const {
    for (const auto& [k, v] : entries)
        if (CFEqual(k, key)) return v;
    return nullptr;
}

extern "C" {

// Constant objects are returned without counting. Returning ref lets CFDictionaryCreate retain and
// store in one step.
CFTypeRef CFRetain(CFTypeRef ref) {
    const standin::Object& o = object(ref, "CFRetain");
    if (o.lifetime == standin::Object::Lifetime::Counted) ++const_cast<standin::Object&>(o).references;
    return ref;
}

// The steps run in order. Constant objects are ignored. A release of an object already at zero is
// counted, then the process aborts. Otherwise the count goes down, and only on reaching zero is
// the object disposed, which releases its children. It is then handed to the tombstones instead of
// being deleted, and the oldest tombstone is deleted once more than 1,024 are kept. For example,
// with two references the first release returns at once, and the second frees the object.
void CFRelease(CFTypeRef ref) {
    if (ref == nullptr) standin::misuse("CFRelease with a null reference");
    auto& o = *const_cast<standin::Object*>(static_cast<const standin::Object*>(ref));
    if (o.lifetime == standin::Object::Lifetime::Constant) return;
    standin::Registry& r = standin::registry();
    if (o.references <= 0) {
        ++r.overReleased;
        standin::misuse("CFRelease of an object that was already freed");
    }
    if (--o.references > 0) return;
    --r.alive;
    o.dispose();
    r.tombstones.emplace_back(&o);
    if (r.tombstones.size() > standin::kTombstonesKept) r.tombstones.pop_front();
}

// Both references are checked first. The same object is always equal to itself; otherwise the
// first object's equals decides.
Boolean CFEqual(CFTypeRef a, CFTypeRef b) {
    const standin::Object& x = object(a, "CFEqual");
    const standin::Object& y = object(b, "CFEqual");
    return &x == &y || x.equals(y);
}

CFTypeID CFGetTypeID(CFTypeRef ref) { return object(ref, "CFGetTypeID").type; }

// The description goes through UTF-8 and comes back as a new string of UTF-16 units.
CFStringRef CFCopyDescription(CFTypeRef ref) {
    return standin::created(std::make_unique<__CFString>(
        unicode::utf8ToUtf16(object(ref, "CFCopyDescription").description())));
}

CFTypeID CFNullGetTypeID(void) { return standin::kNullType; }

CFTypeID CFStringGetTypeID(void) { return standin::kStringType; }

CFStringRef CFStringCreateWithCharacters(CFAllocatorRef, const UniChar* chars, CFIndex numChars) {
    // A negative count, or a positive count with null characters, gives null. A zero count with
    // null characters gives an empty string.
    if (numChars < 0 || (numChars > 0 && chars == nullptr)) return nullptr;
    std::u16string units(reinterpret_cast<const char16_t*>(chars), static_cast<std::size_t>(numChars));
    return standin::created(std::make_unique<__CFString>(std::move(units)));
}

CFIndex CFStringGetLength(CFStringRef string) {
    return static_cast<CFIndex>(as<__CFString>(string, standin::kStringType, "CFStringGetLength").units.size());
}

void CFStringGetCharacters(CFStringRef string, CFRange range, UniChar* buffer) {
    const std::u16string& units = as<__CFString>(string, standin::kStringType, "CFStringGetCharacters").units;
    // The range must lie inside the string. For a string of 5 units, {3, 2} is copied and {3, 3}
    // aborts. The buffer must hold length units.
    if (range.location < 0 || range.length < 0 ||
        static_cast<std::size_t>(range.location + range.length) > units.size())
        standin::misuse("CFStringGetCharacters with a range outside the string");
    units.copy(reinterpret_cast<char16_t*>(buffer), static_cast<std::size_t>(range.length),
               static_cast<std::size_t>(range.location));
}

CFTypeID CFBooleanGetTypeID(void) { return standin::kBooleanType; }

Boolean CFBooleanGetValue(CFBooleanRef boolean) {
    return as<__CFBoolean>(boolean, standin::kBooleanType, "CFBooleanGetValue").value;
}

CFTypeID CFNumberGetTypeID(void) { return standin::kNumberType; }

// Integer types keep their value both as an integer and as a double. Float32 is widened to a
// double. Any other type, or a null pointer, gives null.
CFNumberRef CFNumberCreate(CFAllocatorRef, CFNumberType type, const void* valuePtr) {
    if (valuePtr == nullptr) return nullptr;
    switch (type) {
        case kCFNumberSInt32Type: {
            const auto n = *static_cast<const std::int32_t*>(valuePtr);
            return standin::created(std::make_unique<__CFNumber>(false, n, n));
        }
        case kCFNumberSInt64Type: {
            const auto n = *static_cast<const std::int64_t*>(valuePtr);
            return standin::created(std::make_unique<__CFNumber>(false, n, static_cast<double>(n)));
        }
        case kCFNumberFloat32Type: {
            const double d = *static_cast<const float*>(valuePtr);
            return standin::created(std::make_unique<__CFNumber>(true, 0, d));
        }
        case kCFNumberFloat64Type:
        case kCFNumberDoubleType: {
            const double d = *static_cast<const double*>(valuePtr);
            return standin::created(std::make_unique<__CFNumber>(true, 0, d));
        }
        default:
            return nullptr;
    }
}

Boolean CFNumberIsFloatType(CFNumberRef number) {
    return as<__CFNumber>(number, standin::kNumberType, "CFNumberIsFloatType").isFloat;
}

// Converts as the system does and answers false when the conversion lost
// something (a fraction, or a value out of the type's range).
Boolean CFNumberGetValue(CFNumberRef number, CFNumberType type, void* valuePtr) {
    // For 64-bit integers, a float must lie in [-2^63, 2^63) and have no fraction. 2.5 writes 2
    // and answers false; 1e19 writes 0 and answers false. For doubles, an integer answers true
    // only if it survives the round trip, so 2^53 + 1 becomes 2^53 and answers false. Any other
    // type answers false without writing.
    const auto& n = as<__CFNumber>(number, standin::kNumberType, "CFNumberGetValue");
    switch (type) {
        case kCFNumberSInt64Type: {
            constexpr double kTwoTo63 = 9223372036854775808.0;
            if (!n.isFloat) {
                *static_cast<std::int64_t*>(valuePtr) = n.integer;
                return true;
            }
            const bool fits = n.real >= -kTwoTo63 && n.real < kTwoTo63;
            const std::int64_t truncated = fits ? static_cast<std::int64_t>(n.real) : 0;
            *static_cast<std::int64_t*>(valuePtr) = truncated;
            return fits && static_cast<double>(truncated) == n.real;
        }
        case kCFNumberFloat64Type:
        case kCFNumberDoubleType: {
            const double d = n.isFloat ? n.real : static_cast<double>(n.integer);
            *static_cast<double*>(valuePtr) = d;
            return n.isFloat || static_cast<std::int64_t>(d) == n.integer;
        }
        default:
            return false;
    }
}

// Only the address of this constant matters: CFArrayCreate compares pointers and never calls any
// of its fields.
const CFArrayCallBacks kCFTypeArrayCallBacks = {0, nullptr, nullptr, nullptr, nullptr};

CFTypeID CFArrayGetTypeID(void) { return standin::kArrayType; }

CFArrayRef CFArrayCreate(CFAllocatorRef, const void** values, CFIndex numValues,
                         const CFArrayCallBacks* callBacks) {
    // Any other callbacks end the process, since the array always retains and releases its items
    // as CF objects.
    if (callBacks != &kCFTypeArrayCallBacks) standin::misuse("CFArrayCreate without the CF type callbacks");
    if (numValues < 0 || (numValues > 0 && values == nullptr)) return nullptr;
    // Each item is retained here, and the array's dispose releases it.
    std::vector<CFTypeRef> items(values, values + numValues);
    for (CFTypeRef item : items) CFRetain(item);
    return standin::created(std::make_unique<__CFArray>(std::move(items)));
}

CFIndex CFArrayGetCount(CFArrayRef array) {
    return static_cast<CFIndex>(as<__CFArray>(array, standin::kArrayType, "CFArrayGetCount").items.size());
}

// An index outside the array aborts. The item comes back without a retain, so it lives only as
// long as the array holds it.
const void* CFArrayGetValueAtIndex(CFArrayRef array, CFIndex index) {
    const auto& items = as<__CFArray>(array, standin::kArrayType, "CFArrayGetValueAtIndex").items;
    if (index < 0 || static_cast<std::size_t>(index) >= items.size())
        standin::misuse("CFArrayGetValueAtIndex outside the array");
    return items[static_cast<std::size_t>(index)];
}

// As with arrays, only the addresses of these two are checked.
const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks = {0, nullptr, nullptr, nullptr, nullptr, nullptr};
const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks = {0, nullptr, nullptr, nullptr, nullptr};

CFDictionaryRef CFDictionaryCreate(CFAllocatorRef, const void** keys, const void** values,
                                   CFIndex numValues, const CFDictionaryKeyCallBacks* keyCallBacks,
                                   const CFDictionaryValueCallBacks* valueCallBacks) {
    if (keyCallBacks != &kCFTypeDictionaryKeyCallBacks || valueCallBacks != &kCFTypeDictionaryValueCallBacks)
        standin::misuse("CFDictionaryCreate without the CF type callbacks");
    // Keys are not checked for duplicates. Every pair is stored, and find returns the first match.
    if (numValues < 0 || (numValues > 0 && (keys == nullptr || values == nullptr))) return nullptr;
    auto dictionary = std::make_unique<__CFDictionary>();
    for (CFIndex i = 0; i < numValues; ++i)
        dictionary->entries.emplace_back(CFRetain(keys[i]), CFRetain(values[i]));
    return standin::created(std::move(dictionary));
}

}  // extern "C"

namespace {
__CFNull nullObject;
__CFBoolean trueObject{true};
__CFBoolean falseObject{false};
}  // namespace

extern "C" {
// The exported constants point at this file's statics, so every use of kCFNull or either boolean
// is the same object.
const CFNullRef kCFNull = &nullObject;
const CFBooleanRef kCFBooleanTrue = &trueObject;
const CFBooleanRef kCFBooleanFalse = &falseObject;
}
