/*
 * Implements the simulated desktop behind the Platform interface over one World, built from a
 * world file, from JSON text or from an empty object. It hands out SimElement handles that record
 * their owner World, a node, that node's life when the handle was made, an application and a pid.
 * Most public methods run their work inside guarded and call catchUp first, then answer from the
 * world, record a trace line, and let the world's latency pass. A read of a hanging attribute lets
 * the whole time-out pass instead. ours, live and ofQuitApplication tell apart handles of another
 * desktop, stale handles and handles of quit applications, and each request checks them in its own
 * order.
 */
#include "platform/sim/sim_desktop.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/control_escape.h"
#include "platform/guarded.h"
#include "platform/sim/sim_effects.h"
#include "platform/sim/sim_handles.h"
#include "platform/sim/world_file.h"
#include "platform/sim/world_loader.h"

namespace platform::sim {

namespace {

// The platform's code for a bad argument, such as a negative time-out.
constexpr int kIllegalArgument = -25201;


// The handle as ours, or null when it is null or of another desktop.
const SimElement* ours(const World& w, const Element& element) {
    // dynamic_cast gives null both for a null element and for a handle of another type; the owner
    // check then rejects handles made by a different World.
    const auto* handle = dynamic_cast<const SimElement*>(element.get());
    return handle != nullptr && handle->owner == &w ? handle : nullptr;
}

// The handle when its element is alive in the life it names.
const SimElement* live(const World& w, const Element& element) {
    const SimElement* handle = ours(w, element);
    // The node index may still be in range while its life has moved on; such a handle counts as
    // stale and is refused.
    if (handle == nullptr || handle->node >= w.nodes.size()) return nullptr;
    return w.nodes[handle->node].life == handle->life ? handle : nullptr;
}

// Whether the handle belongs to an application that quit: every request on
// it then fails at once with -25204, as messaging an ended process does.
bool ofQuitApplication(const World& w, const Element& element) {
    const SimElement* handle = ours(w, element);
    // Checks only ownership, not liveness, so even a stale handle of a quit application reports
    // the quit.
    return handle != nullptr && w.hasQuit(handle->app);
}

Element handle(const World& w, NodeIndex node, AppIndex app) {
    // Elements reached without an application carry pid 0.
    std::int32_t pid = app == kNoApp ? 0 : w.apps[app].pid;
    // The handle captures the node's current life, so it goes stale once that life changes (see
    // live).
    return std::make_shared<const SimElement>(&w, node, w.nodes[node].life, app, pid);
}

std::uint64_t& timeoutOf(World& w, AppIndex app) {
    // Returns a reference so that callers can both read and assign the time-out that applies: the
    // application's own, or the world-wide one for elements without an application.
    return app == kNoApp ? w.unattachedTimeoutMicros : w.apps[app].timeoutMicros;
}

// Turns a stored value into what a read returns: plain values are copied out, node references
// become fresh handles tied to the reading application, ErrorValue gives its code with no value,
// and a hang gives kCannotComplete.
AttributeResult answer(const World& w, const AttrValue& value, AppIndex app) {
    struct Visitor {
        const World& w;
        AppIndex app;
        AttributeResult ok(Value v) const { return {kSuccess, std::move(v)}; }
        AttributeResult operator()(const NoValue&) const { return {kSuccess, std::nullopt}; }
        AttributeResult operator()(const std::string& s) const { return ok(s); }
        AttributeResult operator()(bool b) const { return ok(b); }
        AttributeResult operator()(std::int64_t n) const { return ok(n); }
        AttributeResult operator()(double d) const { return ok(d); }
        AttributeResult operator()(const NodeValue& n) const { return ok(handle(w, n.node, app)); }
        AttributeResult operator()(const NodeList& list) const {
            // One allocation for the whole list: each handle shares the block,
            // which keeps a window list of thousands cheap to answer.
            std::int32_t pid = app == kNoApp ? 0 : w.apps[app].pid;
            auto block = std::make_shared<std::vector<SimElement>>();
            block->reserve(list.nodes.size());
            for (NodeIndex n : list.nodes) block->emplace_back(&w, n, w.nodes[n].life, app, pid);
            std::vector<Element> elements;
            elements.reserve(block->size());
            // Aliasing shared_ptr: each element points at its own entry, but all of them share
            // ownership of the block, so it is freed only when the last handle from this list
            // goes.
            for (const SimElement& e : *block) elements.emplace_back(block, &e);
            return ok(std::move(elements));
        }
        AttributeResult operator()(const OtherValue& other) const { return ok(other); }
        AttributeResult operator()(const ErrorValue& e) const { return {e.code, std::nullopt}; }
        AttributeResult operator()(const HangValue&) const { return {kCannotComplete, std::nullopt}; }
    };
    return std::visit(Visitor{w, app}, value);
}

Trace::Line requestsTraceLine(World& w, const RequestCounters& counters) {
    Trace::Line line = w.line("requests");
    line["reads"] = counters.reads;
    line["actions"] = counters.actions;
    line["byAttribute"] = Trace::Line::object();
    // counters() leaves out attributes that were never read, so only names with a nonzero count
    // appear here.
    for (const auto& [name, count] : counters.byAttribute) line["byAttribute"][name] = count;
    return line;
}

}  // namespace

SimDesktop::SimDesktop(std::unique_ptr<World> world) : world_(std::move(world)) {}

SimDesktop::~SimDesktop() {
    try {
        // Only a trace written to a file gets this closing line of request counts.
        if (world_->trace.hasFile()) world_->trace.writeToFile(requestsTraceLine(*world_, counters()));
    } catch (...) {
        // Nothing can be reported from a destructor; the trace just ends.
    }
}

std::unique_ptr<SimDesktop> SimDesktop::fromJsonText(std::string_view text) {
    return std::unique_ptr<SimDesktop>(new SimDesktop(loadWorldText(text)));
}

std::string printablePath(std::string_view path) { return printable::escapeControls(path); }

std::unique_ptr<SimDesktop> SimDesktop::fromFile(const std::string& path) {
    const std::string shown = printablePath(path);
    std::unique_ptr<SimDesktop> desktop;
    try {
        // Only a WorldError is rewrapped, with the printable path in front; any other exception
        // passes through unchanged.
        desktop = fromJsonText(readWorldFile(path));
    } catch (const WorldError& e) {
        throw WorldError(shown + ": " + e.what());
    }
    // The raw path, not the printable one, is kept: takeRunLock keys the lock on it.
    desktop->worldPath_ = path;
    return desktop;
}

std::unique_ptr<SimDesktop> SimDesktop::empty() {
    // The world is loaded from an empty JSON object, so every setting takes whatever loadWorld
    // gives to a missing key.
    return std::unique_ptr<SimDesktop>(new SimDesktop(loadWorld(nlohmann::ordered_json::object())));
}

namespace {

// A variable that is unset or empty counts as not given.
const char* setting(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

}  // namespace

std::unique_ptr<SimDesktop> SimDesktop::fromEnvironment() {
    const char* worldPath = setting("SIM_WORLD");
    // Without SIM_WORLD the desktop starts from the empty world; a load error from fromFile
    // propagates out of this method.
    std::unique_ptr<SimDesktop> desktop = worldPath != nullptr ? fromFile(worldPath) : empty();
    // The trace file is opened only after the world has loaded, so a failed load opens no trace
    // file.
    if (const char* tracePath = setting("SIM_TRACE")) desktop->traceToFile(tracePath);
    return desktop;
}

void SimDesktop::traceToFile(const std::string& path) { world_->trace.openFile(path); }

const std::vector<nlohmann::json>& SimDesktop::trace() const { return world_->trace.lines(); }

nlohmann::json SimDesktop::requestsLine() const {
    return nlohmann::json(requestsTraceLine(*world_, counters()));
}

// Rebuilds the cached view on every call from the world's raw counters, naming each attribute id
// through the interned names. The reference it returns is refreshed in place by the next call.
const RequestCounters& SimDesktop::counters() const {
    World& w = *world_;
    RequestCounters& view = w.countersView;
    view.reads = w.reads;
    view.actions = w.actions;
    view.byAttribute.clear();
    for (AttrId a = 0; a < w.readsByAttr.size(); ++a) {
        if (w.readsByAttr[a] != 0) view.byAttribute[w.names.name(a)] = w.readsByAttr[a];
    }
    return view;
}

void SimDesktop::resetCounters() {
    // hungReads and effectsApplied are not reset here; they keep counting across resets.
    world_->reads = 0;
    world_->actions = 0;
    std::fill(world_->readsByAttr.begin(), world_->readsByAttr.end(), 0);
}

double SimDesktop::clockSeconds() { return now(); }

Element SimDesktop::handleFor(std::string_view id) {
    // An unknown id gives a null handle.
    std::optional<NodeIndex> node = world_->nodeById(id);
    if (!node) return nullptr;
    AppIndex app = kNoApp;
    // The handle is tied to the first application with a UI, or to none if no application has one;
    // that application's pid and time-out then apply to reads through it.
    for (AppIndex i = 0; i < world_->apps.size(); ++i) {
        if (world_->apps[i].hasUi) {
            app = i;
            break;
        }
    }
    return handle(*world_, *node, app);
}

RunLock SimDesktop::takeRunLock() {
    // The lock is keyed on worldPath_, which only fromFile sets.
    return guarded(RunLock::Unavailable, [&] { return runLock_.take(worldPath_, false); });
}

bool SimDesktop::isProcessTrusted(bool prompt) {
    return guarded(false, [&] {
        catchUp(*world_);
        // The prompt flag is only recorded; the answer is always the world's fixed trust setting.
        Trace::Line line = world_->line("trust");
        line["prompt"] = prompt;
        line["answer"] = world_->trusted;
        world_->trace.record(line);
        return world_->trusted;
    });
}

std::vector<RunningApplication> SimDesktop::runningApplications() {
    return guarded(std::vector<RunningApplication>{}, [&] {
        catchUp(*world_);
        std::vector<RunningApplication> running;
        for (const App& app : world_->apps) {
            // Quit applications are left out here but still listed by launchedApplications.
            if (!app.quit) running.push_back({app.bundle, app.pid});
        }
        return running;
    });
}

std::vector<RunningApplication> SimDesktop::launchedApplications() {
    return guarded(std::vector<RunningApplication>{}, [&] {
        catchUp(*world_);
        std::vector<RunningApplication> listed;
        // Lists every application, including those that have quit.
        for (const App& app : world_->apps) listed.push_back({app.bundle, app.pid});
        return listed;
    });
}

bool SimDesktop::isProcessAlive(std::int32_t pid) {
    return guarded(false, [&] {
        catchUp(*world_);
        const AppIndex app = world_->appByPid(pid);
        // A pid of 0 or below is never alive, even when some world application carries it.
        return pid > 0 && app != kNoApp && !world_->apps[app].quit;
    });
}

namespace {

// Records an activation request and, when the world grants it, brings the
// application forward. A request for no running application is never granted.
bool activation(World& w, std::int32_t pid, unsigned options, bool grantedByWorld) {
    const AppIndex app = w.appByPid(pid);
    // A grant from the world is still overridden for an unknown or quit pid. The trace line
    // carries "granted" only when it is false, so a granted request shows as a bare activate line.
    const bool granted = grantedByWorld && app != kNoApp && !w.apps[app].quit;
    Trace::Line line = w.line("activate");
    line["pid"] = pid;
    line["options"] = options;
    if (!granted) line["granted"] = false;
    w.trace.record(line);
    // The front changes only on a grant; a refusal leaves it where it was.
    if (granted) w.front = app;
    return granted;
}

}  // namespace

bool SimDesktop::activate(const RunningApplication& application, unsigned options) {
    return guarded(false, [&] {
        catchUp(*world_);
        // The seam promises the front; only a world that refuses everything
        // keeps the application behind.
        return activation(*world_, application.processIdentifier, options,
                          world_->activation != Activation::Refused);
    });
}

bool SimDesktop::requestActivation(std::int32_t pid, unsigned options) {
    return guarded(false, [&] {
        catchUp(*world_);
        return activation(*world_, pid, options, world_->activation == Activation::Granted);
    });
}

bool SimDesktop::isFrontmost(std::int32_t pid) {
    return guarded(false, [&] {
        catchUp(*world_);
        return world_->inFront(pid);
    });
}

namespace {

// The JSON form of a value set through the accessibility interface, for the trace.
Trace::Line setValueJson(const World& w, const Value& value) {
    struct Visitor {
        const World& w;
        Trace::Line operator()(const std::string& s) const { return s; }
        Trace::Line operator()(bool b) const { return b; }
        Trace::Line operator()(std::int64_t n) const { return n; }
        Trace::Line operator()(double d) const { return d; }
        Trace::Line operator()(const Element& e) const { return element(e.get()); }
        Trace::Line operator()(const std::vector<Element>& list) const {
            Trace::Line items = Trace::Line::array();
            for (const Element& e : list) items.push_back(element(e.get()));
            return items;
        }
        Trace::Line operator()(const OtherValue& other) const { return {{"opaque", other.description}}; }
        Trace::Line element(const ElementRef* e) const {
            const auto* h = dynamic_cast<const SimElement*>(e);
            // A handle of another desktop, or one without a node (as made for an unknown pid), is
            // traced as null.
            return h != nullptr && h->owner == &w && h->node != kNoNode
                       ? Trace::Line{{"ref", w.nameOf(h->node)}}
                       : Trace::Line(nullptr);
        }
    };
    return std::visit(Visitor{w}, value);
}

// The code of the platform's generic failure.
constexpr int kFailure = -25200;

}  // namespace

int SimDesktop::setAttributeValue(const Element& element, std::string_view attribute, const Value& value) {
    World& w = *world_;
    return guarded(static_cast<int>(kFailure), [&]() -> int {
        catchUp(w);
        // A null element is rejected before anything is traced or any time passes.
        if (!element) return kInvalidElement;
        const SimElement* h = live(w, element);
        const bool quit = ofQuitApplication(w, element);
        // Default result: a quit application gives kCannotComplete; a stale or foreign handle
        // gives kInvalidElement.
        int result = quit ? kCannotComplete : kInvalidElement;
        if (h != nullptr && !quit) {
            const AppIndex app = w.appOfElement(h->node);
            const bool* frontmost = std::get_if<bool>(&value);
            // Only AXFrontmost on an element inside an application can be set; any other attribute
            // is unsupported, even on a live element.
            if (attribute != "AXFrontmost" || app == kNoApp) {
                result = kAttributeUnsupported;
            } else if (frontmost == nullptr) {
                // A non-boolean value for AXFrontmost is rejected as a bad argument.
                result = kIllegalArgument;
            } else if (w.activation == Activation::Refused) {
                result = kFailure;
            } else {
                result = kSuccess;
                // true brings the application forward; false sends it back only if it is the one
                // in front, which leaves nothing in front.
                if (*frontmost) {
                    w.front = app;
                } else if (w.front == app) {
                    w.front = kNoApp;
                }
            }
        }
        // Traced for every owned handle that has a node, stale or of a quit application included,
        // so failed sets appear in the trace too.
        if (const SimElement* mine = ours(w, element); mine != nullptr && mine->node != kNoNode) {
            Trace::Line line = w.line("set");
            line["element"] = w.nameOf(mine->node);
            line["attr"] = std::string(attribute);
            line["value"] = setValueJson(w, value);
            line["result"] = result;
            w.trace.record(line);
        }
        // A request to a quit application fails at once, so no latency passes.
        if (!quit) passTime(w, w.latencyMicros);
        return result;
    });
}

Element SimDesktop::applicationElement(std::int32_t pid) {
    World& w = *world_;
    return guarded(Element{}, [&]() -> Element {
        catchUp(w);
        AppIndex app = w.appByPid(pid);
        // Unknown pid: a handle with no node that remembers only the pid; equal and identityHash
        // compare such handles by pid.
        if (app == kNoApp) return std::make_shared<const SimElement>(&w, kNoNode, 0, kNoApp, pid);
        // The application element is the handle on the application's ui node.
        return handle(w, w.apps[app].ui, app);
    });
}

int SimDesktop::setMessagingTimeout(const Element& element, double seconds) {
    World& w = *world_;
    return guarded(static_cast<int>(kCannotComplete), [&]() -> int {
        catchUp(w);
        const SimElement* h = live(w, element);
        if (h == nullptr) return kInvalidElement;
        // Both negative values and NaN fail `>= 0`.
        if (!(seconds >= 0)) return kIllegalArgument;
        // Hangs wait for the time-out set on the application's own element;
        // one set on another element does not change it. 0 puts the
        // application back on the default, as on the real system.
        const bool applicationElement =
            h->app == kNoApp || w.apps[h->app].ui == h->node;
        if (applicationElement)
            timeoutOf(w, h->app) = seconds == 0 ? kDefaultTimeoutMicros : toMicros(seconds);
        // Traced even when the element is not the application element and nothing changes.
        Trace::Line line = w.line("timeout");
        line["element"] = w.nameOf(h->node);
        line["seconds"] = seconds;
        w.trace.record(line);
        return kSuccess;
    });
}

AttributeResult SimDesktop::copyAttributeValue(const Element& element,
                                               std::string_view attribute) {
    // The time-out is chosen from the handle's application before any check; a null or foreign
    // handle uses the world-wide time-out.
    const SimElement* h = ours(*world_, element);
    return copyAttributeValue(element, attribute,
                              timeoutOf(*world_, h != nullptr ? h->app : kNoApp));
}

namespace {

// What a read of `attr` answers in the world's present state; `hung` is set
// when the application leaves it unanswered.
AttributeResult answerNow(const World& w, const Element& element, AttrId attr, bool& hung) {
    hung = false;
    if (ofQuitApplication(w, element)) return {kCannotComplete, std::nullopt};
    const SimElement* h = live(w, element);
    if (h == nullptr) return {kInvalidElement, std::nullopt};
    // AXFrontmost on an element inside an application is computed: it is true only on the ui node
    // of the application in front.
    if (attr == w.axFrontmost && w.appOfElement(h->node) != kNoApp) {
        // An application element tells the front as it is, whatever its
        // definition says.
        return {kSuccess, w.front != kNoApp && w.apps[w.front].ui == h->node};
    }
    const AttrValue* value = w.nodes[h->node].find(attr);
    // An attribute the node does not define is unsupported.
    if (value == nullptr) return {kAttributeUnsupported, std::nullopt};
    if (std::holds_alternative<HangValue>(*value)) {
        hung = true;
        return {kCannotComplete, std::nullopt};
    }
    return answer(w, *value, h->app);
}

}  // namespace

AttributeResult SimDesktop::copyAttributeValue(const Element& element, std::string_view attribute,
                                               std::uint64_t hangTimeoutMicros) {
    World& w = *world_;
    return guarded(AttributeResult{}, [&]() -> AttributeResult {
        catchUp(w);
        if (!element) return {kInvalidElement, std::nullopt};
        // Interning registers names that have not been seen before, so a read of any name is
        // counted; readsByAttr grows to cover the new id.
        AttrId attr = w.names.intern(attribute);
        if (attr >= w.readsByAttr.size()) w.readsByAttr.resize(attr + 1, 0);
        // Counting happens after the null check but before the element checks, so reads of stale
        // or quit elements count too.
        ++w.reads;
        ++w.readsByAttr[attr];
        bool hung = false;
        AttributeResult result = answerNow(w, element, attr, hung);
        if (hung) {
            // The application does not answer: the whole time-out passes.
            ++w.hungReads;
            // Only the time-out passes on a hang; the usual latency is not added on top.
            passTime(w, hangTimeoutMicros);
            return result;
        }
        // Reads from a quit application fail at once, with no latency.
        if (!ofQuitApplication(w, element)) passTime(w, w.latencyMicros);
        return result;
    });
}

AttributeResult SimDesktop::peekAttributeValue(const Element& element, std::string_view attribute,
                                               bool* unanswered) const {
    const World& w = *world_;
    bool hung = false;
    // A peek neither calls catchUp, counts, nor lets time pass, and it uses find rather than
    // intern, so it never adds a name.
    AttributeResult result = guarded(AttributeResult{}, [&]() -> AttributeResult {
        if (!element) return {kInvalidElement, std::nullopt};
        std::optional<AttrId> attr = w.names.find(attribute);
        if (!attr) {
            // A name no world element has: unsupported wherever it is live.
            const bool quit = ofQuitApplication(w, element);
            if (quit) return {kCannotComplete, std::nullopt};
            return {live(w, element) != nullptr ? kAttributeUnsupported : kInvalidElement,
                    std::nullopt};
        }
        return answerNow(w, element, *attr, hung);
    });
    // Reports whether the read would have hung, which the returned result alone does not tell
    // apart from other kCannotComplete answers.
    if (unanswered != nullptr) *unanswered = hung;
    return result;
}

std::uint64_t SimDesktop::effectsApplied() const { return world_->effectsApplied; }

int SimDesktop::performAction(const Element& element, std::string_view action) {
    World& w = *world_;
    return guarded(static_cast<int>(kCannotComplete), [&]() -> int {
        catchUp(w);
        if (!element) return kInvalidElement;
        // Counted before any element check, so actions on stale or quit elements count too.
        ++w.actions;
        const bool quit = ofQuitApplication(w, element);
        int result = quit ? kCannotComplete : kInvalidElement;
        EffectListId effects = 0;
        if (const SimElement* h = quit ? nullptr : live(w, element)) {
            result = kSuccess;
            // A live element with no entry for the action still succeeds, with no reaction.
            auto& table = w.nodes[h->node].actions;
            auto entry = std::find_if(table.begin(), table.end(),
                                      [&](const ActionEntry& e) { return e.name == action; });
            if (entry != table.end()) {
                // Reactions are used in order, one per perform, and the last one repeats: with
                // three reactions, the fourth and later performs all use the third.
                std::size_t n = std::min<std::uint64_t>(entry->performed, entry->reactions.size() - 1);
                ++entry->performed;
                result = entry->reactions[n].result;
                effects = entry->reactions[n].effects;
            }
        }
        // Traced for every owned handle that has a node, stale ones included.
        if (const SimElement* h = ours(w, element); h != nullptr && h->node != kNoNode) {
            Trace::Line line = w.line("action");
            line["element"] = w.nameOf(h->node);
            line["action"] = std::string(action);
            line["result"] = result;
            w.trace.record(line);
        }
        // Effects take hold before the latency passes.
        applyEffects(w, effects);
        if (!quit) passTime(w, w.latencyMicros);
        return result;
    });
}

std::size_t SimDesktop::identityHash(const Element& element) const {
    const auto* sim = dynamic_cast<const SimElement*>(element.get());
    if (sim == nullptr) return std::hash<const ElementRef*>{}(element.get());
    // Handles without a node hash by pid, and the others by node and life together, which matches
    // how equal compares them.
    if (sim->node == kNoNode) return std::hash<std::int64_t>{}(sim->pid);
    // For example, node 3 with life 1 hashes the value (3 << 32) ^ 1.
    return std::hash<std::uint64_t>{}((std::uint64_t{sim->node} << 32) ^ sim->life);
}

std::string SimDesktop::idOf(const Element& element) const {
    const auto* sim = dynamic_cast<const SimElement*>(element.get());
    // The node's id is given even for a stale handle, and an empty string for a foreign handle or
    // an index out of range.
    if (sim == nullptr || sim->node >= world_->nodes.size()) return "";
    return world_->nodes[sim->node].id;
}

std::uint64_t SimDesktop::hungReads() const { return world_->hungReads; }

bool SimDesktop::equal(const Element& a, const Element& b) {
    // Two null elements are equal; a null and a non-null element never are.
    if (!a || !b) return !a && !b;
    const auto* x = dynamic_cast<const SimElement*>(a.get());
    const auto* y = dynamic_cast<const SimElement*>(b.get());
    // Elements that are not SimElements compare by identity.
    if (x == nullptr || y == nullptr) return a.get() == b.get();
    if (x->owner != y->owner || x->node != y->node) return false;
    return x->node == kNoNode ? x->pid == y->pid : x->life == y->life;
}

std::unique_ptr<KeyEvent> SimDesktop::createKeyboardEvent(std::uint16_t keyCode, bool keyDown) {
    return guarded(std::unique_ptr<KeyEvent>{}, [&]() -> std::unique_ptr<KeyEvent> {
        catchUp(*world_);
        // Only key-down creation can be made to fail by the world; key-up events are always
        // created.
        if (keyDown && world_->failKeyDown) return nullptr;
        return std::make_unique<SimKeyEvent>(keyCode, keyDown);
    });
}

void SimDesktop::setFlags(KeyEvent& event, std::uint64_t flags) {
    // Flags set on an event of another type are ignored.
    if (auto* key = dynamic_cast<SimKeyEvent*>(&event)) key->flags = flags;
}

void SimDesktop::postToPid(std::int32_t pid, const KeyEvent& event) {
    World& w = *world_;
    guarded(0, [&] {
        catchUp(w);
        const auto* key = dynamic_cast<const SimKeyEvent*>(&event);
        if (key == nullptr) return 0;
        Trace::Line line = w.line("key");
        line["pid"] = pid;
        line["code"] = key->code;
        line["down"] = key->down;
        line["flags"] = key->flags;
        // Only the application in front receives keys, as on a Mac, and
        // none does while this process may not post events.
        const bool dropped = !w.postEvents || !w.inFront(pid);
        if (dropped) line["dropped"] = true;
        w.trace.record(line);
        // Key-ups and dropped keys are traced but set off no reactions.
        if (!key->down || dropped) return 0;
        // Only shift is compared; other modifier flags do not affect matching.
        bool shift = (key->flags & kShiftFlag) != 0;
        for (const KeyReaction& reaction : w.keys) {
            if (reaction.code == key->code && reaction.shift == shift &&
                (!reaction.pid || *reaction.pid == pid)) {
                applyEffects(w, reaction.effects);
            }
        }
        return 0;
    });
}

void SimDesktop::sleepMicroseconds(std::uint64_t microseconds) {
    guarded(0, [&] {
        catchUp(*world_);
        passTime(*world_, microseconds);
        return 0;
    });
}

double SimDesktop::now() {
    return guarded(0.0, [&] {
        catchUp(*world_);
        return world_->clock.nowSeconds();
    });
}

std::string SimDesktop::systemVersion() {
    // Unlike most methods, systemVersion and mayPostEvents read the world without calling catchUp.
    return guarded(std::string{}, [&] { return world_->systemVersion; });
}

std::string SimDesktop::applicationVersion(std::int32_t pid) {
    return guarded(std::string{}, [&] {
        catchUp(*world_);
        const AppIndex app = world_->appByPid(pid);
        // An unknown or quit application gives an empty version.
        return app == kNoApp || world_->apps[app].quit ? std::string{} : world_->apps[app].version;
    });
}

bool SimDesktop::mayPostEvents() {
    return guarded(false, [&] { return world_->postEvents; });
}

// Gives the same value as clockSeconds: seconds since the simulation's clock started.
double SimDesktop::calendarSeconds() { return now(); }

}  // namespace platform::sim
