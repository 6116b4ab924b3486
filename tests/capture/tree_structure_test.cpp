// The shape of a capture: each element written once and referenced after
// that, cycles, look-alikes, element values, the depth limit and the ids.
#include <gtest/gtest.h>

#include <functional>

#include "capture_support.h"
#include "platform/forwarding_platform.h"
#include "helper/sim_run.h"

namespace {

using namespace capturetest;

// A platform on which no two handles are ever equal, as when an application
// hands out a new element on every read.
class BlindEquality : public platform::ForwardingPlatform {
public:
    using platform::ForwardingPlatform::ForwardingPlatform;
    // Never matching makes the capture unable to recognise an element it has already written, so a
    // cycle is only stopped by the depth limit.
    bool equal(const platform::Element&, const platform::Element&) override { return false; }
};

// Calls `f` on every object with an "id" and on every ref, with its level
// below the application element's attributes.
void eachNode(const json& value, int level, const std::function<void(const json&, int)>& f) {
    // Items of an array stay at the array's own level; only object members go one level deeper.
    if (value.is_array()) {
        for (const json& item : value) eachNode(item, level, f);
        return;
    }
    if (!value.is_object()) return;
    f(value, level);
    // The level counts nested objects, not elements, so an attribute object in between adds a
    // level too; refCount ignores the level.
    for (const auto& item : value.items()) eachNode(item.value(), level + 1, f);
}

// Starting from the application element at 0, only children that carry an "id" are followed, so
// refs end the walk and a cycle cannot loop; for example application 0, window 1, group 2 gives 2.
int deepestDefinition(const json& applicationElement) {
    int deepest = 0;
    // Each element is a level; its attribute objects in between are not.
    std::function<void(const json&, int)> walk = [&](const json& element, int level) {
        deepest = std::max(deepest, level);
        for (const char* tree : {"AXMenuBar", "AXWindows", "AXChildren"}) {
            if (!element.contains(tree)) continue;
            const json& held = element.at(tree);
            // The menu bar is held as a single object rather than a list, so it is checked on its
            // own.
            if (held.is_object() && held.contains("id")) walk(held, level + 1);
            if (!held.is_array()) continue;
            for (const json& item : held)
                if (item.contains("id")) walk(item, level + 1);
        }
    };
    walk(applicationElement, 0);
    return deepest;
}

// Counts objects with "ref" anywhere in the world, "defs" included, not only under the application
// element.
std::size_t refCount(const Capture& c) {
    std::size_t refs = 0;
    eachNode(c.world, 0, [&](const json& node, int) { refs += node.contains("ref") ? 1 : 0; });
    return refs;
}

// A window among its own descendants, and a group that holds itself.
const std::string kCycle = premiereWorld(R"("AXWindows": [{"id": "w", "AXRole": "AXWindow", "AXTitle": "Loop",
    "AXChildren": [{"id": "g", "AXRole": "AXGroup", "AXChildren": [{"ref": "w"}, {"ref": "g"}]}]}])");

// elements is the capture summary's element count; refs is how many ref objects the captured world
// holds.
struct CycleCase {
    std::string name;
    bool blind;
    std::size_t elements;
    std::size_t refs;
};

// Gives the parameter a readable name in failure messages.
void PrintTo(const CycleCase& c, std::ostream* os) { *os << c.name; }

class Cycle : public testing::TestWithParam<CycleCase> {};

