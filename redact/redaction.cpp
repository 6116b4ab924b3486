#include "redact/redaction.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "capture/id_claims.h"
#include "capture/json_layout.h"
#include "capture/readable_ids.h"
#include "platform/sim/sim_desktop.h"
#include "redact/name_clues.h"
#include "redact/sync_reads.h"

namespace redact {

namespace {

// Attributes that say what an element is, not what it shows: roles,
// subroles, key equivalents, identifiers. Never changed, never listed.
constexpr std::array<std::string_view, 8> kStructural = {
    "AXRole", "AXSubrole", "AXRoleDescription", "AXMenuItemCmdChar", "AXMenuItemCmdVirtualKey",
    "AXMenuItemCmdGlyph", "AXMenuItemMarkChar", "AXIdentifier"};

// What a panel shows of an element.
constexpr std::array<std::string_view, 3> kShownAttributes = {"AXTitle", "AXDescription", "AXValue"};
// Roles whose labels are Premiere's own wording, whatever window they are in.
constexpr std::array<std::string_view, 22> kControlRoles = {
    "AXButton", "AXCheckBox", "AXRadioButton", "AXPopUpButton", "AXMenuButton", "AXSlider",
    "AXIncrementor", "AXScrollBar", "AXDisclosureTriangle", "AXComboBox", "AXMenuBar", "AXMenuBarItem",
    "AXMenu", "AXMenuItem", "AXToolbar", "AXSplitter", "AXValueIndicator", "AXColorWell",
    "AXProgressIndicator", "AXBusyIndicator", "AXTabGroup", "AXSegmentedControl"};
// Roles in which a panel lists the user's things: bins, clips, sequences.
constexpr std::array<std::string_view, 7> kItemRoles = {"AXStaticText", "AXCell", "AXRow", "AXTextField",
                                                        "AXTextArea", "AXImage", "AXLink"};
// Deeper than any element sits below its window; ends a chain that loops.
constexpr std::size_t kDeepest = 100'000;

template <typename List>
bool isOneOf(std::string_view text, const List& list) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

struct TextEntry {
    std::string text;
    TextPlace::Kind kind;
    std::string attribute;
    std::size_t element;
};

// What the world holds, before anything is changed.
class Survey : public WorldVisitor {
public:
    explicit Survey(std::map<std::string, std::size_t> ids) : ids_(std::move(ids)) {}

    void element(Json& def, std::size_t index, std::size_t parentIndex, std::string_view attribute) override {
        parent.resize(index + 1, kNoElement);
        role.resize(index + 1);
        parent[index] = parentIndex;
        if (auto r = def.find("AXRole"); r != def.end() && r->is_string()) role[index] = r->get<std::string>();
        if (attribute == "AXWindows" || role[index] == "AXWindow") windows.insert(index);
        if (attribute == "AXMenuBar") menuBars.insert(index);
        if (auto t = def.find("AXTitle"); role[index] == "AXApplication" && t != def.end() && t->is_string())
            applicationTitles.push_back(t->get<std::string>());
    }
    void text(std::string& text, const TextPlace& place) override {
        texts.push_back({text, place.kind, std::string(place.attribute), place.element});
    }
    void idDefined(std::string& id, std::size_t) override { ids.push_back(id); }
    void idNamed(std::string& id, std::string_view attribute, std::size_t) override {
        auto known = ids_.find(id);
        if (known == ids_.end()) return;
        if (attribute == "AXWindows" || attribute == "open") windows.insert(known->second);
        if (attribute == "AXMenuBar") menuBars.insert(known->second);
    }

    // The window an element belongs to: itself, or the nearest above it.
    std::size_t windowOf(std::size_t element) const {
        for (std::size_t steps = 0; element != kNoElement && element < parent.size() && steps < kDeepest; ++steps) {
            if (windows.count(element) != 0) return element;
            element = parent[element];
        }
        return kNoElement;
    }

