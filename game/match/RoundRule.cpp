/*
 * Works on its own copy of the win lists and visits the players by ascending ID, returning early
 * once somebody wins the match.
 */
#include "game/match/RoundRule.h"

#include <algorithm>
#include <cstddef>

namespace hh {

RoundResult DecideRound(MatchWins wins, const std::vector<bool>& finished, int playUpTo) {
    const std::size_t n = finished.size();
    RoundResult r;
    r.wins = std::move(wins);
    r.wins.counted.resize(n, 0);
    r.wins.total.resize(n, 0);
    const auto finishers = std::count(finished.begin(), finished.end(), true);
    for (std::size_t id = 0; id < n; ++id) {
        if (!finished[id]) {
            r.nonFinishers.push_back(static_cast<int>(id));
            continue;
        }
        r.wins.total[id] += 1;
        // With playUpTo 3, a finisher on 1 counted win goes to 2; one already on 2 needs to be the
        // only finisher to reach 3.
        if (r.wins.counted[id] < playUpTo - 1) {
            r.wins.counted[id] += 1;
        } else if (finishers == 1) {
            r.wins.counted[id] += 1;
            r.matchWinner = static_cast<int>(id);
            // Lower IDs may already be listed here. Leaving early loses no wins, as nobody else
            // finished.
            r.nonFinishers.clear();
            return r;
        } else {
            // "Cannot win on a tie": the win is kept in the totals only.
            r.tie = true;
        }
    }
    return r;
}

}  // namespace hh
