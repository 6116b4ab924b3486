/*
 * Turns fuzzer input into a RunCase: a JSON world of applications, their accessibility element
 * trees, key reactions and timed events, plus command-line arguments. Input that starts with '{'
 * is read as literal world text followed by NUL-separated arguments. Any other input feeds a
 * FuzzedDataProvider that Builder consumes choice by choice, so each decision is one more draw
 * from the same byte stream. Builder builds fixed windows and a menu bar around the reserved ids
 * and pushes elements it leaves out into a shared defs list. At the end it gives every id it
 * handed out at least an empty definition, while budgets for elements, nesting and child refs keep
 * the random parts small.
 */
#include "world_builder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <set>
#include <string_view>

#include <fuzzer/FuzzedDataProvider.h>

namespace fuzz {

namespace {

using json = nlohmann::ordered_json;

// Texts the program looks for, each pool led by the ordinary one. Near
// misses (case, spacing, decomposed accents, other words) sit beside them.
constexpr std::array kSyncTitles = {
    "Synchronize...", "Synchronize\u2026", "Synchroniser...", "Synchronisieren...",
    "Sincronizar...", "Sincronizza...", "Synchronizuj...", "Synkronisera...",
    "\u0421\u0438\u043D\u0445\u0440\u043E\u043D\u0438\u0437\u0438\u0440\u043E\u0432\u0430\u0442\u044C...",
    "\u540C\u671F...", "\uB3D9\uAE30\uD654...", "\u540C\u6B65...", "synchronize...",
    "SYNCHRONIZE", " Synchronize...", "Synchronize Clips", "Sync...", "Merge Clips..."};
// Titles for the menu that holds the synchronize item; menuBar also reuses this pool for its extra
// filler menus, so two top menus may carry the same title.
constexpr std::array kClipMenus = {
    "Clip", "Clips", "Clip ", "Klip", "\u30AF\u30EA\u30C3\u30D7", "\uD074\uB9BD",
    "\u526A\u8F91", "clip", "Sequence", "Marker"};
constexpr std::array kEditMenus = {"Edit", "Bearbeiten", "\u00C9dition",
                                   "\u0420\u0435\u0434\u0430\u043A\u0442\u0438\u0440\u043E\u0432\u0430\u0442\u044C",
                                   "File", "Help"};
constexpr std::array kWindowMenus = {"Window", "Fenster", "Fen\u00EAtre", "Fene\u0302tre",
                                     "Ventana", "Finestra", "Janela", "window", "View"};
// Titles for the item whose submenu lists sequences; the first submenu entry is the one whose
// press enables the sync item.
constexpr std::array kTimelineItems = {"Timelines", "Timeline", "Timeline: Sequence 01",
                                       "Timelines ", "timelines", "Time\u006Cine", "Workspaces"};
// Also the usual first command-line argument, so the argument and the submenu title may match or
// differ; the pool holds an empty name and a flag-shaped name.
constexpr std::array kSequenceNames = {
    "Sequence 01", "Sequence 02", "S\u00E9quence 01", "Se\u0301quence 01", "Sequence 01 ",
    "", "\uFFFD", "sequence 01", "\u30B7\u30FC\u30B1\u30F3\u30B9 01", "--select-all"};
constexpr std::array kSelectTitles = {"Select All", "Deselect All", "Alles ausw\u00E4hlen",
                                      "Tout s\u00E9lectionner", "Undo", "Paste"};
constexpr std::array kDeselectTitles = {"Deselect All", "Select All", "Auswahl aufheben",
                                        "Tout d\u00E9s\u00E9lectionner", "Redo"};
// Command characters for the select and deselect items, drawn through usually(), so sometimes
// replaced by a value of another kind.
constexpr std::array kCommandChars = {"A", "a", "\uFF41", "\u00E5", "B", "", "AA", "\u0101"};
constexpr std::array kDialogTitles = {
    "Synchronize Clips", "Synchronize", "Synchronisieren", "Adobe Premiere Pro",
    "\u0421\u0438\u043D\u0445\u0440\u043E\u043D\u0438\u0437\u0430\u0446\u0438\u044F", "", "Export"};
constexpr std::array kAudioLabels = {
    "Audio", "\u00C1udio", "A\u0301udio", "\u0410\u0443\u0434\u0438\u043E",
    "\u30AA\u30FC\u30C7\u30A3\u30AA", "\uC624\uB514\uC624", "\u97F3\u9891", "audio", "AUDIO",
    "Audio Track", "Video", "Timecode", " Audio", ""};
constexpr std::array kOkTitles = {"OK", "\u041E\u041A", "Ok", "ok", "O\u041A", "Cancel", "Done", ""};
constexpr std::array kAlertTexts = {
    "Synchronization failed.", "Some clips could not be synchronized.",
    "Unable to synchronize", "Synchronisierung fehlgeschlagen",
    "\u0421\u0438\u043D\u0445\u0440\u043E\u043D\u0438\u0437\u0430\u0446\u0438\u044F \u043D\u0435 \u0443\u0434\u0430\u043B\u0430\u0441\u044C",
    "\u540C\u671F\u306B\u5931\u6557\u3057\u307E\u3057\u305F", "\u30A8\u30E9\u30FC",
    "\u65E0\u6CD5\u540C\u6B65", "\u00C9CHEC", "Analyzing audio", "Done", ""};
constexpr std::array kWindowTitles = {"Project", "Rendering", "Synchronizing",
                                      "Adobe Premiere Pro", "Sequence 01", "", "Source"};
// Bundle ids for a "premiere" app given a non-default one, and for other apps through pickText.
constexpr std::array kBundles = {"com.adobe.PremierePro.25", "com.adobe.PremierePro",
                                 "com.adobe.PremierePro.24", "com.adobe.premierepro.25",
                                 "com.adobe.PremierePr", "com.apple.finder",
                                 "com.adobe.AfterEffects", ""};
// Roles for random elements, and for the second slot of the two-item arrays made by anyValue.
constexpr std::array kRoles = {
    "AXGroup", "AXButton", "AXRadioButton", "AXCheckBox", "AXStaticText",
    "AXProgressIndicator", "AXBusyIndicator", "AXWindow", "AXMenuItem", "AXMenu",
    "AXMenuBarItem", "AXMenuBar", "AXApplication", "AXImage", "AXTextField", ""};
constexpr std::array kWindowSubroles = {"AXStandardWindow", "AXDialog", "AXSystemDialog",
                                        "AXFloatingDialog", "AXFloatingWindow", ""};
constexpr std::array kDialogSubroles = {"AXDialog", "AXStandardWindow", "AXSystemDialog",
                                        "AXFloatingDialog", ""};
constexpr std::array kAttributes = {
    "AXTitle", "AXRole", "AXSubrole", "AXDescription", "AXValue", "AXHelp", "AXChildren",
    "AXEnabled", "AXModal", "AXWindows", "AXMenuBar", "AXDefaultButton",
    "AXMenuItemCmdChar", "AXMenuItemCmdModifiers", "AXFocused", "AXPosition"};
// Attributes a label may land in instead of AXTitle or AXValue.
constexpr std::array kLabelAttributes = {"AXTitle", "AXDescription", "AXValue", "AXHelp"};
constexpr std::array kActions = {"AXPress", "AXCancel", "AXShowMenu", "AXRaise"};
// Extra arguments that arguments() inserts at a random position.
constexpr std::array kArguments = {"--select-all", "--deselect-only", "--help", "-", "",
                                   "--Select-All", "--select-all=1"};

// Ids the generator always defines, so that effects and refs anywhere may
// name them before their element is written.
constexpr std::array kReserved = {"premiere", "menubar", "main",  "dialog",      "progress",
                                  "alert",    "sync",    "audio", "ok",          "selectAll",
                                  "deselectAll", "timelines", "seq1"};

// Keeps one run cheap enough for fuzzing: a few hundred elements, and at most
// one ref among children, since each such ref multiplies the tree walks.
constexpr int kMaxElements = 300;
// Depth at which element() stops building AXChildren as an element list; anyValue returns null
// past twice this depth.
constexpr int kMaxDepth = 6;
// Elements within elements, counted through effects and values of every kind:
// keeps the file far inside the loader's nesting limit.
constexpr int kMaxNesting = 20;

// Draws one world from the provider. Each Builder serves a single build() call, since build()
// moves defs_ into the result and the budgets are never reset.
class Builder {
public:
    // Seeding ids_ with the reserved ids lets anyId() name them from the first draw; newId()
    // numbers later ids from ids_.size(), so the first generated id is "e13".
    explicit Builder(FuzzedDataProvider& in) : in_(in) {
        ids_.assign(kReserved.begin(), kReserved.end());
    }

