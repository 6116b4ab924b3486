// How each kind of read is written, and that the written world reads back
// the same: values as JSON, failures as their code, unsupported attributes
// left out, values of other kinds by their description.
#include <gtest/gtest.h>

#include "capture_support.h"
#include "platform/forwarding_platform.h"
#include "helper/sim_run.h"

namespace {

using namespace capturetest;

// One probe case: `original` is raw JSON text spliced unquoted into the world, and `written` is
// the JSON expected under the same key in the capture, compared by its dumped text.
struct ValueCase {
    std::string name;
    std::string attribute;
    std::string original;  // the attribute's value in the world file
    std::string written;   // the value in the capture; "" when the key is left out
};

void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }

// Builds an application with one window whose only child has the id "probe" and carries the
// attribute under test; the Text case, for example, yields `"AXValue": "Analyzing audio"` on that
// child.
std::string probeWorld(const ValueCase& c) {
    return premiereWorld(R"("AXWindows": [{"AXRole": "AXWindow", "AXTitle": "Main", "AXChildren": [
        {"id": "probe", "AXRole": "AXStaticText", ")" + c.attribute + R"(": )" + c.original + "}]}]");
}

// A read in one comparable line: code, then the value's kind and text.
std::string readLine(SimDesktop& sim, std::string_view id, std::string_view attribute) {
    // Reads straight from the desktop by handle, bypassing any capture, so both worlds are asked
    // the same way.
    platform::AttributeResult read = sim.copyAttributeValue(sim.handleFor(id), attribute);
    // A failed read or a read with no value stays as its code alone, so failures compare by code
    // and nothing else.
    std::string line = std::to_string(read.code);
    if (read.code == 0 && read.value) {
        // The variant index keeps kinds apart: an integer 1 and a double 1.0 give different lines
        // even where their texts might match.
        line += " " + std::to_string(read.value->index()) + " ";
        if (const auto* text = std::get_if<std::string>(&*read.value)) line += *text;
        if (const auto* other = std::get_if<platform::OtherValue>(&*read.value)) line += other->description;
        if (const auto* number = std::get_if<double>(&*read.value)) line += std::to_string(*number);
        if (const auto* number = std::get_if<std::int64_t>(&*read.value)) line += std::to_string(*number);
        if (const auto* flag = std::get_if<bool>(&*read.value)) line += *flag ? "true" : "false";
    }
    return line;
}

class RecordedValue : public testing::TestWithParam<ValueCase> {};

TEST_P(RecordedValue, IsWrittenSoThatItReadsBackTheSame) {
    const ValueCase& c = GetParam();
    const std::string world = probeWorld(c);
    Capture captured = captureOf(world);
    // The probe is the first child of the first window, as probeWorld placed it.
    const json& probe = ui(captured).at("AXWindows").at(0).at("AXChildren").at(0);
    // An empty `written` means the capture must leave the key out.
    if (c.written.empty()) {
        EXPECT_FALSE(probe.contains(c.attribute)) << probe.dump();
    } else {
        ASSERT_TRUE(probe.contains(c.attribute)) << probe.dump();
        // Comparing dumps instead of json values matters: nlohmann's == finds 1 equal to 1.0, but
        // their dumps differ, which WholeFloatStaysFloat relies on.
        EXPECT_EQ(probe.at(c.attribute).dump(), json::parse(c.written).dump());
    }

    std::unique_ptr<SimDesktop> original = SimDesktop::fromJsonText(world);
    // The reloaded probe is looked up by the id the capture wrote, not by "probe". A left-out key,
    // or an error written in place of a hang, must read back with the same code the original world
    // gives.
    std::unique_ptr<SimDesktop> reloaded = SimDesktop::fromJsonText(captured.text);
    EXPECT_EQ(readLine(*reloaded, probe.at("id").get<std::string>(), c.attribute),
              readLine(*original, "probe", c.attribute));
}

