/*
 * Searches the controls gathered by collectControls for the dialog's Audio choice and its
 * confirming button, each taking the first hit in the order of `run.controls`. collectControls
 * must run first, because findAudio dereferences the compiled `run.audioName`.
 */
#include "dialog_controls.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 3> kAudioRoles = {"AXRadioButton", "AXCheckBox",
                                                         "AXButton"};
constexpr std::array<std::string_view, 3> kOkNames = {"OK", "\u041E\u041A", "Ok"};

}  // namespace

void collectControls(Run& run) {
    run.audioName.emplace(text::kAudioLabelPattern, true);
    run.controls = all(run.os, run.box, 0, 10);
}

AudioControl findAudio(Run& run) {
    Platform& os = run.os;
    AudioControl audio;
    for (const Element& element : run.controls) {
        std::string found = role(os, element);
        if (!text::isOneOf(found, kAudioRoles)) continue;
        Label name = labelOf(os, element);
        // Only controls of the listed roles get this far, so passedOver never holds other roles.
        // With no match at all, element stays default and passedOver holds every listed-role
        // control.
        if (!run.audioName->search(name.text)) {
            audio.passedOver.emplace_back(std::move(found), std::move(name));
            continue;
        }
        audio.element = element;
        audio.role = std::move(found);
        audio.label = std::move(name);
        break;
    }
    return audio;
}

Confirmation findConfirmation(Run& run) {
    Platform& os = run.os;
    Confirmation confirmation;
    for (const Element& element : run.controls) {
        if (role(os, element) != "AXButton") continue;
        Label name = labelOf(os, element);
        if (!text::isOneOf(name.text, kOkNames)) continue;
        confirmation.by = Confirmation::By::Name;
        confirmation.button = element;
        confirmation.label = std::move(name);
        return confirmation;
    }
    // Reached only when no button bore an OK name. defaultButton keeps whatever was read, even a
    // value of another kind, so callers can see it when the Return key is chosen.
    confirmation.defaultButton = attr(os, run.box, "AXDefaultButton");
    // A value of another kind there is taken as no default button.
    const Element* button =
        confirmation.defaultButton ? std::get_if<Element>(&*confirmation.defaultButton) : nullptr;
    if (button && *button) {
        confirmation.by = Confirmation::By::DefaultButton;
        confirmation.button = *button;
    }
    return confirmation;
}
