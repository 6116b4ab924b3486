// Small worlds that show each rule of the redaction: ids and every name of
// them rewritten together, what sync-helper reads left as it is, what the
// panels of a document window list replaced, and the report.
#include <gtest/gtest.h>

#include "redact/redact_support.h"
#include "redact/report.h"

namespace {

using namespace redacttest;

// Every id an element defines, and every id a reference or an effect names.
struct IdsOf {
    // Sets, so an id defined twice counts once; comparing set sizes before and after redaction
    // shows whether two different ids were rewritten into the same one.
    std::set<std::string> defined, named;
};

// Walks the whole JSON tree with an explicit stack instead of recursion. Visiting order does not
// matter because results go into sets. The value must outlive the walk, since only pointers into
// it are stacked.
IdsOf idsOf(const Json& value) {
    IdsOf ids;
    std::vector<const Json*> pending = {&value};
    while (!pending.empty()) {
        const Json* at = pending.back();
        pending.pop_back();
        if (at->is_object()) {
            for (const auto& [key, inner] : at->items()) {
                // Non-string members such as "AXValue": 0 or a nested "value" array are skipped
                // here, but they are still pushed below if they are objects or arrays.
                if (!inner.is_string()) continue;
                // An "id" defines wherever it stands: in defs, in inline children such as "audio",
                // and on menu items.
                if (key == "id") ids.defined.insert(inner.get<std::string>());
                // "set" names only its target: "attr" and "value" are not listed. "in" names the
                // application, so "premiere" from premiere() shows up both as named and as
                // defined.
                for (const char* naming : {"ref", "open", "close", "set", "unset", "renew", "quit", "in"})
                    if (key == naming) ids.named.insert(inner.get<std::string>());
            }
        }
        // is_structured holds for objects and arrays alike, and iterating an object yields its
        // values, so every nesting is reached.
        if (at->is_structured())
            for (const Json& inner : *at) pending.push_back(&inner);
    }
    return ids;
}

// Counts overlapping matches, because the search resumes one byte past each start: "aaa" holds
// "aa" twice.
std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Ids made from names, hand-written and as ax-capture makes them (the title
// cut at 40 characters), named by refs, effects, "in" and a key reaction.
const std::string kNamedIds = premiere(
    menu("File", submenu("Open Recent", item("Wedding.prproj", R"("id": "recent-Wedding.prproj")") + ", " +
                                            item("wedding.prproj", R"("id": "recent-wedding.prproj")"))),
    R"({"ref": "window:Adobe Premiere Pro 2025 - /Users/dana/Do"})",
    R"("defs": [
        {"id": "window:Adobe Premiere Pro 2025 - /Users/dana/Do", "AXRole": "AXWindow",
         "AXSubrole": "AXStandardWindow", "AXTitle": "Adobe Premiere Pro 2025 - /Users/dana/Documents/Wedding.prproj",
         "AXChildren": [{"ref": "group-Wedding"}]},
        {"id": "group-Wedding", "AXRole": "AXGroup", "AXDescription": "Project: Wedding"},
        {"id": "win-Wedding.prproj", "AXRole": "AXWindow", "AXTitle": "Wedding.prproj",
         "actions": {"AXPress": {"do": [{"set": "group-Wedding", "attr": "AXDescription", "value": "Bin: Wedding"},
                                        {"open": "win-Wedding.prproj", "in": "premiere"}]}}},
        {"id": "staticText:Interview Cam A.mov#2", "AXRole": "AXStaticText", "AXTitle": "Interview Cam A.mov"}],
      "keys": [{"code": 20, "do": [{"close": "win-Wedding.prproj"}, {"renew": "group-Wedding"}]}],
      "events": [{"at": 1, "do": [{"open": "win-Wedding.prproj"}, {"set": "window:Adobe Premiere Pro 2025 - /Users/dana/Do",
                                   "attr": "AXChildren", "value": [{"ref": "staticText:Interview Cam A.mov#2"}]}]}])");

// Ids are named from refs, from "set"/"open"/"close"/"renew" effects in actions, keys and events,
// and from "in".
TEST(Ids, AreRewrittenWithEveryNameOfThemAndStayDistinct) {
    const redact::Redaction redaction = redacted(kNamedIds);
    const std::string text = redaction.text();
    // holds folds ASCII case, so neither "Dana" nor "dana" may survive anywhere in the output, ids
    // included.
    for (const char* name : {"dana", "Wedding", "Interview"}) EXPECT_FALSE(holds(text, name)) << name;

    const IdsOf ids = idsOf(redaction.world);
    // Two ids made equal by redaction would collapse in the set and shrink it, so equal sizes mean
    // they all stayed distinct.
    EXPECT_EQ(ids.defined.size(), idsOf(Json::parse(kNamedIds)).defined.size());
    // After the rewrite, each name points at exactly one definition, so refs and effects were
    // renamed together with the ids they point at.
    for (const std::string& id : ids.named) EXPECT_EQ(ids.defined.count(id), 1u) << id << " names no element";
    // Only the login inside the cut id is replaced; the prefix and the cut "/Do" stay as recorded.
    EXPECT_EQ(ids.defined.count("window:Adobe Premiere Pro 2025 - /Users/user/Do"), 1u);
    // "Interview Cam A.mov" becomes the media-file placeholder "Clip 1.mov"; the "staticText:"
    // prefix and the "#2" suffix survive around it.
    EXPECT_EQ(ids.defined.count("staticText:Clip 1.mov#2"), 1u);
    // Both recent projects are "Project 1.prproj" now, their ids told apart.
    EXPECT_EQ(ids.defined.count("recent-Project 1.prproj"), 1u);
    // "Wedding" and "wedding" are one name in any case, so both titles get the same placeholder;
    // "#2" keeps their ids apart.
    EXPECT_EQ(ids.defined.count("recent-Project 1.prproj#2"), 1u);
    // Six of the seven defined ids change: both recent items, the window, "group-Wedding",
    // "win-Wedding.prproj" and the static text. "premiere" holds no name.
    EXPECT_EQ(redaction.idsChanged, 6u);
    // Placeholders are not taken as names, so redacting the output again changes nothing.
    EXPECT_EQ(redacted(text).text(), text);
}

// The alert's failure wording and the Synchronize dialog's labels stay; the
// path in the alert goes, and the run reports the alert the names aside.
TEST(SyncHelpersTexts, StayWhileTheNamesAroundThemGo) {
    // Pressing OK closes the dialog, and one second later an alert opens with a path in it, so the
    // run ends in failure.
    const std::string world = premiere(
        premiereMenus(item("Sequence 01") + ", " + item("Smith Ceremony")) + ", " +
            menu("File", submenu("Open Recent", item("OK.prproj"))),
        R"({"ref": "main"})",
        R"("defs": [{"id": "main", "AXRole": "AXWindow", "AXSubrole": "AXStandardWindow", "AXTitle": "Project"},
          {"id": "syncDialog", "AXRole": "AXWindow", "AXSubrole": "AXDialog", "AXTitle": "Synchronize Clips",
           "AXChildren": [{"id": "audio", "AXRole": "AXRadioButton", "AXTitle": "Audio", "AXValue": 0},
             {"AXRole": "AXButton", "AXTitle": "OK", "actions": {"AXPress": {"do": [{"close": "syncDialog"},
               {"after": 1, "do": [{"open": "alert"}]}]}}}]},
          {"id": "alert", "AXRole": "AXWindow", "AXSubrole": "AXDialog", "AXTitle": "Adobe Premiere Pro",
           "AXChildren": [{"AXRole": "AXStaticText", "AXValue": "Could not read /Users/dana/Wedding.prproj."},
             {"AXRole": "AXButton", "AXTitle": "OK", "actions": {"AXPress": {"do": [{"close": "alert"}]}}}]}])");
    // The first list of the options is what --keep keeps; here that is the timeline passed to
    // sync-helper.
    const redact::Redaction redaction = redacted(world, {{"Sequence 01"}, {}});
    const std::string text = redaction.text();
    // "Project 2" in the alert's path: "OK.prproj" took "Project 1", so "Wedding" gets the next
    // number.
    for (const char* kept : {"\"Audio\"", "\"OK\"", "\"Synchronize Clips\"", "\"Synchronize...\"", "\"Select All\"",
                             "\"Timelines\"", "\"Clip\"", "\"Window\"", "Could not read /Users/user/Project 2.prproj."})
        EXPECT_NE(text.find(kept), std::string::npos) << kept;
    // A project named "OK" is a file here, and its name a label sync-helper
    // reads: the file goes, the label stays.
    for (const char* gone : {"OK.prproj", "Smith Ceremony", "dana"}) EXPECT_EQ(text.find(gone), std::string::npos) << gone;
    // Every kept text here is one sync-helper reads as it stands, so nothing needs a warning.
    EXPECT_TRUE(redaction.warnings.empty());