    // Order matters: arguments come first so the menu bar can name the same sequence; the fixed
    // windows are built before the "premiere" element whose AXWindows refers to them; apps() runs
    // before defs_ is moved into the world because it may push the "premiere" tree into defs_;
    // timedEvents() runs after apps() because it reads premiereRuns_; defineLostIds() runs last,
    // over the finished apps and defs.
    RunCase build() {
        RunCase run;
        run.generated = true;
        run.args = arguments();
        // The front argument may be a flag when arguments() inserted one at position 0, e.g.
        // {"--select-all", "Sequence 01"} gives "--select-all" here; with no arguments the submenu
        // falls back to a pool name.
        const std::string sequence = run.args.empty() ? "" : run.args.front();

        json& w = run.world;
        w = json::object();
        w["clock"] = "virtual";
        // Each flag below costs one byte whether or not it fires, so adding or reordering a draw
        // changes how every later byte is read.
        if (rare(12)) w["trusted"] = false;
        if (rare(48)) w["latency"] = latency();
        if (rare(16)) w["failKeyDown"] = true;
        // Premiere kept behind: every key of the run is dropped.
        if (rare(16)) w["activation"] = rare(128) ? "refused" : "cooperative";

        // Must run before apps() and keyReactions(), which read premierePid_.
        pids();
        json alert = alertWindow();
        json progress = progressWindow();
        json dialog = dialogWindow();
        json main = shaped("AXWindow", {{"AXSubrole", pickText(kWindowSubroles)},
                                        {"AXTitle", pickText(kWindowTitles)}});
        main["id"] = "main";
        // Children of main are rare; when present they may use up the single child ref.
        if (rare(64)) main["AXChildren"] = elementList(2, range(0, 4), true);
        defs_.push_back(std::move(main));
        defs_.push_back(std::move(dialog));
        defs_.push_back(std::move(progress));
        defs_.push_back(std::move(alert));
        std::vector<std::string> extraWindows;
        // Extra windows get an id even when element() gave none, so premiereElement can list them
        // by ref; with the budget spent, element() returns {} and the window ends up as just
        // {"id": ...}.
        for (int n = rare(40) ? range(1, 3) : 0; n > 0; --n) {
            json window = element(kMaxDepth - 3, "AXWindow");
            if (!window.contains("id")) window["id"] = newId();
            extraWindows.push_back(window["id"]);
            defs_.push_back(std::move(window));
        }

        json premiere = premiereElement(sequence, extraWindows);
        w["apps"] = apps(std::move(premiere));
        if (rare(64)) w["keys"] = keyReactions();
        if (rare(64)) w["events"] = timedEvents();
        w["defs"] = std::move(defs_);
        defineLostIds(w);
        return run;
    }

private:
    // --- choices -------------------------------------------------------

    // True with about `per256` in 256; false once the bytes run out.
    bool rare(unsigned per256) { return in_.ConsumeIntegral<std::uint8_t>() >= 256 - per256; }

