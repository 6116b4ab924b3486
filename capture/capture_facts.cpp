/*
 * Gathers where and when a capture was made by asking the platform, never the application. Each
 * question goes through guarded together with a default: empty text, false for event posting, or 0
 * seconds. The same facts then become the world's "about" and "system" objects and the opening of
 * the summary line. A clock answer of 0 is still a valid time, so it is written as
 * "1970-01-01T00:00:00Z" rather than left empty.
 */
#include "capture/capture_facts.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "platform/control_escape.h"
#include "platform/guarded.h"

namespace capture {

namespace {

using json = nlohmann::ordered_json;

using platform::guarded;

// An empty version is shown as "version unknown", so the summary never has a gap between its
// commas.
std::string orUnknown(const std::string& version) {
    return version.empty() ? "version unknown" : printable::escapeControls(version);
}

}  // namespace

CaptureFacts readCaptureFacts(platform::Platform& os, std::int32_t pid) {
    CaptureFacts facts;
    facts.systemVersion = guarded(std::string{}, [&] { return os.systemVersion(); });
    facts.applicationVersion = guarded(std::string{}, [&] { return os.applicationVersion(pid); });
    facts.postEvents = guarded(false, [&] { return os.mayPostEvents(); });
    facts.capturedAt = utcDateTime(guarded(0.0, [&] { return os.calendarSeconds(); }));
    return facts;
}

std::string utcDateTime(double secondsSince1970) {
    // The first second of the year 10000.
    constexpr double kEnd = 253'402'300'800.0;
    // Written negated so that NaN also fails every comparison and gives "". A time of -1 gives ""
    // as well.
    if (!(secondsSince1970 >= 0 && secondsSince1970 < kEnd)) return "";
    using namespace std::chrono;
    // Flooring drops the fraction instead of rounding it, so 86399.7 stays 1970-01-01T23:59:59Z
    // and does not roll over into the next day.
    const sys_seconds time{seconds{static_cast<std::int64_t>(std::floor(secondsSince1970))}};
    const sys_days day = floor<days>(time);
    const year_month_day date{day};
    // The time of day is what remains after the day's start: 90061 s is day 1, plus 3661 s, which
    // gives 1970-01-02T01:01:01Z.
    const hh_mm_ss<seconds> clock{time - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return text;
}

json aboutJson(const CaptureFacts& facts, const std::string& bundle, std::int32_t pid) {
    // ordered_json keeps insertion order, so the keys are written in exactly this order.
    json about = json::object();
    about["macos"] = facts.systemVersion;
    about["premiere"] = facts.applicationVersion;
    about["postEvents"] = facts.postEvents;
    about["bundle"] = bundle;
    about["pid"] = pid;
    about["captured"] = facts.capturedAt;
    about["tool"] = "ax-capture";
    about["format"] = kAboutFormat;
    return about;
}

json systemJson(const CaptureFacts& facts) {
    return json{{"macos", facts.systemVersion}, {"postEvents", facts.postEvents}};
}

std::string factsSummary(const CaptureFacts& facts, const std::string& bundle) {
    return "macOS " + orUnknown(facts.systemVersion) + ", " + printable::escapeControls(bundle) + " " +
           orUnknown(facts.applicationVersion) + ", " +
           (facts.postEvents ? "keys can be posted" : "keys cannot be posted (no event-posting access: they would be dropped)");
}

}  // namespace capture
