// The user's names found in a world and the placeholder of each: the same
// name gets the same placeholder everywhere, inside longer texts too.
#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace redact {

// What a name is, in the order in which a name met twice keeps its first kind.
enum class NameKind {
    Login,        // the account name in a path: "user"
    FullName,     // the full user name: "User Name"
    Sequence,     // an open timeline: "Sequence 1"
    Project,      // a project, with or without .prproj: "Project 1"
    MediaFile,    // a clip's or a picture's file: "Clip 1.mov"
    OtherFile,    // any other file name: "File 1.txt"
    Folder,       // a folder or volume in a path: "Folder 1"
    PanelItem,    // a bin or clip a panel lists: "Item 1"
    Named,        // given with --replace: "Name 1"
};
inline constexpr std::size_t kNameKinds = 9;

// "login", "project"...: how the report names a kind.
std::string_view kindName(NameKind kind);

struct Name {
    std::string text;
    NameKind kind;
    std::string placeholder;
    bool forced = false;  // --replace: replaced even where sync-helper reads it
};

// Where one name stands in a text: bytes [begin, end).
struct Found {
    std::size_t begin;
    std::size_t end;
    const Name* name;
};

class Names {
public:
    // `original` is every text of the world (and its ids), so that no
    // placeholder is a text the world already holds. `neverNames` are texts
    // never taken for names (those sync-helper reads, and --keep); `keptInside`
    // (--keep) are not replaced inside longer texts either.
    Names(const std::vector<std::string_view>& original, const std::set<std::string>& neverNames,
          const std::set<std::string>& keptInside);

    // Adds a name (unless it is kept, holds no letter, or is known already,
    // whatever its case) and gives it its placeholder. `extension` (".mov")
    // follows the placeholder of a file.
    void add(std::string_view text, NameKind kind, std::string_view extension = "");
    // A name given with --replace: added as Named when it is not known.
    void force(std::string_view text);

    bool empty() const { return order_.empty(); }
    const std::deque<Name>& all() const { return order_; }
    // The name, whatever the case of its ASCII letters; null when unknown.
    const Name* lookUp(std::string_view text) const;

    // The names in the text, left to right, the longest where two start at
    // the same place; none inside a kept text. `forcedOnly` finds only the
    // names given with --replace.
    std::vector<Found> find(std::string_view text, bool forcedOnly = false) const;
    // The text with the names found replaced.
    std::string replace(std::string_view text, bool forcedOnly = false) const;

private:
    std::string placeholderFor(NameKind kind);
    void insert(const std::string& key, Name name);

    std::set<std::string> neverNames_;  // folded
    std::vector<std::string> keptInside_;  // folded
    std::map<std::string, Name*> names_;  // by folded text
    std::deque<Name> order_;
    struct Entry {
        std::string folded;
        const Name* name;
        bool bounded;  // a short name: found only as a whole word
    };
    // By the first two folded bytes of the name (the one byte of a one-byte
    // name, above 0xFFFF), the longest first: a text is searched position by
    // position.
    std::unordered_map<unsigned, std::vector<Entry>> byStart_;
    // Per kind, numbers after its placeholder word that the world already
    // holds, and the last number given.
    std::vector<std::set<unsigned long>> usedNumbers_;
    std::vector<unsigned long> lastNumber_;
};

// ASCII letters in lower case, every other byte as it is: names are found
// whatever the case of their ASCII letters, and a folded text keeps the
// offsets of the original.
std::string folded(std::string_view text);

// True when the text holds a letter (of any script): a text of digits and
// punctuation (a timecode, "1/2") is never a name.
bool hasLetter(std::string_view text);

}  // namespace redact