    std::vector<std::size_t> parent;
    std::vector<std::string> role;
    std::set<std::size_t> windows, menuBars;
    std::vector<std::string> applicationTitles;
    std::vector<TextEntry> texts;
    std::vector<std::string> ids;

private:
    std::map<std::string, std::size_t> ids_;
};

bool structural(const TextEntry& entry) {
    return entry.kind == TextPlace::Kind::Attribute && isOneOf(entry.attribute, kStructural);
}

void findNames(const Survey& survey, const SyncReads& reads, const Options& options, Names& names) {
    std::vector<Clue> clues;
    for (const TextEntry& entry : survey.texts) {
        if (structural(entry)) continue;
        for (Clue& clue : pathClues(entry.text)) clues.push_back(std::move(clue));
        for (Clue& clue : fileClues(entry.text)) clues.push_back(std::move(clue));
    }
    const auto ofKind = [&](NameKind kind, auto&& add) {
        for (const Clue& clue : clues)
            if (clue.kind == kind) add(clue);
    };
    // Kind by kind, so that a name met as two keeps the first.
    ofKind(NameKind::Login, [&](const Clue& clue) { names.add(clue.text, clue.kind); });
    for (const std::string& title : reads.logOutTitles) names.add(fullNameIn(title), NameKind::FullName);
    for (const std::string& line : reads.openTimelines) names.add(line, NameKind::Sequence);
    ofKind(NameKind::Project, [&](const Clue& clue) {
        // The project's name stands alone too ("Project: Wedding"), and
        // replacing it replaces the file's name. A project kept with --keep
        // keeps its file's name; one whose name sync-helper reads ("OK")
        // loses its file's name all the same.
        const std::string stem = folded(clue.stem);
        const auto isStem = [&](const std::string& kept) { return folded(kept) == stem; };
        if (std::any_of(options.keep.begin(), options.keep.end(), isStem)) return;
        names.add(clue.stem, NameKind::Project);
        if (names.lookUp(clue.stem) == nullptr) names.add(clue.text, NameKind::Project, clue.extension);
    });
    for (const TextEntry& entry : survey.texts) {
        const bool windowTitle = entry.kind == TextPlace::Kind::Attribute && entry.attribute == "AXTitle" &&
                                 survey.windows.count(entry.element) != 0;
        auto blocks = reads.windowBlocks.find(entry.element);
        if (!windowTitle || (blocks != reads.windowBlocks.end() && blocks->second)) continue;
        for (std::string_view project : projectsInTitle(entry.text, survey.applicationTitles))
            if (pathClues(project).empty() && fileClues(project).empty()) names.add(project, NameKind::Project);
    }
    for (NameKind kind : {NameKind::MediaFile, NameKind::OtherFile, NameKind::Folder})
        ofKind(kind, [&](const Clue& clue) { names.add(clue.text, clue.kind, clue.extension); });

    // What the panels of the document windows list: the windows that do not
    // block, as the completion wait tells them.
    for (const TextEntry& entry : survey.texts) {
        if (entry.kind != TextPlace::Kind::Attribute || !isOneOf(entry.attribute, kShownAttributes) ||
            entry.element == kNoElement)
            continue;
        const std::size_t window = survey.windowOf(entry.element);
        auto blocks = reads.windowBlocks.find(window);
        if (window == entry.element || blocks == reads.windowBlocks.end() || blocks->second) continue;
        const std::string& role = survey.role[entry.element];
        if (isOneOf(role, kControlRoles)) continue;
        if (std::optional<std::string_view> name = labelledName(entry.text)) {
            names.add(*name, NameKind::PanelItem);
        } else if (isOneOf(role, kItemRoles)) {
            names.add(entry.text, NameKind::PanelItem);
        }
    }
    for (const std::string& text : options.replace) names.force(text);
}

// How one text leaves.
struct Decision {
    std::string text;
    std::vector<const Name*> replaced;  // each name replaced in it, once for each place
};

// Rewrites every text, and notes each element's title before and after.
class Rewrite : public WorldVisitor {
public:
    Rewrite(const Names& names, const SyncReads& reads, const std::set<std::string>& keep, Redaction& out)
        : names_(names), reads_(reads), keep_(keep), out_(out) {}

