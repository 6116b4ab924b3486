/*
 * Finds candidate names of the user in free text: the parts of absolute paths, each labelled as
 * login, folder or file; file names standing outside paths; the full name in a Log Out title; the
 * name after a panel's label; and the non-application parts of a window title. paths scans for a
 * slash or "~/" that may open a path, hands each one to onePath to split and classify, and records
 * the span it covered. fileClues reruns that scan only to skip words lying in those spans. Every
 * list lookup compares folded text, so only ASCII case is ignored.
 */
#include "redact/name_clues.h"

#include <algorithm>
#include <array>

namespace redact {

namespace {

// Folders every Mac has, or Adobe's installers make: they say nothing of
// the user.
constexpr std::array<std::string_view, 35> kSystemFolders = {
    "users", "home", "volumes", "applications", "library", "system", "private", "tmp", "var", "premiere pro",
    "documents", "desktop", "downloads", "movies", "music", "pictures", "public", "shared",
    "application support", "caches", "preferences", "logs", "containers", "group containers",
    "mobile documents", "cloudstorage", "icloud drive", "common", "media cache", "media cache files",
    "peak files", "auto-save", "profiles", "network", "cores"};

// Extensions of Premiere's projects, and of the media a project holds.
constexpr std::string_view kProjectExtension = "prproj";
// These are looked up with the folded extension, so every entry here, as in the other lists, is in
// lower case.
constexpr std::array<std::string_view, 41> kMediaExtensions = {
    "mov", "mp4", "m4v", "mxf", "avi", "mts", "m2ts", "mkv", "webm", "r3d", "braw", "crm", "ari", "mpg",
    "mpeg", "3gp", "wav", "aif", "aiff", "mp3", "m4a", "aac", "flac", "ogg", "caf", "jpg", "jpeg", "png",
    "tif", "tiff", "psd", "dng", "exr", "gif", "heic", "heif", "bmp", "ai", "svg", "mogrt", "srt"};
// Ends of web addresses, not files.
constexpr std::array<std::string_view, 5> kNotFiles = {"com", "org", "net", "edu", "gov"};

// Only spaced dashes separate title parts, so "Wedding-Day" stays one part.
constexpr std::array<std::string_view, 3> kTitleSeparators = {" - ", " \u2013 ", " \u2014 "};

bool asciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool asciiAlnum(char c) { return asciiLetter(c) || (c >= '0' && c <= '9'); }
bool space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

template <typename List>
bool folds(std::string_view text, const List& list) {
    const std::string lower = folded(text);
    return std::find(list.begin(), list.end(), lower) != list.end();
}

// Without blanks at either end, the no-break ones included.
std::string_view trimmed(std::string_view text) {
    // Repeats until a whole pass removes nothing, so a mixed run of a space, a no-break space and
    // a tab goes whatever its order.
    for (bool trimming = true; trimming;) {
        trimming = false;
        for (std::string_view blank : {" ", "\t", "\n", "\r", "\u00a0", "\u202f"}) {
            if (text.substr(0, blank.size()) == blank) {
                text.remove_prefix(blank.size());
                trimming = true;
            }
            if (endsWith(text, blank)) {
                text.remove_suffix(blank.size());
                trimming = true;
            }
        }
    }
    return text;
}

// Punctuation that may follow a name in running text.
std::string_view withoutTrailingPunctuation(std::string_view text) {
    while (!text.empty() && std::string_view(".,;:!?)]\"'").find(text.back()) != std::string_view::npos)
        text.remove_suffix(1);
    for (std::string_view closing : {"\u201d", "\u2019", "\u00bb"})
        while (endsWith(text, closing)) text.remove_suffix(closing.size());
    return text;
}

// The length of ".ext" when the word ends in a file extension: a dot, a
// letter, one to seven letters or digits, something before the dot.
std::size_t extensionLength(std::string_view word) {
    // For "A001.mov" the dot is at 4, four bytes from the end; "m" is a letter, "ov" are
    // alphanumeric, "1" precedes the dot and "mov" is no web ending, so the result is 4. "x.c"
    // gives 0 because fewer than three bytes follow the dot, and so do "a..mov" and "example.com".
    const std::size_t dot = word.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || word.size() - dot < 3 || word.size() - dot > 9) return 0;
    if (!asciiLetter(word[dot + 1])) return 0;
    for (std::size_t i = dot + 2; i < word.size(); ++i)
        if (!asciiAlnum(word[i])) return 0;
    if (word[dot - 1] == '.' || space(word[dot - 1])) return 0;
    if (folds(word.substr(dot + 1), kNotFiles)) return 0;
    return word.size() - dot;
}

// Every caller first checks that extensionLength is non-zero. The extension keeps its case
// (".MOV"). A stem is set only for a project: "Wedding Day" from "Wedding Day.prproj".
Clue fileClue(std::string_view name) {
    const std::size_t length = extensionLength(name);
    const std::string_view extension = name.substr(name.size() - length);
    const std::string lower = folded(extension.substr(1));
    Clue clue{std::string(name), NameKind::OtherFile, std::string(extension), ""};
    if (lower == kProjectExtension) {
        clue.kind = NameKind::Project;
        clue.stem = std::string(name.substr(0, name.size() - length));
    } else if (std::find(kMediaExtensions.begin(), kMediaExtensions.end(), lower) != kMediaExtensions.end()) {
        clue.kind = NameKind::MediaFile;
    }
    return clue;
}

// A name without a letter, such as a year folder "2024", also counts as a system folder, so it
// yields no clue.
bool systemFolder(std::string_view name) {
    // Adobe's own folders and applications ("Adobe Premiere Pro 2025").
    return folds(name, kSystemFolders) || folded(name).rfind("adobe", 0) == 0 || !hasLetter(name);
}

// Where a path may begin: at the start, after white space or an opening sign.
bool pathMayStartAfter(std::string_view before) {
    // A slash after a letter or digit, as in "1/2" or "and/or", opens no path.
    if (before.empty()) return true;
    if (std::string_view(" \t\n(\"'[<=,").find(before.back()) != std::string_view::npos) return true;
    for (std::string_view opening : {"\u201c", "\u2018", "\u00ab"})
        if (endsWith(before, opening)) return true;
    return false;
}

// Besides the end of the text and signs that no file name holds, ", " and a title separator also
// end a component, so "/Users/dana - Premiere Pro" stops at "dana".
bool endsComponent(std::string_view rest) {
    if (rest.empty()) return true;
    if (std::string_view("\n\t\"<>|").find(rest.front()) != std::string_view::npos) return true;
    for (std::string_view end : {"\u201d", "\u2019", "\u00bb", ", "})
        if (rest.substr(0, end.size()) == end) return true;
    for (std::string_view separator : kTitleSeparators)
        if (rest.substr(0, separator.size()) == separator) return true;
    return false;
}

// The last part of a path, within what follows its last slash: a file name
// may hold blanks ("Wedding Day.prproj"), anything else ends at the first.
std::string_view lastComponent(std::string_view rest) {
    // Takes the shortest span, ending at a blank or at the end, that forms a file name. In
    // "Wedding Day.prproj opened" the first word fails and "Wedding Day.prproj" is returned. When
    // no span forms a file name, only the first word counts.
    std::size_t at = 0;
    while (at < rest.size() && !space(rest[at])) ++at;
    for (std::size_t end = at; end <= rest.size(); ++end) {
        if (end != rest.size() && !space(rest[end])) continue;
        if (extensionLength(withoutTrailingPunctuation(rest.substr(0, end))) > 0)
            return withoutTrailingPunctuation(rest.substr(0, end));
    }
    return withoutTrailingPunctuation(rest.substr(0, at));
}

// One path from `start` (its first slash); adds its clues and returns where it ends.
std::size_t onePath(std::string_view text, std::size_t start, std::vector<Clue>& clues) {
    std::vector<std::string_view> parts;
    std::size_t at = start;
    // Runs of slashes are skipped, so "//" adds no empty part. A component that ends at a slash is
    // a folder; any other component is the last one, and lastComponent may cut it short.
    while (at < text.size()) {
        while (at < text.size() && text[at] == '/') ++at;
        std::size_t end = at;
        while (end < text.size() && text[end] != '/' && !endsComponent(text.substr(end))) ++end;
        if (end < text.size() && text[end] == '/') {
            if (end > at) parts.push_back(text.substr(at, end - at));
            at = end;
            continue;
        }
        const std::string_view last = lastComponent(text.substr(at, end - at));
        if (!last.empty()) parts.push_back(last);
        // Advancing only past the last part hands the words after a file name back to the caller's
        // scan.
        at += last.size();
        break;
    }
    // For "/Users/dana/Movies/A001.mov", "Users" and "Movies" are the system's, "dana" is the
    // login (the second part, after users), and "A001.mov" is a media file. A volume's name is
    // kept as a folder even when it matches a system folder.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string_view part = parts[i];
        const std::string before = i > 0 ? folded(parts[i - 1]) : "";
        if ((before == "users" || before == "home") && i == 1 && !systemFolder(part)) {
            clues.push_back({std::string(part), NameKind::Login, "", ""});
        } else if (i + 1 == parts.size() && extensionLength(part) > 0) {
            clues.push_back(fileClue(part));
        } else if (!systemFolder(part) || (before == "volumes" && i == 1)) {
            clues.push_back({std::string(part), NameKind::Folder, "", ""});
        }
    }
    return at;
}

}  // namespace

