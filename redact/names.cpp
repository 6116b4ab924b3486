/*
 * Holds the names found in a world, each with a placeholder made of its kind's word and a number
 * that no text of the world already puts after that word. The constructor must see every original
 * text so those numbers are known; add and force then fill the table. Names live in a deque,
 * indexed by folded text for lookUp and by their first folded bytes for find. find scans left to
 * right and takes the longest match at each position, and replace builds its output from find's
 * spans.
 */
#include "redact/names.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/utf8_sequence.h"

namespace redact {

namespace {

// Names this short are found only as whole words: "Ana" must not take the
// middle out of "Banana".
constexpr std::size_t kShortestInsideWords = 4;

struct Placeholder {
    std::string_view word;  // folded when searched
    bool numberedFromTwo;   // "user", "user2": the first has no number
    bool spaced;            // "Clip 1"; "user2"
};

// Indexed by NameKind, like kKindNames, so the order of both arrays must follow the enum's.
constexpr std::array<Placeholder, kNameKinds> kPlaceholders = {{
    {"user", true, false},
    {"User Name", true, true},
    {"Sequence", false, true},
    {"Project", false, true},
    {"Clip", false, true},
    {"File", false, true},
    {"Folder", false, true},
    {"Item", false, true},
    {"Name", false, true},
}};

constexpr std::array<std::string_view, kNameKinds> kKindNames = {
    "login", "full user name", "sequence", "project", "media file", "other file", "folder",
    "panel item", "named with --replace"};

bool asciiAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Only ASCII letters and digits join a word, so "Ana" is found whole in "Ana-Maria" and before an
// accented letter too.
bool boundaryBefore(std::string_view text, std::size_t at) {
    return at == 0 || !asciiAlnum(static_cast<unsigned char>(text[at - 1]));
}

bool boundaryAfter(std::string_view text, std::size_t at) {
    return at >= text.size() || !asciiAlnum(static_cast<unsigned char>(text[at]));
}

// Counts the bytes that are not UTF-8 continuation bytes. "Zoë" is three characters though four
// bytes, so it is found only as a whole word, while the four-character "José" is not held to that
// rule.
std::size_t characters(std::string_view text) {
    std::size_t count = 0;
    for (unsigned char c : text) count += (c & 0xC0) != 0x80;
    return count;
}

// Two bytes pack into at most 0xFFFF and one byte sets bit 16, so "a" (0x10061) never shares a key
// with "ab" (0x6162). The text must not be empty.
unsigned startKey(std::string_view folded) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(folded[i]); };
    return folded.size() == 1 ? 0x10000u | byte(0) : (unsigned{byte(0)} << 8) | byte(1);
}

// Numbers that follow the placeholder word as a whole word somewhere in the
// texts ("project 2"); 1 stands for the word alone where the first carries
// no number.
std::set<unsigned long> numbersAfter(const Placeholder& placeholder, const std::vector<std::string_view>& texts) {
    const std::string word = folded(placeholder.word);
    std::set<unsigned long> used;
    for (std::string_view text : texts) {
        const std::string lower = folded(text);
        // In "Project 2, project3, projector" the word "project" records 2 and 3 and skips
        // "projector", whose next byte joins the word. At most nine digits keep stoul within 32
        // bits; "Project 01" records 1.
        for (std::size_t at = lower.find(word); at != std::string::npos; at = lower.find(word, at + 1)) {
            if (!boundaryBefore(lower, at)) continue;
            std::size_t digits = at + word.size();
            if (placeholder.spaced && digits < lower.size() && lower[digits] == ' ') ++digits;
            std::size_t end = digits;
            while (end < lower.size() && end - digits < 9 && lower[end] >= '0' && lower[end] <= '9') ++end;
            if (!boundaryAfter(lower, end)) continue;
            if (end > digits) {
                used.insert(std::stoul(lower.substr(digits, end - digits)));
            } else if (placeholder.numberedFromTwo) {
                // A bare "user" holds the place of number 1, so the first login becomes "user2".
                used.insert(1);
            }
        }
    }
    return used;
}

