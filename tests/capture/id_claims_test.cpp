// The ids a recording gives the elements of later walks: free ones kept,
// taken ones numbered on from their base with the lowest free number, and
// the numbering of a base going on from where it stopped without giving out
// an id twice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture/id_claims.h"

namespace {

struct ClaimCase {
    std::string name;
    std::vector<std::string> inTheFile;  // reserved before the claims
    std::vector<std::string> wanted;     // claimed in this order
    std::vector<std::string> given;
};

void PrintTo(const ClaimCase& c, std::ostream* os) { *os << c.name; }

class IdClaim : public testing::TestWithParam<ClaimCase> {};

TEST_P(IdClaim, GivesTheLowestFreeId) {
    const ClaimCase& c = GetParam();
    capture::IdClaims claims;
    for (const std::string& id : c.inTheFile) claims.reserve(id);
    std::vector<std::string> given;
    for (const std::string& id : c.wanted) given.push_back(claims.claim(id));
    EXPECT_EQ(given, c.given);
}

INSTANTIATE_TEST_SUITE_P(
    Ids, IdClaim,
    testing::Values(
        ClaimCase{"FreeIdsAsWanted", {"window:Project"}, {"window:Rendering", "staticText#4"},
                  {"window:Rendering", "staticText#4"}},
        ClaimCase{"TakenOneNumberedFromTwo", {"window:Rendering"}, {"window:Rendering", "window:Rendering"},
                  {"window:Rendering#2", "window:Rendering#3"}},
        // A walk's own numbers are dropped: the file numbers on from the base.
        ClaimCase{"WalkNumberReplaced",
                  {"staticText#1", "staticText#2"},
                  {"staticText#1", "staticText#2", "staticText#1"},
                  {"staticText#3", "staticText#4", "staticText#5"}},
        // Numbers held by their own stay theirs, before and after the count reaches them.
        ClaimCase{"SkipsNumbersTakenBefore", {"group", "group#3"}, {"group", "group", "group"},
                  {"group#2", "group#4", "group#5"}},
        ClaimCase{"SkipsNumbersTakenMeanwhile", {"group"}, {"group", "group#3", "group", "group"},
                  {"group#2", "group#3", "group#4", "group#5"}},
        // Only digits after the last '#' make a number.
        ClaimCase{"HashWithoutDigits", {"button:C#", "button:C#x"}, {"button:C#", "button:C#x"},
                  {"button:C##2", "button:C#x#2"}},
        ClaimCase{"OnlyTheLastNumberDropped", {"text:a#2#3"}, {"text:a#2#3"}, {"text:a#2#2"}},
        // Two bases that differ only by a number count apart.
        ClaimCase{"BasesCountApart", {"cell", "cell#2", "cell#2#5"}, {"cell#2#5", "cell", "cell#2#5"},
                  {"cell#2#2", "cell#3", "cell#2#3"}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
