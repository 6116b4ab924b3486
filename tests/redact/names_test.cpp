// The names and their placeholders: the same name the same placeholder
// everywhere, inside longer texts too, and never a placeholder the world
// already holds.
#include <gtest/gtest.h>

#include "redact/names.h"

namespace {

using redact::NameKind;
using redact::Names;

// The world texts decide which placeholder numbers are taken; never is what sync-helper reads, and
// keep is the --keep texts.
Names namesOver(const std::vector<std::string_view>& world, std::set<std::string> never = {},
                std::set<std::string> keep = {}) {
    return Names(world, never, keep);
}

TEST(Placeholders, AreTheSameForTheSameNameInAnyCaseAndInsideLongerTexts) {
    // With an empty world, numbering starts at 1 and the login becomes plain "user".
    Names names = namesOver({});
    names.add("dana", NameKind::Login);
    names.add("Wedding", NameKind::Project);
    EXPECT_EQ(names.replace("/Users/dana/Documents/Wedding.prproj"), "/Users/user/Documents/Project 1.prproj");
    // Matching ignores case: "WEDDING" is the name added as "Wedding".
    EXPECT_EQ(names.replace("Project: WEDDING"), "Project: Project 1");
    EXPECT_EQ(names.replace("Profile-Dana"), "Profile-user");
    EXPECT_EQ(names.replace("Weddings"), "Project 1s");  // a long name goes wherever it stands
    // A text holding no name comes back unchanged.
    EXPECT_EQ(names.replace("Synchronize..."), "Synchronize...");
}

TEST(Placeholders, TakeTheLongestNameThatStartsAtAPlace) {
    Names names = namesOver({});
    names.add("Interview", NameKind::Project);
    names.add("Interview Multicam", NameKind::Sequence);
    // Both names start at the first place, so the longer sequence wins there; the lone "Interview"
    // later takes the project's placeholder.
    EXPECT_EQ(names.replace("Interview Multicam / Interview"), "Sequence 1 / Project 1");
}

TEST(Placeholders, ReplaceShortNamesAsWholeWordsOnly) {
    Names names = namesOver({});
    names.add("Ana", NameKind::Login);
    // Length is counted in characters, so this nine-byte name is short and replaced as a whole
    // word only.
    names.add("\u738b\u526a\u8f91", NameKind::FullName);  // three characters, not three bytes
    // "ana" inside "Banana" is part of a word and stays; "Ana" and "ana" standing alone are
    // replaced.
    EXPECT_EQ(names.replace("Banana for Ana, ana."), "Banana for user, user.");
    // The curly quotes are not letters, so they bound the name as a word even among the letters
    // before them.
    EXPECT_EQ(names.replace("\u9000\u51fa\u767b\u5f55\u201c\u738b\u526a\u8f91\u201d"),
              "\u9000\u51fa\u767b\u5f55\u201cUser Name\u201d");
}

TEST(Placeholders, SkipNumbersTheWorldAlreadyHolds) {
    // "Sequence 01" holds number 1, "Project 2" number 2, "user" the login's first.
    Names names = namesOver({"Sequence 01", "Project 2.prproj", "Clip 10", "Log Out user"});
    // "Sequence 01" takes 1, so the sequences get 2 and 3; "Project 2" leaves the projects 1 and
    // 3. "Clip 10" takes only 10, and "user" being held gives the login "user2".
    for (const char* sequence : {"Opening", "Closing"}) names.add(sequence, NameKind::Sequence);
    names.add("Wedding", NameKind::Project);
    names.add("Interview", NameKind::Project);
    // The third argument is a suffix kept on the placeholder: "a.mov" becomes "Clip 1.mov".
    names.add("a.mov", NameKind::MediaFile, ".mov");
    names.add("dana", NameKind::Login);
    std::vector<std::string> placeholders;
    // all() lists the names in the order they were added.
    for (const redact::Name& name : names.all()) placeholders.push_back(name.placeholder);
    EXPECT_EQ(placeholders, (std::vector<std::string>{"Sequence 2", "Sequence 3", "Project 1", "Project 3",
                                                      "Clip 1.mov", "user2"}));
}

TEST(Names, KeepTheirFirstKindAndSkipWhatIsNoName) {
    // "Timelines" is read by sync-helper and "Sequence 01" is kept, so adding either does nothing.
    Names names = namesOver({}, {"Timelines"}, {"Sequence 01"});
    names.add("Wedding", NameKind::Project);
    names.add("wedding", NameKind::PanelItem);  // known already, whatever the case
    names.add("Timelines", NameKind::PanelItem);  // sync-helper reads it
    names.add("Sequence 01", NameKind::Sequence);  // --keep
    names.add("00:00:01:00", NameKind::PanelItem);  // no letter
    names.add("Clip 3", NameKind::PanelItem);       // made like a placeholder
    names.add("Project 1.prproj", NameKind::Project, ".prproj");
    names.add("Sequence 02", NameKind::Sequence);  // Premiere's name: placeholders have no leading zero
    // Only "Wedding" and "Sequence 02" become names; each other add is refused for its reason.
    ASSERT_EQ(names.all().size(), 2u);
    // The first add fixes the kind; the later lowercase add does not turn it into a panel item.
    EXPECT_EQ(names.all().front().kind, NameKind::Project);
}

TEST(Names, KeptTextsStayInsideLongerOnesUnlessForced) {
    Names names = namesOver({}, {}, {"Wedding Day"});
    names.add("Wedding", NameKind::Project);
    names.add("Wedding Day Two", NameKind::Sequence);
    // The kept "Wedding Day" shields the name inside it, while the standalone "Wedding" is
    // replaced.
    EXPECT_EQ(names.replace("Wedding Day and Wedding"), "Wedding Day and Project 1");
    // A longer name holding the kept text still wins at its place and goes whole.
    EXPECT_EQ(names.replace("Wedding Day Two"), "Sequence 1");
    names.force("Wedding");
    // Once forced, the name goes even inside the kept text.
    EXPECT_EQ(names.replace("Wedding Day and Wedding"), "Project 1 Day and Project 1");
}

TEST(Names, ForcedOnesGoEvenWhereSyncHelperReads) {
    Names names = namesOver({}, {"Clip"});
    names.add("Clip", NameKind::PanelItem);
    // A text sync-helper reads is refused as a name, so nothing was added.
    EXPECT_TRUE(names.empty());
    names.force("Clip");
    names.add("Wedding", NameKind::Project);
    // With true, only forced names are replaced: "Clip" takes the generic "Name 1" and "Wedding"
    // stays.
    EXPECT_EQ(names.replace("Clip Wedding", true), "Name 1 Wedding");
    EXPECT_EQ(names.replace("Clip Wedding"), "Name 1 Project 1");
}

// Letters of any script count: Latin with accents, Cyrillic, Han, Hangul and Katakana.
TEST(Letters, TellNamesFromNumbersAndSigns) {
    for (const char* name : {"a", "\u00e9t\u00e9", "\u0421\u0432\u0430\u0434\u044c\u0431\u0430", "\u5a5a\u793c",
                             "\uacb0\ud63c\uc2dd", "\u30a4\u30f3\u30bf\u30d3\u30e5\u30fc"})
        EXPECT_TRUE(redact::hasLetter(name)) << name;
    // Digits, timecodes, fractions and punctuation of any script, including the empty text, hold
    // no letter, so they never become names.
    for (const char* sign : {"", "00:00:00:00", "1/2", "\u2026", "\u2192 \u2013", "\u3001\u300c\u300d", "\u00d7"})
        EXPECT_FALSE(redact::hasLetter(sign)) << sign;
}

}  // namespace
