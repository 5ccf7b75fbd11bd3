#include "game/player/ComputerInput.h"

#include <cmath>
#include <cstdlib>

#include "game/core/PlayerInput.h"
#include "game/core/RoundHost.h"
#include "game/core/PowerUpItem.h"
#include "game/core/Settings.h"
#include "game/race/WaypointManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerMovement.h"
#include "game/player/PlayerPowerUp.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

namespace hh {

// Weaker gravity means a longer reach: a multiplier of 2 gives 2.5 units, 0.5 gives 10, and 0 is
// held at 50 by the lower limit.
float ComputerInput::HighJumpDist(float gravityMultiplier) {
    // Near-zero gravity would make every waypoint above look reachable from anywhere.
    return jumpDist / std::max(std::fabs(gravityMultiplier), 0.1f);
}

// For an invDiff of 0 the wait is 0.15 to 0.45 seconds; for 2 it is 0.4 to 0.95.
void ComputerInput::LandingWait(int invDiffValue, float& min, float& max) {
    const float a = 0.25f * static_cast<float>(invDiffValue);
    min = 0.5f * a + 0.15f;
    max = a + 0.45f;
}

void ComputerInput::Start() {
    pm = GetComponent<PlayerMovement>();
    pu = GetComponent<PlayerPowerUp>();
    if (Player* p = GetComponent<Player>()) ID = p->playerID;
    float gravityMultiplier = 1;
    if (RoundHost* host = RoundHost::Current()) {
        if (!wm) wm = host->GetWaypointManager();
        gravityMultiplier = host->GetGravityMultiplier();
    }
    diff = Settings::difficulty().value;
    // Distance from difficulty 2, so 2 gives 0 and the sharpest play, while 0 gives 2.
    invDiff = std::abs(diff - 2);
    highJumpDist = HighJumpDist(gravityMultiplier);
    // Started last, because each loop ends for good if it finds its component handle empty.
    StartCoroutine(ItemLoop());
    StartCoroutine(JumpLoop());
}

void ComputerInput::Hold(std::uint8_t bit, bool held) {
    PlayerInput hands = PlayerInputs::Chosen(ID);
    hands.Set(bit, held);
    PlayerInputs::Choose(ID, hands);
}

void ComputerInput::OnDisable() {
    // Before its Start it has no slot of its own yet.
    if (!HasStarted()) return;
    PlayerInputs::Choose(ID, {});
}

float ComputerInput::GetJumpAngle() {
    WaypointManager* w = wm.Get();
    if (w && !w->inRangeOfNextWaypoint(ID)) {
        // The next waypoint rides a platform that is not here yet: hop towards the waiting spot,
        // or nearly in place.
        const int dir = w->getWaitingDirection(ID);
        // A positive direction gives a negative angle, which leans right.
        if (dir != 0) return -static_cast<float>(dir) * Random::Range(6.0f, 28.0f);
        return Random::Range(-8.5f, 3.0f);
    }
    // Without a waypoint manager the target is one unit to the right, so the player simply keeps
    // heading that way.
    const Vector3 target = w ? w->getCurrentWpos(ID) : GetTransform().GetPosition() + Vector3{1, 0, 0};
    const Vector3 pos = GetTransform().GetPosition();
    const float dx = target.x - pos.x;
    const float dy = target.y - pos.y;
    if (dy > 1.5f && std::fabs(dx) < highJumpDist) {
        // Aim 2 units above the waypoint; Hard aims exactly.
        const float noise = 0.2f * static_cast<float>(invDiff);
        // atan2 measures from the right axis and the lean from upright, hence the 90 degrees. For
        // dx = 2 and dy = 3, atan2(5, 2) is about 68, giving a lean of about -22, to the right.
        const float angle = std::atan2(dy + 2.0f, dx) * Mathf::Rad2Deg - 90.0f + Random::Range(-noise, noise);
        return Mathf::Clamp(angle, -48.0f, 48.0f);
    }
    const int k = Random::Range(0, 5);
    const float size = k == 0 ? Random::Range(6.0f, 22.5f) : Random::Range(28.0f, 48.0f);
    return dx > 0 ? -size : size;
}

Task ComputerInput::JumpLoop() {
    // Computer players do not move in step.
    co_await WaitForSeconds(Random::Range(0.1f, 0.75f));
    for (;;) {
        for (;;) {
            PlayerMovement* m = pm.Get();
            if (!m) co_return;
            if (m->isGrounded()) break;
            float lo = 0, hi = 0;
            LandingWait(invDiff, lo, hi);
            co_await WaitForSeconds(Random::Range(lo, hi));
        }
        jumpAngle = GetJumpAngle();
        float rho = GetTransform().GetAngle();
        turnRight = rho > jumpAngle;
        Hold(turnRight ? PlayerInput::kLeanRight : PlayerInput::kLeanLeft, true);
        turnTimeout = 1;
        for (;;) {
            rho = GetTransform().GetAngle();
            const bool stillLeaning = turnRight ? rho > jumpAngle : rho <= jumpAngle;
            if (!stillLeaning || turnTimeout <= 0) break;
            turnTimeout -= Time::DeltaTime();
            co_await NextFrame();
        }
        if (!pm.Get()) co_return;
        // Letting go launches, if the character can move at all.
        Hold(turnRight ? PlayerInput::kLeanRight : PlayerInput::kLeanLeft, false);
        co_await WaitForSeconds(0.15f);
    }
}

Task ComputerInput::ItemLoop() {
    for (;;) {
        PlayerPowerUp* holder = pu.Get();
        if (!holder) co_return;
        std::shared_ptr<PowerUpItem> item = holder->GetCurPowerUp();
        if (!item) {
            co_await NextFrame();
            continue;
        }
        // Any item is emptied within about 2 to 8 seconds of being picked up.
        const float u = static_cast<float>(std::max(1, item->amountOfUses));
        co_await WaitForSeconds(Random::Range(2.0f / u, 8.0f / u));
        if (!IsEnabled()) continue;
        if (!pu.Get()) continue;
        // One game frame's press: acted on at the start of the next frame, where the computer
        // looks at its hand again.
        Hold(PlayerInput::kUseItem, true);
        co_await NextFrame();
        Hold(PlayerInput::kUseItem, false);
    }
}

}  // namespace hh
