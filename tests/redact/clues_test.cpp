// Where texts give names away: paths, file names, the Log Out item, panel
// labels and window titles.
#include <gtest/gtest.h>

#include <ostream>

#include "redact/name_clues.h"

namespace {

using redact::Clue;
using redact::NameKind;

// The name becomes the test's name, both through PrintTo and through the naming lambda of each
// instantiation.
struct ClueCase {
    const char* name;
    std::string text;
    // Each clue as "kind:text", in order.
    std::vector<std::string> clues;
};
// Makes gtest print a failing case by its name rather than as raw bytes.
void PrintTo(const ClueCase& c, std::ostream* os) { *os << c.name; }

// Turns each Clue into "kind:text" through kindName, so that the expectations read as plain
// strings and a mismatch shows which kind was given.
std::vector<std::string> shown(const std::vector<Clue>& clues) {
    std::vector<std::string> lines;
    for (const Clue& clue : clues) lines.push_back(std::string(redact::kindName(clue.kind)) + ":" + clue.text);
    return lines;
}

class PathClues : public testing::TestWithParam<ClueCase> {};

// By these cases, a path under /Users gives its login, then each folder, then the file, with the
// file's kind taken from its extension; a path from the home folder "~" gives no login.
TEST_P(PathClues, NameTheUsersPartsOnly) { EXPECT_EQ(shown(redact::pathClues(GetParam().text)), GetParam().clues); }

// Traced: "/Users/x/Client Work/Day One.prproj" gives login x, folder "Client Work" and project
// "Day One.prproj", with blanks kept inside the parts, while text before or after the path is not
// a clue; Adobe's own folders under /Users/Shared, web addresses and slashes in prose give
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Texts, PathClues,
    testing::Values(
        ClueCase{"TitleWithProject", "Adobe Premiere Pro 2025 - /Users/dana/Documents/Wedding.prproj",
                 {"login:dana", "project:Wedding.prproj"}},
        ClueCase{"FoldersWithBlanks", "/Users/dana/Client Work/Smith Wedding/Day One.prproj",
                 {"login:dana", "folder:Client Work", "folder:Smith Wedding", "project:Day One.prproj"}},
        ClueCase{"PathThenTitle", "/Volumes/Media/A001.mov - Source", {"folder:Media", "media file:A001.mov"}},
        ClueCase{"PathInASentence", "Could not open /Users/kim/notes.txt because it is locked.",
                 {"login:kim", "other file:notes.txt"}},
        ClueCase{"FolderWithoutFile", "Saved to /Users/ana/Renders", {"login:ana", "folder:Renders"}},
        ClueCase{"HomeFolder", "~/Movies/Wedding Day/cam.MOV", {"folder:Wedding Day", "media file:cam.MOV"}},
        ClueCase{"FileAddress", "file:///Users/dana/Movies/a.mov", {"login:dana", "media file:a.mov"}},
        ClueCase{"QuotedPath", "\u201c/Users/dana/x.prproj\u201d is open", {"login:dana", "project:x.prproj"}},
        ClueCase{"AdobesOwnFolders", "/Users/Shared/Adobe/Premiere Pro/25.0/Profile-x/", {"folder:Profile-x"}},
        ClueCase{"WebAddress", "See https://helpx.adobe.com/premiere/x.html", {}},
        ClueCase{"FractionsAndSlashes", "Speed/Duration... 1/2 and/or", {}},
        ClueCase{"LoneSlash", "In / Out", {}}),
    [](const auto& info) { return info.param.name; });

class FileClues : public testing::TestWithParam<ClueCase> {};

// Outside a path, a text that is only a file name is taken whole, blanks and all; in a sentence,
// only the word holding the extension is taken, so "Source: Interview Cam A.mxf" gives just
// "A.mxf"; ellipses, version numbers, domains and abbreviations are not files.
TEST_P(FileClues, NameFilesOutsidePaths) { EXPECT_EQ(shown(redact::fileClues(GetParam().text)), GetParam().clues); }