    void text(std::string& text, const TextPlace& place) override {
        if (place.kind == TextPlace::Kind::Attribute && isOneOf(place.attribute, kStructural)) return;
        const Decision& decision =
            place.kind == TextPlace::Kind::Attribute ? decide(text) : plain(text);
        for (const Name* name : decision.replaced) ++uses[name];
        if (place.kind == TextPlace::Kind::Attribute && place.attribute == "AXTitle" &&
            place.element != kNoElement && !place.inEffect)
            titles.emplace(place.element, std::make_pair(text, decision.text));
        text = decision.text;
    }

    // By element number: its title in the file, and as redacted.
    std::map<std::size_t, std::pair<std::string, std::string>> titles;
    // The places where each name was replaced.
    std::map<const Name*, std::size_t> uses;

private:
    Decision replacedBy(const std::string& text, bool forcedOnly) const {
        Decision decision{names_.replace(text, forcedOnly), {}};
        for (const Found& found : names_.find(text, forcedOnly)) decision.replaced.push_back(found.name);
        return decision;
    }

    // A note or a value of another kind: no rule of sync-helper reads it as text.
    const Decision& plain(const std::string& text) {
        auto [at, added] = plain_.try_emplace(text);
        if (!added) return at->second;
        at->second = replacedBy(text, false);
        if (at->second.text == text) list(out_.keptOther, text);
        return at->second;
    }

    // Each text kept is listed once, in the first list it belongs to.
    void list(std::vector<std::string>& kept, const std::string& text) {
        if (!text.empty() && listed_.insert(text).second) kept.push_back(text);
    }

    // A text an attribute holds: what sync-helper's lookups pick out stays
    // whole, and no other text may answer its patterns otherwise once
    // redacted. Only --replace overrides either.
    const Decision& decide(const std::string& text) {
        auto [at, added] = decided_.try_emplace(text);
        if (!added) return at->second;
        Decision& decision = at->second;
        const bool asked = keep_.count(text) != 0;
        const bool picked = reads_.picked.count(text) != 0;
        const unsigned answers = answers_.of(text);
        if (asked || picked) {
            decision = replacedBy(text, true);
            if (decision.text != text)
                out_.warnings.push_back("replaced with --replace, though sync-helper reads it: \"" + decision.text +
                                        "\"");
        } else {
            decision = replacedBy(text, false);
            if (decision.text != text && answers_.of(decision.text) != answers) {
                decision = replacedBy(text, true);
                if (decision.text == text) {
                    out_.warnings.push_back("kept, since sync-helper's patterns read it, though it holds a name: \"" +
                                            text + "\"");
                } else if (answers_.of(decision.text) != answers) {
                    out_.warnings.push_back("replaced with --replace, though sync-helper's patterns read it: \"" +
                                            decision.text + "\"");
                }
            }
        }
        if (decision.text == text)
            list(asked ? out_.keptAsked : picked || answers != 0 ? out_.keptRead : out_.keptOther, text);
        return decision;
    }