    // On exhausted input FuzzedDataProvider yields low, so a short input steers every range to its
    // lowest choice.
    int range(int low, int high) { return in_.ConsumeIntegralInRange<int>(low, high); }

    template <typename Pool>
    auto pick(const Pool& pool) {
        // Uniform over the pool by index; on exhausted input this is the first entry.
        return pool[in_.ConsumeIntegralInRange<std::size_t>(0, pool.size() - 1)];
    }

    // Mostly the pool's texts; sometimes any pool's, sometimes any bytes.
    template <typename Pool>
    std::string pickText(const Pool& pool) {
        // One or two bytes are spent before any pool draw; on exhausted input both rare() calls
        // fail and the pool's first entry comes back.
        if (rare(16)) return in_.ConsumeRandomLengthString(20);
        if (rare(16)) {
            switch (range(0, 5)) {
            case 0: return pick(kSyncTitles);
            case 1: return pick(kAudioLabels);
            case 2: return pick(kAlertTexts);
            case 3: return pick(kOkTitles);
            case 4: return pick(kWindowMenus);
            default: return pick(kSequenceNames);
            }
        }
        return pick(pool);
    }

    // The number comes from ids_.size() before the push, so generated ids are unique and differ
    // from the reserved names; with 13 reserved ids the first is "e13", the next "e14".
    std::string newId() { return ids_.emplace_back("e" + std::to_string(ids_.size())); }

    // Any id handed out so far, reserved or generated, whether or not its element exists yet;
    // defineLostIds later gives undefined ones an empty element.
    const std::string& anyId() { return ids_[in_.ConsumeIntegralInRange<std::size_t>(0, ids_.size() - 1)]; }

    json ref(const std::string& id) { return json{{"ref", id}}; }

    // --- values --------------------------------------------------------

    std::int32_t errorCode() {
        // Mostly one of 15 codes from -25200 down to -25214, e.g. range(0, 14) = 3 gives -25203;
        // with 16 in 256, any 32-bit value instead.
        if (rare(16)) return in_.ConsumeIntegral<std::int32_t>();
        return -25200 - range(0, 14);
    }

    json integer() {
        // Six kinds, weighted toward the edges of a signed 64-bit value rather than a uniform
        // draw.
        switch (range(0, 5)) {
        case 0: return 0;
        case 1: return 1;
        case 2: return -1;
        case 3: return std::numeric_limits<std::int64_t>::max();
        case 4: return std::numeric_limits<std::int64_t>::min();
        default: return in_.ConsumeIntegral<std::int64_t>();
        }
    }

    json fraction() {
        double d = in_.ConsumeFloatingPoint<double>();
        // NaN and infinities become 0.5, since JSON has no literal for them.
        if (!std::isfinite(d)) d = 0.5;
        // A whole double would be written without a fraction and read back as
        // an integer: keep the kind the generator chose.
        if (d == std::trunc(d) && std::abs(d) < 1e15) d += 0.5;
        return d;
    }

    // Seconds for timed events and delays: mostly within a run's waits,
    // sometimes at or beyond the 900 s completion limit.
    json seconds() {
        // About 12 in 256 draws come from the long list, which includes values just under, at and
        // just over 900.
        if (rare(12)) {
            constexpr std::array kLong = {100.0, 899.9, 900.0, 901.0, 1000.0, 1e6};
            return pick(kLong);
        }
        // Kinds: exactly 0.5, tenths up to 6.0, whole seconds 0 to 20 (written as JSON integers),
        // or hundredths up to 1.0.
        switch (range(0, 3)) {
        case 0: return 0.5;
        case 1: return range(0, 60) / 10.0;
        case 2: return range(0, 20);
        default: return range(0, 100) / 100.0;
        }
    }

    json latency() {
        // Three bands: 1000 to 1e6 with 4 in 256, 0.1 to 3.0 with about 16 in 256, otherwise 0.001
        // to 0.05; each later band is drawn only when the earlier rare() fails.
        if (rare(4)) return 1e3 * range(1, 1000);  // absurd, still finite
        if (rare(16)) return range(1, 30) / 10.0;
        return range(1, 50) / 1000.0;
    }

    // Any attribute value of the world format.
    json anyValue(int depth, bool children = false) {
        // depth guards recursion through element() and elementList(): past 12 the result is null
        // whatever the bytes say.
        if (depth > 2 * kMaxDepth) return nullptr;
        switch (range(0, 12)) {
        case 0: return pickText(kWindowTitles);
        case 1: return in_.ConsumeBool();
        case 2: return integer();
        case 3: return fraction();
        case 4: return nullptr;
        case 5:
            // Among children a ref may only come from the single child-ref allowance; otherwise
            // this slot becomes an empty array, so child refs stay at one per world.
            if (children && !takeChildRef()) return json::array();
            return ref(anyId());
        case 6: return element(depth + 1);
        case 7: return elementList(depth + 1, range(0, 3), children);
        case 8: return json::array({range(-2, 2), pickText(kRoles)});
        case 9: return json{{"opaque", pickText(kWindowTitles)}};
        case 10: return json{{"error", errorCode()}};
        case 11: return json{{"hang", true}};
        default: return json::array();
        }
    }

    // The intended value most of the time, any other value kind sometimes.
    json usually(json intended, int depth, unsigned otherPer256 = 16) {
        // The intended value costs only the one rare() byte; anyValue is drawn only when it fires,
        // with default odds of 16 in 256.
        if (rare(otherPer256)) return anyValue(depth);
        return intended;
    }

    bool takeChildRef() {
        // The rare() byte is drawn only while the allowance remains; once it is spent, every later
        // child slot gets an element instead of a ref.
        if (childRefsLeft_ == 0 || !rare(12)) return false;
        --childRefsLeft_;
        return true;
    }

    // --- elements ------------------------------------------------------

