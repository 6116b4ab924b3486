/*
 * Finds which texts sync-helper's own lookups pick out of a world by running those lookups on a
 * simulated desktop built from a copy of it. Addressing gives every element in the copy an id. The
 * copy is then switched to a virtual clock with its latency removed and every event moved far into
 * the future. For each menu bar it gains a holder element, so that the bar can be read as an
 * application's. readMenuBar and readWindow run the menu, shortcut, timeline, audio and
 * confirmation lookups, gathering picked titles, log-out titles, open timeline lines and which
 * windows block into one SyncReads. PatternAnswers separately reports, as a bit mask, which of
 * three patterns a text matches.
 */
#include "redact/sync_reads.h"

#include <memory>
#include <utility>

#include "main/dialog_controls.h"
#include "main/menus.h"
#include "main/run.h"
#include "main/ui.h"
#include "main/windows.h"
#include "platform/sim/sim_desktop.h"

namespace redact {

namespace {

enum Answer : unsigned { kSyncTitle = 1, kAudioLabel = 2, kFailureWording = 4 };

// Far beyond the time the lookups take, even when every read waits out a
// hang: the world is read as it is at the start.
constexpr double kLatestEvent = 1e6;

// A name no open timeline has, so that every timeline item's lines are read.
constexpr std::string_view kNoSequence = "\x01";

// Gives every element definition an id, so that the lookups can be run on
// any of them: a window only a press opens, a menu bar an effect gives.
class Addressing : public WorldVisitor {
public:
    explicit Addressing(const std::map<std::string, std::size_t>& taken) : taken_(taken) {}

    void element(Json& definition, std::size_t index, std::size_t, std::string_view) override {
        if (ids.size() <= index) ids.resize(index + 1);
        if (auto id = definition.find("id"); id != definition.end() && id->is_string()) {
            ids[index] = id->get<std::string>();
            return;
        }
        // A made id is the 0x1f character followed by the element number, so element 7 gets it
        // plus "7"; if the world already uses that id, more 0x1f characters are prefixed until it
        // is free.
        std::string made = "\x1f" + std::to_string(index);
        while (taken_.count(made) != 0) made.insert(0, "\x1f");
        definition["id"] = made;
        ids[index] = std::move(made);
    }

    std::vector<std::string> ids;  // by element number

private:
    const std::map<std::string, std::size_t>& taken_;
};

void readMenuBar(platform::sim::SimDesktop& sim, const std::string& holder, const std::string& bar,
                 SyncReads& reads) {
    Run run(sim, {});
    run.app = sim.handleFor(holder);
    run.syncTitle.emplace(text::kSyncTitlePattern, true);  // as start-up compiles it
    Platform& os = run.os;

    const std::vector<Element> top = kids(os, sim.handleFor(bar));
    for (const Element& menu : top) reads.picked.insert(title(os, menu));
    for (const SyncCandidate& candidate : syncChoice(run).candidates) {
        reads.picked.insert(candidate.title);
        reads.picked.insert(candidate.menu);
    }
    for (bool deselect : {false, true}) {
        ShortcutMatch match = findShortcut(run, deselect);
        if (!match.item) continue;
        reads.picked.insert(title(os, match.item));
        reads.picked.insert(match.menu);
    }
    run.sequence = kNoSequence;
    for (const TimelineItem& item : findTimelineFocus(run).items) {
        reads.picked.insert(item.title);
        reads.picked.insert(item.menu);
        reads.openTimelines.insert(reads.openTimelines.end(), item.lineTitles.begin(), item.lineTitles.end());
    }

    if (top.empty()) return;
    for (const Element& list : kids(os, top.front())) {
        for (const Element& item : kids(os, list)) {
            std::optional<Value> modifiers = attr(os, item, "AXMenuItemCmdModifiers");
            const std::int64_t* mask = modifiers ? std::get_if<std::int64_t>(&*modifiers) : nullptr;
            // Collects the titles of items in the first menu whose command character is Q, in
            // either case, with a modifier mask of exactly 1.
            if (text::upperCase(str(os, item, "AXMenuItemCmdChar")) == "Q" && mask && *mask == 1)
                reads.logOutTitles.push_back(title(os, item));
        }
    }
}

void readWindow(platform::sim::SimDesktop& sim, const Element& window, std::size_t index, SyncReads& reads) {
    Run run(sim, {});
    reads.windowBlocks[index] = blocking(run, window);
    run.box = window;
    collectControls(run);
    if (AudioControl audio = findAudio(run); audio.element) reads.picked.insert(audio.label.text);
    if (Confirmation confirmation = findConfirmation(run); confirmation.by == Confirmation::By::Name)
        reads.picked.insert(confirmation.label.text);
}

}  // namespace

PatternAnswers::PatternAnswers()
    : sync_(text::kSyncTitlePattern, true),
      audio_(text::kAudioLabelPattern, true),
      failure_(text::kFailurePattern, true) {}

unsigned PatternAnswers::of(std::string_view text) const {
    // Sets one bit for each pattern matched: a text matching the sync title and failure patterns
    // gives 1|4 = 5, and 0 means none matches.
    return (sync_.search(text) ? kSyncTitle : 0u) | (audio_.search(text) ? kAudioLabel : 0u) |
           (failure_.search(text) ? kFailureWording : 0u);
}

SyncReads readBySyncHelper(const Json& world, const std::set<std::size_t>& windows,
                           const std::set<std::size_t>& menuBars) {
    // A copy in which every element can be found, read on the virtual clock
    // before anything happens.
    Json copy = world;
    const std::map<std::string, std::size_t> taken = elementIds(world);
    Addressing addressing(taken);
    walkWorld(copy, addressing);
    copy["clock"] = "virtual";
    copy.erase("latency");
    if (auto events = copy.find("events"); events != copy.end() && events->is_array())
        for (Json& event : *events) event["at"] = kLatestEvent;
    std::map<std::size_t, std::string> holders;
    for (std::size_t bar : menuBars) {
        // A bar index beyond those the walk numbered has no id to refer to, so it is skipped.
        if (bar >= addressing.ids.size()) continue;
        std::string holder = "\x1e" + std::to_string(bar);
        while (taken.count(holder) != 0) holder.insert(0, "\x1e");
        // The holder's AXMenuBar refers to the bar, so handleFor(holder) gives readMenuBar an
        // application whose menu bar is this one.
        copy["defs"].push_back(Json{{"id", holder}, {"AXMenuBar", Json{{"ref", addressing.ids[bar]}}}});
        holders.emplace(bar, std::move(holder));
    }
    std::unique_ptr<platform::sim::SimDesktop> sim = platform::sim::SimDesktop::fromJsonText(copy.dump());

    SyncReads reads;
    for (const auto& [bar, holder] : holders) readMenuBar(*sim, holder, addressing.ids[bar], reads);
    for (std::size_t window : windows) {
        if (window >= addressing.ids.size()) continue;
        readWindow(*sim, sim->handleFor(addressing.ids[window]), window, reads);
    }
    // Removes the empty string, so that an empty title never counts as picked.
    reads.picked.erase("");
    return reads;
}

}  // namespace redact
