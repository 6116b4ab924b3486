/*
 * Turns world text or parsed JSON into a simulated World, throwing a WorldError that names the
 * JSON path of the first problem found. loadWorldText refuses NUL bytes, parses the text, bounds
 * its nesting without recursion and then hands the tree to loadWorld, which runs one Loader over
 * it. The Loader reads top-level settings, then apps, "frontmost", "defs", "keys" and "events" in
 * that order, writing straight into the World. Element definitions and refs meet in one node table
 * through ids, so a ref may name an element that is defined later. Tables kept beside the nodes
 * record which ids are still only referred to and which elements "quit" effects target; both are
 * checked once everything is read, before the clock is started.
 */
#include "platform/sim/world_loader.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/sim/json_checks.h"
#include "platform/sim/sim_effects.h"

namespace platform::sim {

namespace {

using namespace json_checks;

// The order matters: specialKey returns the first of these that an object holds, so {"ref": "a",
// "error": 1} counts as a ref, and objectValue then rejects "error" as a key beside it.
constexpr std::array<const char*, 4> kSpecialKeys = {"ref", "error", "hang", "opaque"};

const char* specialKey(const json& object) {
    for (const char* key : kSpecialKeys) {
        if (object.contains(key)) return key;
    }
    return nullptr;
}

// Single-use: one load() fills the World it was given. defined_ and firstUse_ grow with w_.nodes,
// one entry per node, because newNode is the only place nodes are added.
class Loader {
public:
    explicit Loader(World& world) : w_(world) {}

    void load(const json& root) {
        Path path;
        if (!root.is_object()) fail(path, "expected a JSON object");
        // Keys other than these are ignored: they leave room for notes
        // ("comment") without changing what the world means.
        Clock::Kind clock = Clock::Kind::Real;
        // A missing "clock" leaves Real. Any value other than the two strings fails, including a
        // non-string.
        if (const json* v = member(root, "clock")) {
            if (*v == "virtual") {
                clock = Clock::Kind::Virtual;
            } else if (*v != "real") {
                fail(path.key("clock"), "expected \"virtual\" or \"real\"");
            }
        }
        if (const json* v = member(root, "trusted")) w_.trusted = boolean(*v, path.key("trusted"));
        if (const json* v = member(root, "latency")) w_.latencyMicros = seconds(*v, path.key("latency"));
        std::uint64_t startMicros = 0;
        if (const json* v = member(root, "start")) startMicros = seconds(*v, path.key("start"));
        if (const json* v = member(root, "failKeyDown")) {
            w_.failKeyDown = boolean(*v, path.key("failKeyDown"));
        }
        if (const json* v = member(root, "activation")) w_.activation = activation(*v, path.key("activation"));
        if (const json* v = member(root, "system")) system(*v, path.key("system"));
        // Notes a capture tool left on where the world came from: any object,
        // and nothing of the simulation depends on it.
        if (const json* v = member(root, "about"); v != nullptr && !v->is_object()) {
            fail(path.key("about"), "expected an object");
        }
        // Apps are read before "frontmost", because appByPid can only find applications already
        // pushed.
        eachItem(root, "apps", path, [&](const json& v, const Path& p) { app(v, p); });
        // A null "frontmost", like a missing one, leaves w_.front as it is. A pid that no app has
        // fails.
        if (const json* v = member(root, "frontmost"); v != nullptr && !v->is_null()) {
            const Path frontPath = path.key("frontmost");
            const std::int32_t pid = int32(*v, frontPath);
            w_.front = w_.appByPid(pid);
            if (w_.front == kNoApp) fail(frontPath, "no application has pid " + std::to_string(pid));
        }
        eachItem(root, "defs", path, [&](const json& v, const Path& p) {
            // A top-level def must be a plain element: a ref, error, hang or opaque here would
            // define nothing.
            if (!v.is_object() || specialKey(v) != nullptr) fail(p, "expected an element definition");
            element(v, p);
        });
        eachItem(root, "keys", path, [&](const json& v, const Path& p) { keyReaction(v, p); });
        eachItem(root, "events", path, [&](const json& v, const Path& p) { timedEvent(v, p); });
        // Any id that was only ever referred to fails here. The message gives the path where that
        // id was first named, for example the "ref" inside an effect that points at a misspelt id.
        for (NodeIndex n = 0; n < w_.nodes.size(); ++n) {
            if (!defined_[n]) throw WorldError(firstUse_[n] + ": no element has id " + jsonQuoted(w_.nodes[n].id));
        }
        // Checked once every application is known: an app's "ui" may be a
        // ref to an element defined after the effect.
        for (const auto& [node, where] : quits_) {
            if (w_.appOfElement(node) == kNoApp)
                throw WorldError(where + ": " + jsonQuoted(w_.nodes[node].id) +
                                 " is not an application element (the \"ui\" of an app)");
        }
        // Sized only after every name has been interned, by elements and by set and unset effects,
        // so each attribute gets a zeroed counter.
        w_.readsByAttr.assign(w_.names.size(), 0);
        beginAt(startMicros);
        // beginAt may already have started the clock as Virtual for the catch-up. Starting it here
        // comes last, so the kind the file chose is the one that stays set.
        w_.clock.start(clock);
    }

private:
    // A world may begin later in its own timeline (a recording run from the
    // moment a program would have been started in it): what falls due by
    // then is applied before the first request, on a clock that does not
    // wait, and the rest is due that much sooner. Nothing of it is traced.
    void beginAt(std::uint64_t startMicros) {
        // A start of 0 means there is nothing to catch up on. The schedule and the trace are left
        // as loaded.
        if (startMicros == 0) return;
        w_.clock.start(Clock::Kind::Virtual);
        passTime(w_, startMicros);
        w_.schedule.shiftEarlier(startMicros);
        w_.trace = Trace{};
    }

