#include "explain_world.h"

#include "menu_report.h"
#include "observing_platform.h"
#include "premiere_run.h"
#include "run.h"
#include "timeline.h"

namespace explain {

Explanation explainWorld(LoadedWorld& world, const std::string& shownName,
                         const std::optional<std::string>& sequence) {
    Explanation out;
    out.line("World: " + shownName);
    if (!world.desktop->mayPostEvents()) {
        out.warn("This machine does not let the helper post keyboard events (\"postEvents\": false): "
                 "every key sync-helper sends (Shift+3, Return, Escape) would be dropped.");
    }
    // Requests Premiere leaves unanswered fail at once, so that every moment
    // is read at its own time; what they cost sync-helper is counted.
    ObservingPlatform observer(*world.desktop);
    Run run(observer, {});
    std::optional<platform::RunningApplication> premiere = attachToPremiere(run, sequence);
    if (!premiere) {
        out.line("No running application's bundle identifier begins with "
                 "com.adobe.PremierePro: sync-helper would end with \"premiere\".");
        out.warn("No Premiere in this world: sync-helper would end with \"premiere\".");
        return out;
    }
    out.line("Premiere: " + premiere->bundleIdentifier.value_or("") + ", pid " +
             std::to_string(premiere->processIdentifier));
    out.line(sequence ? "Sequence: " + inQuotes(*sequence) : "Sequence: none named");
    out.blank();
    explainMenus(run, out);
    takeStock(run);
    explainTimeline(run, world, observer, out);
    return out;
}

}  // namespace explain
