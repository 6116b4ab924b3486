// Small helpers shared by the simulated desktop's tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/sim/sim_desktop.h"

namespace simtest {

using platform::AttributeResult;
using platform::Element;
using platform::sim::SimDesktop;

inline std::unique_ptr<SimDesktop> load(std::string_view text) {
    return SimDesktop::fromJsonText(text);
}

// A read in one short line: "<code> <kind> <value>", e.g. "0 text \"Edit\"",
// "0 int 4", "-25205 none". Tables of expectations read well this way.
inline std::string describe(const AttributeResult& r) {
    std::string out = std::to_string(r.code);
    if (!r.value) return out + " none";
    struct Visitor {
        std::string operator()(const std::string& s) const { return "text " + nlohmann::json(s).dump(); }
        std::string operator()(bool b) const { return b ? "bool true" : "bool false"; }
        std::string operator()(std::int64_t n) const { return "int " + std::to_string(n); }
        std::string operator()(double d) const { return "double " + nlohmann::json(d).dump(); }
        std::string operator()(const Element& e) const { return e ? "element" : "null element"; }
        std::string operator()(const std::vector<Element>& list) const {
            return "list " + std::to_string(list.size());
        }
        std::string operator()(const platform::OtherValue& o) const { return "other " + o.description; }
    };
    return out + " " + std::visit(Visitor{}, *r.value);
}

inline std::string read(SimDesktop& sim, const Element& e, std::string_view attr) {
    return describe(sim.copyAttributeValue(e, attr));
}

// The element an attribute holds; null when it holds none.
inline Element elementOf(SimDesktop& sim, const Element& e, std::string_view attr) {
    AttributeResult r = sim.copyAttributeValue(e, attr);
    if (r.code != 0 || !r.value) return nullptr;
    const Element* one = std::get_if<Element>(&*r.value);
    return one ? *one : nullptr;
}

inline std::vector<Element> listOf(SimDesktop& sim, const Element& e, std::string_view attr) {
    AttributeResult r = sim.copyAttributeValue(e, attr);
    if (r.code != 0 || !r.value) return {};
    const auto* list = std::get_if<std::vector<Element>>(&*r.value);
    return list ? *list : std::vector<Element>{};
}

inline std::string titleOf(SimDesktop& sim, const Element& e) {
    AttributeResult r = sim.copyAttributeValue(e, "AXTitle");
    if (r.code != 0 || !r.value) return "<" + std::to_string(r.code) + ">";
    const auto* s = std::get_if<std::string>(&*r.value);
    return s ? *s : "<not text>";
}

// Titles of the windows of an application element, in order.
inline std::vector<std::string> windowTitles(SimDesktop& sim, const Element& app) {
    std::vector<std::string> titles;
    for (const Element& w : listOf(sim, app, "AXWindows")) titles.push_back(titleOf(sim, w));
    return titles;
}

// The trace in short form, one entry a line: "action ID RESULT", "open ID",
// "close ID", "key CODE down|up", or the bare op for the others.
inline std::vector<std::string> traceSummary(const SimDesktop& sim) {
    std::vector<std::string> out;
    for (const nlohmann::json& line : sim.trace()) {
        std::string op = line.at("op");
        if (op == "action") {
            out.push_back("action " + line.at("element").get<std::string>() + " " +
                          std::to_string(line.at("result").get<int>()));
        } else if (op == "open" || op == "close") {
            out.push_back(op + " " + line.at("window").get<std::string>());
        } else if (op == "key") {
            out.push_back("key " + std::to_string(line.at("code").get<int>()) +
                          (line.at("down").get<bool>() ? " down" : " up"));
        } else {
            out.push_back(op);
        }
    }
    return out;
}

}  // namespace simtest