    // A random element: a role, a few attributes of any kind, children,
    // sometimes actions. Elements past the budget come out empty.
    json element(int depth, std::string role = "") {
        json e = json::object();
        // Budget exhaustion and the nesting cap return {} before either counter changes, so no
        // decrement of nesting_ is owed; nesting_ counts elements open on the call stack,
        // including those reached through anyValue and effects.
        if (elementsLeft_ <= 0 || nesting_ >= kMaxNesting) return e;
        --elementsLeft_;
        ++nesting_;
        // Effects are copied between reactions, so what they hold has no id.
        if (effectDepth_ == 0 && rare(48)) e["id"] = newId();
        // A fixed role is taken as given; otherwise the drawn role may itself be replaced by any
        // value kind.
        e["AXRole"] = role.empty() ? usually(pickText(kRoles), depth) : json(role);
        for (int n = range(0, 4); n > 0; --n) {
            // Each pass draws one name; format keywords and names already present are skipped
            // without a retry, so an element may end with fewer attributes than the drawn count.
            std::string name = rare(16) ? in_.ConsumeRandomLengthString(12) : pick(kAttributes);
            if (name == "id" || name == "actions" || name == "ref" || name == "error" ||
                name == "hang" || name == "opaque" || e.contains(name)) {
                continue;
            }
            // Below kMaxDepth children form a proper element list; at the limit AXChildren falls
            // to anyValue with children set, which may still nest but only under the child-ref
            // rule.
            if (name == "AXChildren" && depth < kMaxDepth) {
                e[name] = elementList(depth + 1, range(0, 4), true);
            } else if (name == "AXTitle" || name == "AXDescription" || name == "AXHelp" ||
                       name == "AXValue") {
                // Label attributes mostly get alert texts, and only 64 in 256 get another value
                // kind.
                e[name] = usually(pickText(kAlertTexts), depth, 64);
            } else {
                e[name] = anyValue(depth, name == "AXChildren");
            }
        }
        // With nothing intended, these actions carry only optional result codes and random
        // effects.
        if (rare(40)) e["actions"] = actions({});
        --nesting_;
        return e;
    }

    json elementList(int depth, int count, bool children) {
        json list = json::array();
        for (int i = 0; i < count; ++i) {
            // Outside children, any slot is a ref with 24 in 256; depth is clamped, so element()
            // never sees more than kMaxDepth from here.
            if (children ? takeChildRef() : rare(24))
                list.push_back(ref(anyId()));
            else
                list.push_back(element(std::min(depth, kMaxDepth)));
        }
        return list;
    }

    // A role's element with the given attributes, then filler children and
    // attributes of its own.
    json shaped(std::string_view role, std::initializer_list<std::pair<const char*, json>> attrs) {
        json e = json::object();
        // The budget is decremented without a check, so fixed windows and menus are always built
        // and leave fewer random elements for element(), which returns {} once the count is zero
        // or below.
        --elementsLeft_;
        // The role is replaced by another value kind with only 8 in 256.
        e["AXRole"] = usually(std::string(role), 2, 8);
        for (const auto& [name, value] : attrs) e[name] = value;
        return e;
    }

    // --- reactions and effects ------------------------------------------

    // Effects as intended, each sometimes dropped, then sometimes a few of
    // any kind; rarely a random order.
    json effects(std::vector<json> intended, int depth = 0) {
        json list = json::array();
        for (json& e : intended) {
            // Each intended effect is dropped with 24 in 256 odds.
            if (!rare(24)) list.push_back(std::move(e));
        }
        // Extras from anyEffect come only below depth 3, which bounds the recursion through
        // after(); e.g. {close dialog, open progress} with no drops, one extra and a reverse gives
        // {extra, open progress, close dialog}.
        if (depth < 3 && rare(40)) {
            for (int n = range(1, 3); n > 0; --n) list.push_back(anyEffect(depth + 1));
        }
        if (list.size() > 1 && rare(16)) std::reverse(list.begin(), list.end());
        return list;
    }

    json anyEffect(int depth) {
        // Targets come from anyId(), so any effect may name a window, menu or control, or an id
        // that has no element yet.
        switch (range(0, 5)) {
        case 0: {
            json e = {{"open", anyId()}};
            if (rare(24)) e["in"] = anyId();
            if (rare(48)) e["first"] = in_.ConsumeBool();
            return e;
        }
        case 1: return {{"close", anyId()}};
        case 2: {
            std::string attr = pick(kAttributes);
            // Raising effectDepth_ around the value keeps ids out of every element built inside
            // it; it is lowered again before returning, so later elements may get ids.
            ++effectDepth_;
            json value = anyValue(kMaxDepth - 2, attr == "AXChildren");
            --effectDepth_;
            return {{"set", anyId()}, {"attr", attr}, {"value", std::move(value)}};
        }
        case 3: return {{"unset", anyId()}, {"attr", pick(kAttributes)}};
        case 4: return {{"renew", anyId()}};
        // A delayed group with nothing intended; its contents come only from the random extras in
        // effects().
        default: return after(seconds(), {}, depth);
        }
    }

    json after(json delay, std::vector<json> intended, int depth = 0) {
        json e = {{"after", std::move(delay)}};
        // Passing depth + 1 makes each nested after() move closer to the depth where effects()
        // stops adding extras.
        json list = effects(std::move(intended), depth + 1);
        // An empty list keeps its "do" key only with 128 in 256, so both an absent and an empty
        // "do" occur.
        if (!list.empty() || rare(128)) e["do"] = std::move(list);
        return e;
    }

    json reaction(std::vector<json> intended) {
        json r = json::object();
        // "result" appears with 24 in 256 odds, and is then an error code or 0 about evenly.
        if (rare(24)) r["result"] = rare(128) ? errorCode() : 0;
        json list = effects(std::move(intended));
        if (!list.empty()) r["do"] = std::move(list);
        return r;
    }

