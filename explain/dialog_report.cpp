/*
 * Writes the report section on the window taken as the Synchronize dialog: how it was chosen, its
 * outline, then what sync-helper would do about Audio and about confirming. explainDialog sets
 * run.box and rebuilds run.dump through describe before collectControls, and only then asks
 * findAudio and findConfirmation, so both work on the controls of that window. Problems the dialog
 * shows go to the report's warnings as well as its lines.
 */
#include "dialog_report.h"

#include "dialog_controls.h"
#include "ui.h"

namespace explain {

namespace {

std::string labelled(const Label& label) {
    // An empty attribute name stands for no label found, and the label text is then not shown.
    if (label.attribute.empty()) return "without a label";
    return "labelled " + inQuotes(label.text) + " in " + std::string(label.attribute);
}

void explainAudio(Run& run, Explanation& out, int indent) {
    AudioControl audio = findAudio(run);
    if (audio.element) {
        out.line("Audio: " + audio.role + " " + labelled(audio.label) + ", would be pressed",
                 indent);
        return;
    }
    out.line("Audio: no radio button, check box or button whose label matches " +
                 std::string(text::kAudioLabelPattern) +
                 ": sync-helper would press Escape and end with \"audio\"",
             indent);
    // Each candidate looked at and rejected is listed one level deeper, so the report shows which
    // labels missed the pattern.
    for (const auto& [role, label] : audio.passedOver)
        out.line("passed over: " + role + " " + labelled(label), indent + 1);
    out.warn("The Synchronize dialog has no Audio control: sync-helper would end with "
             "\"audio\" (Audio wasn't found in the Synchronize window).");
}

std::string defaultButtonRead(const std::optional<Value>& value) {
    // An absent value means the attribute was not there; a present one held something other than
    // an element and is described.
    if (!value) return "AXDefaultButton not there";
    return "AXDefaultButton holds " + describeValue(*value) + ", not an element";
}

void explainConfirmation(Run& run, Explanation& out, int indent) {
    Confirmation confirmation = findConfirmation(run);
    // Of the three ways to confirm, only the Return key also adds a warning.
    switch (confirmation.by) {
        case Confirmation::By::Name:
            out.line("OK: AXButton named by its label " + inQuotes(confirmation.label.text) +
                         " in " + std::string(confirmation.label.attribute) +
                         ", would be pressed",
                     indent);
            return;
        case Confirmation::By::DefaultButton: {
            Label name = labelOf(run.os, confirmation.button);
            out.line("OK: no button is named OK; the dialog's default button (AXDefaultButton), " +
                         role(run.os, confirmation.button) + " " + labelled(name) +
                         ", would be pressed",
                     indent);
            return;
        }
        case Confirmation::By::ReturnKey:
            out.line("OK: no button is named OK and there is no default button (" +
                         defaultButtonRead(confirmation.defaultButton) +
                         "): the Return key would be sent",
                     indent);
            out.warn("The Synchronize dialog has no OK button (none named OK and no default "
                     "button): sync-helper would confirm it with the Return key, which only "
                     "works while Premiere is in front.");
            return;
    }
}

}  // namespace

void explainDialog(Run& run, const DialogChoice& choice, const WindowVerdict& verdict,
                   const std::string& shownName, Explanation& out, int indent) {
    std::string how = choice.byTitle ? "taken by its title"
                                     : "taken as the first new window";
    // The parenthesis is added only when a titled window was taken by position; an untitled one
    // gets the warning below instead.
    if (!choice.byTitle && !verdict.title.empty())
        how += " (its title does not begin with a Synchronize word)";
    out.line("The Synchronize dialog: " + shownName + ", " + how, indent);
    if (verdict.title.empty()) {
        out.warn("The window taken as the Synchronize dialog (" + shownName +
                 ") has no title: dialog() took it only because it was the first new window, "
                 "so any other window that opened first would be taken in its place.");
    }

    run.box = choice.window;
    // Cleared so the outline holds only this window's lines and none from an earlier describe.
    run.dump.clear();
    describe(run, run.box, 0);
    out.line("Outline, as the result's \"dialog\" would show it:", indent + 1);
    for (const std::string& line : run.dump) out.line(line, indent + 2);

    // Must follow describe on run.box, since the Audio and OK searches below read what it
    // collects.
    collectControls(run);
    explainAudio(run, out, indent + 1);
    explainConfirmation(run, out, indent + 1);
}

}  // namespace explain
