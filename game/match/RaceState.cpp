/*
 * Reads the running round from shared state and builds one text line piece by piece: frame and
 * time first, the clock in a time trial, then one block per player. Without a current round host
 * the string is empty.
 */
#include "game/match/RaceState.h"

#include <cstdio>

#include "game/core/RoundHost.h"
#include "game/core/ScriptObj.h"
#include "game/core/Settings.h"
#include "game/player/Player.h"
#include "game/timetrial/TimeTrialManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody2D.h"

namespace hh {

std::string RaceStateLine() {
    RoundHost* host = RoundHost::Current();
    if (!host) return {};
    char buf[160];
    // The same buffer serves each piece in turn; a piece too long for it would be cut, not
    // overrun.
    std::snprintf(buf, sizeof buf, "race at game frame %llu time %.3f s", static_cast<unsigned long long>(Time::FrameCount()),
                  Time::GetTimeDouble());
    std::string line = buf;
    if (GameObject* holder = ScriptObj::Instance.Get())
        if (auto* trial = holder->GetComponent<TimeTrialManager>(); trial && Settings::IsTimeTrial()) {
            std::snprintf(buf, sizeof buf, " clock %.3f s", static_cast<double>(trial->curTime));
            line += buf;
        }
    // A missing player is skipped without renumbering the rest: "P3" is ID 2 even when ID 1 has no
    // player.
    for (int i = 0; i < Settings::amountOfPlayers().value; ++i) {
        Player* p = host->GetPlayer(i);
        if (!p) continue;
        const Rigidbody2D* rb = p->GetComponent<Rigidbody2D>();
        // Without a rigid body the transform gives the position and the velocity reads as zero.
        const Vector2 at = rb ? rb->GetPosition() : Vector2(p->GetTransform().GetPosition());
        const Vector2 v = rb ? rb->GetVelocity() : Vector2{};
        std::snprintf(buf, sizeof buf, " P%d (%.5f, %.5f) %.1f deg v (%.5f, %.5f)", i + 1, static_cast<double>(at.x),
                      static_cast<double>(at.y), static_cast<double>(p->GetTransform().GetAngle()),
                      static_cast<double>(v.x), static_cast<double>(v.y));
        line += buf;
    }
    return line;
}

}  // namespace hh