    template <typename F>
    void eachItem(const json& root, const char* key, const Path& path, F&& f) {
        // A missing list is the same as an empty one. A present list that is not an array fails at
        // its own path.
        const json* list = member(root, key);
        if (list == nullptr) return;
        Path listPath = path.key(key);
        if (!list->is_array()) fail(listPath, "expected an array");
        for (std::size_t i = 0; i < list->size(); ++i) f((*list)[i], listPath.at(i));
    }

    static Activation activation(const json& v, const Path& path) {
        // Compared against JSON strings, so a non-string value fails like any unknown word.
        if (v == "granted") return Activation::Granted;
        if (v == "cooperative") return Activation::Cooperative;
        if (v != "refused") fail(path, "expected \"granted\", \"cooperative\" or \"refused\"");
        return Activation::Refused;
    }

    void system(const json& v, const Path& path) {
        if (!v.is_object()) fail(path, "expected an object");
        onlyKeys(v, std::array{"macos", "postEvents"}, path, "\"system\"");
        if (const json* macos = member(v, "macos")) {
            if (!macos->is_string()) fail(path.key("macos"), "expected a string");
            w_.systemVersion = macos->get<std::string>();
        }
        // Both keys are optional. Any other key inside "system" fails through onlyKeys.
        if (const json* post = member(v, "postEvents")) w_.postEvents = boolean(*post, path.key("postEvents"));
    }