INSTANTIATE_TEST_SUITE_P(
    Reads, RecordedValue,
    testing::Values(
        ValueCase{"Text", "AXValue", R"("Analyzing audio")", R"("Analyzing audio")"},
        ValueCase{"EmptyText", "AXTitle", R"("")", R"("")"},
        ValueCase{"NonLatinText", "AXTitle", R"("Синхронизировать...")", R"("Синхронизировать...")"},
        ValueCase{"LineBreakersInText", "AXTitle", R"("a\u2028b\u2029c\u0085d\u009be\u007ff")",
                  R"("a\u2028b\u2029c\u0085d\u009be\u007ff")"},
        ValueCase{"Boolean", "AXEnabled", "false", "false"},
        ValueCase{"Integer", "AXMenuItemCmdModifiers", "3", "3"},
        ValueCase{"Fraction", "AXValue", "0.4", "0.4"},
        ValueCase{"WholeFloatStaysFloat", "AXValue", "1.0", "1.0"},
        ValueCase{"NoValue", "AXValue", "null", "null"},
        ValueCase{"OtherKind", "AXValue", R"({"opaque": "x=1 y=2"})", R"({"opaque": "x=1 y=2"})"},
        ValueCase{"ArrayOfOtherKind", "AXValue", R"([1, "a"])", R"({"opaque": "[1,\"a\"]"})"},
        ValueCase{"NoValueError", "AXValue", R"({"error": -25212})", R"({"error": -25212})"},
        ValueCase{"InvalidElement", "AXHelp", R"({"error": -25202})", R"({"error": -25202})"},
        ValueCase{"Unsupported", "AXHelp", R"({"error": -25205})", ""},
        ValueCase{"Hang", "AXDescription", R"({"hang": true})", R"({"error": -25204})"}),
    [](const auto& info) { return info.param.name; });

// Expects the whole capture to take exactly one messaging time-out on the virtual clock, and the
// trace to show that time-out set on the application element.
TEST(RecordedValue, AHangWaitsForTheShortTimeOutOnly) {
    std::unique_ptr<SimDesktop> sim = SimDesktop::fromJsonText(premiereWorld(
        R"("AXWindows": [{"AXRole": "AXWindow", "AXTitle": {"hang": true}}])"));
    captureOf(*sim);
    EXPECT_DOUBLE_EQ(sim->clockSeconds(), capture::kMessagingTimeout);
    bool timeoutSet = false;
    // Once a matching line is found, the || skips every later line.
    for (const nlohmann::json& line : sim->trace()) {
        timeoutSet = timeoutSet || (line.at("op") == "timeout" && line.at("element") == "premiere" &&
                                    line.at("seconds") == capture::kMessagingTimeout);
    }
    EXPECT_TRUE(timeoutSet);
}

TEST(RecordedValue, NoCharacterThatReadersTakeForALineBreakStandsRawInTheFile) {
    Capture captured = captureOf(premiereWorld(
        R"("AXWindows": [{"AXRole": "AXWindow", "AXTitle": "a\u2028b\u2029c\u0085d\u007fe"}])"));
    // These are the UTF-8 byte forms of the four characters in the title; none may appear
    // unescaped.
    for (const std::string raw : {"\xe2\x80\xa8", "\xe2\x80\xa9", "\xc2\x85", "\x7f"})
        EXPECT_EQ(captured.text.find(raw), std::string::npos) << captured.text;
    EXPECT_NE(captured.text.find(R"("AXTitle": "a\u2028b\u2029c\u0085d\u007fe")"), std::string::npos);
    // The literal is split after "\x7f" because "\x7fe" would be read as a single hex escape.
    EXPECT_EQ(ui(captured).at("AXWindows").at(0).at("AXTitle"), "a\u2028b\u2029c\u0085d\x7f" "e");
}

// Text from a platform need not be valid UTF-8; the file must still be JSON.
class InvalidUtf8Titles : public platform::ForwardingPlatform {
public:
    using platform::ForwardingPlatform::ForwardingPlatform;
    // Replaces every successfully read title with text ending in the byte 0xFF, which is never
    // valid UTF-8; failed reads pass through unchanged.
    platform::AttributeResult copyAttributeValue(const platform::Element& element,
                                                 std::string_view attribute) override {
        platform::AttributeResult read = inner_.copyAttributeValue(element, attribute);
        if (attribute == "AXTitle" && read.code == 0) read.value = std::string("Clip\xff");
        return read;
    }
};

TEST(RecordedValue, TextThatIsNotUtf8IsWrittenWithTheReplacementCharacter) {
    std::unique_ptr<SimDesktop> sim = SimDesktop::fromJsonText(premiereWorld(
        R"("AXWindows": [{"AXRole": "AXWindow", "AXTitle": "Main"}])"));
    InvalidUtf8Titles os(*sim);
    Capture captured = captureOf(os);
    const json& window = ui(captured).at("AXWindows").at(0);
    EXPECT_EQ(window.at("AXTitle"), "Clip\uFFFD");
    // The id is built from the title, so it carries the replacement character as well.
    EXPECT_EQ(window.at("id"), "window:Clip\uFFFD");
}

}  // namespace