    // An action table whose AXPress reacts with `intended` effects: the n-th
    // press may react differently from the first.
    json actions(const std::vector<json>& intended) {
        json table = json::object();
        // Each reaction gets its own copy of intended and its own drops, so with 2 or 3 reactions
        // the first press may open the dialog while a later one does nothing.
        const int reactions = rare(40) ? range(2, 3) : 1;
        if (reactions == 1) {
            table["AXPress"] = reaction(intended);
        } else {
            json list = json::array();
            for (int i = 0; i < reactions; ++i) list.push_back(reaction(intended));
            table["AXPress"] = std::move(list);
        }
        // The extra action gets an empty reaction, and it replaces AXPress when the pick is
        // AXPress itself.
        if (rare(16)) table[pick(kActions)] = reaction({});
        return table;
    }

    // A set effect aimed at a fixed id; used along the scripted path where presses enable or
    // disable the sync item.
    static json set(const char* id, const char* attr, json value) {
        return {{"set", id}, {"attr", attr}, {"value", std::move(value)}};
    }

    // --- windows ---------------------------------------------------------

    json labelled(std::string_view role, const std::string& label) {
        json e = shaped(role, {});
        // The label goes to AXTitle unless 48 in 256 moves it to another label attribute.
        e[rare(48) ? pick(kLabelAttributes) : "AXTitle"] = label;
        return e;
    }

    // Builds "dialog" with the audio control and the ok button, whose press closes the dialog,
    // opens "progress" and later closes it again; either control may be moved to defs_, and the
    // controls may be padded, grouped or reordered.
    json dialogWindow() {
        json d = shaped("AXWindow", {});
        d["id"] = "dialog";
        d["AXSubrole"] = pickText(kDialogSubroles);
        d["AXTitle"] = usually(rare(48) ? pickText(kSyncTitles) : pickText(kDialogTitles), 2);
        if (!rare(48)) d["AXModal"] = usually(true, 2);

        std::vector<json> controls;
        json audio = labelled(pick(std::array{"AXRadioButton", "AXCheckBox", "AXButton",
                                              "AXStaticText", "AXPopUpButton"}),
                              pickText(kAudioLabels));
        audio["id"] = "audio";
        // Only set when labelled() did not already put the label in AXValue; pressing the control
        // sets it to 1.
        if (!audio.contains("AXValue")) audio["AXValue"] = usually(0, 2);
        audio["actions"] = actions({set("audio", "AXValue", 1)});
        json ok = labelled("AXButton", pickText(kOkTitles));
        ok["id"] = "ok";
        // The delayed step closes progress after seconds(), and with 64 in 256 also opens the
        // alert.
        std::vector<json> then = {json{{"close", "progress"}}};
        if (rare(64)) then.push_back(json{{"open", "alert"}});
        std::vector<json> confirm = {json{{"close", "dialog"}}, json{{"open", "progress"}},
                                     after(seconds(), std::move(then))};
        if (rare(24)) {
            // Premiere stops answering for a while as it starts syncing.
            confirm.push_back(set("premiere", "AXWindows", json{{"hang", true}}));
            // The second step restores AXWindows to just main, so the hang lasts for the drawn
            // delay unless effects() drops this step.
            confirm.push_back(after(seconds(), {set("premiere", "AXWindows", json::array({ref("main")}))}));
        }
        ok["actions"] = actions(confirm);

        // A control moved to defs keeps its id but is no longer among the dialog's children.
        if (rare(16)) defs_.push_back(std::move(audio)); else controls.push_back(std::move(audio));
        if (rare(24)) defs_.push_back(std::move(ok)); else controls.push_back(std::move(ok));
        if (!rare(64)) controls.push_back(labelled("AXButton", "Cancel"));
        for (int n = rare(64) ? range(1, 4) : 0; n > 0; --n) controls.push_back(element(2));
        // Rarely a dialog longer than the outline that the result may carry.
        if (rare(6)) {
            // Each line comes from shaped(), so these 200 to 300 entries draw down the element
            // budget and leave fewer random elements for what follows.
            for (int n = range(200, 300); n > 0; --n)
                controls.push_back(shaped("AXStaticText", {{"AXValue", pickText(kAlertTexts)}}));
        }
        // Controls sometimes sit in a group, deeper in the tree.
        if (controls.size() > 1 && rare(48)) {
            // The second half moves into a group: with 5 controls, entries 2 to 4 go into the
            // group, the first 2 stay, and the group becomes the third entry.
            json group = shaped("AXGroup", {});
            group["AXChildren"] = json::array();
            for (std::size_t i = controls.size() / 2; i < controls.size(); ++i)
                group["AXChildren"].push_back(std::move(controls[i]));
            controls.resize(controls.size() / 2);
            controls.push_back(std::move(group));
        }
        if (controls.size() > 1 && rare(32)) std::swap(controls.front(), controls.back());
        d["AXChildren"] = json(std::move(controls));
        // AXDefaultButton mostly refs "ok", wherever that button was placed; with 64 in 256 it is
        // any value kind instead.
        if (rare(48)) d["AXDefaultButton"] = rare(64) ? anyValue(2) : ref("ok");
        if (rare(24)) d["actions"] = actions({});
        return d;
    }

    json progressWindow() {
        json p = shaped("AXWindow", {});
        p["id"] = "progress";
        if (rare(64)) p["AXSubrole"] = pickText(kWindowSubroles);
        p["AXTitle"] = pickText(kWindowTitles);
        json kids = json::array();
        json status = shaped("AXStaticText", {});
        status["AXValue"] = pickText(kAlertTexts);
        kids.push_back(std::move(status));
        kids.push_back(shaped(pick(std::array{"AXProgressIndicator", "AXBusyIndicator", "AXGroup"}), {}));
        // The status text and indicator become AXChildren, which 16 in 256 replaces with any value
        // kind.
        p["AXChildren"] = usually(std::move(kids), 2);
        return p;
    }

