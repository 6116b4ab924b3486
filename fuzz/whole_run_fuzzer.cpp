// Whole runs of sync-helper's workflow on generated simulated desktops, on the
// virtual clock, with the result line, the key events and the run's length
// checked after every run.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include "platform/sim/sim_desktop.h"
#include "report.h"
#include "run.h"
#include "violation.h"
#include "platform/forwarding_platform.h"
#include "workflow.h"
#include "world_builder.h"

namespace {

using platform::sim::SimDesktop;
using platform::sim::WorldError;

// Forwards every request to the desktop and counts what may take time: each
// read or action takes the world's latency, a read that is not answered
// takes a messaging time-out.
class CountingPlatform final : public platform::ForwardingPlatform {
public:
    explicit CountingPlatform(SimDesktop& sim) : ForwardingPlatform(sim) {}

    std::uint64_t requests = 0;
    std::uint64_t unanswered = 0;

    platform::AttributeResult copyAttributeValue(const platform::Element& element,
                                                 std::string_view attribute) override {
        ++requests;
        platform::AttributeResult result = inner_.copyAttributeValue(element, attribute);
        if (result.code == platform::kCannotComplete) ++unanswered;
        return result;
    }
    int performAction(const platform::Element& element, std::string_view action) override {
        ++requests;
        return inner_.performAction(element, action);
    }
};

// The longest a run may sleep: each wait of the workflow at its limit and one
// poll past it, and every fixed pause, as if every phase took its longest path.
constexpr double kPoll = 0.1;
constexpr double kKeyPress = 2 * 0.03;
constexpr double kFocus = 0.3 + kKeyPress;
constexpr double kLongestSleep =
    kFocus + 0.4 + 1.5 + kPoll                   // selection (or deselect only)
    + (0.3 + kPoll) + (3.0 + kPoll)              // first attempt at the dialog
    + 2 * (kFocus + 2.5 + kPoll + 3.0 + kPoll)   // two more
    + kKeyPress + 0.2 + kKeyPress + 1.0          // Escape, Audio, Return, confirmation
    + (5.0 + kPoll)                              // the dialog closing
    + (900.0 + kPoll) + kKeyPress;               // completion, an alert's Return
// A read that is not answered waits at most the default messaging time-out,
// which is longer than the one the run sets.
constexpr double kLongestHang = 6.0;
constexpr double kSlack = 1.0;

constexpr std::string_view kPremierePrefix = "com.adobe.PremierePro";

std::string quoted(const nlohmann::json& value) { return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

// The pid of the first application whose bundle identifier names Premiere.
std::optional<std::int64_t> premierePid(const nlohmann::ordered_json& world) {
    auto apps = world.find("apps");
    if (apps == world.end() || !apps->is_array()) return std::nullopt;
    for (const auto& app : *apps) {
        auto bundle = app.find("bundle");
        if (bundle == app.end() || !bundle->is_string()) continue;
        if (bundle->get_ref<const std::string&>().rfind(kPremierePrefix, 0) == 0)
            return app.at("pid").get<std::int64_t>();
    }
    return std::nullopt;
}

// The text as UTF-16; none when it is not well-formed UTF-8.
std::optional<icu::UnicodeString> decoded(std::string_view text) {
    std::u16string units(text.size() + 1, u'\0');
    std::int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(units.data(), static_cast<std::int32_t>(units.size()), &length, text.data(),
                  static_cast<std::int32_t>(text.size()), &status);
    if (U_FAILURE(status)) return std::nullopt;
    return icu::UnicodeString(units.data(), length);
}

// Equal as a sequence name must be to a timeline's title: the same text up
// to canonical equivalence; ill-formed UTF-8 equals only the same bytes.
bool sameName(std::string_view a, std::string_view b) {
    if (a == b) return true;
    std::optional<icu::UnicodeString> x = decoded(a);
    std::optional<icu::UnicodeString> y = decoded(b);
    if (!x || !y) return false;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return false;
    const bool equal = nfc->normalize(*x, status) == nfc->normalize(*y, status);
    return U_SUCCESS(status) && equal;
}

// A text for a message: JSON-quoted, with the bytes of ill-formed UTF-8
// written as \xNN so that they stay apart from U+FFFD.
std::string shown(std::string_view text) {
    if (decoded(text)) return nlohmann::json(std::string(text)).dump();
    std::string out = "\"";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F || c == '"' || c == '\\') {
            constexpr char kHex[] = "0123456789abcdef";
            out.append("\\x").push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0xF]);
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// A timeline is focused by name ("focus ITEM → TITLE") only when its title
// is the sequence name; an empty name focuses none.
void checkFocusSteps(const Run& run) {
    constexpr std::string_view kArrow = " \u2192 ";
    const std::string name = run.args.empty() ? "" : run.args.front();
    for (const std::string& step : run.steps) {
        if (step.rfind("focus ", 0) != 0 || step.find(kArrow) == std::string::npos) continue;
        bool named = false;
        for (std::size_t at = step.find(kArrow); at != std::string::npos && !named;
             at = step.find(kArrow, at + 1)) {
            named = sameName(std::string_view(step).substr(at + kArrow.size()), name);
        }
        if (!named || name.empty()) {
            fuzz::violation("a timeline was focused that the sequence name " + shown(name) +
                            " does not name: " + shown(step));
        }
    }
}

void checkResultLine(const std::string& line, double clockSeconds) {
    using fuzz::violation;
    if (line.find('\n') != std::string::npos) violation("the result spans more than one line: " + line);
    // Readers that split lines on NEL, U+2028 or U+2029 must see one line
    // too, and no terminal may act on DEL or a C1 control: all are escaped.
    for (const char* separator : {"\xe2\x80\xa8", "\xe2\x80\xa9"})
        if (line.find(separator) != std::string::npos)
            violation("the result holds a raw line or paragraph separator: " + line);
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(line[k]); };
        if (byte(i) == 0x7F || (byte(i) == 0xC2 && i + 1 < line.size() && byte(i + 1) >= 0x80 && byte(i + 1) <= 0x9F))
            violation("the result holds a raw DEL or C1 control: " + line);
    }
    nlohmann::json result = nlohmann::json::parse(line, nullptr, false);
    if (result.is_discarded()) violation("the result is not JSON: " + line);
    if (!result.is_object() || result.size() != 6) violation("the result is not an object of six keys: " + line);
    auto member = [&](const char* key, bool (nlohmann::json::*is)() const noexcept,
                      const char* type) -> const nlohmann::json& {
        auto it = result.find(key);
        if (it == result.end()) violation(std::string("the result has no \"") + key + "\": " + line);
        if (!((*it).*is)()) violation(std::string("\"") + key + "\" is not " + type + ": " + line);
        return *it;
    };
    const bool ok = member("ok", &nlohmann::json::is_boolean, "a boolean").get<bool>();
    const std::string error = member("error", &nlohmann::json::is_string, "a string").get<std::string>();
    const std::string message = member("message", &nlohmann::json::is_string, "a string").get<std::string>();
    const nlohmann::json& steps = member("steps", &nlohmann::json::is_array, "an array");
    const nlohmann::json& times = member("times", &nlohmann::json::is_array, "an array");
    const nlohmann::json& dialog = member("dialog", &nlohmann::json::is_array, "an array");

    for (const auto& step : steps) {
        if (!step.is_string()) violation("a step is not a string: " + line);
    }
    for (const auto& text : dialog) {
        if (!text.is_string()) violation("a dialog line is not a string: " + line);
    }
    if (dialog.size() > 251) violation("the dialog outline has " + std::to_string(dialog.size()) + " lines");
    if (steps.size() != times.size()) violation("steps and times differ in length: " + line);
    double previous = 0;
    for (const auto& time : times) {
        if (!time.is_number()) violation("a time is not a number: " + line);
        const double t = time.get<double>();
        const double tenths = std::round(t * 10);
        if (std::abs(t * 10 - tenths) > 1e-9 * std::max(1.0, std::abs(tenths)))
            violation("a time is not in tenths of a second: " + quoted(time));
        if (t < previous) violation("times go back: " + quoted(times));
        if (t > clockSeconds + 0.05) violation("a time lies after the run's end: " + quoted(times));
        previous = t;
    }

    static const std::set<std::string> kCodes = {"running", "permission", "premiere", "menu",
                                                 "select",  "dialog",     "disabled", "audio",
                                                 "timeout", "failed",     ""};
    if (!kCodes.count(error)) violation("unknown error code: " + line);
    if (ok != error.empty()) violation("\"ok\" disagrees with \"error\": " + line);
    // Each code has its sentence; a failure alert's own text is never empty.
    static const std::multimap<std::string, std::string> kMessages = {
        {"permission", "Premiere doesn't have Accessibility permission."},
        {"running", "Another synchronize is already running."},
        {"premiere", "Premiere isn't open."},
        {"premiere", "Premiere quit during the synchronize."},
        {"premiere", "Premiere isn't responding."},
        {"menu", "Synchronize isn't in Premiere's menu."},
        {"select", "Deselect All isn't in Premiere's menu."},
        {"select", "Select All isn't in Premiere's menu."},
        {"dialog", "Premiere didn't open the Synchronize window."},
        {"disabled", "Premiere didn't open the Synchronize window."},
        {"audio", "Audio wasn't found in the Synchronize window."},
        {"timeout", "The Synchronize window didn't close."},
        {"timeout", "Premiere is still syncing."},
        {"", ""}};
    if (error == "failed") {
        if (message.empty()) violation("a failure alert with no text: " + line);
    } else {
        auto [first, last] = kMessages.equal_range(error);
        bool known = false;
        for (auto it = first; it != last; ++it) known = known || it->second == message;
        if (!known) violation("the message does not belong to the error: " + line);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using fuzz::violation;
    std::optional<fuzz::RunCase> input = fuzz::decodeRunCase(data, size);
    if (!input) return -1;  // not a world: the loader's own target covers such text
    // A real clock would really wait.
    input->world["clock"] = "virtual";
    const std::string worldText =
        input->world.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);

    std::unique_ptr<SimDesktop> sim;
    try {
        sim = SimDesktop::fromJsonText(worldText);
    } catch (const WorldError& e) {
        if (input->generated) violation(std::string("a generated world was refused: ") + e.what() + "\n" + worldText);
        return -1;
    }

    CountingPlatform os(*sim);
    Run run(os, input->args);
    Outcome outcome;
    try {
        outcome = runSyncHelper(run);
    } catch (const std::exception& e) {
        violation(std::string("the run threw: ") + e.what());
    } catch (...) {
        violation("the run threw something that is not a std::exception");
    }
    const double end = sim->clockSeconds();

    std::string line;
    try {
        line = resultLine(run, outcome);
    } catch (const std::exception& e) {
        violation(std::string("building the result line threw: ") + e.what());
    }
    checkResultLine(line, end);
    checkFocusSteps(run);

    const std::optional<std::int64_t> premiere = premierePid(input->world);
    for (const nlohmann::json& traced : sim->trace()) {
        if (traced.value("op", "") != "key") continue;
        if (!premiere) violation("a key event with no Premiere running: " + traced.dump());
        if (traced.at("pid") != *premiere)
            violation("a key event went to pid " + traced.at("pid").dump() + ", not Premiere's " +
                      std::to_string(*premiere));
    }

    double latency = 0;
    if (auto it = input->world.find("latency"); it != input->world.end() && it->is_number())
        latency = std::round(it->get<double>() * 1e6) / 1e6;
    const double bound = kLongestSleep + kSlack + static_cast<double>(os.unanswered) * kLongestHang +
                         static_cast<double>(os.requests) * latency * (1 + 1e-9);
    if (!(end <= bound)) {
        violation("the run ended at " + std::to_string(end) + " s on the virtual clock, past its bound of " +
                  std::to_string(bound) + " s (" + std::to_string(os.requests) + " requests, " +
                  std::to_string(os.unanswered) + " unanswered)");
    }
    return 0;
}
