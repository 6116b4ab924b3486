// sync-helper run as its caller runs it, against Premiere in ten interface
// languages (worlds/languages/) and variants of them: the one JSON line, the
// outline under "dialog", and what the trace shows of presses and keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace {

using e2e::Json;

// What a language's world shows, as far as a run reads it.
struct Language {
    const char* name;
    const char* file;         // under worlds/languages/
    const char* bundle;
    int pid;
    const char* clipMenu;
    const char* sync;         // the Synchronize item
    const char* timelines;    // the Window menu's list of open timelines; "" where the helper can't tell it
    const char* sequence;     // the first open sequence
    const char* selectAll;
    const char* deselectAll;
    const char* dialogTitle;
    const char* audio;        // the Audio choice
    const char* ok;           // the OK button
    bool confirmsWithReturn;  // no OK-named button and no default button
    const char* failure[2];   // the texts of an error alert after OK
};

// French, Brazilian Portuguese and Russian name their Clip menus outside the
// helper's table of Clip menus; their one Synchronize candidate is taken all
// the same. Spanish (Aceptar) and Korean (확인) are confirmed through the
// default button, Chinese (确定, no default button) by Return.
const Language kLanguages[] = {
    {"English", "english.json", "com.adobe.PremierePro.25", 4242, "Clip", "Synchronize...", "Timelines",
     "Sequence 01", "Select All", "Deselect All", "Synchronize Clips", "Audio", "OK", false,
     {"The clips could not be synchronized.", "No audio in common was found in the selected clips."}},
    {"German", "german.json", "com.adobe.PremierePro.24", 5120, "Clip", "Synchronisieren…",
     "Timeline-Bedienfelder", "Sequenz 01", "Alles auswählen", "Auswahl aufheben", "Clips synchronisieren",
     "Audio", "OK", false,
     {"Die Synchronisierung ist fehlgeschlagen.", "Die ausgewählten Clips haben kein gemeinsames Audio."}},
    {"French", "french.json", "com.adobe.PremierePro.25", 5233, "Élément", "Synchroniser…", "", "Séquence 01",
     "Tout sélectionner", "Tout désélectionner", "Synchroniser les éléments", "Audio", "OK", false,
     {"Échec de la synchronisation.", "Aucun audio commun n’a été trouvé dans les éléments sélectionnés."}},
    {"Spanish", "spanish.json", "com.adobe.PremierePro.25", 5347, "Clip", "Sincronizar...", "", "Secuencia 01",
     "Seleccionar todo", "Anular selección", "Sincronizar clips", "Audio", "Aceptar", false,
     {"No se pudo sincronizar los clips.", "No se encontró audio en común en los clips seleccionados."}},
    {"Italian", "italian.json", "com.adobe.PremierePro.24", 5461, "Clip", "Sincronizza…", "Timeline",
     "Sequenza 01", "Seleziona tutto", "Deseleziona tutto", "Sincronizza clip", "Audio", "OK", false,
     {"Impossibile sincronizzare le clip.", "Nessun audio comune trovato nelle clip selezionate."}},
    {"PortugueseBrazil", "portuguese-brazil.json", "com.adobe.PremierePro.25", 5575, "Clipe", "Sincronizar...",
     "Timelines", "Sequência 01", "Selecionar tudo", "Desmarcar tudo", "Sincronizar clipes", "Áudio", "OK", false,
     {"Não foi possível sincronizar os clipes.", "Nenhum áudio em comum foi encontrado nos clipes selecionados."}},
    {"Russian", "russian.json", "com.adobe.PremierePro.25", 5689, "Клип", "Синхронизировать…", "", "Эпизод 01",
     "Выделить все", "Отменить выделение", "Синхронизация клипов", "Аудио",
     "\u041e\u041a",  // Cyrillic
     false, {"Не удалось синхронизировать клипы.", "В выбранных клипах не найдено общего аудио."}},
    {"Japanese", "japanese.json", "com.adobe.PremierePro.25", 5803, "クリップ", "同期…", "", "シーケンス 01",
     "すべてを選択", "すべての選択を解除", "クリップを同期", "オーディオ", "OK", false,
     {"クリップを同期できませんでした。", "選択したクリップに共通のオーディオが見つかりません。"}},
    {"Korean", "korean.json", "com.adobe.PremierePro.25", 5917, "클립", "동기화...", "", "시퀀스 01", "모두 선택",
     "모두 선택 해제", "클립 동기화", "오디오", "확인", false,
     {"클립을 동기화할 수 없습니다.", "선택한 클립에서 공통 오디오를 찾지 못했습니다."}},
    {"ChineseSimplified", "chinese-simplified.json", "com.adobe.PremierePro.25", 6031, "剪辑", "同步...", "",
     "序列 01", "全选", "取消全选", "同步剪辑", "音频", "确定", true,
     {"无法同步剪辑。", "在所选剪辑中找不到共同的音频。"}},
};
const Language& kEnglish = kLanguages[0];