    // One to three text lines, each mostly in AXValue, and mostly a button whose press closes the
    // alert; the subrole and modal flag vary only with 32 in 256.
    json alertWindow() {
        json a = shaped("AXWindow", {});
        a["id"] = "alert";
        a["AXSubrole"] = usually("AXDialog", 2, 32);
        a["AXModal"] = usually(true, 2, 32);
        a["AXTitle"] = "Adobe Premiere Pro";
        json kids = json::array();
        kids.push_back(shaped("AXImage", {{"AXDescription", "caution"}}));
        for (int n = range(1, 3); n > 0; --n) {
            json line = shaped("AXStaticText", {});
            line[rare(48) ? pick(kLabelAttributes) : "AXValue"] = pickText(kAlertTexts);
            kids.push_back(std::move(line));
        }
        if (!rare(48)) {
            json button = labelled("AXButton", pickText(kOkTitles));
            button["actions"] = actions({json{{"close", "alert"}}});
            kids.push_back(std::move(button));
        }
        a["AXChildren"] = std::move(kids);
        return a;
    }

    // --- the menu bar ------------------------------------------------------

    json menuItem(const std::string& title) { return shaped("AXMenuItem", {{"AXTitle", title}}); }

    // range(0, size) includes the end, so with 2 items a filler may go before, between or after
    // them; the item list and the list of menus are each replaced by any value with 8 in 256.
    json topMenu(const std::string& title, std::vector<json> items) {
        if (rare(32)) {
            for (int n = range(1, 3); n > 0; --n) {
                json filler = element(3, "AXMenuItem");
                filler["AXTitle"] = pickText(kSelectTitles);
                items.insert(items.begin() + range(0, static_cast<int>(items.size())), std::move(filler));
            }
        }
        json menu = shaped("AXMenu", {});
        menu["AXChildren"] = usually(json(std::move(items)), 3, 8);
        json top = shaped("AXMenuBarItem", {{"AXTitle", title}});
        json lists = json::array({std::move(menu)});
        if (rare(12)) lists.push_back(element(3, "AXMenu"));
        top["AXChildren"] = usually(std::move(lists), 2, 8);
        return top;
    }

    // The press opens the dialog at once or after a delay, and sometimes also renews the menu bar.
    json syncItem() {
        json s = menuItem(pickText(kSyncTitles));
        s["id"] = "sync";
        switch (range(0, 3)) {
        case 0: s["AXEnabled"] = true; break;
        case 1: s["AXEnabled"] = false; break;
        case 2: break;  // no AXEnabled: reads as enabled
        default: s["AXEnabled"] = anyValue(3); break;
        }
        std::vector<json> opens = {rare(24) ? after(seconds(), {json{{"open", "dialog"}}})
                                            : json{{"open", "dialog"}}};
        if (rare(24)) opens.push_back(json{{"renew", "menubar"}});
        s["actions"] = actions(opens);
        if (rare(12)) s["AXChildren"] = elementList(4, range(0, 2), true);
        return s;
    }

    // Both the command character and the modifiers may be replaced by any value kind; with 32 in
    // 256 the modifiers come from a small fixed set instead of the passed value.
    template <typename Pool>
    json shortcutItem(const char* id, const Pool& titles, std::int64_t modifiers,
                      std::vector<json> onPress) {
        json item = menuItem(pickText(titles));
        item["id"] = id;
        item["AXMenuItemCmdChar"] = usually(pick(kCommandChars), 3);
        item["AXMenuItemCmdModifiers"] =
            usually(rare(32) ? json(pick(std::array<std::int64_t, 4>{0, 1, 2, 8})) : json(modifiers), 3);
        if (rare(32)) item["AXEnabled"] = in_.ConsumeBool();
        item["actions"] = actions(std::move(onPress));
        return item;
    }

    json timelinesItem(const std::string& sequence) {
        json t = menuItem(pickText(kTimelineItems));
        t["id"] = "timelines";
        json lines = json::array();
        // The first entry, id "seq1", takes the command-line sequence unless it is empty or 48 in
        // 256 picks a pool name; pressing it enables "sync".
        json first = menuItem(rare(48) || sequence.empty() ? pickText(kSequenceNames) : sequence);
        first["id"] = "seq1";
        first["actions"] = actions({set("sync", "AXEnabled", true)});
        lines.push_back(std::move(first));
        for (int n = rare(64) ? range(1, 3) : 0; n > 0; --n)
            lines.push_back(menuItem(rare(64) ? sequence : pickText(kSequenceNames)));
        json submenu = shaped("AXMenu", {});
        submenu["AXChildren"] = std::move(lines);
        t["AXChildren"] = usually(json::array({std::move(submenu)}), 4, 8);
        return t;
    }

    // Places `item` among the items, or in the defs when it is left out.
    void place(std::vector<json>& items, json item, unsigned leaveOutPer256) {
        // An item placed in defs keeps its id but is not a child of any menu.
        if (rare(leaveOutPer256))
            defs_.push_back(std::move(item));
        else
            items.push_back(std::move(item));
    }

