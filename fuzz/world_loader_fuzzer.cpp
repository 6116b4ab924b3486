// The world-file loader on any bytes: they give a world, or one WorldError
// whose message is a single line. A world only ever comes from JSON text.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

#include "json_grammar.h"
#include "platform/sim/sim_desktop.h"
#include "violation.h"

namespace {

// The grammar check judges the loader, so it is checked first on texts whose
// answer is known.
void checkGrammarChecker() {
    using namespace std::string_view_literals;
    struct Case {
        std::string_view text;
        bool json;
    };
    const Case cases[] = {
        {"{}", true},
        {" [1, -0.5e+3, \"a\\u00e9\\n\", true, false, null, {\"k\": []}] ", true},
        {"\xEF\xBB\xBF{}", true},
        {"\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\"", true},
        {"", false},
        {"{}x", false},
        {"{}\0garbage"sv, false},
        {"{\"a\":1,}", false},
        {"[1,]", false},
        {"[01]", false},
        {"[1.]", false},
        {"[.5]", false},
        {"[1e]", false},
        {"[+1]", false},
        {"{\"a\" 1}", false},
        {"{1: 2}", false},
        {"[\"\x01\"]", false},
        {"[\"\\x\"]", false},
        {"[\"\\u12G4\"]", false},
        {"[\"\xC0\xAF\"]", false},          // overlong
        {"[\"\xED\xA0\x80\"]", false},      // an encoded surrogate
        {"[\"\xF4\x90\x80\x80\"]", false},  // past U+10FFFF
        {"[\"\xE2\x82\"]", false},          // cut short
        {"[tru]", false},
        {"[1]]", false},
        {"[[[", false},
        {"{\"a\":{\"b\":[{}]}}", true},
    };
    for (const Case& c : cases) {
        if (fuzz::isJsonText(c.text) != c.json)
            fuzz::violation("the JSON grammar check is wrong about " + std::string(c.text));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    checkGrammarChecker();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using fuzz::violation;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        std::unique_ptr<platform::sim::SimDesktop> world =
            platform::sim::SimDesktop::fromJsonText(text);
        if (!fuzz::isJsonText(text)) violation("text that is not JSON gave a world");
    } catch (const platform::sim::WorldError& e) {
        const std::string_view what = e.what();
        if (what.empty()) violation("a world error with no message");
        if (what.find('\n') != std::string_view::npos)
            violation("a world error of more than one line: " + std::string(what));
    } catch (const std::exception& e) {
        violation(std::string("the loader threw ") + typeid(e).name() + " instead of a world error: " +
                  e.what());
    } catch (...) {
        violation("the loader threw something that is not a std::exception");
    }
    return 0;
}
