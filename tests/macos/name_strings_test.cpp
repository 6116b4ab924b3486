// The backend's attribute and action names: one string per name for as long
// as the backend lives, released with it; names past the cache's size made
// afresh and never kept.
#include "macos/macos_fixture.h"
#include "platform/macos/name_strings.h"

namespace macostest {
namespace {

using platform::macos::NameStrings;

// Reads the string's UTF-16 units into a buffer sized by CFStringGetLength and converts them to
// UTF-8, so the tests can compare against plain literals; a string of length zero gives an empty
// result.
std::string textOf(CFStringRef string) {
    std::u16string units(static_cast<std::size_t>(CFStringGetLength(string)), u'\0');
    CFStringGetCharacters(string, CFRangeMake(0, CFStringGetLength(string)),
                          reinterpret_cast<UniChar*>(units.data()));
    return unicode::utf16ToUtf8(units);
}

class Names : public MacTest {};

TEST_F(Names, OneStringPerNameReleasedWithTheCache) {
    load("{}");
    const std::uint64_t before = standin::objectCounts().alive;
    {
        NameStrings names;
        const CFRef<CFStringRef> title = names.get("AXTitle");
        ASSERT_TRUE(title);
        EXPECT_EQ(textOf(title.get()), "AXTitle");
        // A second request for the same name returns the very same object, not an equal copy.
        EXPECT_EQ(names.get("AXTitle").get(), title.get());
        EXPECT_NE(names.get("AXTitles").get(), title.get());
        // Two objects are alive: one for "AXTitle" and one for "AXTitles"; the repeated request
        // for "AXTitle" added none.
        EXPECT_EQ(standin::objectCounts().alive, before + 2);
    }
    // Leaving the scope destroys the cache and the last CFRef, which releases both strings, so the
    // count returns to its starting value.
    EXPECT_EQ(standin::objectCounts().alive, before);
}

TEST_F(Names, PastTheLimitNewNamesAreMadeForEachRequestAndNotKept) {
    load("{}");
    const std::uint64_t before = standin::objectCounts().alive;
    NameStrings names;
    // Fills the cache with kMostKept distinct names, each adding exactly one live object.
    for (std::size_t i = 0; i < NameStrings::kMostKept; ++i) names.get("AXName" + std::to_string(i));
    EXPECT_EQ(standin::objectCounts().alive, before + NameStrings::kMostKept);
    {
        const CFRef<CFStringRef> extra = names.get("AXOneTooMany");
        ASSERT_TRUE(extra);
        EXPECT_EQ(textOf(extra.get()), "AXOneTooMany");
        // Past the limit, each request makes a fresh string, so two requests for the same name
        // give different objects.
        EXPECT_NE(names.get("AXOneTooMany").get(), extra.get());
    }
    // The extra strings died with their CFRefs at the end of the scope, and the cache did not
    // grow.
    EXPECT_EQ(standin::objectCounts().alive, before + NameStrings::kMostKept);
    // Names kept before the limit was reached are still answered from the cache.
    EXPECT_EQ(names.get("AXName0").get(), names.get("AXName0").get());
}

}  // namespace
}  // namespace macostest
