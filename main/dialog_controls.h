// The Synchronize dialog's controls: the Audio choice and the button that
// confirms the dialog, found in `run.controls`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "run.h"
#include "ui.h"

// Pause after confirming the dialog, before the wait for it to close.
inline constexpr std::uint64_t kAfterConfirm = 1'000'000;

// Compiles the Audio-label pattern and collects `run.box` and its elements
// into `run.controls`, which both searches go through.
void collectControls(Run& run);

// The first radio button, check box or button whose label begins with a word
// for Audio.
struct AudioControl {
    Element element;  // null when there is none
    std::string role;
    Label label;
    // Controls of those roles met before it whose labels did not match.
    std::vector<std::pair<std::string, Label>> passedOver;
};
AudioControl findAudio(Run& run);

// How the dialog would be confirmed.
struct Confirmation {
    enum class By { Name, DefaultButton, ReturnKey };
    By by = By::ReturnKey;
    Element button;                      // null for the Return key
    Label label;                         // the name that matched (By::Name)
    std::optional<Value> defaultButton;  // "AXDefaultButton" as read, when read
};

// The first button named OK, else the dialog's default button, else the
// Return key.
Confirmation findConfirmation(Run& run);