    json menuBar(const std::string& sequence) {
        std::vector<json> clipItems, editItems, windowItems;
        // Leave-out odds are 10 in 256 for sync, 16 for each edit item and 24 for timelines.
        place(clipItems, syncItem(), 10);
        // selectAll enables sync and deselectAll, while deselectAll's press disables sync again.
        place(editItems, shortcutItem("selectAll", kSelectTitles, 0, {set("sync", "AXEnabled", true),
                                                       set("deselectAll", "AXEnabled", true)}),
              16);
        place(editItems, shortcutItem("deselectAll", kDeselectTitles, 1, {set("sync", "AXEnabled", false)}), 16);
        // Only when both edit items stayed in the menu.
        if (editItems.size() == 2 && rare(48)) std::swap(editItems[0], editItems[1]);
        place(windowItems, timelinesItem(sequence), 24);
        // A second Synchronize elsewhere competes with the one in Clip.
        if (rare(24)) clipItems.push_back(menuItem(pickText(kSyncTitles)));

        std::vector<json> tops;
        tops.push_back(topMenu(pickText(kEditMenus), std::move(editItems)));
        tops.push_back(topMenu(pickText(kClipMenus), std::move(clipItems)));
        tops.push_back(topMenu(pickText(kWindowMenus), std::move(windowItems)));
        for (int n = rare(48) ? range(1, 2) : 0; n > 0; --n) {
            std::vector<json> items;
            for (int k = range(0, 4); k > 0; --k) items.push_back(element(3, "AXMenuItem"));
            tops.push_back(topMenu(pickText(kClipMenus), std::move(items)));
        }
        // With 4 menus [Edit, Clip, Window, extra], range(0, 3) = 2 gives [Window, extra, Edit,
        // Clip].
        std::rotate(tops.begin(), tops.begin() + range(0, static_cast<int>(tops.size()) - 1), tops.end());

        json bar = shaped("AXMenuBar", {});
        bar["id"] = "menubar";
        bar["AXChildren"] = usually(json(std::move(tops)), 1, 8);
        return bar;
    }

    json premiereElement(const std::string& sequence, const std::vector<std::string>& extraWindows) {
        json p = shaped("AXApplication", {{"AXTitle", "Adobe Premiere Pro 2025"}});
        p["id"] = "premiere";
        json open = json::array();
        // AXWindows mostly lists main and each extra window by ref, and the whole list is replaced
        // by any value kind with 12 in 256.
        if (!rare(16)) open.push_back(ref("main"));
        for (const std::string& id : extraWindows) {
            if (!rare(64)) open.push_back(ref(id));
        }
        // A window already open at start is not new to the run.
        for (const char* id : {"dialog", "progress", "alert"}) {
            if (rare(6)) open.push_back(ref(id));
        }
        p["AXWindows"] = usually(std::move(open), 1, 12);

        json bar = menuBar(sequence);
        // With 8 in 256 the bar lives in defs, and AXMenuBar refs it only about half the time, so
        // the bar may be unreachable from the app.
        if (rare(8)) {
            defs_.push_back(std::move(bar));
            p["AXMenuBar"] = rare(128) ? ref("menubar") : anyValue(1);
        } else {
            p["AXMenuBar"] = std::move(bar);
        }
        if (rare(16)) p["AXChildren"] = elementList(1, range(0, 3), true);
        if (rare(24)) p["actions"] = actions({});
        return p;
    }

    // --- applications, keys, events ------------------------------------------

    void pids() {
        constexpr std::array<std::int32_t, 7> kPids = {
            4242, 1, 0, -1, std::numeric_limits<std::int32_t>::max(),
            std::numeric_limits<std::int32_t>::min(), 301};
        // premierePid_ is 4242 unless 32 in 256 picks an edge value, and 8 in 256 then overrides
        // it with any 32-bit value; it is recorded so no other app gets the same pid.
        premierePid_ = rare(32) ? pick(kPids) : 4242;
        if (rare(8)) premierePid_ = in_.ConsumeIntegral<std::int32_t>();
        usedPids_.insert(premierePid_);
    }

    std::int32_t otherPid() {
        std::int32_t pid = rare(32) ? in_.ConsumeIntegral<std::int32_t>() : 300 + range(0, 20);
        while (!usedPids_.insert(pid).second) pid = pid == std::numeric_limits<std::int32_t>::max() ? 0 : pid + 1;
        return pid;
    }

    json otherApp() {
        json app = json::object();
        // The bundle is a fixed id, a pool text, null, or absent, one case each.
        switch (range(0, 3)) {
        case 0: app["bundle"] = "com.apple.finder"; break;
        case 1: app["bundle"] = pickText(kBundles); break;
        case 2: app["bundle"] = nullptr; break;
        default: break;  // no bundle identifier
        }
        app["pid"] = otherPid();
        if (rare(64)) app["ui"] = element(3, "AXApplication");
        return app;
    }

    json apps(json premiereUi) {
        json list = json::array();
        // Other apps may come before and after the "premiere" app, so its position in the list
        // varies.
        for (int n = rare(48) ? range(1, 2) : 0; n > 0; --n) list.push_back(otherApp());
        if (rare(10)) {
            // No Premiere: its tree stays in the file, unreachable.
            defs_.push_back(std::move(premiereUi));
        } else {
            json premiere = json::object();
            premiere["bundle"] = rare(24) ? pick(kBundles) : "com.adobe.PremierePro.25";
            premiere["pid"] = premierePid_;
            premiere["ui"] = std::move(premiereUi);
            list.push_back(std::move(premiere));
            // Set only when "premiere" is listed as an app; timedEvents reads it.
            premiereRuns_ = true;
        }
        for (int n = rare(48) ? range(1, 2) : 0; n > 0; --n) list.push_back(otherApp());
        return list;
    }

    json keyReactions() {
        json list = json::array();
        for (int n = range(1, 3); n > 0; --n) {
            json k = json::object();
            std::vector<json> intended;
            // The default case has no intended effects, so its "do" comes only from random extras
            // in effects().
            switch (range(0, 3)) {
            case 0:  // Return confirms the dialog
                k["code"] = 36;
                intended = {json{{"close", "dialog"}}, json{{"open", "progress"}},
                            after(seconds(), {json{{"close", "progress"}}})};
                break;
            case 1:  // Escape cancels it
                k["code"] = 53;
                intended = {json{{"close", "dialog"}}};
                break;
            case 2:  // Shift+3 focuses the timeline
                k["code"] = 20;
                k["shift"] = !rare(32);
                intended = {set("sync", "AXEnabled", true)};
                break;
            default:
                k["code"] = in_.ConsumeIntegral<std::uint16_t>();
                break;
            }
            if (rare(64)) k["shift"] = in_.ConsumeBool();
            // The pid filter is the "premiere" pid about half the time, otherwise any 32-bit
            // value.
            if (rare(96)) k["pid"] = rare(128) ? premierePid_ : in_.ConsumeIntegral<std::int32_t>();
            json list_ = effects(std::move(intended));
            if (!list_.empty()) k["do"] = std::move(list_);
            list.push_back(std::move(k));
        }
        return list;
    }