// A key press as the trace shows it: a key-down and a key-up event.
struct Key {
    int code;
    bool shift;
    bool operator==(const Key&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Key& k) {
    return os << "key " << k.code << (k.shift ? "+shift" : "");
}
constexpr Key kShift3{20, true}, kReturn{36, false}, kEscape{53, false};

struct Row {
    std::string name;
    std::string world;                 // under worlds/
    Json overlay;                      // the variant; null for the world as it is
    std::vector<std::string> args;
    int pid = 4242;                    // Premiere's
    bool ok = true;
    std::string error, message;
    std::vector<std::string> steps;
    std::vector<std::string> dialog;   // lines of the outline in order, from its first
    bool wholeDialog = false;          // ... and no others
    std::vector<std::string> presses;  // elements pressed, in order
    std::vector<Key> keys;             // keys posted to Premiere, in order
    double waited = -1;                // seconds from the confirming step to the last one, where it matters
};
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

std::string confirmStep(const Language& l) { return l.confirmsWithReturn ? "return key" : "ok button"; }
std::string syncLine(const Language& l) { return std::string("menu ") + l.clipMenu + " → " + l.sync; }

// The whole outline of the English Synchronize dialog, as described before
// anything in it is pressed.
const std::vector<std::string> kEnglishOutline = {
    R"(AXWindow/AXDialog AXTitle="Synchronize Clips")",
    R"(  AXGroup AXDescription="Synchronize Point")",
    R"(    AXRadioButton AXDescription="Clip Start" value=1)",
    R"(    AXRadioButton AXDescription="Clip End" value=0)",
    R"(    AXRadioButton AXDescription="Timecode" value=0)",
    R"(    AXTextField AXDescription="Timecode" value=00:00:00:00 (disabled))",
    R"(    AXCheckBox AXDescription="Ignore Hours" value=0 (disabled))",
    R"(    AXRadioButton AXDescription="Clip Marker" value=0)",
    R"(    AXPopUpButton AXDescription="Clip Marker" (disabled))",
    R"(    AXRadioButton AXDescription="Audio" value=0)",
    R"(    AXPopUpButton AXDescription="Track Channel" value=1 (disabled))",
    R"(  AXButton AXDescription="Cancel")",
    R"(  AXButton AXDescription="OK")",
};

// The everyday run: focus the sequence's timeline, Select All (which enables
// Synchronize), choose Audio, confirm, wait out the 3-second progress window,
// Deselect All.
Row synced(const Language& l) {
    Row r;
    r.name = std::string(l.name) + "_SelectAllAndSynchronize";
    r.world = std::string("languages/") + l.file;
    r.args = {l.sequence, "--select-all"};
    r.pid = l.pid;
    const bool byMenu = *l.timelines != '\0';
    r.steps = {std::string("premiere ") + l.bundle + " pid " + std::to_string(l.pid),
               syncLine(l) + " (disabled)",
               byMenu ? std::string("focus ") + l.timelines + " → " + l.sequence : "focus shift+3",
               std::string("select all ") + l.selectAll,
               syncLine(l),
               std::string("dialog \"") + l.dialogTitle + "\"",
               "audio value 1",
               confirmStep(l),
               std::string("deselect ") + l.deselectAll};
    r.dialog = {std::string("AXWindow/AXDialog AXTitle=\"") + l.dialogTitle + "\"",
                std::string("    AXRadioButton AXDescription=\"") + l.audio + "\" value=0",
                std::string("  AXButton AXDescription=\"") + l.ok + "\""};
    if (byMenu) r.presses.push_back("seq1");
    for (const char* pressed : {"selectAll", "syncReady", "audio"}) r.presses.push_back(pressed);
    if (!l.confirmsWithReturn) r.presses.push_back("ok");
    r.presses.push_back("deselectAll");
    if (!byMenu) r.keys.push_back(kShift3);
    if (l.confirmsWithReturn) r.keys.push_back(kReturn);
    r.waited = 3;
    return r;
}

const Json kConfirmThenAlert = Json::parse(R"([{"close": "syncDialog"}, {"open": "progress"},
    {"after": 2, "do": [{"close": "progress"}, {"open": "alert"}]}])");

