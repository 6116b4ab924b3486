// The world model of the simulated desktop: a table of elements, the running
// applications, key reactions and the runtime state that effects change
// (attribute values, lives, window lists), plus the clock, the timed queue,
// the trace and the request counters. Loaded once by world_loader.cpp; the
// node table never grows after loading, so indices stay valid for the whole
// run.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "platform/platform.h"
#include "platform/sim/sim_clock.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_trace.h"

namespace platform::sim {

using NodeIndex = std::uint32_t;
using AppIndex = std::uint32_t;
using AttrId = std::uint32_t;
inline constexpr NodeIndex kNoNode = std::numeric_limits<NodeIndex>::max();
inline constexpr AppIndex kNoApp = std::numeric_limits<AppIndex>::max();
// The messaging time-out of an application that was given none.
inline constexpr std::uint64_t kDefaultTimeoutMicros = 6'000'000;

// Attribute values as a read answers them. Element values hold node indices;
// handles are made from them at read time.
struct NoValue {
    bool operator==(const NoValue&) const = default;
};
struct NodeValue {
    NodeIndex node;
    bool operator==(const NodeValue&) const = default;
};
struct NodeList {
    std::vector<NodeIndex> nodes;
    bool operator==(const NodeList&) const = default;
};
struct ErrorValue {
    int code;
    bool operator==(const ErrorValue&) const = default;
};
struct HangValue {
    bool operator==(const HangValue&) const = default;
};
using AttrValue = std::variant<NoValue, std::string, bool, std::int64_t, double,
                               NodeValue, NodeList, OtherValue, ErrorValue, HangValue>;

struct Effect {
    enum class Kind { Open, Close, Set, Unset, Renew, After, Quit };
    Kind kind = Kind::Open;
    NodeIndex target = kNoNode;     // every kind but After; for Quit an application element
    NodeIndex in = kNoNode;         // Open: the application element to open in
    bool first = false;             // Open: put the window at the front
    AttrId attr = 0;                // Set, Unset
    AttrValue value;                // Set
    std::uint64_t delayMicros = 0;  // After
    EffectListId effects = 0;       // After
};

struct Reaction {
    int result = 0;
    EffectListId effects = 0;
};

struct ActionEntry {
    std::string name;
    std::vector<Reaction> reactions;  // the n-th performance uses the n-th; the last repeats
    std::uint64_t performed = 0;
};

struct Node {
    std::string id;  // empty when the element has none
    std::vector<std::pair<AttrId, AttrValue>> attrs;
    std::vector<ActionEntry> actions;
    std::uint32_t life = 0;
    bool closed = false;  // closed as a window and not reopened since

    const AttrValue* find(AttrId attr) const;
    AttrValue* find(AttrId attr);
};

struct App {
    std::optional<std::string> bundle;
    std::int32_t pid = 0;
    NodeIndex ui = kNoNode;
    bool hasUi = false;  // the world gave it a "ui"
    std::string version;  // its short version string; empty when it has none
    std::uint64_t timeoutMicros = kDefaultTimeoutMicros;
    // Its process has ended: requests on its elements fail at once, it is
    // no longer running, but AppKit's list (as a tool that never runs its
    // main run loop reads it) still shows it.
    bool quit = false;
};

struct KeyReaction {
    std::optional<std::int32_t> pid;
    std::uint16_t code = 0;
    bool shift = false;
    EffectListId effects = 0;
};

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept {
        return std::hash<std::string_view>{}(s);
    }
};
using StringIndex = std::unordered_map<std::string, std::uint32_t, StringHash, std::equal_to<>>;

// Attribute names are interned once, so a read looks a name up in one hash
// table and then compares small integers along the node's attributes.
class AttributeNames {
public:
    AttrId intern(std::string_view name);
    std::optional<AttrId> find(std::string_view name) const;
    const std::string& name(AttrId id) const { return names_[id]; }
    std::size_t size() const { return names_.size(); }

private:
    StringIndex index_;
    std::vector<std::string> names_;
};

// How the system answers a request to bring an application forward.
enum class Activation {
    Granted,      // every request brings it forward
    Cooperative,  // AppKit's request is refused; setting "AXFrontmost" works
    Refused,      // nothing brings it forward
};

class World {
public:
    World();

    // Settings from the world file.
    bool trusted = true;
    bool failKeyDown = false;
    std::uint64_t latencyMicros = 0;
    Activation activation = Activation::Granted;
    // What the machine says of itself ("system").
    std::string systemVersion;
    bool postEvents = true;  // false: every key event posted is dropped

    AttributeNames names;
    AttrId axChildren;
    AttrId axWindows;
    AttrId axFrontmost;

    std::vector<Node> nodes;
    // The elements with an "AXWindows" attribute once effects begin (then
    // kept up by set), so that opening a window does not search the world.
    std::vector<NodeIndex> windowHolders;
    bool windowHoldersKnown = false;
    StringIndex ids;  // element id -> node index
    std::vector<App> apps;
    // The application in front: the only one that key events reach.
    AppIndex front = kNoApp;
    // The time-out of handles that belong to no application (handleFor in a
    // world where no application has a "ui").
    std::uint64_t unattachedTimeoutMicros = kDefaultTimeoutMicros;
    std::vector<KeyReaction> keys;
    std::vector<std::vector<Effect>> effectLists;  // index 0 is the empty list

    Clock clock;
    Schedule schedule;
    Trace trace;

    std::uint64_t reads = 0;
    std::uint64_t actions = 0;
    std::uint64_t hungReads = 0;  // reads the application did not answer
    std::uint64_t effectsApplied = 0;  // every effect but "after", whether it changed anything
    std::vector<std::uint64_t> readsByAttr;  // by AttrId
    RequestCounters countersView;            // rebuilt on demand

    // The element's id, or "#N" for one without.
    std::string nameOf(NodeIndex node) const;
    std::optional<NodeIndex> nodeById(std::string_view id) const;
    // The application with this pid, one that quit included; kNoApp when none.
    AppIndex appByPid(std::int32_t pid) const;
    // Whether `app` names an application that quit.
    bool hasQuit(AppIndex app) const { return app != kNoApp && apps[app].quit; }
    // The application whose application element `node` is, or kNoApp.
    AppIndex appOfElement(NodeIndex node) const;
    bool inFront(std::int32_t pid) const { return front != kNoApp && apps[front].pid == pid; }
    EffectListId addEffectList(std::vector<Effect> effects);
    // A new trace line: {"t": now, "op": op}.
    Trace::Line line(const char* op) const;
};

}  // namespace platform::sim