namespace {

// The clues of every path, and where each path stands.
std::vector<Clue> paths(std::string_view text, std::vector<std::pair<std::size_t, std::size_t>>& spans) {
    std::vector<Clue> clues;
    for (std::size_t at = 0; at < text.size();) {
        // "~/" starts a path at its slash, but the recorded span still begins at the tilde.
        const bool home = text[at] == '~' && text.substr(at + 1, 1) == "/";
        if (text[at] != '/' && !home) {
            ++at;
            continue;
        }
        const std::size_t slash = home ? at + 1 : at;
        // "scheme://": a web address is no path; a file address is one.
        if (at > 0 && text[at - 1] == ':' && text.substr(at, 2) == "//") {
            std::size_t scheme = at - 1;
            while (scheme > 0 && asciiLetter(text[scheme - 1])) --scheme;
            if (folded(text.substr(scheme, at - 1 - scheme)) != "file") {
                while (at < text.size() && !space(text[at])) ++at;
                continue;
            }
            const std::size_t end = onePath(text, at, clues);
            spans.emplace_back(at, end);
            at = end;
            continue;
        }
        const bool opens = pathMayStartAfter(text.substr(0, at));
        const std::string_view next = text.substr(slash + 1, 1);
        // A slash followed by nothing, a blank or another slash opens no path.
        if (!opens || next.empty() || space(next[0]) || next == "/") {
            ++at;
            continue;
        }
        // The max keeps the scan moving by at least one byte, whatever onePath returns.
        const std::size_t end = std::max(onePath(text, slash, clues), at + 1);
        spans.emplace_back(at, end);
        at = end;
    }
    return clues;
}

}  // namespace

