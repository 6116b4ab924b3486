#include "capture/readable_ids.h"

#include <cctype>
#include <unordered_map>
#include <unordered_set>

namespace capture {

namespace {

constexpr std::size_t kTitleCharacters = 40;
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

const std::string* textOf(const CapturedElement& element, std::string_view attribute) {
    for (const RecordedAttribute& recorded : element.attributes) {
        if (recorded.name == attribute) return std::get_if<std::string>(&recorded.value);
    }
    return nullptr;
}

// "AXMenuItem" -> "menuItem"; a role that cannot be read -> "element".
std::string roleName(const std::string* role) {
    if (role == nullptr || role->empty()) return "element";
    std::string name = role->rfind("AX", 0) == 0 && role->size() > 2 ? role->substr(2) : *role;
    name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    name = idTitle(name);
    return name.empty() ? "element" : name;
}

// The length of the well-formed UTF-8 sequence at `i`, or 0.
std::size_t sequenceLength(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (i + length > s.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    }
    return length;
}

}  // namespace

std::string idTitle(std::string_view title) {
    std::string out;
    std::size_t characters = 0;
    bool pendingSpace = false;
    for (std::size_t i = 0; i < title.size() && characters < kTitleCharacters;) {
        const unsigned char c = static_cast<unsigned char>(title[i]);
        if (c < 0x20 || c == ' ' || c == 0x7F) {
            pendingSpace = !out.empty();
            ++i;
            continue;
        }
        if (pendingSpace) {
            out.push_back(' ');
            pendingSpace = false;
            if (++characters == kTitleCharacters) break;
        }
        const std::size_t length = sequenceLength(title, i);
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
        std::string base = roleName(textOf(element, "AXRole"));
        const std::string* title = textOf(element, "AXTitle");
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
            id = base + "#" + std::to_string(++numbered[base]);
        } while (!taken.insert(id).second);
        ids.push_back(std::move(id));
    }
    return ids;
}

}  // namespace capture
