// Where a text gives away a name of the user's: paths, file names, the full
// name in the system's Log Out item, a panel's "Label: name", a window title
// "application - project". Each finds candidates only; what is kept is
// decided elsewhere.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "redact/names.h"

namespace redact {

struct Clue {
    std::string text;
    NameKind kind;
    std::string extension;  // of a file: ".prproj"; empty otherwise
    std::string stem;       // of a project file: the project's name
};

// The parts of the absolute paths in a text ("/Users/dana/Documents/
// Wedding.prproj", "~/Movies/a.mov", "file:///Volumes/Media/a.mov"): the
// account after /Users or /home, each folder that is not one of the
// system's own, and the file at the end.
std::vector<Clue> pathClues(std::string_view text);

// File names outside paths: the whole text when it is one ("Wedding Day.
// prproj"), otherwise each word with an extension ("A001.mov").
std::vector<Clue> fileClues(std::string_view text);

// The full name in the title of the system's Log Out item ("Log Out Dana
// Editor…" and its translations); the whole title when its wording is not
// one we know.
std::string fullNameIn(std::string_view logOutTitle);

// "Timeline: Sequence 01", "Project: Wedding": the name after a panel's
// label; none when the text is not so made.
std::optional<std::string_view> labelledName(std::string_view text);

// The parts of a window title "Adobe Premiere Pro 2025 - Wedding" that are
// not the application's own title, when one part is; none otherwise.
std::vector<std::string_view> projectsInTitle(std::string_view title,
                                              const std::vector<std::string>& applicationTitles);

}  // namespace redact
