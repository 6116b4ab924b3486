#include "platform/sim/sim_effects.h"

#include <algorithm>
#include <limits>

namespace platform::sim {

namespace {

// Calls f(node) for each element that `value` holds.
template <typename F>
void forEachElement(const AttrValue& value, F&& f) {
    if (const auto* one = std::get_if<NodeValue>(&value)) {
        f(one->node);
    } else if (const auto* list = std::get_if<NodeList>(&value)) {
        for (NodeIndex n : list->nodes) f(n);
    }
}

// The element and everything below it through "AXChildren". Worlds may hold
// cycles, so each node is taken once.
std::vector<NodeIndex> subtree(const World& w, NodeIndex root) {
    std::vector<bool> seen(w.nodes.size(), false);
    std::vector<NodeIndex> order{root};
    seen[root] = true;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (const AttrValue* kids = w.nodes[order[i]].find(w.axChildren)) {
            forEachElement(*kids, [&](NodeIndex n) {
                if (!seen[n]) {
                    seen[n] = true;
                    order.push_back(n);
                }
            });
        }
    }
    return order;
}

void startNewLife(World& w, NodeIndex root) {
    for (NodeIndex n : subtree(w, root)) ++w.nodes[n].life;
}

// Whether the element can be reached from an application element through
// any attribute.
bool reachable(const World& w, NodeIndex target) {
    std::vector<bool> seen(w.nodes.size(), false);
    std::vector<NodeIndex> pending;
    for (const App& app : w.apps) {
        if (!seen[app.ui]) {
            seen[app.ui] = true;
            pending.push_back(app.ui);
        }
    }
    while (!pending.empty()) {
        NodeIndex n = pending.back();
        pending.pop_back();
        if (n == target) return true;
        for (const auto& [attr, value] : w.nodes[n].attrs) {
            forEachElement(value, [&](NodeIndex m) {
                if (!seen[m]) {
                    seen[m] = true;
                    pending.push_back(m);
                }
            });
        }
    }
    return false;
}

NodeList* windowList(World& w, NodeIndex holder) {
    AttrValue* windows = w.nodes[holder].find(w.axWindows);
    return windows == nullptr ? nullptr : std::get_if<NodeList>(windows);
}

// The elements that hold or have held a window list, found once and then
// kept up by set: open and close look there, not through the whole world.
const std::vector<NodeIndex>& windowHolders(World& w) {
    if (!w.windowHoldersKnown) {
        for (NodeIndex n = 0; n < w.nodes.size(); ++n)
            if (w.nodes[n].find(w.axWindows) != nullptr) w.windowHolders.push_back(n);
        w.windowHoldersKnown = true;
    }
    return w.windowHolders;
}

bool isOpen(World& w, NodeIndex window) {
    for (NodeIndex n : windowHolders(w)) {
        const NodeList* list = windowList(w, n);
        if (list != nullptr &&
            std::find(list->nodes.begin(), list->nodes.end(), window) != list->nodes.end()) {
            return true;
        }
    }
    return false;
}

void traceWindow(World& w, const char* op, NodeIndex window) {
    Trace::Line line = w.line(op);
    line["window"] = w.nameOf(window);
    w.trace.record(line);
}

void open(World& w, const Effect& e) {
    if (isOpen(w, e.target)) return;
    NodeList* list = nullptr;
    if (e.in != kNoNode) {
        list = windowList(w, e.in);
    } else {
        for (const App& app : w.apps) {
            if ((list = windowList(w, app.ui)) != nullptr) break;
        }
    }
    if (list == nullptr) return;
    Node& window = w.nodes[e.target];
    if (window.closed) {
        startNewLife(w, e.target);
        window.closed = false;
    }
    list->nodes.insert(e.first ? list->nodes.begin() : list->nodes.end(), e.target);
    traceWindow(w, "open", e.target);
}

void close(World& w, const Effect& e) {
    bool removed = false;
    for (NodeIndex n : windowHolders(w)) {
        if (NodeList* list = windowList(w, n)) {
            auto end = std::remove(list->nodes.begin(), list->nodes.end(), e.target);
            removed = removed || end != list->nodes.end();
            list->nodes.erase(end, list->nodes.end());
        }
    }
    if (!removed) return;
    startNewLife(w, e.target);
    w.nodes[e.target].closed = true;
    traceWindow(w, "close", e.target);
}

// The application's process ends. Nothing of its elements changes: its
// windows stay in the lists that hold them and every element keeps its life,
// but requests through the application fail for the process (-25204), not
// for the element (-25202). The trace has no line of its own for a quit: the
// -25204 results that follow show it.
void quit(World& w, const Effect& e) {
    const AppIndex app = w.appOfElement(e.target);
    if (app == kNoApp || w.apps[app].quit) return;
    w.apps[app].quit = true;
    if (w.front == app) w.front = kNoApp;
}

void set(World& w, const Effect& e) {
    if (!reachable(w, e.target)) return;
    // An application element's "AXFrontmost" is the front itself.
    if (e.attr == w.axFrontmost) {
        const AppIndex app = w.appOfElement(e.target);
        const bool* frontmost = std::get_if<bool>(&e.value);
        // A process that has ended cannot come forward.
        if (app != kNoApp && frontmost != nullptr && !w.apps[app].quit) {
            if (*frontmost) {
                w.front = app;
            } else if (w.front == app) {
                w.front = kNoApp;
            }
        }
    }
    Node& node = w.nodes[e.target];
    if (AttrValue* value = node.find(e.attr)) {
        *value = e.value;
    } else {
        node.attrs.emplace_back(e.attr, e.value);
        std::vector<NodeIndex>& holders = w.windowHolders;
        if (e.attr == w.axWindows && w.windowHoldersKnown &&
            std::find(holders.begin(), holders.end(), e.target) == holders.end())
            holders.push_back(e.target);
    }
}

void unset(World& w, const Effect& e) {
    if (!reachable(w, e.target)) return;
    auto& attrs = w.nodes[e.target].attrs;
    attrs.erase(std::remove_if(attrs.begin(), attrs.end(),
                               [&](const auto& entry) { return entry.first == e.attr; }),
                attrs.end());
}

void renew(World& w, const Effect& e) {
    if (reachable(w, e.target)) startNewLife(w, e.target);
}

void apply(World& w, const Effect& e) {
    if (e.kind != Effect::Kind::After) ++w.effectsApplied;
    switch (e.kind) {
    case Effect::Kind::Open: open(w, e); break;
    case Effect::Kind::Close: close(w, e); break;
    case Effect::Kind::Set: set(w, e); break;
    case Effect::Kind::Unset: unset(w, e); break;
    case Effect::Kind::Renew: renew(w, e); break;
    case Effect::Kind::Quit: quit(w, e); break;
    case Effect::Kind::After: {
        std::uint64_t now = w.clock.nowMicros();
        std::uint64_t room = std::numeric_limits<std::uint64_t>::max() - now;
        w.schedule.add(now + std::min(e.delayMicros, room), e.effects);
        break;
    }
    }
}

}  // namespace

void applyEffects(World& world, EffectListId effects) {
    // The lists are fixed at load time, so the reference stays valid while
    // effects change the world.
    for (const Effect& e : world.effectLists[effects]) apply(world, e);
}

void catchUp(World& world) {
    for (auto next = world.schedule.nextTime(); next && *next <= world.clock.nowMicros();
         next = world.schedule.nextTime()) {
        applyEffects(world, world.schedule.pop().effects);
    }
}

void passTime(World& world, std::uint64_t micros) {
    std::uint64_t now = world.clock.nowMicros();
    std::uint64_t target = now + std::min(micros, std::numeric_limits<std::uint64_t>::max() - now);
    for (auto next = world.schedule.nextTime(); next && *next <= target;
         next = world.schedule.nextTime()) {
        world.clock.waitUntil(*next);
        applyEffects(world, world.schedule.pop().effects);
    }
    world.clock.waitUntil(target);
}

}  // namespace platform::sim