// Premiere's error alert, two seconds into the progress window.
Json alertOverlay(const Language& l, bool withButton) {
    Json alert = Json::parse(R"({"id": "alert", "AXRole": "AXWindow", "AXSubrole": "AXDialog",
        "AXTitle": "Adobe Premiere Pro", "AXModal": true,
        "AXChildren": [{"AXRole": "AXImage", "AXDescription": "caution"}]})");
    for (const char* text : l.failure) alert["AXChildren"].push_back(Json{{"AXRole", "AXStaticText"}, {"AXValue", text}});
    if (withButton) {
        Json button = {{"id", "alertOk"}, {"AXRole", "AXButton"}, {"AXDescription", l.ok}};
        button["actions"] = Json::parse(R"({"AXPress": {"do": [{"close": "alert"}]}})");
        alert["AXChildren"].push_back(button);
    }
    return Json{{"confirm", kConfirmThenAlert}, {"defs", Json::array({alert})}};
}

std::vector<std::string> alertOutline(const Language& l, bool withButton) {
    std::vector<std::string> lines = {R"(AXWindow/AXDialog AXTitle="Adobe Premiere Pro")",
                                      R"(  AXImage AXDescription="caution")"};
    for (const char* text : l.failure) lines.push_back(std::string("  AXStaticText value=") + text);
    if (withButton) lines.push_back(std::string("  AXButton AXDescription=\"") + l.ok + "\"");
    return lines;
}

// The alert ends the run as "failed" with its texts, is shown under
// "dialog", and is dismissed by its button; nothing is deselected.
Row failedWithAlert(const Language& l) {
    Row r = synced(l);
    r.name = std::string(l.name) + "_ErrorAlertAfterOk";
    r.overlay = alertOverlay(l, true);
    r.ok = false;
    r.error = "failed";
    r.message = std::string(l.failure[0]) + " " + l.failure[1];
    r.steps.pop_back();
    r.dialog = alertOutline(l, true);
    r.wholeDialog = true;
    r.presses.back() = "alertOk";
    r.waited = -1;
    return r;
}

Row englishVariant(const std::string& name, const char* overlay) {
    Row r = synced(kEnglish);
    r.name = "English_" + name;
    if (overlay) r.overlay = Json::parse(overlay);
    return r;
}

