// Watches a run of sync-helper on an original world for the first moment at
// which the world's reactions can matter: a press of an element that lists a
// reaction to it, a key-down that a key reaction awaits, or the time of the
// first timed event. A capture has no reactions, so a run on it agrees with
// the run on the original up to that moment.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/forwarding_platform.h"
#include "platform/sim/sim_desktop.h"
#include "run.h"

namespace capturetest {

class EffectWatch : public platform::ForwardingPlatform {
public:
    EffectWatch(platform::sim::SimDesktop& sim, const nlohmann::json& world)
        : platform::ForwardingPlatform(sim), sim_(sim) {
        collectReactions(world);
        for (const nlohmann::json& key : world.value("keys", nlohmann::json::array()))
            keyCodes_.insert(key.at("code").get<int>());
        for (const nlohmann::json& event : world.value("events", nlohmann::json::array()))
            firstEvent_ = std::min(firstEvent_.value_or(1e300), event.at("at").get<double>());
    }

    // The run whose steps are counted.
    void watch(const Run& run) { run_ = &run; }

    // How many steps the run had logged when reactions could first matter;
    // none when they never could.
    std::optional<std::size_t> stepsBeforeFirstEffect() const { return cut_; }

    platform::AttributeResult copyAttributeValue(const platform::Element& element,
                                                 std::string_view attribute) override {
        platform::AttributeResult result = inner_.copyAttributeValue(element, attribute);
        checkTime();
        return result;
    }
    int performAction(const platform::Element& element, std::string_view action) override {
        const std::size_t traced = sim_.trace().size();
        const int result = inner_.performAction(element, action);
        if (sim_.trace().size() > traced) {
            const std::string name = sim_.trace()[traced].at("element");
            if (reactions_.count({name, std::string(action)}) ||
                (name.rfind('#', 0) == 0 && reactions_.count({"", std::string(action)}))) {
                mark();
            }
        }
        checkTime();
        return result;
    }
    void postToPid(std::int32_t pid, const platform::KeyEvent& event) override {
        const std::size_t traced = sim_.trace().size();
        inner_.postToPid(pid, event);
        if (sim_.trace().size() > traced) {
            const nlohmann::json& line = sim_.trace()[traced];
            if (line.at("down") == true && keyCodes_.count(line.at("code").get<int>())) mark();
        }
        checkTime();
    }
    void sleepMicroseconds(std::uint64_t microseconds) override {
        inner_.sleepMicroseconds(microseconds);
        checkTime();
    }

private:
    // (element id, action) of every element that reacts; "" for one without id.
    void collectReactions(const nlohmann::json& value) {
        if (value.is_array()) {
            for (const nlohmann::json& item : value) collectReactions(item);
            return;
        }
        if (!value.is_object()) return;
        if (value.contains("actions") && value.at("actions").is_object()) {
            for (const auto& action : value.at("actions").items())
                reactions_.insert({value.value("id", ""), action.key()});
        }
        for (const auto& item : value.items()) collectReactions(item.value());
    }

    void checkTime() {
        if (firstEvent_ && sim_.clockSeconds() >= *firstEvent_) mark();
    }
    void mark() {
        if (!cut_ && run_ != nullptr) cut_ = run_->steps.size();
    }

    platform::sim::SimDesktop& sim_;
    const Run* run_ = nullptr;
    std::set<std::pair<std::string, std::string>> reactions_;
    std::set<int> keyCodes_;
    std::optional<double> firstEvent_;
    std::optional<std::size_t> cut_;
};

}  // namespace capturetest