    void app(const json& v, const Path& path) {
        if (!v.is_object()) fail(path, "expected an application object");
        // As at the top, keys other than these are left for notes.
        App app;
        // "bundle" and "version" accept null as if absent, leaving the App's defaults.
        if (const json* b = member(v, "bundle"); b != nullptr && !b->is_null()) {
            if (!b->is_string()) fail(path.key("bundle"), "expected a string or null");
            app.bundle = b->get<std::string>();
        }
        app.pid = int32(required(v, "pid", path), path.key("pid"));
        // Checked against the apps pushed so far. This app is appended only at the end, so it
        // never matches itself.
        if (w_.appByPid(app.pid) != kNoApp) {
            fail(path.key("pid"), "duplicate pid " + std::to_string(app.pid));
        }
        if (const json* version = member(v, "version"); version != nullptr && !version->is_null()) {
            if (!version->is_string()) fail(path.key("version"), "expected a string or null");
            app.version = version->get<std::string>();
        }
        const json* ui = member(v, "ui");
        if (ui == nullptr || ui->is_null()) {
            // With no "ui", the app gets a fresh anonymous node, which is marked defined and can
            // equal no other app's ui. hasUi stays as App sets it.
            app.ui = newNode();
        } else {
            Path uiPath = path.key("ui");
            const char* special = ui->is_object() ? specialKey(*ui) : nullptr;
            // Only a plain element definition or a {"ref": ...} is accepted. An error, hang or
            // opaque value cannot be an application element.
            if (!ui->is_object() || (special != nullptr && std::string_view(special) != "ref")) {
                fail(uiPath, "expected an element definition");
            }
            // For these two forms objectValue returns a NodeValue, so std::get cannot meet another
            // alternative. A ref may name an id that is not defined yet.
            app.ui = std::get<NodeValue>(value(*ui, uiPath)).node;
            app.hasUi = true;
            // An element belongs to one application: which one a request on
            // it reaches (and which one its "AXFrontmost" brings forward)
            // would otherwise depend on the backend.
            for (std::size_t other = 0; other < w_.apps.size(); ++other) {
                if (w_.apps[other].ui == app.ui) {
                    fail(uiPath, "the application element of $.apps[" + std::to_string(other) +
                                     "] too: two applications cannot share one");
                }
            }
        }
        w_.apps.push_back(std::move(app));
    }

    NodeIndex newNode() {
        w_.nodes.emplace_back();
        // Anonymous nodes are defined from the start. idNode lowers this flag for ids that are
        // only referred to.
        defined_.push_back(true);
        firstUse_.emplace_back();
        return static_cast<NodeIndex>(w_.nodes.size() - 1);
    }

    // The node of an id, made on first mention so that refs may come before
    // the definition they name.
    NodeIndex idNode(const std::string& id, const Path& path, bool defining) {
        // There are three cases for a known id. A ref returns the node unchanged. A first
        // definition marks it defined. A second definition of the same id fails as a duplicate.
        if (auto it = w_.ids.find(id); it != w_.ids.end()) {
            NodeIndex n = it->second;
            if (defining) {
                if (defined_[n]) fail(path, "duplicate id " + jsonQuoted(id));
                defined_[n] = true;
            }
            return n;
        }
        NodeIndex n = newNode();
        w_.nodes[n].id = id;
        w_.ids.emplace(id, n);
        defined_[n] = defining;
        // Only the first mention is kept: later refs reach the branch above and do not overwrite
        // it.
        if (!defining) firstUse_[n] = path.str();
        return n;
    }

    NodeIndex idRef(const json& v, const Path& path) {
        // An empty string is refused, so no node is ever looked up under "".
        if (!v.is_string() || v.get_ref<const std::string&>().empty()) {
            fail(path, "expected an element id");
        }
        return idNode(v.get<std::string>(), path, false);
    }

    NodeIndex element(const json& def, const Path& path) {
        NodeIndex n;
        // With an "id", a definition fills the node that earlier refs may already point to.
        // Without one, it gets a new node that nothing can refer to.
        if (const json* id = member(def, "id")) {
            if (!id->is_string() || id->get_ref<const std::string&>().empty()) {
                fail(path.key("id"), "expected a non-empty string");
            }
            n = idNode(id->get<std::string>(), path.key("id"), true);
        } else {
            n = newNode();
        }
        // Built aside and moved in: the descent adds nodes, so no reference
        // into the node table may be held across it.
        std::vector<std::pair<AttrId, AttrValue>> attrs;
        std::vector<ActionEntry> actions;
        for (const auto& item : def.items()) {
            const std::string& key = item.key();
            if (key == "id") continue;
            // "actions" is not an attribute: it becomes the node's action table, and all other
            // keys become attributes through names.intern.
            if (key == "actions") {
                actions = actionTable(item.value(), path.key(key));
                continue;
            }
            AttrId attr = w_.names.intern(key);
            attrs.emplace_back(attr, value(item.value(), path.key(key)));
        }
        w_.nodes[n].attrs = std::move(attrs);
        w_.nodes[n].actions = std::move(actions);
        return n;
    }