    json timedEvents() {
        json list = json::array();
        for (int n = range(1, 3); n > 0; --n) {
            std::vector<json> intended;
            switch (range(0, 5)) {
            case 0: intended = {json{{"open", "alert"}}}; break;
            case 1: intended = {json{{"close", "progress"}}}; break;
            case 2: intended = {json{{"renew", "menubar"}}}; break;
            case 3: intended = {set("sync", "AXEnabled", true)}; break;
            case 4: intended = {json{{"open", "dialog"}}}; break;
            default: {
                // Only an application element may quit: not a Premiere left in "defs".
                const char* end = premiereRuns_ && rare(48) ? "quit" : "renew";
                intended = {json{{"close", "dialog"}}, json{{end, "premiere"}}};
                break;
            }
            }
            // Each event fires at seconds() with its scripted effects subject to the usual drops
            // and extras.
            json event = {{"at", seconds()}};
            json effects_ = effects(std::move(intended));
            if (!effects_.empty()) event["do"] = std::move(effects_);
            list.push_back(std::move(event));
        }
        return list;
    }

    // --- the command line ----------------------------------------------------

    std::vector<std::string> arguments() {
        std::vector<std::string> args;
        // About 224 in 256 runs start with a sequence name; flags are then inserted at random
        // positions, e.g. {"Sequence 01"} with --deselect-only inserted at 0 gives
        // {"--deselect-only", "Sequence 01"}.
        if (!rare(32)) {
            // Any bytes may come in through the command line, invalid UTF-8 too.
            args.push_back(rare(32) ? in_.ConsumeRandomLengthString(16) : pick(kSequenceNames));
        }
        auto insert = [&](std::string arg) {
            args.insert(args.begin() + range(0, static_cast<int>(args.size())), std::move(arg));
        };
        if (rare(128)) insert("--select-all");
        if (rare(40)) insert("--deselect-only");
        if (rare(16)) insert(pick(kArguments));
        return args;
    }

    // Values the generator overwrote or left out may have taken an element
    // with an id along; every id that effects and refs may name gets at
    // least an empty element in the defs.
    void defineLostIds(json& world) {
        std::set<std::string> defined;
        // Ids are gathered from each app's ui tree and every def; an id found only inside an
        // action table or a special object does not count, so it also gets an empty def.
        for (const json& app : world["apps"]) {
            if (auto ui = app.find("ui"); ui != app.end()) collectDefined(*ui, defined);
        }
        for (const json& def : world["defs"]) collectDefined(def, defined);
        for (const std::string& id : ids_) {
            if (!defined.count(id)) world["defs"].push_back(json{{"id", id}});
        }
    }

    static void collectDefined(const json& value, std::set<std::string>& defined) {
        // Objects with a ref, error, hang or opaque key are values rather than elements, so
        // nothing inside them is searched.
        if (value.is_array()) {
            for (const json& item : value) collectDefined(item, defined);
            return;
        }
        if (!value.is_object()) return;
        for (const char* special : {"ref", "error", "hang", "opaque"}) {
            if (value.contains(special)) return;
        }
        for (const auto& [key, attribute] : value.items()) {
            // An id key counts only when it is a string; action tables are skipped, so nothing
            // under them counts as a definition.
            if (key == "id" && attribute.is_string()) defined.insert(attribute.get<std::string>());
            else if (key != "actions") collectDefined(attribute, defined);
        }
    }

    FuzzedDataProvider& in_;
    // Every id that may be named: the reserved ones first, then generated ones in order; its size
    // feeds newId().
    std::vector<std::string> ids_;
    // Elements left out of the tree, moved into the world at the end of build().
    json defs_ = json::array();
    // Shared by element() and shaped(); element() returns {} once this is zero or below.
    int elementsLeft_ = kMaxElements;
    // At most one ref among children per world.
    int childRefsLeft_ = 1;
    // Nonzero while an effect value is built; element() gives no ids then.
    int effectDepth_ = 0;
    // Elements currently open on the call stack; element() refuses at kMaxNesting.
    int nesting_ = 0;
    std::int32_t premierePid_ = 4242;
    bool premiereRuns_ = false;  // "premiere" is an application element, not only in "defs"
    // Pids already given, so each app's pid is distinct.
    std::set<std::int32_t> usedPids_;
};

std::optional<RunCase> worldText(const std::uint8_t* data, std::size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    const char* end = text + size;
    const char* worldEnd = std::find(text, end, '\0');
    RunCase run;
    // Parsing without exceptions turns malformed text into a discarded value, which fails the
    // object check below.
    run.world = json::parse(text, worldEnd, nullptr, false);
    if (!run.world.is_object()) return std::nullopt;
    // Each NUL starts one argument that runs to the next NUL or the end: "{...}\0a\0b" gives {"a",
    // "b"}, a single trailing NUL gives one empty argument, and no NUL gives none.
    for (const char* arg = worldEnd; arg != end;) {
        const char* next = std::find(arg + 1, end, '\0');
        run.args.emplace_back(arg + 1, next);
        arg = next;
    }
    return run;
}

}  // namespace

std::optional<RunCase> decodeRunCase(const std::uint8_t* data, std::size_t size) {
    // A leading '{' selects literal world text; every other input, including empty input, is built
    // from bytes, so an empty input yields the world chosen when every draw fails.
    if (size > 0 && data[0] == '{') return worldText(data, size);
    FuzzedDataProvider in(data, size);
    return Builder(in).build();
}

}  // namespace fuzz