INSTANTIATE_TEST_SUITE_P(
    Texts, FileClues,
    testing::Values(ClueCase{"RecentProject", "Wedding.prproj", {"project:Wedding.prproj"}},
                    ClueCase{"WholeTextWithBlanks", "Wedding Day 2.prproj", {"project:Wedding Day 2.prproj"}},
                    ClueCase{"WordsInASentence", "Linking A001.mov and B002.wav...",
                             {"media file:A001.mov", "media file:B002.wav"}},
                    ClueCase{"AfterALabel", "Source: Interview Cam A.mxf", {"media file:A.mxf"}},
                    ClueCase{"Other", "notes.txt", {"other file:notes.txt"}},
                    ClueCase{"Ellipses", "Export Media...", {}},
                    ClueCase{"Versions", "Premiere Pro 25.1.0", {}},
                    ClueCase{"WebSite", "adobe.com", {}},
                    ClueCase{"Abbreviation", "e.g. Timecode", {}}),
    [](const auto& info) { return info.param.name; });

// The system's Log Out item in the languages Premiere speaks; wording we do
// not know gives the whole title.
TEST(LogOutItem, GivesTheFullName) {
    // Each pair is the menu title and the name expected from it; the wording covers several
    // languages and quote styles, and the last title, in wording not known, must come back whole.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Log Out Dana Editor\u2026", "Dana Editor"},
        {"Log Out Dana Editor...", "Dana Editor"},
        {"\u9000\u51fa\u767b\u5f55\u201c\u738b\u526a\u8f91\u201d\u2026", "\u738b\u526a\u8f91"},
        {"\u4f50\u85e4 \u7de8\u96c6 \u3092\u30ed\u30b0\u30a2\u30a6\u30c8\u2026", "\u4f50\u85e4 \u7de8\u96c6"},
        {"\uae40\ud3b8\uc9d1 \ub85c\uadf8\uc544\uc6c3\u2026", "\uae40\ud3b8\uc9d1"},
        {"Fermer la session de \u00ab\u00a0Camille Dubois\u00a0\u00bb\u2026", "Camille Dubois"},
        {"\u201eJonas M\u00fcller\u201c abmelden \u2026", "Jonas M\u00fcller"},
        {"Cerrar sesi\u00f3n de Luc\u00eda\u2026", "Luc\u00eda"},
        {"Session beenden", "Session beenden"},
    };
    // Streaming the title identifies which of the cases failed.
    for (const auto& [title, name] : cases) EXPECT_EQ(redact::fullNameIn(title), name) << title;
}

// The name after the label is kept: a fullwidth colon counts as a colon too. No label, nothing
// after the colon, a colon that ends a sentence and timecode digits all give nullopt.
TEST(PanelLabels, GiveTheNameAfterTheLabel) {
    EXPECT_EQ(redact::labelledName("Project: Wedding"), "Wedding");
    EXPECT_EQ(redact::labelledName("Audio Clip Mixer: Sequence 01"), "Sequence 01");
    EXPECT_EQ(redact::labelledName("\u9879\u76ee\uff1a\u5a5a\u793c"), "\u5a5a\u793c");
    EXPECT_EQ(redact::labelledName("Effect Controls"), std::nullopt);
    EXPECT_EQ(redact::labelledName("Duration: "), std::nullopt);
    EXPECT_EQ(redact::labelledName("The clip you chose could not be found: A001"), std::nullopt);
    EXPECT_EQ(redact::labelledName("00:00:01: 02"), std::nullopt);
}

TEST(WindowTitles, GiveWhatIsNotTheApplication) {
    const std::vector<std::string> application = {"Adobe Premiere Pro 2025"};
    using Parts = std::vector<std::string_view>;
    // A hyphen or an en dash splits the title, and the part equal to an application title is
    // dropped, whichever side it stands on.
    EXPECT_EQ(redact::projectsInTitle("Adobe Premiere Pro 2025 - Wedding", application), Parts{"Wedding"});
    EXPECT_EQ(redact::projectsInTitle("Wedding \u2013 Adobe Premiere Pro 2025", application), Parts{"Wedding"});
    // Neither side is the application, so neither is taken for a project.
    EXPECT_EQ(redact::projectsInTitle("Before - After", application), Parts{});
    EXPECT_EQ(redact::projectsInTitle("Adobe Premiere Pro 2025", application), Parts{});
}

}  // namespace