    AttrValue value(const json& v, const Path& path) {
        switch (v.type()) {
        case json::value_t::null: return NoValue{};
        case json::value_t::string: return v.get<std::string>();
        case json::value_t::boolean: return v.get<bool>();
        case json::value_t::number_integer: return v.get<std::int64_t>();
        case json::value_t::number_unsigned:
            // The library keeps integers above the signed range as unsigned. 9223372036854775807
            // passes, while 9223372036854775808 fails here.
            if (v.get<std::uint64_t>() > std::numeric_limits<std::int64_t>::max()) {
                fail(path, "integer out of range");
            }
            return static_cast<std::int64_t>(v.get<std::uint64_t>());
        case json::value_t::number_float: return v.get<double>();
        case json::value_t::object: return objectValue(v, path);
        case json::value_t::array: return arrayValue(v, path);
        default: fail(path, "expected a JSON value");
        }
    }

    AttrValue objectValue(const json& v, const Path& path) {
        const char* special = specialKey(v);
        if (special == nullptr) return NodeValue{element(v, path)};
        std::string_view key = special;
        // A size other than 1 means some other key sits beside the special one. The loop finds
        // that key so the error points at it, as in {"ref": "a", "note": 1} failing at ".note".
        if (v.size() != 1) {
            for (const auto& item : v.items()) {
                if (item.key() != key) {
                    fail(path.key(item.key()), "unexpected key beside " + jsonQuoted(key));
                }
            }
        }
        const json& inner = v.at(special);
        Path innerPath = path.key(key);
        if (key == "ref") return NodeValue{idRef(inner, innerPath)};
        if (key == "error") return ErrorValue{int32(inner, innerPath)};
        if (key == "hang") {
            // Only the literal true is accepted. false or 1 fails.
            if (inner != true) fail(innerPath, "expected true");
            return HangValue{};
        }
        if (!inner.is_string()) fail(innerPath, "expected a string");
        return OtherValue{inner.get<std::string>()};
    }

    // A list of elements when every item is an element definition or a ref;
    // any other array is a value of another kind.
    AttrValue arrayValue(const json& v, const Path& path) {
        // The kind is decided before any node is made, so an array such as [1, {"ref": "a"}]
        // becomes opaque text and creates no nodes. An empty array passes the check and yields an
        // empty NodeList.
        for (const json& item : v) {
            if (!item.is_object()) return OtherValue{v.dump()};
            const char* special = specialKey(item);
            if (special != nullptr && std::string_view(special) != "ref") {
                return OtherValue{v.dump()};
            }
        }
        NodeList list;
        for (std::size_t i = 0; i < v.size(); ++i) {
            // Each item was checked above to be an object that is plain or a ref, so objectValue
            // returns a NodeValue for each.
            list.nodes.push_back(std::get<NodeValue>(objectValue(v[i], path.at(i))).node);
        }
        return list;
    }

    std::vector<ActionEntry> actionTable(const json& v, const Path& path) {
        if (!v.is_object()) fail(path, "expected an object mapping action names to reactions");
        std::vector<ActionEntry> table;
        for (const auto& item : v.items()) {
            ActionEntry entry;
            entry.name = item.key();
            Path p = path.key(item.key());
            const json& r = item.value();
            if (r.is_array()) {
                // An empty array would give an action no reaction, so it is refused. A single
                // object is taken as a list of one.
                if (r.empty()) fail(p, "expected a reaction or a non-empty array of reactions");
                for (std::size_t i = 0; i < r.size(); ++i) entry.reactions.push_back(reaction(r[i], p.at(i)));
            } else {
                entry.reactions.push_back(reaction(r, p));
            }
            table.push_back(std::move(entry));
        }
        return table;
    }