TEST_P(Cycle, EndsAtTheDepthLimitAndIsWrittenAsReferences) {
    const CycleCase& c = GetParam();
    std::unique_ptr<SimDesktop> sim = SimDesktop::fromJsonText(kCycle);
    BlindEquality blind(*sim);
    // Both rows use depth 4; the wrapper forwards every call to the same simulated desktop except
    // equality.
    Capture captured = c.blind ? captureOf(blind, atDepth(4)) : captureOf(*sim, atDepth(4));
    EXPECT_EQ(captured.result.summary.elements, c.elements);
    EXPECT_EQ(refCount(captured), c.refs);
    EXPECT_LE(deepestDefinition(ui(captured)), 4);
    // The captured text must load again as a world.
    EXPECT_NO_THROW(SimDesktop::fromJsonText(captured.text));
    if (!c.blind) {
        // With the cycle seen, the group gets the id "group" because it has no title, and the
        // window gets "window:Loop".
        const json& group = ui(captured).at("AXWindows").at(0).at("AXChildren").at(0);
        EXPECT_EQ(group.at("AXChildren"), json::parse(R"([{"ref": "window:Loop"}, {"ref": "group"}])"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Equality, Cycle,
    testing::Values(
        // The application, the window and the group.
        CycleCase{"SeenByTheEquality", false, 3, 2},
        // Window (1), group (2), window and group (3), their three children (4).
        CycleCase{"MissedByTheEquality", true, 8, 0}),
    [](const auto& info) { return info.param.name; });

// application, window and two buttons make 4 elements, because the ref to "a" adds no definition.
TEST(Identity, LookAlikesStayDistinctAndARepeatedElementIsOneDefinition) {
    Capture captured = captureOf(premiereWorld(R"("AXWindows": [{"AXRole": "AXWindow", "AXTitle": "Main",
        "AXChildren": [{"id": "a", "AXRole": "AXButton", "AXTitle": "OK"},
                       {"AXRole": "AXButton", "AXTitle": "OK"},
                       {"ref": "a"}]}])"));
    const json& children = ui(captured).at("AXWindows").at(0).at("AXChildren");
    // Stops the test before the indexing below when the count is wrong.
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0].at("id"), "button:OK#1");
    EXPECT_EQ(children[1].at("id"), "button:OK#2");
    EXPECT_EQ(children[2], json::parse(R"({"ref": "button:OK#1"})"));
    EXPECT_EQ(captured.result.summary.elements, 4u);
}

// dialogChildren goes into the dialog's AXChildren and defs into the world's "defs"; the default
// button is defined in one of them.
struct ElementValueCase {
    std::string name;
    std::string dialogChildren;
    std::string defs;
    bool inDefs;  // where the default button is defined
};

void PrintTo(const ElementValueCase& c, std::ostream* os) { *os << c.name; }

class ElementValue : public testing::TestWithParam<ElementValueCase> {};

TEST_P(ElementValue, IsAReferenceToAnElementDefinedOnce) {
    const ElementValueCase& c = GetParam();
    Capture captured = captureOf(premiereWorld(
        R"("AXWindows": [{"AXRole": "AXWindow", "AXSubrole": "AXDialog", "AXTitle": "Sync",
            "AXDefaultButton": {"ref": "ok"}, "AXChildren": [)" + c.dialogChildren + "]}]",
        R"("defs": [)" + c.defs + "]"));
    // Wherever the button is defined, the value is written as a ref to its readable id.
    EXPECT_EQ(ui(captured).at("AXWindows").at(0).at("AXDefaultButton"),
              json::parse(R"({"ref": "button:OK"})"));
    // The captured world keeps "defs" only when the element was not reached through the tree.
    EXPECT_EQ(captured.world.contains("defs"), c.inDefs);
    std::map<std::string, json> defined = definitions(captured);
    ASSERT_TRUE(defined.count("button:OK"));
    EXPECT_EQ(defined.at("button:OK").at("AXTitle"), "OK");
    EXPECT_NO_THROW(SimDesktop::fromJsonText(captured.text));
}

INSTANTIATE_TEST_SUITE_P(
    DefaultButton, ElementValue,
    testing::Values(
        ElementValueCase{"InTheTree", R"({"id": "ok", "AXRole": "AXButton", "AXTitle": "OK"})", "", false},
        ElementValueCase{"OutsideTheTree", R"({"AXRole": "AXButton", "AXTitle": "Cancel"})",
                         R"({"id": "ok", "AXRole": "AXButton", "AXTitle": "OK"})", true}),
    [](const auto& info) { return info.param.name; });