    const Names& names_;
    const SyncReads& reads_;
    const std::set<std::string>& keep_;
    Redaction& out_;
    PatternAnswers answers_;
    std::unordered_map<std::string, Decision> decided_;
    std::unordered_map<std::string, Decision> plain_;
    std::unordered_set<std::string> listed_;
};

bool numberSuffix(std::string_view text) {
    return text.size() >= 2 && text[0] == '#' &&
           std::all_of(text.begin() + 1, text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::size_t characters(std::string_view text) {
    std::size_t count = 0;
    for (unsigned char c : text) count += (c & 0xC0) != 0x80;
    return count;
}

// The id of an element once its names are out. An id made from the
// element's title ("window:Adobe Premiere Pro 2025 - /Users/dana/Do", cut
// short as ax-capture cuts it) is made again from the redacted title; any
// other gets the names replaced, and where it is such an id cut short in
// the middle of a name, that name's start goes too.
std::string redactedId(const std::string& id, const std::pair<std::string, std::string>* title,
                       const Names& names) {
    if (title != nullptr && title->first != title->second) {
        const std::string made = ":" + capture::idTitle(title->first);
        for (std::size_t at = id.find(made); at != std::string::npos; at = id.find(made, at + 1)) {
            const std::string_view rest = std::string_view(id).substr(at + made.size());
            if (rest.empty() || numberSuffix(rest))
                return id.substr(0, at) + ":" + capture::idTitle(title->second) + std::string(rest);
        }
    }
    std::string replaced = names.replace(id);
    std::size_t end = replaced.size();
    if (const std::size_t hash = replaced.rfind('#');
        hash != std::string::npos && numberSuffix(std::string_view(replaced).substr(hash)))
        end = hash;
    const std::size_t colon = replaced.find(':');
    static const std::size_t longestTitle = characters(capture::idTitle(std::string(1000, 'x')));
    if (colon == std::string::npos || colon > end ||
        characters(std::string_view(replaced).substr(colon + 1, end - colon - 1)) != longestTitle)
        return replaced;
    const std::string lower = folded(std::string_view(replaced).substr(0, end));
    constexpr std::size_t kShortestCut = 3;
    for (const Name& name : names.all()) {
        const std::string whole = folded(name.text);
        for (std::size_t length = std::min(whole.size() - 1, lower.size() - colon - 1); length >= kShortestCut;
             --length) {
            if (lower.compare(lower.size() - length, length, whole, 0, length) != 0) continue;
            return replaced.substr(0, end - length) + name.placeholder + replaced.substr(end);
        }
    }
    return replaced;
}

class IdRewrite : public WorldVisitor {
public:
    explicit IdRewrite(const std::map<std::string, std::string>& changed) : changed_(changed) {}
    void idDefined(std::string& id, std::size_t) override { rename(id); }
    void idNamed(std::string& id, std::string_view, std::size_t) override { rename(id); }

private:
    void rename(std::string& id) {
        if (auto to = changed_.find(id); to != changed_.end()) id = to->second;
    }
    const std::map<std::string, std::string>& changed_;
};

}  // namespace

std::string Redaction::text() const { return capture::layOut(world) + "\n"; }

std::string Redaction::replaced(const std::string& text) const {
    return found ? found->replace(text) : text;
}

Redaction redactWorld(const Json& world, const Options& options) {
    const std::map<std::string, std::size_t> ids = elementIds(world);
    Redaction out;
    out.world = world;
    Survey survey(ids);
    walkWorld(out.world, survey);
    const SyncReads reads = readBySyncHelper(world, survey.windows, survey.menuBars);

    std::set<std::string> neverNames = reads.picked;
    const std::set<std::string> keep(options.keep.begin(), options.keep.end());
    std::vector<std::string_view> original;
    for (const TextEntry& entry : survey.texts) original.push_back(entry.text);
    for (const std::string& id : survey.ids) original.push_back(id);
    auto names = std::make_shared<Names>(original, neverNames, keep);
    findNames(survey, reads, options, *names);

    Rewrite rewrite(*names, reads, keep, out);
    walkWorld(out.world, rewrite);

    // Ids: those that change are claimed after every one that stays, so a
    // new id never takes an old one's name.
    std::vector<std::pair<std::string, std::string>> wanted;
    capture::IdClaims claims;
    for (const auto& [id, element] : ids) {
        auto title = rewrite.titles.find(element);
        std::string changed = redactedId(id, title == rewrite.titles.end() ? nullptr : &title->second, *names);
        if (changed == id) {
            claims.reserve(id);
        } else {
            wanted.emplace_back(id, std::move(changed));
        }
    }
    std::sort(wanted.begin(), wanted.end(),
              [&](const auto& a, const auto& b) { return ids.at(a.first) < ids.at(b.first); });
    std::map<std::string, std::string> renamed;
    for (const auto& [id, changed] : wanted) renamed.emplace(id, claims.claim(changed));
    out.idsChanged = renamed.size();
    IdRewrite idRewrite(renamed);
    walkWorld(out.world, idRewrite);

    // A name found but kept wherever it stands was not replaced.
    for (const Name& name : names->all()) {
        auto used = rewrite.uses.find(&name);
        if (used == rewrite.uses.end()) continue;
        out.names.push_back(name);
        ++out.namesOfKind[static_cast<std::size_t>(name.kind)];
        out.placesOfKind[static_cast<std::size_t>(name.kind)] += used->second;
    }
    out.found = names;
    // A redaction that broke the world must not go out as if it had not.
    platform::sim::SimDesktop::fromJsonText(out.world.dump());
    return out;
}

}  // namespace redact