std::vector<Row> englishVariants() {
    std::vector<Row> rows;
    const std::string first = "premiere com.adobe.PremierePro.25 pid 4242", focus = "focus Timelines → Sequence 01";
    const std::string disabled = syncLine(kEnglish) + " (disabled)";

    Row whole = synced(kEnglish);
    whole.name = "English_WholeOutline";
    whole.dialog = kEnglishOutline;
    whole.wholeDialog = true;
    rows.push_back(whole);

    // Nothing is selected and the caller did not ask for Select All: the
    // item stays disabled, and the third attempt's press does nothing.
    Row idle = englishVariant("NothingSelected", nullptr);
    idle.args = {"Sequence 01"};
    idle.ok = false;
    idle.error = "disabled";
    idle.message = "Premiere didn't open the Synchronize window.";
    // After each focus line the candidate is logged again.
    idle.steps = {first, disabled, "attempt 0: disabled", focus, disabled, "attempt 1: disabled",
                  focus, disabled, "attempt 2: no dialog"};
    idle.dialog = {};
    idle.presses = {"seq1", "seq1", "sync"};
    idle.waited = -1;
    rows.push_back(idle);

    Row deselectIdle = englishVariant("DeselectOnlyWithNothingSelected", nullptr);
    deselectIdle.args = {"Sequence 01", "--deselect-only"};
    deselectIdle.steps = {first, disabled, focus, "nothing selected"};
    deselectIdle.dialog = {};
    deselectIdle.presses = {"seq1"};
    deselectIdle.waited = -1;
    rows.push_back(deselectIdle);

    Row deselect = englishVariant("DeselectOnly",
                                  R"({"patch": {"deselectAll": {"AXEnabled": true}}})");
    deselect.args = {"Sequence 01", "--deselect-only"};
    deselect.steps = {first, disabled, "deselect Deselect All"};
    deselect.dialog = {};
    deselect.presses = {"deselectAll"};
    deselect.waited = -1;
    rows.push_back(deselect);

    // An alert with nothing to press is dismissed with Return.
    Row bare = failedWithAlert(kEnglish);
    bare.name = "English_ErrorAlertWithoutButton";
    bare.overlay = alertOverlay(kEnglish, false);
    bare.overlay["keys"] = Json::parse(R"([{"pid": 4242, "code": 36, "do": [{"close": "alert"}]}])");
    bare.dialog = alertOutline(kEnglish, false);
    bare.presses.pop_back();
    bare.keys = {kReturn};
    rows.push_back(bare);

    Row stuck = englishVariant("ProgressNeverCloses",
                               R"({"confirm": [{"close": "syncDialog"}, {"open": "progress"}]})");
    stuck.ok = false;
    stuck.error = "timeout";
    stuck.message = "Premiere is still syncing.";
    stuck.steps.back() = R"(still open: AXWindow/AXFloatingWindow "Synchronizing Clips" blocking=true)";
    stuck.presses.pop_back();
    stuck.waited = 901;  // the 1-second pause, then the whole 900-second wait
    rows.push_back(stuck);

    // Premiere answers its window list with "cannot complete" for two
    // seconds: the close wait takes that as closed, the completion wait
    // counts every unanswered look, and the run still ends well.
    Row unanswered = englishVariant("WindowListUnansweredForTwoSeconds", R"({"confirm": [
        {"close": "syncDialog"}, {"open": "progress"},
        {"set": "premiere", "attr": "AXWindows", "value": {"error": -25204}},
        {"after": 2, "do": [{"set": "premiere", "attr": "AXWindows", "value": [{"ref": "main"}, {"ref": "progress"}]}]},
        {"after": 3, "do": [{"close": "progress"}]}]})");
    // One look in the close wait at 1 s, then ten a second until 2 s.
    unanswered.steps.insert(unanswered.steps.end() - 1, "busy 11");
    rows.push_back(unanswered);

    // Every window-list request hangs for the 3-second messaging time-out
    // until the 900 seconds are up; there is no window left to name.
    Row hung = englishVariant("WindowListHangs", R"({"confirm": [
        {"close": "syncDialog"}, {"open": "progress"},
        {"set": "premiere", "attr": "AXWindows", "value": {"hang": true}}]})");
    hung.ok = false;
    hung.error = "timeout";
    hung.message = "Premiere is still syncing.";
    // One look in the close wait, then one every 3.1 s from 4 s while
    // before 904 s (291), and the last one after the limit.
    hung.steps.back() = "busy 293";
    hung.presses.pop_back();
    hung.waited = 909.1;
    rows.push_back(hung);

    // Without an Audio choice the dialog is closed with Escape.
    Row noAudio = englishVariant("DialogWithoutAudio", R"({"remove": ["audio"],
        "keys": [{"pid": 4242, "code": 53, "do": [{"close": "syncDialog"}]}]})");
    noAudio.ok = false;
    noAudio.error = "audio";
    noAudio.message = "Audio wasn't found in the Synchronize window.";
    noAudio.steps.resize(6);
    noAudio.dialog = kEnglishOutline;
    noAudio.dialog.erase(std::find(noAudio.dialog.begin(), noAudio.dialog.end(),
                                   R"(    AXRadioButton AXDescription="Audio" value=0)"));
    noAudio.wholeDialog = true;
    noAudio.presses = {"seq1", "selectAll", "syncReady"};
    noAudio.keys = {kEscape};
    noAudio.waited = -1;
    rows.push_back(noAudio);

    // The clips are selected but the timeline lacks focus; the caller names
    // no sequence, so the second attempt focuses it with Shift+3.
    Row shift3 = englishVariant("EnabledOnceTheTimelineHasFocus", R"({
        "patch": {"sync": {"actions": {"AXPress": {"do": [{"open": "syncDialog"}]}}}},
        "keys": [{"pid": 4242, "code": 20, "shift": true,
                  "do": [{"set": "sync", "attr": "AXEnabled", "value": true}]}]})");
    shift3.args = {};
    shift3.steps = {first, disabled, "attempt 0: disabled", "focus shift+3", syncLine(kEnglish),
                    R"(dialog "Synchronize Clips")", "audio value 1", "ok button", "deselect Deselect All"};
    shift3.presses = {"sync", "audio", "ok", "deselectAll"};
    shift3.keys = {kShift3};
    rows.push_back(shift3);

    // Two open timelines share the name: neither is chosen.
    Row twins = englishVariant("TwoSequencesOfTheSameName", R"({"patch": {"timelines": {"AXChildren": [
        {"id": "seq1", "AXRole": "AXMenuItem", "AXTitle": "Sequence 01"},
        {"id": "seq1copy", "AXRole": "AXMenuItem", "AXTitle": "Sequence 01"},
        {"id": "seq2", "AXRole": "AXMenuItem", "AXTitle": "Sequence 02"}]}}})");
    twins.steps[2] = R"(focus: 2 open lines are named "Sequence 01")";
    twins.steps.insert(twins.steps.begin() + 3, "focus shift+3");
    twins.presses.erase(twins.presses.begin());
    twins.keys = {kShift3};
    rows.push_back(twins);
    return rows;
}

