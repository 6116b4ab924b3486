// A tree of about 10,000 elements captures in bounded time, with one read per
// attribute per element, even where thousands of elements read alike (the
// worst case for telling elements apart).
#include <gtest/gtest.h>

#include <ctime>
#include <iostream>

#include "capture_support.h"
#include "helper/sim_run.h"

namespace {

using namespace capturetest;

constexpr int kMenus = 10, kItemsPerMenu = 30, kGroups = 96, kRowsPerGroup = 100;

// Menus with titled items; a window whose first half of groups hold rows
// with their own titles and whose second half hold rows that all read alike.
std::string largeWorld() {
    std::string menus;
    for (int m = 0; m < kMenus; ++m) {
        std::string items;
        for (int i = 0; i < kItemsPerMenu; ++i) {
            if (i > 0) items += ",";
            items += R"({"AXRole": "AXMenuItem", "AXTitle": "Item )" + std::to_string(m) + "." +
                     std::to_string(i) + R"(", "AXEnabled": true})";
        }
        if (m > 0) menus += ",";
        menus += R"({"AXRole": "AXMenuBarItem", "AXTitle": "Menu )" + std::to_string(m) +
                 R"(", "AXChildren": [{"AXRole": "AXMenu", "AXChildren": [)" + items + "]}]}";
    }
    std::string groups;
    for (int g = 0; g < kGroups; ++g) {
        std::string rows;
        for (int r = 0; r < kRowsPerGroup; ++r) {
            if (r > 0) rows += ",";
            rows += g < kGroups / 2 ? R"({"AXRole": "AXStaticText", "AXValue": "Row )" + std::to_string(g) + "." +
                                          std::to_string(r) + R"("})"
                                    : std::string(R"({"AXRole": "AXRow"})");
        }
        if (g > 0) groups += ",";
        groups += R"({"AXRole": "AXGroup", "AXChildren": [)" + rows + "]}";
    }
    return premiereWorld(R"("AXMenuBar": {"AXRole": "AXMenuBar", "AXChildren": [)" + menus +
                         R"(]}, "AXWindows": [{"AXRole": "AXWindow", "AXTitle": "Project", "AXChildren": [)" +
                         groups + "]}]");
}

TEST(LargeTree, CapturesTenThousandElementsInBoundedTime) {
    const std::string world = largeWorld();
    std::unique_ptr<SimDesktop> sim = SimDesktop::fromJsonText(world);
    const std::clock_t started = std::clock();
    const capture::CaptureResult result = capture::captureApplication(*sim, {});
    const std::string text = capture::worldText(result.application);
    const double cpuSeconds = static_cast<double>(std::clock() - started) / CLOCKS_PER_SEC;

    const std::uint64_t elements = 1 + 1 + 2 * kMenus + kMenus * kItemsPerMenu + 1 + kGroups +
                                   kGroups * kRowsPerGroup;
    const capture::CaptureSummary& summary = result.summary;
    EXPECT_EQ(summary.elements, elements);
    // Eleven attributes of each element, "AXChildren" of each but the
    // application element, "AXMenuBar" and "AXWindows" of that one.
    EXPECT_EQ(summary.requests, 11 * elements + (elements - 1) + 2);
    EXPECT_EQ(sim->counters().reads, summary.requests);
    EXPECT_LT(cpuSeconds, 60.0);
    std::cout << "[ figures  ] " << summary.elements << " elements, " << summary.requests
              << " requests, " << summary.comparisons << " equality questions, " << cpuSeconds
              << " s of CPU time (capture and writing)\n";
    RecordProperty("elements", std::to_string(summary.elements));
    RecordProperty("requests", std::to_string(summary.requests));
    RecordProperty("cpuSeconds", std::to_string(cpuSeconds));

    // The look-alike rows stay distinct elements in the written world.
    std::unique_ptr<SimDesktop> reloaded = SimDesktop::fromJsonText(text);
    EXPECT_EQ(captureOf(*reloaded).result.summary.elements, elements);
}

}  // namespace
