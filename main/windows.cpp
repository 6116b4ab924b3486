#include "windows.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "menus.h"

namespace {

constexpr std::array<std::string_view, 3> kDialogSubroles = {"AXDialog", "AXSystemDialog",
                                                             "AXFloatingDialog"};

// Every role first, then the labels of the static texts, in order: the text
// is read as one piece after the alert's shape is known.
std::string joinedStaticTexts(Run& run, const std::vector<Element>& elements) {
    std::vector<Element> texts;
    for (const Element& element : elements)
        if (role(run.os, element) == "AXStaticText") texts.push_back(element);
    std::string joined;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) joined += ' ';
        joined += label(run.os, texts[i]);  // an empty label still takes its place
    }
    return joined;
}

// Records the alert, outlines it into the result and dismisses it.
void handleAlert(Run& run, const Element& window, std::string joined) {
    run.alertText = std::move(joined);
    run.dump.clear();
    describe(run, window, 0);
    std::vector<Element> elements = all(run.os, window, 0, 10);
    auto button = std::find_if(elements.begin(), elements.end(), [&](const Element& e) {
        return role(run.os, e) == "AXButton";
    });
    if (button != elements.end())
        press(run.os, *button);
    else
        key(run.os, run.pid, kReturnKey, false);
}

}  // namespace

bool isNew(Run& run, const Element& window) {
    return std::none_of(run.before.begin(), run.before.end(), [&](const Element& old) {
        return run.os.equal(window, old);
    });
}

bool blocking(Run& run, const Element& window) {
    Platform& os = run.os;
    const std::string subrole = str(os, window, "AXSubrole");
    if (std::find(kDialogSubroles.begin(), kDialogSubroles.end(), subrole) != kDialogSubroles.end())
        return true;
    std::optional<Value> modal = attr(os, window, "AXModal");
    if (modal && std::holds_alternative<bool>(*modal) && std::get<bool>(*modal)) return true;
    for (const Element& element : all(os, window, 0, 6)) {
        if (role(os, element) == "AXProgressIndicator") return true;
        if (role(os, element) == "AXBusyIndicator") return true;
    }
    return false;
}

Element dialog(Run& run) {
    std::vector<Element> open = windows(run.os, run.app);
    for (const Element& window : open) {
        if (matches(run, title(run.os, window))) return window;
    }
    for (const Element& window : open) {
        if (isNew(run, window)) return window;
    }
    return nullptr;
}

bool alertWatch(Run& run) {
    std::optional<std::vector<Element>> open = windowList(run.os, run.app);
    if (!open) {
        ++run.busy;  // Premiere is too busy to answer; look again
        return false;
    }
    std::vector<Element> blockers;
    for (const Element& window : *open) {
        if (isNew(run, window)) blockers.push_back(window);
    }
    std::erase_if(blockers, [&](const Element& window) { return !blocking(run, window); });
    if (blockers.empty()) return true;

    for (const Element& window : blockers) {
        std::string joined = joinedStaticTexts(run, all(run.os, window, 0, 10));
        if (run.failureWording.search(joined)) {
            handleAlert(run, window, std::move(joined));
            return true;
        }
    }
    return false;
}
