#pragma once
// The rule that ends a round: who gets a win, who wins the match, and when a tie at match point
// keeps the match going. Plain data in, plain data out, so the rule reads (and is tested) apart
// from the cameras, panels and sounds the match manager drives with its answer.
#include <vector>

namespace hh {

// The match's wins by player ID.
struct MatchWins {
    // Wins that count toward the play-up-to number.
    std::vector<int> counted;
    // Every round won, also one at match point that a tie kept from counting; coins pay for these.
    std::vector<int> total;
};

struct RoundResult {
    MatchWins wins;
    // The player who reached the play-up-to number as the round's only finisher; -1 for none.
    // The match ends there: the round gets no result panel and no next round.
    int matchWinner = -1;
    // A finisher was at match point, but somebody else finished too: a match is only won alone.
    bool tie = false;
    // Who did not finish, by ascending ID, for the race order to rank behind the finishers.
    // Left empty when the match is won.
    std::vector<int> nonFinishers;
};

// finished[id] says whether player ID id reached the getaway this round. Both win lists grow to
// one entry per player (new entries start at 0).
RoundResult DecideRound(MatchWins wins, const std::vector<bool>& finished, int playUpTo);

}  // namespace hh
