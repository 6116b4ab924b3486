// An application that quits, seen through the macOS backend over the
// stand-in: AppKit's list of running applications (never refreshed, since
// nothing here runs the main run loop) still shows it, while the kernel's
// liveness check says it is gone, as the simulated backend does; requests on
// its elements fail at once with -25204.
#include "macos/macos_fixture.h"
#include "sim/sim_support.h"

namespace macostest {
namespace {

using platform::Element;

const char* kQuitsAtOneSecond = R"({"clock": "virtual", "frontmost": 4242, "apps": [
    {"bundle": "com.apple.finder", "pid": 301},
    {"bundle": "com.adobe.PremierePro.25", "pid": 4242, "ui": {
      "id": "premiere", "AXTitle": "Adobe Premiere Pro", "AXWindows": [{"ref": "project"}]}}],
  "events": [{"at": 1, "do": [{"quit": "premiere"}]}],
  "defs": [{"id": "project", "AXTitle": "Project"}]})";

std::vector<std::int32_t> pids(const std::vector<platform::RunningApplication>& applications) {
    std::vector<std::int32_t> out;
    for (const platform::RunningApplication& a : applications) out.push_back(a.processIdentifier);
    return out;
}

class QuitOnMac : public MacTest {};

TEST_F(QuitOnMac, AppKitStillListsItWhileTheKernelSaysItIsGone) {
    MacOnStandin& desktop = load(kQuitsAtOneSecond);
    platform::Platform& mac = desktop.mac;
    platform::Platform& sim = *desktop.sim;
    const std::vector<std::int32_t> both = {301, 4242};
    const std::int32_t asked[] = {301, 4242, 99999, 0, -1};

    EXPECT_EQ(pids(mac.runningApplications()), both);
    for (std::int32_t pid : asked) EXPECT_EQ(mac.isProcessAlive(pid), sim.isProcessAlive(pid)) << "pid " << pid;
    EXPECT_TRUE(mac.isProcessAlive(4242));

    mac.sleepMicroseconds(1'000'000);
    EXPECT_EQ(pids(mac.runningApplications()), both);
    EXPECT_EQ(pids(sim.runningApplications()), (std::vector<std::int32_t>{301}));
    EXPECT_FALSE(mac.isProcessAlive(4242));
    for (std::int32_t pid : asked) EXPECT_EQ(mac.isProcessAlive(pid), sim.isProcessAlive(pid)) << "pid " << pid;
}

TEST_F(QuitOnMac, ItsElementsFailAtOnceAndNothingBringsItForward) {
    MacOnStandin& desktop = load(kQuitsAtOneSecond);
    platform::Platform& mac = desktop.mac;
    Element app = mac.applicationElement(4242);
    const platform::AttributeResult windows = mac.copyAttributeValue(app, "AXWindows");
    ASSERT_TRUE(windows.value);
    Element project = std::get<std::vector<Element>>(*windows.value).at(0);
    mac.sleepMicroseconds(1'000'000);

    ASSERT_EQ(mac.setMessagingTimeout(app, 3), 0);
    EXPECT_EQ(simtest::describe(mac.copyAttributeValue(app, "AXWindows")), "-25204 none");
    EXPECT_EQ(simtest::describe(mac.copyAttributeValue(project, "AXTitle")), "-25204 none");
    EXPECT_EQ(simtest::describe(mac.copyAttributeValue(mac.applicationElement(4242), "AXTitle")), "-25204 none");
    EXPECT_EQ(mac.performAction(project, "AXRaise"), -25204);
    EXPECT_EQ(mac.now(), 1.0);
    // Still in AppKit's list, it is not activated: neither AppKit nor its
    // element brings a process that has ended forward.
    EXPECT_FALSE(mac.activate({std::string("com.adobe.PremierePro.25"), 4242}, platform::kActivateIgnoringOtherApps));
    EXPECT_FALSE(desktop.sim->isFrontmost(4242));
}

}  // namespace
}  // namespace macostest
