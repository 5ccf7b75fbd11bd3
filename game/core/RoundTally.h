#pragma once

namespace hh {

// What happened in the round being played, over every player: kills credited to a player,
// deaths of any kind, and items taken from boxes. The headless runner reports them.
struct RoundTally {
    static inline int kills = 0;
    static inline int deaths = 0;
    static inline int items = 0;
    static void Reset() {
        kills = 0;
        deaths = 0;
        items = 0;
    }
};

}  // namespace hh