    const std::string line = resultOf(text, {"Sequence 01", "--select-all"});
    // The alert opened after OK makes the run's result line report "failed".
    EXPECT_NE(line.find("\"failed\""), std::string::npos) << line;
    // The redacted run's line equals the original's with the same replacements applied, so the
    // path in the failure reason differs only by placeholders.
    EXPECT_EQ(line, redaction.replaced(resultOf(world, {"Sequence 01", "--select-all"})));
}

// Without "error" in it, the alert's text would read otherwise to the alert
// watch: it stays, and the report says why.
TEST(SyncHelpersTexts, KeepTheAnswersOfItsPatterns) {
    // The alert is a bare AXDialog with two texts and no title; only the first contains "error"
    // once case is folded.
    const std::string world = premiere("", R"({"ref": "alert"})", R"("defs": [{"id": "alert", "AXRole": "AXWindow",
        "AXSubrole": "AXDialog", "AXChildren": [{"AXRole": "AXStaticText", "AXValue": "Terror.mov"},
                                                {"AXRole": "AXStaticText", "AXValue": "Wedding.mov"}]}])");
    const redact::Redaction redaction = redacted(world);
    const std::string text = redaction.text();
    // Replacing "Terror.mov" with a placeholder would remove the "error" the alert watch matches,
    // so it stays whole. "Wedding.mov" matches nothing and goes.
    EXPECT_NE(text.find("\"Terror.mov\""), std::string::npos);
    EXPECT_EQ(text.find("Wedding"), std::string::npos);
    // Exactly one warning, naming the one text kept for the patterns.
    ASSERT_EQ(redaction.warnings.size(), 1u);
    EXPECT_NE(redaction.warnings[0].find("\"Terror.mov\""), std::string::npos);
    // reportText gathers the warnings under a "Warnings:" heading.
    EXPECT_NE(redact::reportText(redaction).find("Warnings:\n  kept, since sync-helper's patterns read it"),
              std::string::npos);
}

