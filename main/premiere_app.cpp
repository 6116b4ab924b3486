#include "premiere_app.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "text.h"

std::optional<platform::RunningApplication> findPremiere(platform::Platform& os) {
    constexpr std::string_view kPremierePrefix = "com.adobe.PremierePro";
    std::vector<platform::RunningApplication> running = os.runningApplications();
    // The list may still show a Premiere that has quit (AppKit's, on a Mac,
    // for a program that never runs its main run loop): the kernel decides.
    auto premiere = std::find_if(running.begin(), running.end(), [&](const auto& application) {
        return text::startsWith(application.bundleIdentifier.value_or(""), kPremierePrefix) &&
               os.isProcessAlive(application.processIdentifier);
    });
    if (premiere == running.end()) return std::nullopt;
    return *premiere;
}