std::vector<Row> allRows() {
    std::vector<Row> rows;
    for (const Language& l : kLanguages) rows.push_back(synced(l));
    for (const Language& l : kLanguages) rows.push_back(failedWithAlert(l));
    for (Row& r : englishVariants()) rows.push_back(std::move(r));
    return rows;
}

std::vector<std::string> texts(const Json& list) {
    std::vector<std::string> out;
    EXPECT_TRUE(list.is_array()) << list.dump();
    if (!list.is_array()) return out;
    for (const Json& item : list) {
        EXPECT_TRUE(item.is_string()) << item.dump();
        out.push_back(item.is_string() ? item.get<std::string>() : item.dump());
    }
    return out;
}

// True when `wanted` begins `outline` and the rest of it follows in order.
bool outlineHolds(const std::vector<std::string>& outline, const std::vector<std::string>& wanted) {
    if (wanted.empty()) return outline.empty();
    if (outline.empty() || outline.front() != wanted.front()) return false;
    auto at = outline.begin();
    for (const std::string& line : wanted) {
        at = std::find(at, outline.end(), line);
        if (at == outline.end()) return false;
    }
    return true;
}

class Runs : public testing::TestWithParam<Row> {};

TEST_P(Runs, AsTheCallerSeesThem) {
    const Row& row = GetParam();
    Json world = e2e::worldFile(row.world);
    if (!row.overlay.is_null()) world = e2e::applyOverlay(std::move(world), row.overlay);
    const e2e::Outcome run = e2e::runWorld(world, row.args);

    // Exactly one line of JSON with its six keys, nothing on standard error.
    EXPECT_EQ(run.process.status, 0);
    EXPECT_EQ(run.process.err, "");
    ASSERT_FALSE(run.process.out.empty());
    EXPECT_EQ(run.process.out.find('\n'), run.process.out.size() - 1) << run.process.out;
    const Json& result = run.result;
    ASSERT_TRUE(result.is_object()) << run.process.out;
    std::vector<std::string> keys;
    for (const auto& member : result.items()) keys.push_back(member.key());
    std::sort(keys.begin(), keys.end());
    ASSERT_EQ(keys, (std::vector<std::string>{"dialog", "error", "message", "ok", "steps", "times"}));

    EXPECT_EQ(result["ok"], row.ok);
    EXPECT_EQ(result["error"], row.error);
    EXPECT_EQ(result["message"], row.message);
    const std::vector<std::string> steps = texts(result["steps"]);
    EXPECT_EQ(steps, row.steps);

    ASSERT_TRUE(result["times"].is_array());
    std::vector<double> times;
    for (const Json& t : result["times"]) times.push_back(t.is_number() ? t.get<double>() : -1);
    ASSERT_EQ(times.size(), steps.size());
    EXPECT_TRUE(std::is_sorted(times.begin(), times.end())) << result["times"].dump();
    if (row.waited >= 0 && !times.empty()) {
        auto confirmed = std::find_if(steps.begin(), steps.end(),
                                      [](const std::string& s) { return s == "ok button" || s == "return key"; });
        ASSERT_NE(confirmed, steps.end());
        // Times are written in tenths.
        EXPECT_NEAR(times.back() - times[confirmed - steps.begin()], row.waited, 0.11) << result["times"].dump();
    }

    const std::vector<std::string> outline = texts(result["dialog"]);
    if (row.wholeDialog)
        EXPECT_EQ(outline, row.dialog);
    else
        EXPECT_TRUE(outlineHolds(outline, row.dialog)) << result["dialog"].dump(2);

    // The trace: what was pressed, which keys reached Premiere (and only
    // Premiere), its activation and its 3-second messaging time-out.
    std::vector<std::string> presses;
    std::vector<Json> keyEvents;
    bool activated = false, timeoutSet = false, counted = false;
    for (const Json& line : run.trace) {
        ASSERT_TRUE(line.is_object()) << line.dump();
        const std::string op = line.value("op", "");
        if (op == "action") presses.push_back(line.value("element", ""));
        if (op == "key") keyEvents.push_back(line);
        if (op == "activate") activated = line.value("pid", 0) == row.pid && line.value("options", 0) == 2;
        if (op == "timeout") timeoutSet = line.value("element", "") == "premiere" && line.value("seconds", 0.0) == 3;
        if (op == "requests") counted = true;
    }
    EXPECT_EQ(presses, row.presses);
    // Each press is a key-down and a key-up with the same code and flags,
    // exactly Shift or none, posted to Premiere alone.
    std::vector<Key> pressedKeys;
    ASSERT_EQ(keyEvents.size() % 2, 0u);
    for (std::size_t i = 0; i < keyEvents.size(); i += 2) {
        const Json &down = keyEvents[i], &up = keyEvents[i + 1];
        const int code = down.value("code", -1), flags = down.value("flags", -1);
        EXPECT_EQ(down.value("pid", 0), row.pid);
        EXPECT_EQ(up.value("pid", 0), row.pid);
        EXPECT_TRUE(down.value("down", false));
        EXPECT_FALSE(up.value("down", true));
        EXPECT_EQ(up.value("code", -1), code);
        EXPECT_EQ(up.value("flags", -1), flags);
        EXPECT_TRUE(flags == 0 || flags == 0x20000) << down.dump();
        pressedKeys.push_back({code, flags == 0x20000});
    }
    EXPECT_EQ(pressedKeys, row.keys);
    EXPECT_TRUE(activated);
    EXPECT_TRUE(timeoutSet);
    EXPECT_TRUE(counted);
}

INSTANTIATE_TEST_SUITE_P(Worlds, Runs, testing::ValuesIn(allRows()),
                         [](const testing::TestParamInfo<Row>& info) { return info.param.name; });

}  // namespace