// sync-helper's lookups decide what it reads: Select All is whatever item
// carries Command+A, whatever its title; a top-level menu's title is read
// whatever it is. A panel item or an open timeline of the same text stays.
TEST(SyncHelpersTexts, AreWhatItsLookupsFind) {
    // The Command+A item (lowercase "a", no modifiers) counts as Select All despite its German
    // title. "Bearbeiten" is read because it is a top-level menu title, so the timeline item of
    // the same text stays too.
    const std::string world = premiere(
        menu("Bearbeiten", item("Alles ausw\u00e4hlen", R"("AXMenuItemCmdChar": "a", "AXMenuItemCmdModifiers": 0)")) +
            ", " + menu("Clip", item("Synchronize...")) + ", " +
            menu("Window", submenu("Timelines", item("Sequence 01") + ", " + item("Bearbeiten"))),
        R"({"ref": "main"})", R"("defs": [{"id": "main", "AXRole": "AXWindow", "AXSubrole": "AXStandardWindow",
            "AXTitle": "Project", "AXChildren": [{"AXRole": "AXStaticText", "AXValue": "Alles ausw\u00e4hlen"},
                                                 {"AXRole": "AXStaticText", "AXValue": "Ceremony"}]}])");
    const redact::Redaction redaction = redacted(world, {{"Sequence 01"}, {}});
    const std::string text = redaction.text();
    // The plain panel text of the document window is still replaced.
    EXPECT_EQ(text.find("Ceremony"), std::string::npos);
    // Both read texts are listed in keptRead, and none of their occurrences goes, including the
    // panel text and the timeline item.
    for (const char* read : {"Alles ausw\u00e4hlen", "Bearbeiten"}) {
        EXPECT_NE(std::find(redaction.keptRead.begin(), redaction.keptRead.end(), read), redaction.keptRead.end())
            << read;
        EXPECT_EQ(occurrences(Json::parse(text).dump(), read), occurrences(Json::parse(world).dump(), read)) << read;
    }
    // Nothing the run prints was replaced, so the result lines compare without replaced().
    EXPECT_EQ(resultOf(text, {"Sequence 01", "--select-all"}), resultOf(world, {"Sequence 01", "--select-all"}));
}

TEST(SyncHelpersTexts, GoWhenForcedAndTheReportSaysSo) {
    const std::string world = premiere(premiereMenus(item("Sequence 01")), "", "\"defs\": [" + kSyncDialog + "]");
    // The second options list forces a text to go even though sync-helper reads it; here that is
    // the dialog's title.
    const redact::Redaction redaction = redacted(world, {{}, {"Synchronize Clips"}});
    EXPECT_EQ(redaction.text().find("Synchronize Clips"), std::string::npos);
    ASSERT_EQ(redaction.warnings.size(), 1u);
    // Forcing is never silent: the single warning states the text went though sync-helper reads
    // it.
    EXPECT_NE(redaction.warnings[0].find("though sync-helper"), std::string::npos) << redaction.warnings[0];
}

