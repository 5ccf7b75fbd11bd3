#pragma once
// Who sits where in a match. On one machine the humans take the first slots (Settings'
// realPlayers), the computer players the rest, and the screen shows players 1 and 2. A match
// played across machines differs in three ways: up to four humans take the first slots, each
// machine's screen follows its own humans wherever they sit, and a human who leaves hands the
// slot to the computer for the rest of the match. What happens in the match depends only on the
// first and the last; the views change only what this machine shows.
#include <array>
#include <vector>

namespace hh {

class MatchSeats {
public:
    static constexpr int kSlots = 4;
    static constexpr int kMaxViews = 2;

    // A match of this machine alone: humans at 0..realPlayers-1, each shown in their own view,
    // their characters the stored choices. Also forgets every hand-over and the online match.
    static void SeatLocally();
    // Humans' characters for slots 0..n-1, up to four, instead of the stored choices of players 1
    // and 2 (a replay or an online match).
    static void SetHumanCharacters(const std::vector<int>& characters);
    // A match played across machines (or its replay): the humans got ready in the lobby, so
    // the ready-up lets the race start at once on every machine.
    static void SetOnline(bool online) { online_ = online; }
    static bool Online() { return online_; }
    // The slots this machine's screen follows, one view each (none for a machine nobody plays
    // at, which watches the leader); an online match sets them.
    static void SetViews(const std::vector<int>& slots);

    // The roster index human `slot` plays.
    static int HumanCharacter(int slot);
    // The slot's character is steered by the computer: a computer player's slot, or a human's
    // handed over.
    static bool ComputerSlot(int slot);
    // From now on, and in every later round of the match, the slot is the computer's.
    static void HandOver(int slot);
    static bool HandedOver(int slot);

    // Views this machine shows (0..2): the game cameras, split screen, the interface's halves.
    static int Views();
    // The slot view `view` follows; -1 for none.
    static int ViewedSlot(int view);
    // The view that follows `slot`; -1 when none does.
    static int ViewOf(int slot);

private:
    static inline bool online_ = false;
    static inline bool charactersSet_ = false;
    static inline std::vector<int> characters_;
    static inline bool viewsSet_ = false;
    static inline std::vector<int> views_;
    static inline std::array<bool, kSlots> handedOver_{};
};

}  // namespace hh