    Reaction reaction(const json& v, const Path& path) {
        if (!v.is_object()) fail(path, "expected a reaction object");
        onlyKeys(v, std::array{"result", "do"}, path, "a reaction");
        Reaction r;
        // "result" and "do" are both optional. An empty object is a reaction that keeps the
        // Reaction defaults.
        if (const json* result = member(v, "result")) r.result = int32(*result, path.key("result"));
        if (const json* list = member(v, "do")) r.effects = effects(*list, path.key("do"));
        return r;
    }

    EffectListId effects(const json& v, const Path& path) {
        if (!v.is_array()) fail(path, "expected an array of effects");
        std::vector<Effect> list;
        for (std::size_t i = 0; i < v.size(); ++i) list.push_back(effect(v[i], path.at(i)));
        // An empty "do" array is accepted and stored as an empty list. The World keeps the list,
        // and the effect holds only the returned id.
        return w_.addEffectList(std::move(list));
    }

    Effect effect(const json& v, const Path& path) {
        if (!v.is_object()) fail(path, "expected an effect object");
        // In the order of Effect::Kind.
        static constexpr std::array<const char*, 7> kKinds = {"open",  "close", "set", "unset",
                                                              "renew", "after", "quit"};
        int found = -1;
        for (int i = 0; i < static_cast<int>(kKinds.size()); ++i) {
            if (!v.contains(kKinds[i])) continue;
            // Exactly one kind key is allowed. With both "open" and "set", the error points at
            // "set" and names "open", because the loop meets kinds in this order.
            if (found >= 0) fail(path.key(kKinds[i]), std::string("unexpected key beside ") + jsonQuoted(kKinds[found]));
            found = i;
        }
        if (found < 0) {
            fail(path, "expected one of \"open\", \"close\", \"set\", \"unset\", \"renew\", \"after\", \"quit\"");
        }
        Effect e;
        // Valid only while kKinds follows Effect::Kind. For example, "renew" at index 4 becomes
        // the fifth kind.
        e.kind = static_cast<Effect::Kind>(found);
        const char* kind = kKinds[found];
        std::string what = std::string("a ") + jsonQuoted(kind) + " effect";
        // Every kind but "after" names a target element by id. "after" holds a delay instead.
        if (e.kind != Effect::Kind::After) e.target = idRef(v.at(kind), path.key(kind));
        switch (e.kind) {
        case Effect::Kind::Open:
            onlyKeys(v, std::array{"open", "in", "first"}, path, what);
            if (const json* in = member(v, "in")) e.in = idRef(*in, path.key("in"));
            if (const json* first = member(v, "first")) e.first = boolean(*first, path.key("first"));
            break;
        case Effect::Kind::Set:
        case Effect::Kind::Unset: {
            if (e.kind == Effect::Kind::Set) {
                onlyKeys(v, std::array{"set", "attr", "value"}, path, what);
            } else {
                onlyKeys(v, std::array{"unset", "attr"}, path, what);
            }
            const json& attr = required(v, "attr", path);
            if (!attr.is_string() || attr.get_ref<const std::string&>().empty()) {
                fail(path.key("attr"), "expected an attribute name");
            }
            e.attr = w_.names.intern(attr.get<std::string>());
            if (e.kind == Effect::Kind::Set) e.value = value(required(v, "value", path), path.key("value"));
            break;
        }
        case Effect::Kind::After:
            onlyKeys(v, std::array{"after", "do"}, path, what);
            e.delayMicros = seconds(v.at("after"), path.key("after"));
            // Nested effects form their own list, so an "after" may hold further "after" effects
            // to any depth that checkNesting allows.
            if (const json* list = member(v, "do")) e.effects = effects(*list, path.key("do"));
            break;
        case Effect::Kind::Close:
        case Effect::Kind::Renew:
            onlyKeys(v, std::array{kind}, path, what);
            break;
        case Effect::Kind::Quit:
            onlyKeys(v, std::array{kind}, path, what);
            // Only the path is recorded here. Whether the target is an app's ui is known only
            // after all apps and refs are read, in load().
            quits_.emplace_back(e.target, path.key(kind).str());
            break;
        }
        return e;
    }

