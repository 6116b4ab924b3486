// The one conversion of a copied value into the platform's value, over every
// kind the system delivers.
#include <cstdint>
#include <functional>

#include "macos/macos_fixture.h"
#include "platform/macos-standin/objects.h"
#include "platform/macos/ax_value_text.h"
#include "platform/macos/cf_value.h"
#include "sim/sim_support.h"

namespace macostest {
namespace {

using platform::macos::convertCopiedValue;

// One application with pid 7 and role AXApplication; load() builds the desktop from it, and
// application() below makes an element for the same pid.
const char* kOneElement = R"({"apps": [{"pid": 7, "ui": {"AXRole": "AXApplication"}}]})";

// Returns a new reference, which the caller owns.
CFTypeRef number(CFNumberType type, const void* value) { return CFNumberCreate(nullptr, type, value); }

// Takes ownership of items: kCFTypeArrayCallBacks makes the array retain each item, so releasing
// each once here leaves the array as its only owner.
CFTypeRef array(std::vector<CFTypeRef> items) {
    CFTypeRef made = CFArrayCreate(nullptr, items.data(), static_cast<CFIndex>(items.size()), &kCFTypeArrayCallBacks);
    for (CFTypeRef item : items) CFRelease(item);
    return made;
}

// UTF-16 units pass through unchecked, so unpaired surrogates reach the conversion as they are.
CFTypeRef string(std::u16string_view units) {
    return CFStringCreateWithCharacters(nullptr, reinterpret_cast<const UniChar*>(units.data()),
                                        static_cast<CFIndex>(units.size()));
}

CFTypeRef application() { return AXUIElementCreateApplication(7); }

// The by-value parameter gives AXValueCreate an address of the matching structure type for kind.
template <typename Structure>
CFTypeRef axValue(AXValueType kind, Structure structure) {
    return AXValueCreate(kind, &structure);
}

class Conversion : public MacTest {};

// Each case yields a fresh reference or null, plus an error code. The result is compared as
// simtest::describe renders it: code, kind, then content. Unpaired surrogates become U+FFFD,
// arrays of only elements become lists, and other arrays become "other" with their description.
TEST_F(Conversion, EachKindBecomesItsValue) {
    load(kOneElement);
    const std::int32_t seven = 7;
    const std::int64_t large = -(std::int64_t{1} << 40);
    const float half = 0.5f;
    const double quarter = 0.25, three = 3.0;
    struct Case {
        const char* what;
        AXError code;
        std::function<CFTypeRef()> copied;  // a new reference, or null
        std::string expected;               // as simtest::describe writes it
    };
    const Case cases[] = {
        {"text", 0, [] { return string(u"Edit"); }, R"(0 text "Edit")"},
        {"empty text", 0, [] { return string(u""); }, R"(0 text "")"},
        {"accents and scripts", 0, [] { return string(u"Synchronisé Клип 同期…"); },
         "0 text \"Synchronisé Клип 同期…\""},
        {"outside the BMP", 0, [] { return string(u"a\U0001F600b"); }, "0 text \"a\U0001F600b\""},
        {"unpaired high surrogate", 0, [] { return string(std::u16string(u"a\xD800" u"b")); }, "0 text \"a\uFFFDb\""},
        {"unpaired low surrogate at the end", 0, [] { return string(std::u16string(u"a\xDC00")); }, "0 text \"a\uFFFD\""},
        {"true", 0, [] { return CFRetain(kCFBooleanTrue); }, "0 bool true"},
        {"false", 0, [] { return CFRetain(kCFBooleanFalse); }, "0 bool false"},
        {"32-bit integer", 0, [&] { return number(kCFNumberSInt32Type, &seven); }, "0 int 7"},
        {"64-bit integer", 0, [&] { return number(kCFNumberSInt64Type, &large); }, "0 int -1099511627776"},
        {"float", 0, [&] { return number(kCFNumberFloat32Type, &half); }, "0 double 0.5"},
        {"double", 0, [&] { return number(kCFNumberDoubleType, &quarter); }, "0 double 0.25"},
        {"whole double stays floating-point", 0, [&] { return number(kCFNumberDoubleType, &three); }, "0 double 3.0"},
        {"element", 0, application, "0 element"},
        {"empty array", 0, [] { return array({}); }, "0 list 0"},
        {"array of elements", 0, [] { return array({application(), application()}); }, "0 list 2"},
        {"mixed array", 0, [] { return array({application(), string(u"x")}); },
         "0 other {type = immutable, count = 2, values = (\n\t0 : <AXUIElement> {pid=7}\n\t1 : x\n)}"},
        {"array of texts", 0, [] { return array({string(u"a"), string(u"b")}); },
         "0 other {type = immutable, count = 2, values = (\n\t0 : a\n\t1 : b\n)}"},
        {"point", 0, [] { return axValue(kAXValueTypeCGPoint, CGPoint{10, -2.5}); }, "0 other x=10 y=-2.5"},
        {"size", 0, [] { return axValue(kAXValueTypeCGSize, CGSize{1440, 900}); }, "0 other w=1440 h=900"},
        {"rect", 0, [] { return axValue(kAXValueTypeCGRect, CGRect{{0.5, 0}, {3, 4}}); },
         "0 other x=0.5 y=0 w=3 h=4"},
        {"range", 0, [] { return axValue(kAXValueTypeCFRange, CFRange{2, 7}); }, "0 other location=2 length=7"},
        {"error", 0, [] { return axValue(kAXValueTypeAXError, AXError{-25204}); }, "0 other error -25204"},
        {"value of a kind the system does not wrap", 0, [] { return standin::valueFromText("{opaque}"); },
         "0 other {opaque}"},
        {"null", 0, [] { return CFRetain(kCFNull); }, "0 other null"},
        {"success without a value", 0, [] { return nullptr; }, "0 none"},
        {"failure without a value", kAXErrorInvalidUIElement, [] { return nullptr; }, "-25202 none"},
        {"failure with a value", kAXErrorCannotComplete, [] { return string(u"stale"); }, "-25204 none"},
        {"failure with an array", kAXErrorFailure, [] { return array({application()}); }, "-25200 none"},
    };
    // copied() runs inside the loop, so each value is made just before conversion, and
    // CFRef::adopt takes over that single reference.
    for (const Case& c : cases) {
        platform::AttributeResult result = convertCopiedValue(c.code, CFRef<CFTypeRef>::adopt(c.copied()));
        EXPECT_EQ(simtest::describe(result), c.expected) << c.what;
    }
}

TEST_F(Conversion, TheSystemsDescriptionsCarryAddressesThatNoValueKeeps) {
    load(kOneElement);
    // The stand-in describes objects as the system does, addresses included...
    const CFTypeRef described[] = {axValue(kAXValueTypeCGPoint, CGPoint{1, 2}), standin::valueFromText("t"),
                                   CFRetain(kCFNull), array({application(), string(u"x")})};
    // Each value's reference passes to the conversion below; description holds its own.
    for (CFTypeRef value : described) {
        auto description = CFRef<CFStringRef>::adopt(CFCopyDescription(value));
        // Shows that the raw description carries an address, so the check below cannot pass merely
        // because none was there.
        EXPECT_NE(platform::macos::utf8Of(description.get()).find(" 0x"), std::string::npos);
        // ...and none of them reaches a value.
        platform::AttributeResult result = convertCopiedValue(0, CFRef<CFTypeRef>::adopt(value));
        EXPECT_EQ(simtest::describe(result).find("0x"), std::string::npos) << simtest::describe(result);
    }
}

// The cases pin the rules: "<Name 0x…>" headers lose their address, including a bracketed one, so
// "<CFNull 0x1 [0x2]>" becomes "<CFNull>". A leading header before a body is dropped together with
// one following space. Hex outside a header, a non-hex "0x" and an unclosed header stay as they
// are.
TEST(Descriptions, LoseTheAddressesOfEveryObjectHeader) {
    using platform::macos::withoutAddresses;
    const std::pair<const char*, const char*> cases[] = {
        {"<AXValue 0x138e3fbe0> {value = x:1.000000 y:2.000000 type = kAXValueCGPointType}",
         "{value = x:1.000000 y:2.000000 type = kAXValueCGPointType}"},
        {"<CFArray 0x6000 [0x7ff8]>{type = immutable, count = 1, values = (\n\t0 : <AXUIElement 0xabc> {pid=7}\n)}",
         "{type = immutable, count = 1, values = (\n\t0 : <AXUIElement> {pid=7}\n)}"},
        {"<CFNull 0x1 [0x2]>", "<CFNull>"},
        {"<AXValue 0x1> ", ""},
        // Hex numbers outside an object header are the value's own.
        {"flags 0x20000 <b>", "flags 0x20000 <b>"},
        {"<not 0xhex>", "<not 0xhex>"},
        {"a <AXUIElement 0x1f> b", "a <AXUIElement> b"},
        {"<Cut 0x1f", "<Cut 0x1f"},
    };
    for (const auto& [description, expected] : cases) EXPECT_EQ(withoutAddresses(description), expected) << description;
}

// A dictionary has no kind of its own in the result, so it arrives as "other" with its description
// text.
TEST_F(Conversion, ADictionaryIsAValueOfAnotherKindWithItsDescription) {
    load(kOneElement);
    const void* keys[] = {kAXTrustedCheckOptionPrompt};
    const void* values[] = {kCFBooleanTrue};
    CFTypeRef dictionary = CFDictionaryCreate(nullptr, keys, values, 1, &kCFTypeDictionaryKeyCallBacks,
                                              &kCFTypeDictionaryValueCallBacks);
    platform::AttributeResult result = convertCopiedValue(0, CFRef<CFTypeRef>::adopt(dictionary));
    EXPECT_EQ(simtest::describe(result), "0 other {AXTrustedCheckOptionPrompt = true}");
}

TEST_F(Conversion, LongTextsArriveWhole) {
    // Longer than any fixed buffer, with a character outside the BMP
    // straddling every boundary a chunked copy could use.
    std::u16string units;
    std::string expected;
    // 40,000 repetitions of "x" plus a character that takes a surrogate pair in UTF-16 and four
    // bytes in UTF-8: 120,000 units in, 200,000 bytes expected out.
    for (int i = 0; i < 40'000; ++i) {
        units += u"x\U0001F3AC";
        expected += "x\U0001F3AC";
    }
    platform::AttributeResult result = convertCopiedValue(0, CFRef<CFTypeRef>::adopt(string(units)));
    // ASSERT so that std::get is never reached on an empty result.
    ASSERT_TRUE(result.value);
    EXPECT_EQ(std::get<std::string>(*result.value), expected);
}

TEST_F(Conversion, ElementsOfAListOutliveTheArray) {
    MacOnStandin& desktop = load(kOneElement);
    platform::AttributeResult result =
        convertCopiedValue(0, CFRef<CFTypeRef>::adopt(array({application()})));
    ASSERT_TRUE(result.value);
    // The array is gone; the element kept its own reference and still answers.
    auto elements = std::get<std::vector<platform::Element>>(*result.value);
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(simtest::describe(desktop.mac.copyAttributeValue(elements[0], "AXRole")),
              R"(0 text "AXApplication")");
}

}  // namespace
}  // namespace macostest
