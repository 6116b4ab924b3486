// Whole runs of the built sync-helper: a world file (or a variant of one,
// written as an overlay), one process run on the virtual clock, and what it
// printed and traced.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "helper/process.h"

namespace e2e {

namespace fs = std::filesystem;
// Ordered, so that a world written back out reads as the file did.
using Json = nlohmann::ordered_json;

inline std::string slurp(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A world file under worlds/, moved onto the virtual clock: files meant for
// people to watch run on the real one, and tests never sleep.
inline Json worldFile(const std::string& relative) {
    Json world = Json::parse(slurp(fs::path(WORLDS_DIR) / relative));
    world["clock"] = "virtual";
    return world;
}

// The element definition with this id, wherever the world defines it.
inline Json* findElement(Json& node, const std::string& id) {
    if (node.is_object()) {
        auto own = node.find("id");
        if (own != node.end() && *own == id) return &node;
    }
    if (node.is_structured())
        for (Json& child : node)
            if (Json* found = findElement(child, id)) return found;
    return nullptr;
}

inline bool removeElement(Json& node, const std::string& id) {
    if (node.is_array()) {
        for (auto it = node.begin(); it != node.end(); ++it)
            if (it->is_object() && it->contains("id") && (*it)["id"] == id) {
                node.erase(it);
                return true;
            }
    }
    if (node.is_structured())
        for (Json& child : node)
            if (removeElement(child, id)) return true;
    return false;
}

inline Json& elementOrThrow(Json& world, const std::string& id) {
    if (Json* element = findElement(world, id)) return *element;
    throw std::runtime_error("the overlay names an element the world lacks: " + id);
}

// A variant is its base world plus an overlay, a JSON object with any of
//   "remove": [ID, ...]        elements taken out of the list that holds them
//   "patch": {ID: OBJECT}      merged into that element (RFC 7396: null removes)
//   "confirm": [EFFECT, ...]   what confirming the Synchronize dialog does,
//                              whether by its OK button ("ok") or by Return
//   "defs", "keys", "events"   appended to the world's own
// applied in that order. An id the world lacks is a fault of the overlay.
inline Json applyOverlay(Json world, const Json& overlay) {
    for (const Json& id : overlay.value("remove", Json::array()))
        if (!removeElement(world, id.get<std::string>()))
            throw std::runtime_error("the overlay removes an element the world lacks: " + id.dump());
    if (overlay.contains("patch"))
        for (const auto& [id, patch] : overlay["patch"].items()) elementOrThrow(world, id).merge_patch(patch);
    if (overlay.contains("confirm")) {
        elementOrThrow(world, "ok")["actions"]["AXPress"]["do"] = overlay["confirm"];
        if (world.contains("keys"))
            for (Json& reaction : world["keys"])
                if (reaction["code"] == 36) reaction["do"] = overlay["confirm"];
    }
    for (const char* list : {"defs", "keys", "events"})
        for (const Json& item : overlay.value(list, Json::array())) world[list].push_back(item);
    return world;
}

// What one run of the binary left behind.
struct Outcome {
    ProcessResult process;
    Json result;               // the JSON line, or discarded when it did not parse
    std::vector<Json> trace;   // the trace, a JSON object a line
};

// Runs sync-helper with these arguments against the world, with nothing in
// its environment but SIM_WORLD and SIM_TRACE.
inline Outcome runWorld(const Json& world, const std::vector<std::string>& args) {
    char pattern[] = "/tmp/sync-helper-e2e-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("no temporary folder");
    const fs::path dir = pattern, worldPath = dir / "world.json", tracePath = dir / "trace.jsonl";
    std::ofstream(worldPath) << world.dump();
    std::vector<std::string> argv = {SYNC_HELPER_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    Outcome outcome;
    outcome.process = runProcess(argv, {"SIM_WORLD=" + worldPath.string(), "SIM_TRACE=" + tracePath.string()});
    outcome.result = Json::parse(outcome.process.out, nullptr, false);
    std::istringstream trace(slurp(tracePath));
    for (std::string line; std::getline(trace, line);) outcome.trace.push_back(Json::parse(line, nullptr, false));
    fs::remove_all(dir);
    return outcome;
}

}  // namespace e2e