// With depth 2 the application is 0, the window 1 and the outer group 2, so the inner group at 3
// is cut, yet the menu item at 4 is kept.
TEST(DepthLimit, CutsWindowsButNotMenus) {
    Capture captured = captureOf(premiereWorld(R"(
        "AXMenuBar": {"AXRole": "AXMenuBar", "AXChildren": [{"AXRole": "AXMenuBarItem", "AXTitle": "Clip",
            "AXChildren": [{"AXRole": "AXMenu", "AXChildren": [{"AXRole": "AXMenuItem", "AXTitle": "Synchronize..."}]}]}]},
        "AXWindows": [{"AXRole": "AXWindow", "AXTitle": "Main", "AXChildren": [
            {"AXRole": "AXGroup", "AXChildren": [{"AXRole": "AXGroup", "AXTitle": "Below the limit"}]}]}])"),
        atDepth(2));
    std::map<std::string, json> defined = definitions(captured);
    EXPECT_TRUE(defined.count("menuItem:Synchronize..."));
    EXPECT_FALSE(defined.count("group:Below the limit"));
    // The last level is written without its children, which then read as unsupported.
    EXPECT_FALSE(defined.at("group").contains("AXChildren"));
    EXPECT_TRUE(defined.at("window:Main").contains("AXChildren"));
}

// At depth 1 the window is the last level, so the button it names would lie one level beyond the
// limit.
TEST(DepthLimit, AnElementValueBeyondItIsDescribedNotFollowed) {
    Capture captured = captureOf(premiereWorld(R"("AXWindows": [{"AXRole": "AXWindow", "AXTitle": "Main",
        "AXDefaultButton": {"AXRole": "AXButton", "AXTitle": "OK"}}])"), atDepth(1));
    EXPECT_EQ(ui(captured).at("AXWindows").at(0).at("AXDefaultButton"),
              json::parse(R"({"opaque": "element beyond the depth limit"})"));
}

// Ids are the role without "AX" with a lower-case first letter, then ":" and the title. A "#n" is
// added only when the same role and title occur more than once. A number already taken by a title
// such as "OK#1" is skipped, so the two "OK" buttons get #2 and #3.
TEST(ReadableIds, AreRoleAndTitleNumberedOnlyWhereShared) {
    // 60 characters, which the id cuts to 40.
    const std::string longTitle(60, 'x');
    Capture captured = captureOf(premiereWorld(R"("AXWindows": [{"AXRole": "AXWindow", "AXTitle": "Main",
        "AXChildren": [{"AXRole": "AXButton", "AXTitle": "OK"}, {"AXRole": "AXButton", "AXTitle": "OK"},
                       {"AXRole": "AXButton", "AXTitle": "OK#1"}, {"AXRole": "AXButton"},
                       {"AXRole": "AXButton", "AXTitle": "  Line\nbreak "}, {"AXRole": "AXButton", "AXTitle": ")" +
                                                   longTitle + R"("},
                       {"AXTitle": "No role"}, {"AXRole": "CustomRole"}]}])"));
    std::vector<std::string> ids;
    // Every child here is a definition, none a ref, so each has an "id".
    for (const json& child : ui(captured).at("AXWindows").at(0).at("AXChildren")) ids.push_back(child.at("id"));
    // Whitespace is trimmed and line breaks become spaces. A missing role gives "element", and a
    // role without the "AX" prefix only loses its capital.
    EXPECT_EQ(ids, (std::vector<std::string>{"button:OK#2", "button:OK#3", "button:OK#1", "button",
                                             "button:Line break", "button:" + std::string(40, 'x'),
                                             "element:No role", "customRole"}));
    EXPECT_EQ(ui(captured).at("id"), "application");
}

}  // namespace
