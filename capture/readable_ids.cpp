/*
 * Builds ids for captured elements from a base of role name and folded title. A base met once is
 * used as it is. Repeated bases get "#N" suffixes that skip any name already held, so every id in
 * the result differs. idTitle does the folding: it turns runs of white space and control bytes
 * into single spaces, caps the title at 40 characters, and replaces invalid UTF-8.
 */
#include "capture/readable_ids.h"

#include <cctype>
#include <unordered_map>
#include <unordered_set>

#include "platform/utf8_sequence.h"

namespace capture {

namespace {

constexpr std::size_t kTitleCharacters = 40;
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// "AXMenuItem" -> "menuItem"; a role that cannot be read -> "element".
std::string roleName(const std::string* role) {
    if (role == nullptr || role->empty()) return "element";
    // Only a role that starts with "AX" and has more after it loses the prefix; a bare "AX" is
    // kept whole, so name is never empty when its first letter is lowered.
    std::string name = role->rfind("AX", 0) == 0 && role->size() > 2 ? role->substr(2) : *role;
    name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    // The role goes through idTitle as well, so an all-space role folds to "" and falls back to
    // "element".
    name = idTitle(name);
    return name.empty() ? "element" : name;
}

}  // namespace

std::string idTitle(std::string_view title) {
    std::string out;
    std::size_t characters = 0;
    bool pendingSpace = false;
    for (std::size_t i = 0; i < title.size() && characters < kTitleCharacters;) {
        const unsigned char c = static_cast<unsigned char>(title[i]);
        // Control bytes, space and DEL all count as white space. A run of them becomes one pending
        // space, and only after some text, so leading and trailing white space vanish.
        if (c < 0x20 || c == ' ' || c == 0x7F) {
            pendingSpace = !out.empty();
            ++i;
            continue;
        }
        if (pendingSpace) {
            out.push_back(' ');
            pendingSpace = false;
            // The folded space counts toward the 40; when it is the 40th, nothing after it is
            // added.
            if (++characters == kTitleCharacters) break;
        }
        const std::size_t length = unicode::utf8SequenceLength(title, i);
        // A byte that starts no valid sequence becomes one U+FFFD, counted as one character, and
        // the scan resumes at the very next byte.
        if (length == 0) {
            out.append(kReplacement);
            ++i;
        } else {
            out.append(title.substr(i, length));
            i += length;
        }
        ++characters;
    }
    return out;
}

std::vector<std::string> readableIds(const std::vector<CapturedElement>& elements) {
    std::vector<std::string> bases;
    bases.reserve(elements.size());
    std::unordered_map<std::string, std::size_t> uses;
    for (const CapturedElement& element : elements) {
        std::string base = roleName(recordedText(element, "AXRole"));
        const std::string* title = recordedText(element, "AXTitle");
        if (std::string shown = title ? idTitle(*title) : ""; !shown.empty()) base += ":" + shown;
        ++uses[base];
        bases.push_back(std::move(base));
    }

    // Unique ones first, so that a numbered id never takes a name that an
    // element holds by its own title ("OK#1").
    std::unordered_set<std::string> taken;
    for (const std::string& base : bases) {
        if (uses[base] == 1) taken.insert(base);
    }
    std::vector<std::string> ids;
    ids.reserve(elements.size());
    std::unordered_map<std::string, std::size_t> numbered;
    for (const std::string& base : bases) {
        if (uses[base] == 1) {
            ids.push_back(base);
            continue;
        }
        std::string id;
        do {
            // Numbering per base continues past names already taken. For example, a button titled
            // "OK#1" holds "button:OK#1", so two buttons titled "OK" become "button:OK#2" and
            // "button:OK#3".
            id = base + "#" + std::to_string(++numbered[base]);
        } while (!taken.insert(id).second);
        ids.push_back(std::move(id));
    }
    return ids;
}

}  // namespace capture