std::vector<Clue> pathClues(std::string_view text) {
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    return paths(text, spans);
}

std::vector<Clue> fileClues(std::string_view text) {
    std::vector<Clue> clues;
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    paths(text, spans);
    for (std::size_t at = 0; at < text.size();) {
        while (at < text.size() && space(text[at])) ++at;
        std::size_t end = at;
        while (end < text.size() && !space(text[end])) ++end;
        // A word overlapping any path span is skipped whole, so the file at the end of a path is
        // not counted twice.
        const auto inPath = [&](const auto& span) { return at < span.second && span.first < end; };
        if (std::any_of(spans.begin(), spans.end(), inPath)) {
            at = end;
            continue;
        }
        std::string_view word = withoutTrailingPunctuation(text.substr(at, end - at));
        while (!word.empty() && std::string_view("(\"'[").find(word.front()) != std::string_view::npos)
            word.remove_prefix(1);
        // A word holding a slash that opened no path, such as "a/b.mov", gives no clue.
        if (word.find('/') == std::string_view::npos && extensionLength(word) > 0) clues.push_back(fileClue(word));
        at = end;
    }
    // A text that is one file name may hold blanks ("Wedding Day.prproj"):
    // one that ends in its only extension, with no path, label or title
    // separator in it.
    const std::string_view whole = trimmed(text);
    // "Wedding Day.prproj" yields one word clue, "Day.prproj". The trimmed whole has an extension
    // and no slash, ": " or separator, so it replaces that clue.
    const bool oneName = clues.size() == 1 && whole.find('/') == std::string_view::npos &&
                         whole.find(": ") == std::string_view::npos && extensionLength(whole) > 0 &&
                         std::none_of(kTitleSeparators.begin(), kTitleSeparators.end(),
                                      [&](std::string_view s) { return whole.find(s) != std::string_view::npos; });
    if (oneName) clues = {fileClue(whole)};
    return clues;
}

