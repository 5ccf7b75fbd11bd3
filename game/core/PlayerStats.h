#pragma once

namespace hh {

// Kills made and deaths suffered by player ID 0 over one match; the coin screen pays for them.
class PlayerStats {
public:
    static inline int kills = 0;
    static inline int deaths = 0;
    static void Reset() {
        kills = 0;
        deaths = 0;
    }
};

}  // namespace hh
