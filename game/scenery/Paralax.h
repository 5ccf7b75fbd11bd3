#pragma once
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Task.h"

namespace hh {

class CameraMovement;

// A background layer that follows one human player's camera by a fraction, so distant layers
// seem to move slowly; a travelling map slides it by the part of the travel it does not follow.
// With two humans the layer copies itself once per player, each copy on its player's render
// layer, so each half of the split screen sees a copy that follows it.
class Paralax : public Component {
public:
    // Player p's copies go on render layer startLayerIndex + p.
    static constexpr int startLayerIndex = 9;

    // 0: fixed to the world (plus the map's travel); 1: moves with the camera.
    float amount = 0;
    // Camera position, relative to the layer's start, at which the layer shows where authored.
    Vector2 targetCamPos{};
    // Horizontal repeat period of the layer's art; 0 or less: no repeating.
    float repeatX = 10;
    int playerID = 0;
    Handle<CameraMovement> cam;
    Vector2 startPos{};
    bool ignoreDuplicate = false;
    bool initialized = false;

    // Idempotent; the sky calls it on the holders it makes.
    void Initialize();
    void SetStartPosition();
    // Puts the object and all below it on this player's render layer.
    void UpdateLayer();
    void UpdatePosition();
    void UpdatePosition(GameObject* camera, Vector2 mapMoveDist);
    void IgnoreDuplicate() { ignoreDuplicate = true; }
    // Whether this layer copies itself for the next human (given a split-screen game).
    bool Duplicates() const;
    // The followed camera's object: the player's camera, or the main camera outside a game.
    GameObject* GetCam() const;

    // Every layer following a camera, for a viewer that draws a camera somewhere else.
    static void ForEachFollower(const std::function<void(Paralax&)>& f);

    // Where the layer goes for a camera at c after d of travel (both world units).
    static Vector2 LayerPosition(Vector2 start, Vector2 targetCamPos, float amount, float repeatX, Vector2 c, Vector2 d);

    // Drawing: the layer was placed from its camera's stepped pose, so while the camera is drawn
    // somewhere else the layer moves its share of the difference, and back after.
    void BeginDrawPose();
    void EndDrawPose();

    void Start() override;
    void LateUpdate() override;
    Component* CopyTo(GameObject& target) const override;

private:
    bool posed_ = false;
    Vector3 heldLocal_{};
    float heldAngle_ = 0;
};

// A map that travels (on a ship, a train): it adds its travel to every camera follower, and the
// parallax layers slide by it.
class MovingMap : public Component {
public:
    // World units per second along +x.
    float moveSpeed = 0;
    // Hidden 4 s after the start (the quay the ship leaves behind).
    std::vector<Handle<GameObject>> deactivateStartObjs;
    std::vector<Handle<CameraMovement>> cams;
    bool moving = false;

    // The round starts.
    void StartGame();

    void Start() override;
    void Update() override;

private:
    Task DeactivateStartObjects();
};

// Moves its object at a constant velocity (world units per second).
class MoveConstant : public Component {
public:
    Vector2 velocity{};

    void Update() override;
    Component* CopyTo(GameObject& target) const override;
};

}  // namespace hh
