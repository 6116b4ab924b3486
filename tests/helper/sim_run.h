// A run of sync-helper on a simulated desktop built from world JSON text,
// and readers of what the simulation traced.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/sim/sim_desktop.h"
#include "run.h"
#include "workflow.h"

struct SimRun {
    explicit SimRun(std::string_view world, std::vector<std::string> args = {})
        : sim(platform::sim::SimDesktop::fromJsonText(world)), run(*sim, std::move(args)) {}

    // Passes start-up (which must not end the run) so that lookups can be
    // called on their own.
    void started() {
        PhaseResult ended = startUp(run);
        if (ended) throw std::logic_error("start-up ended the run: " + ended->error);
    }

    Element element(std::string_view id) { return sim->handleFor(id); }

    // Trace lines with this "op", in order.
    std::vector<nlohmann::json> traced(std::string_view op) const {
        std::vector<nlohmann::json> lines;
        for (const nlohmann::json& line : sim->trace())
            if (line.value("op", "") == op) lines.push_back(line);
        return lines;
    }

    // Ids of the elements on which an action was performed, in order.
    std::vector<std::string> pressed() const {
        std::vector<std::string> ids;
        for (const nlohmann::json& line : traced("action")) ids.push_back(line.at("element"));
        return ids;
    }

    std::unique_ptr<platform::sim::SimDesktop> sim;
    Run run;
};

// A world with one Premiere (pid 4242, application element id "premiere") on
// the virtual clock. `premiereKeys` are extra JSON members of its application
// element (such as "AXMenuBar" and "AXWindows"); `rest` extra top-level
// members (such as "defs", "keys", "events").
inline std::string premiereWorld(std::string_view premiereKeys, std::string_view rest = "") {
    std::string world = R"({"clock": "virtual", "apps": [{"bundle": "com.adobe.PremierePro.25",
        "pid": 4242, "ui": {"id": "premiere", "AXRole": "AXApplication")";
    if (!premiereKeys.empty()) world += std::string(", ") + std::string(premiereKeys);
    world += "}}]";
    if (!rest.empty()) world += std::string(", ") + std::string(rest);
    world += "}";
    return world;
}

// The first step of every run on premiereWorld.
inline constexpr const char* kPremiereStep = "premiere com.adobe.PremierePro.25 pid 4242";

// The steps logged after start-up.
inline std::vector<std::string> laterSteps(const SimRun& s) {
    return {s.run.steps.begin() + 1, s.run.steps.end()};
}

// `leaf` placed `levels` levels below its window or dialog (1: a direct
// child), each level a group.
inline std::string below(int levels, const std::string& leaf) {
    std::string nested = leaf;
    for (int level = 1; level < levels; ++level)
        nested = R"({"AXRole": "AXGroup", "AXChildren": [)" + nested + "]}";
    return nested;
}

// Premiere with one window, "Project": the smallest world worth capturing.
inline const std::string kPremiereWithProject = premiereWorld(R"("AXTitle": "Adobe Premiere Pro 2025",
    "AXWindows": [{"AXRole": "AXWindow", "AXTitle": "Project"}])");