// Open timelines other than the one kept are the user's; the kept one stays
// everywhere, and the run focuses it as before.
TEST(Sequences, OtherThanTheKeptOneAreReplaced) {
    // "Sequence 01 Copy" contains the kept text but is another timeline. As the longer name at its
    // place it is replaced whole.
    const std::string world =
        premiere(premiereMenus(item("Sequence 01") + ", " + item("Smith Ceremony") + ", " + item("Sequence 01 Copy")),
                 R"({"ref": "main"})", R"("defs": [{"id": "main", "AXRole": "AXWindow", "AXTitle": "Project",
            "AXChildren": [{"AXRole": "AXGroup", "AXDescription": "Timeline: Smith Ceremony"},
                           {"AXRole": "AXGroup", "AXDescription": "Timeline: Sequence 01"}]}, )" + kSyncDialog + "]");
    const redact::Redaction redaction = redacted(world, {{"Sequence 01"}, {}});
    const std::string text = redaction.text();
    EXPECT_EQ(text.find("Smith Ceremony"), std::string::npos);
    EXPECT_EQ(text.find("Sequence 01 Copy"), std::string::npos);
    // The panel's description holding the kept name is left as it is.
    EXPECT_NE(text.find("\"Timeline: Sequence 01\""), std::string::npos);
    // keptAsked records the --keep texts, one here.
    EXPECT_EQ(redaction.keptAsked, std::vector<std::string>{"Sequence 01"});
    const std::string line = resultOf(text, {"Sequence 01", "--select-all"});
    // The kept timeline is still found and focused through Window, Timelines.
    EXPECT_NE(line.find("focus Timelines \u2192 Sequence 01"), std::string::npos) << line;
    // No replaced name reaches the result line, so it equals the original's outright.
    EXPECT_EQ(line, resultOf(world, {"Sequence 01", "--select-all"}));
}

// One world per case: the element is put inside a group inside window "w".
struct PanelCase {
    const char* name;
    std::string window;  // members of the window "w", which holds the element
    std::string element;
    // Whether "Bride Entrance" must be gone from the redacted text.
    bool replaced;
};
// Lets gtest print a case by its name in failure messages instead of its bytes.
void PrintTo(const PanelCase& c, std::ostream* os) { *os << c.name; }

// A standard window: its panels are the user's.
const std::string kDocumentWindow = R"("AXRole": "AXWindow", "AXSubrole": "AXStandardWindow", "AXTitle": "Project")";
// A dialog: its texts are Premiere's.
const std::string kDialogWindow = R"("AXRole": "AXWindow", "AXSubrole": "AXDialog", "AXTitle": "Import")";

class Panels : public testing::TestWithParam<PanelCase> {};

// What a document window's panels list is the user's; a dialog's texts, and
// the labels of controls anywhere, are Premiere's.
TEST_P(Panels, ListTheUsersThings) {
    // The element sits one group below the window, so the rule reaches descendants, not only
    // direct children.
    const std::string world = premiere(
        "", R"({"ref": "w"})",
        R"("defs": [{"id": "w", )" + GetParam().window + R"(, "AXChildren": [{"AXRole": "AXGroup",
            "AXChildren": [)" + GetParam().element + "]}]}]");
    const std::string text = redacted(world).text();
    // Absence must match the expectation in both directions: replaced where expected, kept where
    // not.
    EXPECT_EQ(text.find("Bride Entrance") == std::string::npos, GetParam().replaced) << text;
}

// The last argument names each instantiation after its case's name field.
INSTANTIATE_TEST_SUITE_P(
    Elements, Panels,
    testing::Values(
        PanelCase{"ClipInADocumentWindow", kDocumentWindow, R"({"AXRole": "AXStaticText", "AXValue": "Bride Entrance"})", true},
        PanelCase{"RowInADocumentWindow", kDocumentWindow, R"({"AXRole": "AXRow", "AXDescription": "Bride Entrance"})", true},
        PanelCase{"LabelledGroup", kDocumentWindow, R"({"AXRole": "AXGroup", "AXDescription": "Bin: Bride Entrance"})", true},
        PanelCase{"ButtonInADocumentWindow", kDocumentWindow, R"({"AXRole": "AXButton", "AXTitle": "Bride Entrance"})", false},
        PanelCase{"TextInADialog", kDialogWindow, R"({"AXRole": "AXStaticText", "AXValue": "Bride Entrance"})", false},
        PanelCase{"TextInAProgressWindow", kDocumentWindow,
                  R"({"AXRole": "AXStaticText", "AXValue": "Bride Entrance"}, {"AXRole": "AXProgressIndicator"})", false}),
    [](const auto& info) { return info.param.name; });