// Ellipses at the end are dropped first: "Log Out Dana Editor…" becomes "Log Out Dana Editor",
// which then loses its prefix to give "Dana Editor".
std::string fullNameIn(std::string_view title) {
    std::string_view rest = trimmed(title);
    for (std::string_view ellipsis : {"\u2026", "..."})
        if (endsWith(rest, ellipsis)) rest = trimmed(rest.substr(0, rest.size() - ellipsis.size()));
    // Most translations quote the name.
    constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kQuotes = {{
        {"\u201c", "\u201d"}, {"\u201e", "\u201c"}, {"\u00ab", "\u00bb"},
        {"\u300c", "\u300d"}, {"\u2018", "\u2019"}, {"\"", "\""}}};
    // Pairs are tried in this order, and the first whose opening and closing marks both occur with
    // something between them wins.
    for (const auto& [open, close] : kQuotes) {
        const std::size_t from = rest.find(open);
        if (from == std::string_view::npos) continue;
        const std::size_t to = rest.find(close, from + open.size());
        if (to == std::string_view::npos) continue;
        const std::string_view name = trimmed(rest.substr(from + open.size(), to - from - open.size()));
        if (!name.empty()) return std::string(name);
    }
    constexpr std::array<std::string_view, 9> kBefore = {
        "Log Out ", "Fermer la session de ", "Cerrar sesi\u00f3n de ", "Cerrar la sesi\u00f3n de ",
        "Finalizar Sess\u00e3o de ", "Encerrar Sess\u00e3o de ", "Esci da ", "Abmelden: ", "Abmelden von "};
    constexpr std::array<std::string_view, 4> kAfter = {"\u3092\u30ed\u30b0\u30a2\u30a6\u30c8",  // をログアウト
                                                        "\ub85c\uadf8\uc544\uc6c3",              // 로그아웃
                                                        " abmelden", "\u767b\u51fa"};             // 登出
    // The size checks send a title that is only the wording itself to the fallback.
    for (std::string_view before : kBefore)
        if (rest.substr(0, before.size()) == before && rest.size() > before.size())
            return std::string(trimmed(rest.substr(before.size())));
    for (std::string_view after : kAfter)
        if (endsWith(rest, after) && rest.size() > after.size())
            return std::string(trimmed(rest.substr(0, rest.size() - after.size())));
    // The fallback is the whole trimmed title, with any ellipsis still in it.
    return std::string(trimmed(title));
}

std::optional<std::string_view> labelledName(std::string_view text) {
    std::size_t colon = text.find(": ");
    std::size_t width = 2;
    // The full-width colon (three bytes in UTF-8, with no blank needed after it) is used when it
    // comes before any ": ". When neither occurs, colon stays npos.
    if (const std::size_t wide = text.find("\uff1a"); wide < colon) {
        colon = wide;
        width = 3;
    }
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    const std::string_view label = text.substr(0, colon);
    const std::string_view name = trimmed(text.substr(colon + width));
    // A panel's label is a few words; anything longer is a sentence.
    if (name.empty() || !hasLetter(label) || std::count(label.begin(), label.end(), ' ') > 3 ||
        label.find_first_of("/:") != std::string_view::npos)
        return std::nullopt;
    // The view points into `text`, which must outlive it. "Note at 10:30: lunch" gives none,
    // because its label holds a colon.
    return name;
}

std::vector<std::string_view> projectsInTitle(std::string_view title,
                                              const std::vector<std::string>& applicationTitles) {
    std::vector<std::string_view> parts;
    std::size_t at = 0;
    // Splits at the earliest separator each time. The `<=` lets a title ending in a separator
    // yield an empty last part, which is dropped later.
    while (at <= title.size()) {
        std::size_t next = std::string_view::npos, width = 0;
        for (std::string_view separator : kTitleSeparators) {
            const std::size_t found = title.find(separator, at);
            if (found < next) {
                next = found;
                width = separator.size();
            }
        }
        parts.push_back(trimmed(title.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at)));
        if (next == std::string_view::npos) break;
        at = next + width;
    }
    const auto isApplication = [&](std::string_view part) {
        return std::find(applicationTitles.begin(), applicationTitles.end(), part) != applicationTitles.end();
    };
    // Application titles match by exact bytes. "Adobe Premiere Pro 2025 - Wedding", with that
    // title listed, gives "Wedding"; a title with no separator gives nothing. The views point into
    // `title`.
    if (parts.size() < 2 || std::none_of(parts.begin(), parts.end(), isApplication)) return {};
    std::vector<std::string_view> projects;
    for (std::string_view part : parts)
        if (!part.empty() && !isApplication(part)) projects.push_back(part);
    return projects;
}

}  // namespace redact
