/*
 * Brings the players onto the map before a round and tells the round host when they are ready.
 * Start schedules the host's countdown from the expected total time, while UpdatePlayers fires
 * onStart and hands the ordered players to AnimatePlayers. That starts a coroutine which shows or
 * moves them over several frames and ends in CompletedPlayers. A player's index in the list fixes
 * its end position and, where players go one by one, its turn. SPAnimate and SPMove estimate their
 * time from the configured player count, but their coroutines go by the list they are given.
 */
#include "game/maps/StartPlayers.h"

#include <algorithm>
#include <cmath>

#include "game/core/RoundHost.h"
#include "game/core/Settings.h"
#include "game/player/Player.h"
#include "game/presentation/MOVT_Animator.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Time.h"

namespace hh {

namespace {
// A negative setting counts as no players.
int AmountOfPlayers() { return std::max(0, Settings::amountOfPlayers().value); }

void Place(Player* p, Vector2 pos) {
    if (p) p->GetTransform().SetPosition({pos.x, pos.y, 0});
}
}  // namespace

// ---- StartPlayers ----

void StartPlayers::Start() {
    // The countdown begins 1.75 seconds before the expected end: a total of 4 gives 2.25, and a
    // total below 1.75 gives 0.
    if (RoundHost* host = RoundHost::Current()) host->StartCountdown(std::max(GetTotalTime() - 1.75f, 0.0f));
}

void StartPlayers::UpdatePlayers(const std::vector<Player*>& orderedPlayers) {
    onStart.Invoke();
    AnimatePlayers(orderedPlayers);
}

void StartPlayers::CompletedPlayers() {
    // The map's own listeners run before the host hears that the players are ready.
    onCompleted.Invoke();
    if (RoundHost* host = RoundHost::Current()) host->PlayersReady();
}

Vector2 StartPlayers::GetEndPosition(int playerId) const {
    const Vector3 base = endPos ? endPos->GetTransform().GetPosition() : GetTransform().GetPosition();
    // Index 0 stands on the base itself; with a spacing of 1.5, index 2 stands 3 to its right.
    return {base.x + playerSpacing * static_cast<float>(playerId), base.y};
}

void StartPlayers::ActivatePlayers(const std::vector<Handle<Player>>& players, bool a) {
    for (const Handle<Player>& h : players)
        if (Player* p = h.Get()) p->GetGameObject()->SetActive(a);
}

// The coroutines keep handles across frames, so a player that disappears meanwhile reads as null
// and is skipped.
std::vector<Handle<Player>> StartPlayers::Handles(const std::vector<Player*>& players) {
    std::vector<Handle<Player>> out;
    out.reserve(players.size());
    for (Player* p : players) out.emplace_back(p);
    return out;
}

// ---- SPAnimate ----

float SPAnimate::GetTotalTime() {
    // One second off the product, not one interval: the announcement is timed by this reading.
    return startDelay + (playerIntervalTime * static_cast<float>(AmountOfPlayers()) - 1.0f);
}

void SPAnimate::Start() {
    StartPlayers::Start();
    CreateSlotAnimations();
}

void SPAnimate::CreateSlotAnimations() {
    // Both Start and AnimatePlayers call this; whichever comes first makes the slots, and the
    // other call does nothing.
    if (slotsCreated) return;
    slotsCreated = true;
    if (!animObj || !*animObj) {
        Log::Error("SPAnimate '" + GetName() + "' has no animation template");
        return;
    }
    const int n = AmountOfPlayers();
    for (int k = 0; k < n; ++k) {
        const Vector2 p = GetEndPosition(k);
        GameObject* o = Instantiate(*animObj, Vector3{p.x, p.y, 0}, 0, &GetTransform());
        // AnimateLoop finds the animation of slot k as child k, so the copies must come before any
        // other children, in player order.
        if (o) o->GetTransform().SetSiblingIndex(k);
    }
}

void SPAnimate::AnimatePlayers(const std::vector<Player*>& players) {
    for (std::size_t k = 0; k < players.size(); ++k) {
        Place(players[k], GetEndPosition(static_cast<int>(k)));
        if (players[k]) players[k]->GetGameObject()->SetActive(true);
    }
    // Makes sure the slots exist before the loop looks for them, even if Start has not run yet.
    CreateSlotAnimations();
    StartCoroutine(AnimateLoop(Handles(players)));
}

// The list is taken by value because the coroutine outlives the call that starts it; a reference
// could dangle after the first wait.
Task SPAnimate::AnimateLoop(std::vector<Handle<Player>> players) {
    if (startDelay > 0) co_await WaitForSeconds(startDelay);
    const int count = static_cast<int>(players.size());
    for (int k = 0; k < count; ++k) {
        if (k < GetTransform().ChildCount())
            if (auto* anim = GetTransform().GetChild(k)->GetGameObject()->GetComponent<MOVT_Animator>()) anim->Play();
        // No wait follows the last player: four players at an interval of 0.5 take three waits,
        // 1.5 seconds. An empty list completes right after the start delay.
        if (k != count - 1) co_await WaitForSeconds(playerIntervalTime);
    }
    CompletedPlayers();
}

// ---- SPMove ----

float SPMove::GetTotalTime() {
    // With four players at an interval of 1, a move of 0.5, a start delay of 0.5 and no end delay,
    // this is 0 + 0.5 + 0.5 + 3 = 4.
    return endDelayTime + moveTimeLength + startDelay +
           (playerInterval * static_cast<float>(AmountOfPlayers()) - 1.0f);
}

// The shorter turn from the own angle to the target, above -180 and up to 180 degrees. Target 10
// and own 350 give -340, which wraps to 20; target 350 and own 10 give 340, which becomes -20.
float SPMove::RotationDifference(float targetDegrees, float ownDegrees) {
    auto to360 = [](float a) { return a - 360.0f * std::floor(a / 360.0f); };
    float a = to360(targetDegrees) - to360(ownDegrees);
    a = a - 360.0f * std::floor(a / 360.0f);
    a = std::clamp(a, 0.0f, 360.0f);
    if (a > 180.0f) a -= 360.0f;
    return a;
}

void SPMove::Start() {
    // The countdown is scheduled first, so it reads the total time without the end delay.
    StartPlayers::Start();
    // Fills up the time after the last arrival. An exact time of 5, a move of 0.5 and four players
    // at an interval of 1 leave 5 - (0.5 + 3) = 1.5. The start delay is not in the sum, so the
    // time counts from the first departure. A negative result means no wait in MoveLoop.
    if (exactPlayerStartTime != 0)
        endDelayTime = exactPlayerStartTime -
                       (moveTimeLength + playerInterval * static_cast<float>(AmountOfPlayers() - 1));
    const float target = endPos ? endPos->GetTransform().GetAngle() : GetTransform().GetAngle();
    rotDiff = RotationDifference(target, GetTransform().GetAngle());
}

// Blends along both legs, then between the two results. On one axis, from 0 by way of 4 to 2, t =
// 0.5 gives a = 2, b = 3 and the result 2.5. The clamp makes a progress beyond 1 land exactly on
// the end.
Vector2 SPMove::QuadraticCurve(Vector2 startPos, Vector2 midpoint, Vector2 endPosition, float t) {
    t = Mathf::Clamp01(t);
    const Vector2 a = startPos + (midpoint - startPos) * t;
    const Vector2 b = midpoint + (endPosition - midpoint) * t;
    return a + (b - a) * t;
}

Vector2 SPMove::GetPlayerPos(int ID, float pos) const {
    const Vector3 s3 = GetTransform().GetPosition();
    const Vector2 s{s3.x, s3.y};
    // midPoint is an offset from the start, not a place in the world; the players share it and
    // differ only in where they end.
    return QuadraticCurve(s, s + midPoint, GetEndPosition(ID), pos);
}

// Does nothing here; MoveLoop calls it once for each player still alive when its move is over, and
// SPMoveWithObjects overrides it.
void SPMove::PlayerDone(Player*) {}

void SPMove::AnimatePlayers(const std::vector<Player*>& players) {
    std::vector<Handle<Player>> h = Handles(players);
    // Hidden until MoveLoop has put them at the start and the start delay is over.
    ActivatePlayers(h, false);
    StartCoroutine(MoveLoop(std::move(h)));
}

Task SPMove::MoveLoop(std::vector<Handle<Player>> players) {
    const int count = static_cast<int>(players.size());
    const Vector3 own = GetTransform().GetPosition();
    const float ownAngle = GetTransform().GetAngle();
    for (const Handle<Player>& h : players)
        if (Player* p = h.Get()) p->GetTransform().SetPositionAndAngle(own, ownAngle);
    std::vector<float> progress(static_cast<std::size_t>(count), 0.0f);
    if (startDelay > 0) co_await WaitForSeconds(startDelay);
    else co_await NextFrame();

    ActivatePlayers(players, true);
    // Keeps the division below from dividing by zero; so small a length ends the move in a single
    // step.
    const float length = moveTimeLength > 0 ? moveTimeLength : 1e-6f;
    float t = 0;
    int done = 0;
    while (done < count) {
        const float dt = Time::DeltaTime();
        // Nobody overtakes: a later player never leaves earlier and advances by the same steps.
        // The finished ones are therefore the first done entries and need no further visit.
        for (int k = done; k < count; ++k) {
            // Player k leaves once k intervals have passed: at 0.5, index 2 leaves at 1.0.
            if (t < playerInterval * static_cast<float>(k)) continue;
            float& p = progress[static_cast<std::size_t>(k)];
            Player* player = players[static_cast<std::size_t>(k)].Get();
            if (p < 1) {
                // Progress also grows for a player that is gone, otherwise done would never reach
                // count and the round would not start.
                p += dt / length;
                if (player) {
                    const Vector2 pos = GetPlayerPos(k, p);
                    player->GetTransform().SetPosition({pos.x, pos.y, 0});
                    // The square makes the turn lag behind the path: halfway along, only a quarter
                    // of it is done. The minimum stops the last step from turning too far.
                    if (rotDiff != 0) player->GetTransform().SetAngle(ownAngle + rotDiff * std::min(p * p, 1.0f));
                }
            } else {
                // Reached one frame after the progress passed 1, so the player has already been
                // set on its end position.
                done += 1;
                if (player) PlayerDone(player);
            }
        }
        t += dt;
        co_await NextFrame();
    }
    if (endDelayTime > 0) co_await WaitForSeconds(endDelayTime);
    CompletedPlayers();
}

// ---- SPMoveWithObjects ----

void SPMoveWithObjects::AnimatePlayers(const std::vector<Player*>& players) {
    // Each item hangs on its player's holder and so travels along. Without a template the players
    // still make their move.
    if (item && *item) {
        for (Player* p : players)
            if (p)
                if (Transform* holder = p->GetCarryHolder()) Instantiate(*item, holder);
    } else {
        Log::Error("SPMoveWithObjects '" + GetName() + "' has no item template");
    }
    SPMove::AnimatePlayers(players);
}

void SPMoveWithObjects::PlayerDone(Player* player) {
    Transform* holder = player ? player->GetCarryHolder() : nullptr;
    if (!holder || holder->ChildCount() == 0) return;
    Transform* carried = holder->GetChild(0);
    // Detached before its animators start, so the item no longer follows the player.
    carried->SetParent(nullptr);
    for (MOVT_Animator* a : carried->GetGameObject()->GetComponents<MOVT_Animator>()) a->Play();
}

// ---- SPMoveTogether ----

float SPMoveTogether::GetTotalTime() { return duration; }

void SPMoveTogether::AnimatePlayers(const std::vector<Player*>& players) {
    const Vector3 own = GetTransform().GetPosition();
    // Lined up beside this object at once; the loop keeps the same spacing while the whole row
    // moves.
    for (std::size_t k = 0; k < players.size(); ++k)
        Place(players[k], {own.x + playerSpacing * static_cast<float>(k), own.y});
    StartCoroutine(MoveLoop(Handles(players)));
}

Task SPMoveTogether::MoveLoop(std::vector<Handle<Player>> players) {
    float t = 0;
    const Vector3 start = GetTransform().GetPosition();
    ActivatePlayers(players, true);
    co_await NextFrame();
    while (t < 1) {
        // A duration of 0 or less finishes in one step, without a division by zero.
        t += duration > 0 ? Time::DeltaTime() / duration : 1.0f;
        // The curve may leave the range from 0 to 1; the clamp keeps the row between start and
        // end.
        const float c = Mathf::Clamp01(moveCurve.Evaluate(t));
        const Vector3 end = endPos ? endPos->GetTransform().GetPosition() : start;
        const Vector3 own{start.x + (end.x - start.x) * c, start.y + (end.y - start.y) * c, 0};
        GetTransform().SetPosition(own);
        for (std::size_t k = 0; k < players.size(); ++k)
            if (Player* p = players[k].Get())
                p->GetTransform().SetPosition({own.x + playerSpacing * static_cast<float>(k), own.y, 0});
        co_await NextFrame();
    }
    // Sets the exact end positions, whatever value the curve had at its end.
    for (std::size_t k = 0; k < players.size(); ++k)
        if (Player* p = players[k].Get()) Place(p, GetEndPosition(static_cast<int>(k)));
    CompletedPlayers();
}

// ---- content ----

namespace {
using nlohmann::json;

FieldTable<StartPlayers> BaseFields() {
    return {
        Field("endPos", &StartPlayers::endPos),
        Field("playerSpacing", &StartPlayers::playerSpacing),
        Field("soundParent", &StartPlayers::soundParent),
        Field("onStart", &StartPlayers::onStart),
        Field("onCompleted", &StartPlayers::onCompleted),
    };
}

float NonNegative(const json& f, std::string_view key, ContentContext& ctx, float def) {
    float v = ctx.Float(f, key, def);
    // Zero passes; a negative value is reported and replaced by def.
    if (v < 0) {
        ctx.Error(key, "must not be negative; using " + std::to_string(def));
        v = def;
    }
    return v;
}

// A length of time that must be above zero, or the given fallback.
auto Positive(float fallback, const char* shown) {
    // The closure is used after this call has returned and keeps only the pointer shown, so the
    // text must live on, as string literals do. A refused value gives fallback, not current.
    return [fallback, shown](const json& f, std::string_view key, ContentContext& ctx, float current) {
        float v = ctx.Float(f, key, current);
        if (v > 0) return v;
        ctx.Error(key, std::string("must be above 0; using ") + shown);
        return fallback;
    };
}

// T has to be SPMove or a class derived from it, since the entries point to SPMove's members. The
// type's own fields follow the shared ones.
template <class T>
FieldTable<T> MoveFields(std::initializer_list<FieldEntry<T>> own) {
    FieldTable<T> out = Extend<T>(BaseFields(), {
        Field("midPoint", &SPMove::midPoint),
        Field("startDelay", &SPMove::startDelay, NonNegative),
        Field("playerInterval", &SPMove::playerInterval, NonNegative),
        Field("moveTimeLength", &SPMove::moveTimeLength, Positive(0.5f, "0.5")),
        Field("exactPlayerStartTime", &SPMove::exactPlayerStartTime, NonNegative),
    });
    out.insert(out.end(), own.begin(), own.end());
    return out;
}
}  // namespace

void RegisterStartPlayersComponents() {
    ComponentRegistry::Register<SPAnimate>("SPAnimate", Extend<SPAnimate>(BaseFields(), {
        Field("animObj", &SPAnimate::animObj),
        Field("startDelay", &SPAnimate::startDelay, NonNegative),
        Field("playerIntervalTime", &SPAnimate::playerIntervalTime, NonNegative),
    }));
    ComponentRegistry::Register<SPMove>("SPMove", MoveFields<SPMove>({}));
    ComponentRegistry::Register<SPMoveWithObjects>("SPMoveWithObjects", MoveFields<SPMoveWithObjects>({
        Field("item", &SPMoveWithObjects::item),
    }));
    ComponentRegistry::Register<SPMoveTogether>("SPMoveTogether", Extend<SPMoveTogether>(BaseFields(), {
        Field("duration", &SPMoveTogether::duration, Positive(1, "1")),
        Field("moveCurve", &SPMoveTogether::moveCurve, CurveField),
    }));
}

}  // namespace hh