// A window's children given anew by a recording's effect are the window's.
TEST(Panels, TakeChildrenGivenByAnEffect) {
    // The window starts with no children; the event at 1 s gives it a group holding the text.
    const std::string world = premiere("", R"({"ref": "w"})", R"("defs": [{"id": "w", )" + kDocumentWindow + R"(}],
        "events": [{"at": 1, "do": [{"set": "w", "attr": "AXChildren", "value": [
            {"AXRole": "AXGroup", "AXChildren": [{"AXRole": "AXStaticText", "AXValue": "Bride Entrance"}]}]}]}])");
    // The text arrives only through the effect's "value", yet it is treated as the window's panel
    // and replaced.
    EXPECT_EQ(redacted(world).text().find("Bride Entrance"), std::string::npos);
}

// The report tells kinds, counts and placeholders, and every kept text, but
// never a name it replaced.
TEST(Report, CountsByKindAndListsWhatLeaves) {
    // The Apple menu's Log Out item gives the full user name, the path gives the login and the
    // project, and the timeline list gives a sequence.
    const std::string world = premiere(
        menu("Apple", item("Log Out Dana Editor\u2026", R"("AXMenuItemCmdChar": "Q", "AXMenuItemCmdModifiers": 1)")) +
            ", " + premiereMenus(item("Sequence 01") + ", " + item("Smith Ceremony")),
        R"({"ref": "main"})",
        R"("defs": [{"id": "main", "AXRole": "AXWindow", "AXSubrole": "AXStandardWindow",
            "AXTitle": "Adobe Premiere Pro 2025 - /Users/dana/Movies/Smith.prproj",
            "AXChildren": [{"AXRole": "AXStaticText", "AXValue": "Smith Ceremony"},
                           {"AXRole": "AXButton", "AXTitle": "New Bin"}]}, )" + kSyncDialog + "]");
    // "Sequence 01" already holds number 1, so "Smith Ceremony" becomes "Sequence 2". Its two
    // places, the menu item and the panel text, bring the total to 5 places for 4 names.
    const redact::Redaction redaction = redacted(world, {{"Sequence 01"}, {}});
    const std::string report = redact::reportText(redaction);
    // Each original name is absent from the report, which shows only kinds, counts and
    // placeholders.
    for (const redact::Name& name : redaction.names) EXPECT_EQ(report.find(name.text), std::string::npos) << name.text;
    // Kept texts come in groups: --keep with its count, and texts kept because they are read or
    // are labels, such as the dialog title, the button and the application's title.
    for (const char* line : {"Replaced 4 names in 5 places:\n",
                             "  login: 1 name in 1 place (user)\n", "  full user name: 1 name in 1 place (User Name)\n",
                             "  sequence: 1 name in 2 places (Sequence 2)\n", "  project: 1 name in 1 place (Project 1)\n",
                             "Kept with --keep (1):\n  \"Sequence 01\"\n", "\n  \"Synchronize Clips\"\n",
                             "\n  \"New Bin\"\n", "\n  \"Adobe Premiere Pro 2025\"\n"})
        EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
    // Nothing was forced or kept for a pattern, so there is no warnings section.
    EXPECT_EQ(report.find("Warnings"), std::string::npos);
}

TEST(Report, ShowsTheFirstAndLastPlaceholdersOfAKindWithMany) {
    std::string texts;
    // Eight panel texts "Take 1" to "Take 8", each its own name.
    for (int i = 1; i <= 8; ++i)
        texts += std::string(i > 1 ? ", " : "") + R"({"AXRole": "AXStaticText", "AXValue": "Take )" + std::to_string(i) + R"("})";
    const std::string world = premiere("", R"({"ref": "main"})", R"("defs": [{"id": "main", "AXRole": "AXWindow",
        "AXTitle": "Project", "AXChildren": [)" + texts + "]}]");
    const std::string report = redact::reportText(redacted(world));
    // With more than five placeholders, the report shows the first five, an ellipsis and the last.
    EXPECT_NE(report.find("  panel item: 8 names in 8 places (Item 1, Item 2, Item 3, Item 4, Item 5 \u2026 Item 8)\n"),
              std::string::npos)
        << report;
}

}  // namespace
