// Accessibility values of the stand-in: the structures the system wraps
// (points, sizes, rectangles, ranges, error codes), described as the system
// describes them, addresses included. A simulated value of another kind
// becomes the structure its text names, when it names one.
#include <cstdio>
#include <cstring>

#include "platform/macos-standin/objects.h"
#include "platform/macos/ax_value_text.h"

namespace {

using platform::macos::errorText;
using platform::macos::pointText;
using platform::macos::rangeText;
using platform::macos::rectText;
using platform::macos::sizeText;

// Maps a kind to the name the system prints after "type = ". Any value outside the five structure
// kinds, the illegal kind included, gets the illegal name, though description never asks for it
// for an illegal value.
const char* kindName(AXValueType kind) {
    switch (kind) {
    case kAXValueTypeCGPoint: return "kAXValueCGPointType";
    case kAXValueTypeCGSize: return "kAXValueCGSizeType";
    case kAXValueTypeCGRect: return "kAXValueCGRectType";
    case kAXValueTypeCFRange: return "kAXValueCFRangeType";
    case kAXValueTypeAXError: return "kAXValueAXErrorType";
    default: return "kAXValueIllegalType";
    }
}

// The numbers of the structure's fields, as the system prints them.
std::string fields(const __AXValue& v) {
    // Prints with "%f", which always gives six decimals, so 1.5 becomes "1.500000" and 2 becomes
    // "2.000000".
    auto fixed = [](double d) {
        char text[64];
        std::snprintf(text, sizeof text, "%f", d);
        return std::string(text);
    };
    // The vector must hold as many numbers as the kind needs: two for a point, size or range, four
    // for a rectangle, one for an error. description keeps the illegal kind, which has no numbers,
    // away from here.
    const std::vector<double>& n = v.numbers;
    switch (v.kind) {
    case kAXValueTypeCGPoint: return "x:" + fixed(n[0]) + " y:" + fixed(n[1]);
    case kAXValueTypeCGSize: return "w:" + fixed(n[0]) + " h:" + fixed(n[1]);
    case kAXValueTypeCGRect:
        return "x:" + fixed(n[0]) + " y:" + fixed(n[1]) + " w:" + fixed(n[2]) + " h:" + fixed(n[3]);
    case kAXValueTypeCFRange:
        // Range fields are shown as integers; the cast drops any fraction toward zero, so 3.9
        // prints as 3.
        return "location:" + std::to_string(static_cast<long long>(n[0])) +
               " length:" + std::to_string(static_cast<long long>(n[1]));
    default: return "error:" + std::to_string(static_cast<long long>(n[0]));
    }
}

// Every public getter below comes through here with its own name, which goes with the AXValue type
// id to standin::as.
const __AXValue& value(AXValueRef ref, const char* function) {
    return standin::as<__AXValue>(ref, standin::kAXValueType, function);
}

// text stays empty for the five structure kinds; only an illegal value made by valueFromText
// carries it, and description prints it instead of fields.
AXValueRef made(AXValueType kind, std::vector<double> numbers, std::string text = {}) {
    return standin::created(std::make_unique<__AXValue>(kind, std::move(numbers), std::move(text)));
}

// The numbers of `text` read with a scanf format of `count` doubles, when
// the format consumes the whole text.
bool scan(const std::string& text, const char* format, int count, double* out) {
    // used starts at -1 and is only set when sscanf reaches the trailing %n, which adds nothing to
    // the count. So "x=1 y=2" with the two-number format gives got 2 and used 7, which equals the
    // size. "x=1 y=2z" gives used 7 against a size of 8 and fails.
    int used = -1;
    int got = 0;
    switch (count) {
    case 1: got = std::sscanf(text.c_str(), format, &out[0], &used); break;
    case 2: got = std::sscanf(text.c_str(), format, &out[0], &out[1], &used); break;
    case 4: got = std::sscanf(text.c_str(), format, &out[0], &out[1], &out[2], &out[3], &used); break;
    // Only one, two or four numbers are ever asked for.
    default: return false;
    }
    return got == count && used == static_cast<int>(text.size());
}

}  // namespace

std::string __AXValue::description() const {
    // The header shows the object's address, so two equal values still describe differently.
    const std::string header = "<AXValue " + standin::addressOf(*this) + "> ";
    // An illegal value shows the text it was made from instead of fields.
    if (kind == kAXValueTypeIllegal) return header + text;
    return header + "{value = " + fields(*this) + " type = " + kindName(kind) + "}";
}

