#pragma once
#include <memory>
#include <vector>

#include "platform/anim/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Task.h"

namespace hh {

class Player;
struct Template;

// The scripted entrance at the start of every round: brings the characters to their slots in
// start order, then hands them to the match manager. Slot k is the k-th player of the start
// order, not a player ID. The map keeps it disabled until the round starts.
class StartPlayers : public Component {
public:
    // Slot k ends at (endPos.x + playerSpacing * k, endPos.y).
    Handle<GameObject> endPos;
    float playerSpacing = 1;
    // Where the getaway sound carried over from the previous round is attached.
    Handle<GameObject> soundParent;
    Event onStart;
    Event onCompleted;

    // Called by the map right after it enables the sequence.
    void UpdatePlayers(const std::vector<Player*>& orderedPlayers);

    // How long the entrance takes, as the announcement schedule reads it.
    virtual float GetTotalTime() = 0;
    virtual void AnimatePlayers(const std::vector<Player*>& players) = 0;

    // The begin step: starts the match manager's announcement so that it ends with the entrance.
    void Start() override;

protected:
    void CompletedPlayers();
    Vector2 GetEndPosition(int playerId) const;
    static void ActivatePlayers(const std::vector<Handle<Player>>& players, bool a);
    static std::vector<Handle<Player>> Handles(const std::vector<Player*>& players);

};

// Characters appear on their slots at once; each slot then plays its own animation in turn.
class SPAnimate : public StartPlayers {
public:
    // Needs a MOVT_Animator on its root; one copy per slot becomes child k of the sequence.
    std::shared_ptr<Template> animObj;
    float startDelay = 0;
    float playerIntervalTime = 0.5f;

    float GetTotalTime() override;
    void AnimatePlayers(const std::vector<Player*>& players) override;
    void Start() override;

private:
    // The slot animations are made by whichever comes first, the begin step or the entrance:
    // with no start delay slot 0 plays before the begin step has run.
    void CreateSlotAnimations();
    Task AnimateLoop(std::vector<Handle<Player>> players);
    bool slotsCreated = false;
};

// Characters fly in one after another on a quadratic curve from the sequence to their slots.
class SPMove : public StartPlayers {
public:
    // The curve's control point, relative to the sequence's position.
    Vector2 midPoint{};
    float startDelay = 0;
    float playerInterval = 0.5f;
    float moveTimeLength = 0.5f;
    // When set, the whole entrance lasts this long: the rest is waited after the last arrival.
    float exactPlayerStartTime = 0;

    float GetTotalTime() override;
    void AnimatePlayers(const std::vector<Player*>& players) override;
    void Start() override;
    virtual void PlayerDone(Player* player);

    float GetEndDelayTime() const { return endDelayTime; }
    float GetRotDiff() const { return rotDiff; }
    static Vector2 QuadraticCurve(Vector2 startPos, Vector2 midpoint, Vector2 endPos, float t);
    // (target - own) folded into -180..180, both angles read as 0..360.
    static float RotationDifference(float targetDegrees, float ownDegrees);

protected:
    Task MoveLoop(std::vector<Handle<Player>> players);
    Vector2 GetPlayerPos(int ID, float pos) const;

    float endDelayTime = 0;
    float rotDiff = 0;
};

// As SPMove, but every character carries an object in and lets go of it on arrival.
class SPMoveWithObjects : public SPMove {
public:
    std::shared_ptr<Template> item;

    void AnimatePlayers(const std::vector<Player*>& players) override;
    void PlayerDone(Player* player) override;
};

// The sequence object itself travels to endPos carrying the characters in a row.
class SPMoveTogether : public StartPlayers {
public:
    float duration = 1;
    AnimationCurve moveCurve = AnimationCurve::Linear(0, 0, 1, 1);

    float GetTotalTime() override;
    void AnimatePlayers(const std::vector<Player*>& players) override;

private:
    Task MoveLoop(std::vector<Handle<Player>> players);
};

// Content types "SPAnimate", "SPMove", "SPMoveWithObjects", "SPMoveTogether".
void RegisterStartPlayersComponents();

}  // namespace hh