    void keyReaction(const json& v, const Path& path) {
        if (!v.is_object()) fail(path, "expected a key reaction object");
        onlyKeys(v, std::array{"pid", "code", "shift", "do"}, path, "a key reaction");
        KeyReaction k;
        if (const json* pid = member(v, "pid")) k.pid = int32(*pid, path.key("pid"));
        const json& code = required(v, "code", path);
        // is_number_integer also accepts unsigned values, and the range check then keeps 0 to
        // 65535, so -1 and 65536 both fail.
        if (!code.is_number_integer() || code.get<std::int64_t>() < 0 || code.get<std::int64_t>() > 0xFFFF) {
            fail(path.key("code"), "expected a key code from 0 to 65535");
        }
        k.code = static_cast<std::uint16_t>(code.get<std::int64_t>());
        if (const json* shift = member(v, "shift")) k.shift = boolean(*shift, path.key("shift"));
        if (const json* list = member(v, "do")) k.effects = effects(*list, path.key("do"));
        w_.keys.push_back(k);
    }

    void timedEvent(const json& v, const Path& path) {
        if (!v.is_object()) fail(path, "expected a timed event object");
        onlyKeys(v, std::array{"at", "do"}, path, "a timed event");
        std::uint64_t at = seconds(required(v, "at", path), path.key("at"));
        // An event without "do" is still scheduled, at its time, with list id 0.
        EffectListId list = 0;
        if (const json* effects_ = member(v, "do")) list = effects(*effects_, path.key("do"));
        w_.schedule.add(at, list);
    }

    // Written through the whole load. The World must outlive the Loader, as loadWorld ensures.
    World& w_;
    std::vector<bool> defined_;           // by node: false while only referred to
    std::vector<std::string> firstUse_;   // by node: where an undefined id was first named
    // The target of every "quit" effect and where it is named.
    std::vector<std::pair<NodeIndex, std::string>> quits_;
};

// The loader descends recursively; a limit far above any real tree keeps a
// hostile file from exhausting the stack. Checked without recursion.
constexpr std::size_t kMaxNesting = 512;

void checkNesting(const json& root) {
    // An explicit stack of (value, depth) pairs. The root is at depth 0, and each child is one
    // deeper than its parent.
    std::vector<std::pair<const json*, std::size_t>> pending = {{&root, 0}};
    while (!pending.empty()) {
        auto [value, depth] = pending.back();
        pending.pop_back();
        if (!value->is_structured()) continue;
        // Scalars are skipped first, so only containers count toward the limit. Arrays or objects
        // at depths 0 to 511 pass, and the first one at depth 512 throws.
        if (depth >= kMaxNesting)
            throw WorldError("$: values nested deeper than " + std::to_string(kMaxNesting) + " levels");
        for (const json& child : *value) pending.emplace_back(&child, depth + 1);
    }
}

}  // namespace

std::unique_ptr<World> loadWorld(const nlohmann::ordered_json& root) {
    auto world = std::make_unique<World>();
    // The Loader is a temporary that writes into *world through its reference and is gone before
    // the World is returned.
    Loader(*world).load(root);
    return world;
}

std::unique_ptr<World> loadWorldText(std::string_view text) {
    // The parser would take a NUL byte for the end of the text and accept
    // whatever follows it; JSON has no place for one outside an escape.
    if (std::size_t nul = text.find('\0'); nul != std::string_view::npos)
        throw WorldError("not valid JSON: a NUL byte at offset " + std::to_string(nul));
    nlohmann::ordered_json root;
    try {
        root = nlohmann::ordered_json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        // Drop the library's "[json.exception.parse_error.101] " prefix;
        // what stays names the bad value (a number out of range, say).
        std::string what = e.what();
        if (auto end = what.find("] "); what.rfind("[json.exception", 0) == 0 && end != std::string::npos) {
            what.erase(0, end + 2);
        }
        throw WorldError("not valid JSON: " + what);
    }
    // Run before loadWorld, so the Loader's recursive descent never meets a tree deeper than
    // kMaxNesting.
    checkNesting(root);
    return loadWorld(root);
}

}  // namespace platform::sim
