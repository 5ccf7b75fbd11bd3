/*
 * Folds the state of a match into one 64-bit FNV-1a hash, feeding each value through the same
 * running number. Since each step depends on the one before, the order of the calls is part of the
 * result: moving, adding or dropping a field changes the hash of an unchanged match.
 */
#include "game/session/StateHash.h"

#include <cstring>
#include <vector>

#include "game/core/RoundTally.h"
#include "game/core/ScriptObj.h"
#include "game/maps/Map.h"
#include "game/match/Gamemanager.h"
#include "game/race/WaypointManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/physics/Physics2D.h"

namespace hh {

namespace {

class Fnv {
public:
    std::uint64_t h = 0xcbf29ce484222325ULL;
    void Byte(std::uint8_t b) {
        h ^= b;
        h *= 0x100000001b3ULL;
    }
    void U64(std::uint64_t v) {
        // Shifts take the low byte first, so the machine's own byte order does not matter.
        for (int i = 0; i < 8; ++i) Byte(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void Int(int v) { U64(static_cast<std::uint64_t>(static_cast<std::int64_t>(v))); }
    void Float(float v) {
        // Hashes the exact bits: 0.0 and -0.0 compare equal but hash differently.
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        U64(bits);
    }
    void Ints(const std::vector<int>& v) {
        // The length goes first so neighbouring lists cannot run together: {1}, {2} differs from
        // {1, 2}, {}.
        U64(v.size());
        for (int x : v) Int(x);
    }
};

}  // namespace

std::uint64_t HashMatchState() {
    Fnv f;
    if (Physics2D* physics = Physics2D::Current()) f.U64(physics->StateHash());
    f.Ints(Gamemanager::playerRoundWins);
    f.Ints(Gamemanager::totalPlayerRoundWins);
    f.Ints(Gamemanager::playerFinshOrder);
    f.Int(RoundTally::kills);
    f.Int(RoundTally::deaths);
    f.Int(RoundTally::items);
    GameObject* holder = ScriptObj::Instance.Get();
    // Without a holder or its manager this part is skipped and the rest still counts.
    if (Gamemanager* gm = holder ? holder->GetComponent<Gamemanager>() : nullptr) {
        f.U64(gm->finishedPlayers.size());
        for (bool b : gm->finishedPlayers) f.Byte(b ? 1 : 0);
        f.Byte(gm->IsRacing() ? 1 : 0);
        f.Byte(gm->IsRoundOver() ? 1 : 0);
        f.Float(gm->GetRaceTime());
        if (WaypointManager* wm = gm->GetWaypointManager()) {
            f.Ints(wm->curPlayerWaypoints);
            for (int id = 0; id < static_cast<int>(wm->curPlayerWaypoints.size()); ++id)
                f.Float(wm->GetPlayerDistToEnd(id));
        }
    }
    f.U64(Random::Draws());
    return f.h;
}

}  // namespace hh
