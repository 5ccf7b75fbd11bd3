// The end-of-round rule on its own: counted and total wins, the match winner, ties at match
// point, and who is left to rank behind the finishers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/match/RoundRule.h"

namespace hh::test {
namespace {

// Runs a table of rounds through DecideRound and compares each result with the row's expected
// values. Win lists and indices are flattened to comma-separated text first, so a wrong length or
// order fails as surely as a wrong number, and an empty list becomes an empty string.
std::string Join(const std::vector<int>& v) {
    std::string s;
    for (int x : v) s += (s.empty() ? "" : ",") + std::to_string(x);
    return s;
}

TEST(RoundRuleTest, WinsTiesAndTheMatchWinner) {
    // Lists are indexed by player, except nonFinishers, which holds player indices; matchWinner is
    // -1 when the round decides no match.
    struct Case {
        const char* what;
        int playUpTo;
        std::vector<int> counted, total;
        std::vector<bool> finished;
        std::vector<int> countedAfter, totalAfter;
        int matchWinner;
        bool tie;
        std::vector<int> nonFinishers;
    };
    // Match point is playUpTo - 1 counted wins. Playing up to 3 with {2, 0, 1, 0}, players 0 and 2
    // finish: player 0's counted wins stay at 2 while the total reaches 3, and player 2 goes from
    // 1 to 2.
    const std::vector<Case> cases = {
        {"a lone finisher below match point gets a counted win", 3, {0, 1, 0, 0}, {0, 1, 0, 0},
         {false, true, false, false}, {0, 2, 0, 0}, {0, 2, 0, 0}, -1, false, {0, 2, 3}},
        {"a lone finisher at match point wins the match", 3, {1, 2, 0, 0}, {1, 3, 0, 0},
         {false, true, false, false}, {1, 3, 0, 0}, {1, 4, 0, 0}, 1, false, {}},
        {"at match point with another finisher: a tie, the other still scores", 3, {2, 0, 1, 0}, {2, 0, 1, 0},
         {true, false, true, false}, {2, 0, 2, 0}, {3, 0, 2, 0}, -1, true, {1, 3}},
        {"both finishers at match point: a tie, neither counts", 3, {2, 2, 0, 0}, {4, 2, 0, 0},
         {true, true, false, false}, {2, 2, 0, 0}, {5, 3, 0, 0}, -1, true, {2, 3}},
        {"two finishers below match point both score", 5, {0, 0, 3, 1}, {0, 0, 3, 1},
         {false, false, true, true}, {0, 0, 4, 2}, {0, 0, 4, 2}, -1, false, {0, 1}},
        {"playing up to 1: any lone finish wins the match", 1, {0, 0}, {0, 0}, {false, true}, {0, 1}, {0, 1}, 1,
         false, {}},
        {"playing up to 1: two finishers tie", 1, {0, 0}, {0, 0}, {true, true}, {0, 0}, {1, 1}, -1, true, {}},
        {"everyone finished: nobody left to rank", 3, {0, 0, 0, 0}, {0, 0, 0, 0}, {true, true, true, true},
         {1, 1, 1, 1}, {1, 1, 1, 1}, -1, false, {}},
        {"short win lists grow with zeros for the new players", 3, {1}, {}, {false, false, true, false}, {1, 0, 1, 0},
         {0, 0, 1, 0}, -1, false, {0, 1, 3}},
        {"nobody finished: nobody scores", 3, {2, 1}, {2, 1}, {false, false}, {2, 1}, {2, 1}, -1, false, {0, 1}},
    };
    for (const Case& c : cases) {
        // Names the row in a failure, since every row shares the same expectations below.
        SCOPED_TRACE(c.what);
        const RoundResult r = DecideRound({c.counted, c.total}, c.finished, c.playUpTo);
        EXPECT_EQ(Join(r.wins.counted), Join(c.countedAfter));
        EXPECT_EQ(Join(r.wins.total), Join(c.totalAfter));
        EXPECT_EQ(r.matchWinner, c.matchWinner);
        EXPECT_EQ(r.tie, c.tie);
        // Empty also when the match is won, even though some players did not finish.
        EXPECT_EQ(Join(r.nonFinishers), Join(c.nonFinishers));
    }
}

}  // namespace
}  // namespace hh::test
