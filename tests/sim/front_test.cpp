// The application in front: how each kind of world answers the requests that
// bring an application forward, what "AXFrontmost" reads, and that keys reach
// only the application in front.
#include "sim_support.h"

namespace simtest {
namespace {

// Premiere (pid 4242) behind Finder (pid 301), in a world of the given
// activation kind.
std::string frontWorld(std::string_view activation) {
    // The activation kind is spliced into an otherwise fixed world. pid 301 starts in front. pid
    // 4242's definition claims AXFrontmost true, which the reads below must ignore. Key code 36 to
    // pid 4242 opens "w", giving a visible sign of whether a key was delivered.
    return std::string(R"({"clock": "virtual", "activation": ")") + std::string(activation) + R"(",
      "frontmost": 301,
      "apps": [{"bundle": "com.apple.finder", "pid": 301, "ui": {"id": "finder"}},
               {"bundle": "com.adobe.PremierePro.25", "pid": 4242,
                "ui": {"id": "premiere", "AXFrontmost": true, "AXWindows": []}}],
      "keys": [{"pid": 4242, "code": 36, "do": [{"open": "w"}]}],
      "defs": [{"id": "w", "AXTitle": "W"}]})";
}

// The three ways a caller can ask for pid 4242 to come forward: activate by bundle and pid,
// requestActivation by pid, or setting AXFrontmost on its application element.
enum class Request { Seam, AppKit, SetFrontmost };

struct FrontCase {
    const char* world;
    Request request;
    int answer;  // the seam and AppKit: 1 or 0; the set call: its result code
    // Whether pid 4242 must be in front afterwards. pid 301 must then be the opposite.
    bool premiereInFront;
    // The exact trace lines, as JSON text, that the request must leave.
    std::vector<std::string> trace;
};

// Table of world kind by request. "granted" lets every request through. "cooperative" refuses
// requestActivation (answer 0, "granted": false in the trace), but activate still succeeds.
// "refused" fails all three, and the set call returns -25200.
TEST(SimFront, EachWorldAnswersEachRequestAsTheSystemWould) {
    // Each activation line carries the options value 2 that the caller passed.
    const std::string activate = R"({"t":0.0,"op":"activate","pid":4242,"options":2})";
    const std::string refusedActivate = R"({"t":0.0,"op":"activate","pid":4242,"options":2,"granted":false})";
    // Builds the trace line of the set request with the given result code.
    auto set = [](int result) {
        return R"({"t":0.0,"op":"set","element":"premiere","attr":"AXFrontmost","value":true,"result":)" +
               std::to_string(result) + "}";
    };
    const FrontCase cases[] = {
        {"granted", Request::Seam, 1, true, {activate}},
        {"granted", Request::AppKit, 1, true, {activate}},
        {"granted", Request::SetFrontmost, 0, true, {set(0)}},
        // The seam keeps its promise where the system lets some request through.
        {"cooperative", Request::Seam, 1, true, {activate}},
        {"cooperative", Request::AppKit, 0, false, {refusedActivate}},
        {"cooperative", Request::SetFrontmost, 0, true, {set(0)}},
        {"refused", Request::Seam, 0, false, {refusedActivate}},
        {"refused", Request::AppKit, 0, false, {refusedActivate}},
        {"refused", Request::SetFrontmost, -25200, false, {set(-25200)}},
    };
    for (const FrontCase& c : cases) {
        // Labels failures with the world kind and the numeric value of the request.
        SCOPED_TRACE(std::string(c.world) + " request " + std::to_string(static_cast<int>(c.request)));
        // A fresh world per case, so an earlier case's change of front cannot leak into the next.
        auto sim = load(frontWorld(c.world));
        Element premiere = sim->applicationElement(4242);
        int answer = 0;
        switch (c.request) {
        case Request::Seam: answer = sim->activate({"com.adobe.PremierePro.25", 4242}, 2); break;
        case Request::AppKit: answer = sim->requestActivation(4242, 2); break;
        case Request::SetFrontmost: answer = sim->setAttributeValue(premiere, "AXFrontmost", true); break;
        }
        EXPECT_EQ(answer, c.answer);
        std::vector<nlohmann::json> expected;
        for (const std::string& line : c.trace) expected.push_back(nlohmann::json::parse(line));
        // The whole trace is compared, so a request must leave exactly its expected lines and
        // nothing else.
        EXPECT_EQ(sim->trace(), expected);
        EXPECT_EQ(sim->isFrontmost(4242), c.premiereInFront);
        EXPECT_EQ(sim->isFrontmost(301), !c.premiereInFront);
        // The attribute tells the front as it is, whatever the definition says.
        EXPECT_EQ(read(*sim, premiere, "AXFrontmost"), c.premiereInFront ? "0 bool true" : "0 bool false");
        EXPECT_EQ(read(*sim, sim->applicationElement(301), "AXFrontmost"),
                  c.premiereInFront ? "0 bool false" : "0 bool true");
    }
}

// Only an application element's AXFrontmost accepts a set. Another attribute returns -25205, a
// non-bool value -25201, a non-application handle -25205, and a null handle -25202. None of the
// failed attempts moves the front.
TEST(SimFront, OnlyAnApplicationElementsFrontmostCanBeSet) {
    auto sim = load(frontWorld("granted"));
    sim->performAction(sim->applicationElement(4242), "Nothing");  // no effect; just a live handle below
    // A handle for the element "w", which is not an application element.
    auto keyTarget = sim->handleFor("w");
    EXPECT_EQ(sim->setAttributeValue(sim->applicationElement(4242), "AXTitle", std::string("x")), -25205);
    EXPECT_EQ(sim->setAttributeValue(sim->applicationElement(4242), "AXFrontmost", std::int64_t{1}), -25201);
    EXPECT_EQ(sim->setAttributeValue(keyTarget, "AXFrontmost", true), -25205);
    EXPECT_EQ(sim->setAttributeValue(nullptr, "AXFrontmost", true), -25202);
    EXPECT_FALSE(sim->isFrontmost(4242));
    // Setting it false takes the application out of the front.
    EXPECT_EQ(sim->setAttributeValue(sim->applicationElement(301), "AXFrontmost", false), 0);
    // Setting false on the current front takes it out of the front.
    EXPECT_FALSE(sim->isFrontmost(301));
}

// A key to a process that is not in front is traced with "dropped": true and fires no reaction.
// Once activate brings pid 4242 forward, the same key opens "w" and its trace line has no
// "dropped" field.
TEST(SimFront, KeysToAProcessNotInFrontAreDropped) {
    auto sim = load(frontWorld("granted"));
    sim->postToPid(4242, *sim->createKeyboardEvent(36, true));
    EXPECT_TRUE(windowTitles(*sim, sim->applicationElement(4242)).empty());
    ASSERT_EQ(sim->trace().size(), 1u);
    EXPECT_EQ(sim->trace()[0], nlohmann::json::parse(
                                   R"({"t":0.0,"op":"key","pid":4242,"code":36,"down":true,"flags":0,"dropped":true})"));

    sim->activate({"com.adobe.PremierePro.25", 4242}, 2);
    sim->postToPid(4242, *sim->createKeyboardEvent(36, true));
    EXPECT_EQ(windowTitles(*sim, sim->applicationElement(4242)), (std::vector<std::string>{"W"}));
    EXPECT_FALSE(sim->trace().back().contains("dropped"));
}

// Without "frontmost" no process is in front, AXFrontmost reads false, and a key posted to pid 1
// is dropped.
TEST(SimFront, NoApplicationIsInFrontUnlessTheWorldSaysSo) {
    auto sim = load(R"({"clock": "virtual", "apps": [{"pid": 1}]})");
    EXPECT_FALSE(sim->isFrontmost(1));
    EXPECT_EQ(read(*sim, sim->applicationElement(1), "AXFrontmost"), "0 bool false");
    sim->postToPid(1, *sim->createKeyboardEvent(0, true));
    EXPECT_TRUE(sim->trace().at(0).value("dropped", false));
}

// The front is sampled at 0, 1, 2 and 3 s, each sample after the events due at that second. At 1 s
// pid 4242 is set false and nothing is in front. At 2 s pid 301 takes the front, and at 3 s pid
// 4242 takes it back.
TEST(SimFront, AnEffectOnFrontmostMovesTheFront) {
    auto sim = load(R"({"clock": "virtual", "frontmost": 4242,
      "apps": [{"pid": 301, "ui": {"id": "finder"}}, {"pid": 4242, "ui": {"id": "premiere"}}],
      "events": [{"at": 1, "do": [{"set": "premiere", "attr": "AXFrontmost", "value": false}]},
                 {"at": 2, "do": [{"set": "finder", "attr": "AXFrontmost", "value": true}]},
                 {"at": 3, "do": [{"set": "premiere", "attr": "AXFrontmost", "value": true}]}]})");
    std::vector<std::string> fronts;
    for (int second = 0; second < 4; ++second) {
        fronts.push_back(sim->isFrontmost(4242) ? "premiere" : sim->isFrontmost(301) ? "finder" : "none");
        sim->sleepMicroseconds(1'000'000);
    }
    EXPECT_EQ(fronts, (std::vector<std::string>{"premiere", "none", "finder", "premiere"}));
}

}  // namespace
}  // namespace simtest
