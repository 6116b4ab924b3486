/*
 * Keeps the report's lines and warnings and renders them as one text; each text is escaped for
 * control characters when it is added, so text() only joins.
 */
#include "explanation.h"

#include "platform/control_escape.h"

namespace explain {

void Explanation::line(std::string text, int indent) {
    // Two spaces per indent level, added after escaping so the indent is never altered.
    lines_.push_back(std::string(static_cast<std::size_t>(indent) * 2, ' ') +
                     printable::escapeControls(text));
}

void Explanation::blank() { lines_.emplace_back(); }

void Explanation::warn(std::string text) {
    std::string shown = printable::escapeControls(text);
    // The duplicate check is on the escaped form; a repeat is dropped and the first-given order
    // kept.
    if (warned_.insert(shown).second) warnings_.push_back(std::move(shown));
}

std::string Explanation::text() const {
    std::size_t size = 64;
    for (const std::string& line : lines_) size += line.size() + 1;
    // 64 bytes cover the Warnings heading; each warning adds "  - " and its line feed.
    for (const std::string& warning : warnings_) size += warning.size() + 5;
    std::string out;
    out.reserve(size);
    for (const std::string& line : lines_) out.append(line).push_back('\n');
    out += "\nWarnings";
    if (warnings_.empty()) out += ": none";
    out.push_back('\n');
    for (const std::string& warning : warnings_) out.append("  - ").append(warning).push_back('\n');
    return out;
}

std::string secondsText(std::uint64_t micros) {
    std::string text = std::to_string(micros / 1'000'000) + ".";
    // Adding 1'000'000 pads the fraction to six digits: 1'250'000 µs gives "1." and "250000",
    // trimmed to "25", so "1.25 s"; 4'000'000 keeps one zero, "4.0 s".
    std::string fraction = std::to_string(1'000'000 + micros % 1'000'000).substr(1);
    while (fraction.size() > 1 && fraction.back() == '0') fraction.pop_back();
    return text + fraction + " s";
}

std::string inQuotes(const std::string& text, std::size_t limit) {
    std::string shown = text;
    if (shown.size() > limit) {
        std::size_t cut = limit;
        // Never cut a UTF-8 sequence in two.
        while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) --cut;
        shown = shown.substr(0, cut) + "\u2026";
    }
    return "\"" + shown + "\"";
}

}  // namespace explain
