// Messaging time-outs with the system's semantics: a time-out holds for the
// handle it was set on, other handles wait the process-wide value (6 s
// unless changed through the system-wide element). The backend sets both,
// so that a busy Premiere costs 3 s a request, not 6.
#include <cmath>
#include <functional>

#include "macos/macos_fixture.h"

namespace macostest {
namespace {

using platform::Element;

// A window whose button does not answer; the application's own title does not either.
const char* kHangingWorld = R"({"clock": "virtual", "apps": [{"bundle": "com.adobe.PremierePro.25",
    "pid": 4242, "ui": {"id": "premiere", "AXRole": "AXApplication", "AXTitle": {"hang": true},
      "AXWindows": [{"id": "w", "AXRole": "AXWindow", "AXChildren": [
        {"id": "b", "AXRole": "AXButton", "AXTitle": {"hang": true}}]}]}}]})";

Element only(const platform::AttributeResult& r) {
    const auto& list = std::get<std::vector<Element>>(r.value.value());
    return list.at(0);
}

class Timeouts : public MacTest {};

TEST_F(Timeouts, ARequestGivesUpAfterTheTimeOfItsHandle) {
    struct Case {
        const char* what;
        std::function<void(platform::Platform&, const Element& app)> set;
        bool readButton;  // else the application's own title
        double seconds;
    };
    // A handle of its own to the same application, as a second program part would make.
    auto onAnotherHandle = [](float seconds) {
        auto ref = CFRef<AXUIElementRef>::adopt(AXUIElementCreateApplication(4242));
        return AXUIElementSetMessagingTimeout(ref.get(), seconds);
    };
    auto systemWide = [](float seconds) {
        auto ref = CFRef<AXUIElementRef>::adopt(AXUIElementCreateSystemWide());
        return AXUIElementSetMessagingTimeout(ref.get(), seconds);
    };
    const Case cases[] = {
        {"nothing set: the system's default", [](auto&, auto&) {}, true, 6},
        {"the backend's time-out reaches elements read from the application",
         [](platform::Platform& os, const Element& app) { os.setMessagingTimeout(app, 3); }, true, 3},
        {"the backend's time-out holds on the application itself",
         [](platform::Platform& os, const Element& app) { os.setMessagingTimeout(app, 3); }, false, 3},
        {"set on another handle of the application only: the default",
         [&](auto&, auto&) { onAnotherHandle(3); }, true, 6},
        {"set on another handle: not on this one either",
         [&](auto&, auto&) { onAnotherHandle(3); }, false, 6},
        {"process-wide", [&](auto&, auto&) { systemWide(2); }, true, 2},
        {"process-wide 0 restores the default", [&](auto&, auto&) {
             systemWide(2);
             systemWide(0);
         }, true, 6},
    };
    for (const Case& c : cases) {
        const std::uint64_t alive = standin::objectCounts().alive;
        {
            MacOnStandin desktop(kHangingWorld);
            platform::Platform& os = desktop.mac;
            Element app = os.applicationElement(4242);
            c.set(os, app);
            Element target = app;
            if (c.readButton) {
                Element window = only(os.copyAttributeValue(app, "AXWindows"));
                target = only(os.copyAttributeValue(window, "AXChildren"));
            }
            const double started = os.now();
            EXPECT_EQ(os.copyAttributeValue(target, "AXTitle").code, kAXErrorCannotComplete) << c.what;
            EXPECT_NEAR(os.now() - started, c.seconds, 1e-6) << c.what;
        }
        EXPECT_EQ(standin::objectCounts().alive, alive) << c.what;
    }
}

TEST_F(Timeouts, ANegativeTimeIsRefusedAndChangesNothing) {
    MacOnStandin& desktop = load(kHangingWorld);
    Element app = desktop.mac.applicationElement(4242);
    EXPECT_EQ(desktop.mac.setMessagingTimeout(app, -1), kAXErrorIllegalArgument);
    EXPECT_EQ(standin::processWideTimeout(), 6.0f);
    EXPECT_EQ(desktop.mac.setMessagingTimeout(nullptr, 3), kAXErrorIllegalArgument);
    EXPECT_EQ(standin::processWideTimeout(), 6.0f);
}

}  // namespace
}  // namespace macostest