namespace standin {

AXValueRef valueFromText(const std::string& text) {
    // A structure only when the backend would write exactly this text for it.
    double n[4] = {0, 0, 0, 0};
    // Each attempt must scan the whole text and also give back the same text when written again by
    // the backend's own writer. So a text that scans but is spelled otherwise than the writer
    // would spell those numbers stays illegal. n is shared between attempts, but each attempt that
    // succeeds writes every entry it then uses.
    if (scan(text, "x=%lf y=%lf w=%lf h=%lf%n", 4, n) && rectText(n[0], n[1], n[2], n[3]) == text)
        return made(kAXValueTypeCGRect, {n[0], n[1], n[2], n[3]});
    if (scan(text, "x=%lf y=%lf%n", 2, n) && pointText(n[0], n[1]) == text)
        return made(kAXValueTypeCGPoint, {n[0], n[1]});
    if (scan(text, "w=%lf h=%lf%n", 2, n) && sizeText(n[0], n[1]) == text)
        return made(kAXValueTypeCGSize, {n[0], n[1]});
    // Range numbers are read as doubles and truncated to 64-bit integers before they are written
    // again; the comparison with the input decides whether the range is kept.
    if (scan(text, "location=%lf length=%lf%n", 2, n) &&
        rangeText(static_cast<std::int64_t>(n[0]), static_cast<std::int64_t>(n[1])) == text)
        return made(kAXValueTypeCFRange, {n[0], n[1]});
    if (scan(text, "error %lf%n", 1, n) && errorText(static_cast<std::int32_t>(n[0])) == text)
        return made(kAXValueTypeAXError, {n[0]});
    // Any text that matches no structure keeps its text as an illegal value.
    return made(kAXValueTypeIllegal, {}, text);
}

}  // namespace standin

extern "C" {

CFTypeID AXValueGetTypeID(void) { return standin::kAXValueType; }

// A null pointer or an unknown kind makes no object and returns null. Each branch copies from
// valuePtr with memcpy into a local of the right type, so nothing is assumed about the pointer's
// alignment.
AXValueRef AXValueCreate(AXValueType kind, const void* valuePtr) {
    if (valuePtr == nullptr) return nullptr;
    switch (kind) {
    case kAXValueTypeCGPoint: {
        CGPoint p;
        std::memcpy(&p, valuePtr, sizeof p);
        return made(kind, {p.x, p.y});
    }
    case kAXValueTypeCGSize: {
        CGSize s;
        std::memcpy(&s, valuePtr, sizeof s);
        return made(kind, {s.width, s.height});
    }
    case kAXValueTypeCGRect: {
        CGRect r;
        std::memcpy(&r, valuePtr, sizeof r);
        return made(kind, {r.origin.x, r.origin.y, r.size.width, r.size.height});
    }
    case kAXValueTypeCFRange: {
        CFRange r;
        std::memcpy(&r, valuePtr, sizeof r);
        // Range fields are stored as doubles, exact only up to 2^53.
        return made(kind, {static_cast<double>(r.location), static_cast<double>(r.length)});
    }
    case kAXValueTypeAXError: {
        AXError e;
        std::memcpy(&e, valuePtr, sizeof e);
        return made(kind, {static_cast<double>(e)});
    }
    default: return nullptr;
    }
}

AXValueType AXValueGetType(AXValueRef ref) { return value(ref, "AXValueGetType").kind; }

// The requested kind must equal the stored kind exactly. On a mismatch or a null pointer the
// answer is false and nothing is written. An illegal value reaches the default branch and also
// answers false.
Boolean AXValueGetValue(AXValueRef ref, AXValueType kind, void* valuePtr) {
    const __AXValue& v = value(ref, "AXValueGetValue");
    if (kind != v.kind || valuePtr == nullptr) return false;
    const std::vector<double>& n = v.numbers;
    switch (kind) {
    case kAXValueTypeCGPoint: {
        const CGPoint p{n[0], n[1]};
        std::memcpy(valuePtr, &p, sizeof p);
        return true;
    }
    case kAXValueTypeCGSize: {
        const CGSize s{n[0], n[1]};
        std::memcpy(valuePtr, &s, sizeof s);
        return true;
    }
    case kAXValueTypeCGRect: {
        const CGRect r{{n[0], n[1]}, {n[2], n[3]}};
        std::memcpy(valuePtr, &r, sizeof r);
        return true;
    }
    case kAXValueTypeCFRange: {
        // Doubles go back to CFIndex and AXError by truncation; values made from those types
        // convert back exactly.
        const CFRange r{static_cast<CFIndex>(n[0]), static_cast<CFIndex>(n[1])};
        std::memcpy(valuePtr, &r, sizeof r);
        return true;
    }
    case kAXValueTypeAXError: {
        const AXError e = static_cast<AXError>(n[0]);
        std::memcpy(valuePtr, &e, sizeof e);
        return true;
    }
    default: return false;
    }
}

}  // extern "C"