// "Clip 3", "user", "Project 1.prproj": a text made as a placeholder is made,
// so that a redacted world redacts to itself.
bool placeholderShaped(std::string_view text) {
    // A trailing all-alphanumeric extension is cut first, so "Clip 3.mov" is tested as "Clip 3".
    if (const std::size_t dot = text.rfind('.'); dot != std::string_view::npos && dot > 0) {
        const std::string_view extension = text.substr(dot + 1);
        if (!extension.empty() && std::all_of(extension.begin(), extension.end(), [](char c) { return asciiAlnum(c); }))
            text = text.substr(0, dot);
    }
    const std::string lower = folded(text);
    // "user" and "user2" match; "Clip" alone does not (its first placeholder carries a number),
    // and neither does "Username".
    for (const Placeholder& placeholder : kPlaceholders) {
        const std::string word = folded(placeholder.word);
        if (lower.rfind(word, 0) != 0) continue;
        std::string_view rest = std::string_view(lower).substr(word.size());
        if (rest.empty() && placeholder.numberedFromTwo) return true;
        if (placeholder.spaced && !rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        // Never with a leading zero: "Sequence 01" is Premiere's name, not ours.
        if (!rest.empty() && rest.front() != '0' &&
            std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return true;
    }
    return false;
}

}  // namespace

std::string_view kindName(NameKind kind) { return kKindNames[static_cast<std::size_t>(kind)]; }

std::string folded(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool hasLetter(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            if ((lead >= 'a' && lead <= 'z') || (lead >= 'A' && lead <= 'Z')) return true;
            ++i;
            continue;
        }
        const std::size_t length = unicode::utf8SequenceLength(text, i);
        if (length == 0) {
            ++i;
            continue;
        }
        // Drops the length-marker bits of the lead byte (mask 0x1F for two bytes, 0x0F for three),
        // then adds six bits for each continuation byte. A byte that starts no valid sequence is
        // skipped alone.
        char32_t point = lead & (0xFF >> (length + 1));
        for (std::size_t k = 1; k < length; ++k) point = (point << 6) | (text[i + k] & 0x3F);
        i += length;
        // Letters of the scripts a Mac's names are written in; the signs
        // between them (Latin-1's, general punctuation, arrows, CJK and
        // full-width punctuation) are not.
        const bool letter = (point >= 0xC0 && point <= 0x24F && point != 0xD7 && point != 0xF7) ||
                            (point >= 0x370 && point <= 0x1FFF) || (point >= 0x3040 && point <= 0x9FFF) ||
                            (point >= 0xAC00 && point <= 0xD7AF) || (point >= 0xF900 && point <= 0xFAFF) ||
                            (point >= 0xFF21 && point <= 0xFF3A) || (point >= 0xFF41 && point <= 0xFF5A) ||
                            (point >= 0xFF66 && point <= 0xFFDC) || point >= 0x20000;
        if (letter) return true;
    }
    return false;
}

Names::Names(const std::vector<std::string_view>& original, const std::set<std::string>& neverNames,
             const std::set<std::string>& keptInside)
    : lastNumber_(kNameKinds, 0) {
    // Kept texts go into neverNames_ too, so a kept text is never itself a name. An empty one is
    // not searched for, since it would match at every offset.
    for (const std::string& text : neverNames) neverNames_.insert(folded(text));
    for (const std::string& text : keptInside) {
        neverNames_.insert(folded(text));
        if (!text.empty()) keptInside_.push_back(folded(text));
    }
    for (const Placeholder& placeholder : kPlaceholders) usedNumbers_.push_back(numbersAfter(placeholder, original));
}

std::string Names::placeholderFor(NameKind kind) {
    const std::size_t k = static_cast<std::size_t>(kind);
    const Placeholder& placeholder = kPlaceholders[k];
    // Numbers rise per kind from the last one given, skipping those the world holds: with "Clip 1"
    // and "Clip 2" present, the first two clips become "Clip 3" and "Clip 4".
    unsigned long number = lastNumber_[k];
    do ++number;
    while (usedNumbers_[k].count(number) != 0);
    lastNumber_[k] = number;
    std::string text(placeholder.word);
    if (number == 1 && placeholder.numberedFromTwo) return text;
    return text + (placeholder.spaced ? " " : "") + std::to_string(number);
}

const Name* Names::lookUp(std::string_view text) const {
    auto known = names_.find(folded(text));
    return known == names_.end() ? nullptr : known->second;
}

