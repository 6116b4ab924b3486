/*
 * Builds the report from a Redaction: a summary line with counts of names, places and changed ids,
 * one line for each name kind with its placeholders, then the three lists of kept texts and any
 * warnings. Only placeholders are shown, never the names, and every text from the world passes
 * through escapeControls so that control characters cannot alter the output.
 */
#include "redact/report.h"

#include <vector>

#include "platform/control_escape.h"

namespace redact {

namespace {

constexpr std::size_t kMostShown = 6;  // placeholders of one kind

std::string counted(std::size_t count, const char* one, const char* many) {
    // The singular is chosen only for exactly one, so 0 gives "0 names".
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string quoted(const std::string& text) { return "\"" + printable::escapeControls(text) + "\""; }

void list(std::string& out, const std::string& heading, const std::vector<std::string>& texts) {
    // An empty list leaves out its heading too.
    if (texts.empty()) return;
    out += heading + "\n";
    for (const std::string& text : texts) out += "  " + quoted(text) + "\n";
}

}  // namespace

std::string reportText(const Redaction& redaction) {
    std::string out;
    if (redaction.names.empty()) {
        out += "Replaced nothing: no names of the user's were found.\n";
    } else {
        std::size_t places = 0;
        for (std::size_t count : redaction.placesOfKind) places += count;
        out += "Replaced " + counted(redaction.names.size(), "name", "names") + " in " +
               counted(places, "place", "places");
        // The id clause appears only when at least one id changed.
        if (redaction.idsChanged > 0) out += ", and " + counted(redaction.idsChanged, "id", "ids") + " made from them";
        out += ":\n";
        for (std::size_t kind = 0; kind < kNameKinds; ++kind) {
            if (redaction.namesOfKind[kind] == 0) continue;
            std::vector<std::string> shown;
            for (const Name& name : redaction.names)
                if (static_cast<std::size_t>(name.kind) == kind)
                    shown.push_back(printable::escapeControls(name.placeholder));
            // A panel of thousands of clips is shown by its first and last.
            const bool cut = shown.size() > kMostShown;
            // With more than six placeholders, keeps the first five and the last one: for ten,
            // indices 5 to 8 are erased, leaving 0 to 4 and 9.
            if (cut) shown.erase(shown.begin() + kMostShown - 1, shown.end() - 1);
            std::string placeholders;
            for (std::size_t i = 0; i < shown.size(); ++i) {
                // The last entry of a cut list is joined by an ellipsis and the others by commas,
                // giving "A, B, C, D, E … J".
                if (i > 0) placeholders += cut && i + 1 == shown.size() ? " \u2026 " : ", ";
                placeholders += shown[i];
            }
            out += "  " + std::string(kindName(static_cast<NameKind>(kind))) + ": " +
                   counted(redaction.namesOfKind[kind], "name", "names") + " in " +
                   counted(redaction.placesOfKind[kind], "place", "places") + " (" + placeholders + ")\n";
        }
    }
    list(out, "Kept, as sync-helper reads them (" + std::to_string(redaction.keptRead.size()) + "):",
         redaction.keptRead);
    list(out, "Kept with --keep (" + std::to_string(redaction.keptAsked.size()) + "):", redaction.keptAsked);
    list(out,
         "Kept, not taken for names (" + std::to_string(redaction.keptOther.size()) +
             "; --replace TEXT replaces one):",
         redaction.keptOther);
    if (!redaction.warnings.empty()) out += "Warnings:\n";
    for (const std::string& warning : redaction.warnings) out += "  " + printable::escapeControls(warning) + "\n";
    return out;
}

}  // namespace redact