void Names::add(std::string_view text, NameKind kind, std::string_view extension) {
    const std::string key = folded(text);
    // A name met again in any ASCII case keeps its first kind and placeholder. Texts shaped like
    // placeholders are refused, so redacting a redacted world changes nothing.
    if (key.empty() || !hasLetter(text) || neverNames_.count(key) != 0 || names_.count(key) != 0 ||
        placeholderShaped(text))
        return;
    // The extension is appended as passed: ".MOV" makes "Clip 1.MOV".
    insert(key, Name{std::string(text), kind, placeholderFor(kind) + std::string(extension)});
}

void Names::force(std::string_view text) {
    const std::string key = folded(text);
    if (key.empty()) return;
    // Forced, any text is a name: one sync-helper reads, one like a placeholder.
    if (names_.count(key) == 0) insert(key, Name{std::string(text), NameKind::Named, placeholderFor(NameKind::Named)});
    names_.at(key)->forced = true;
}

void Names::insert(const std::string& key, Name added) {
    // A deque keeps earlier elements in place as it grows, so the pointers held by names_ and
    // byStart_ stay valid.
    Name& name = order_.emplace_back(std::move(added));
    names_.emplace(key, &name);
    std::vector<Entry>& bucket = byStart_[startKey(key)];
    bucket.push_back({key, &name, characters(key) < kShortestInsideWords});
    // The stable sort keeps the bucket longest first, with names of equal length in the order they
    // were added.
    std::stable_sort(bucket.begin(), bucket.end(),
                     [](const Entry& a, const Entry& b) { return a.folded.size() > b.folded.size(); });
}

std::vector<Found> Names::find(std::string_view text, bool forcedOnly) const {
    std::vector<Found> found;
    if (order_.empty() || text.empty()) return found;
    const std::string lower = folded(text);
    // Spans of --keep texts: no name may replace a part of one unless it was
    // forced; a longer name that holds one goes whole.
    std::vector<std::pair<std::size_t, std::size_t>> kept;
    for (const std::string& keep : keptInside_)
        for (std::size_t at = lower.find(keep); at != std::string::npos; at = lower.find(keep, at + 1))
            kept.emplace_back(at, at + keep.size());
    const auto overlapsKept = [&](std::size_t begin, std::size_t end) {
        return std::any_of(kept.begin(), kept.end(), [&](const auto& span) {
            // A match that cuts into a kept span is refused, but one that holds the span whole is
            // not: with "Dana Studio" kept, "Dana" is not replaced there, but "Dana Studio
            // Archive" is.
            return begin < span.second && span.first < end && !(begin <= span.first && span.second <= end);
        });
    };

    for (std::size_t at = 0; at < lower.size();) {
        const Entry* match = nullptr;
        // Names of two bytes or more live under their first two bytes, and one-byte names under
        // the one-byte key. The two-byte bucket goes first; since each bucket is longest first,
        // its first hit is its longest, and the one-byte bucket can never beat it.
        for (unsigned key : {at + 1 < lower.size() ? startKey(std::string_view(lower).substr(at, 2)) : 0u,
                             startKey(std::string_view(lower).substr(at, 1))}) {
            auto bucket = byStart_.find(key);
            if (bucket == byStart_.end()) continue;
            for (const Entry& entry : bucket->second) {
                const std::size_t end = at + entry.folded.size();
                if (match && entry.folded.size() <= match->folded.size()) break;
                if (end > lower.size() || std::memcmp(lower.data() + at, entry.folded.data(), entry.folded.size()) != 0)
                    continue;
                if (forcedOnly && !entry.name->forced) continue;
                if (entry.bounded && !(boundaryBefore(lower, at) && boundaryAfter(lower, end))) continue;
                if (!entry.name->forced && overlapsKept(at, end)) continue;
                match = &entry;
                break;
            }
        }
        if (match == nullptr) {
            ++at;
            continue;
        }
        found.push_back({at, at + match->folded.size(), match->name});
        // Matches never overlap, because the scan resumes after the match taken.
        at += match->folded.size();
    }
    return found;
}

std::string Names::replace(std::string_view text, bool forcedOnly) const {
    std::string out;
    std::size_t copied = 0;
    // Offsets from find index `text` directly, since folding keeps every byte in place.
    for (const Found& f : find(text, forcedOnly)) {
        out.append(text.substr(copied, f.begin - copied));
        out.append(f.name->placeholder);
        copied = f.end;
    }
    if (copied == 0) return std::string(text);
    out.append(text.substr(copied));
    return out;
}

}  // namespace redact
