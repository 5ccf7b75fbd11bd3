#include "game/player/CameraMovement.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "game/core/PlayerInput.h"
#include "game/core/Settings.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"

namespace hh {

Vector3 CameraMovement::Ease(Vector3 a, Vector3 b, float t) {
    // a + (b - a) * 1 can miss b by a rounding step; a camera told to land must land.
    if (t >= 1.0f) return b;
    if (t <= 0.0f) return a;
    return a + (b - a) * t;
}

namespace {

// Poses the cameras after the physics layer has put the bodies at their drawn poses (it is
// installed with the engine, before any camera wakes), and puts them back after drawing.
class CameraDrawPoses final : public EngineSystem {
public:
    void BeginFramePoses() override { CameraMovement::BeginDrawPoses(); }
    void EndFramePoses() override { CameraMovement::EndDrawPoses(); }
    const char* Name() const override { return "CameraDrawPoses"; }
};

template <class F>
void ForEachFollower(F f) {
    static std::vector<Camera*> cameras;
    Camera::AllCameras(cameras);
    for (Camera* cam : cameras)
        if (auto* m = cam->GetComponent<CameraMovement>(); m && m->IsActiveAndEnabled()) f(*m);
}

}  // namespace

void CameraMovement::Awake() {
    FitSplitScreen();
    if (Engine::IsRunning() && !Engine::Get().GetSystem<CameraDrawPoses>())
        Engine::Get().AddSystem(std::make_unique<CameraDrawPoses>());
}

// A camera added after this component (code that builds the scene) still gets the size.
void CameraMovement::Start() { FitSplitScreen(); }

void CameraMovement::FitSplitScreen() {
    // Split screen shows less of the map per player, so both halves zoom out to the same size.
    if (Settings::realPlayers().value > 1)
        if (Camera* cam = GetComponent<Camera>()) cam->orthographicSize = 6.5f;
}

Vector3 CameraMovement::Goal(Vector3 tp) const { return {tp.x + offset.x, KeepAboveFloor(tp.y + offset.y), offset.z - 10.0f}; }

void CameraMovement::LateUpdate() {
    GameObject* target = targetPlayer.Get();
    if (!target) return;
    const float t = Mathf::Clamp01(Time::DeltaTime() * lerpSpeed);
    const Vector3 goal = Goal(target->GetTransform().GetPosition());
    // Eased in the parent's space: a camera hung below the shake object shakes on top of it.
    Transform& self = GetTransform();
    const Vector3 from = self.GetLocalPosition();
    // Put somewhere else since the last frame (a round's start view): drawing starts over there.
    if (from != leftAt_) drawnValid_ = false;
    self.SetLocalPosition(Ease(from, goal, t));
    easedFrame_ = Time::FrameCount();
    easeT_ = t;
    easedFrom_ = from;
    leftAt_ = self.GetLocalPosition();
}

void CameraMovement::BeginDrawPose() {
    if (posed_) return;
    GameObject* target = targetPlayer.Get();
    // Only a camera that followed this frame has an ease to repeat.
    if (!target || easedFrame_ != Time::FrameCount()) {
        drawnValid_ = false;
        return;
    }
    Transform& self = GetTransform();
    // The target reads its drawn pose now: the bodies were moved to it before the cameras.
    drawnLocal_ = Ease(drawnValid_ ? drawnLocal_ : easedFrom_, Goal(target->GetTransform().GetPosition()), easeT_);
    drawnValid_ = true;
    heldLocal_ = self.GetLocalPosition();
    heldAngle_ = self.RawLocalAngle();
    const Vector3 stepped = self.GetPosition();
    const Vector2 local{drawnLocal_.x, drawnLocal_.y};
    const Transform* parent = self.GetParent();
    const Vector2 drawn = parent ? parent->TransformPoint(local) : local;
    self.SetDrawPose(drawn, self.GetAngle());
    drawShift_ = {drawn.x - stepped.x, drawn.y - stepped.y};
    posed_ = true;
}

void CameraMovement::EndDrawPose() {
    if (!posed_) return;
    GetTransform().RestoreLocalPose(heldLocal_, heldAngle_);
    drawShift_ = {};
    posed_ = false;
}

void CameraMovement::BeginDrawPoses() {
    ForEachFollower([](CameraMovement& m) { m.BeginDrawPose(); });
}

void CameraMovement::EndDrawPoses() {
    ForEachFollower([](CameraMovement& m) { m.EndDrawPose(); });
}

void CameraMovement::ForceSet(Transform* targetObj, Vector3 off) {
    targetPlayer = targetObj ? targetObj->GetGameObject() : nullptr;
    drawnValid_ = false;
    if (!targetObj) return;
    const Vector3 tp = targetObj->GetPosition();
    GetTransform().SetLocalPosition({tp.x + off.x + offset.x, KeepAboveFloor(tp.y + off.y + offset.y), -10.0f});
}

float CameraMovement::KeepAboveFloor(float y) const {
    const Camera* cam = GetComponent<Camera>();
    const float half = cam ? cam->orthographicSize : 0.0f;
    return std::max(y, lowestViewY + half);
}

void CameraMovement::CreateNullTarget() {
    GameObject* target = targetPlayer.Get();
    if (!target) return;
    GameObject* frozen = GameObject::Create("Inst_Camera Null Target");
    frozen->GetTransform().SetPosition(target->GetTransform().GetPosition());
    targetPlayer = frozen;
}

void CameraShake::Start() { instance = this; }

void CameraShake::Update() {
    if (!shaking) return;
    if (shakeTime <= 0 && !manualShake) {
        Reset();
        return;
    }
    // A uniform point inside the sphere: draw in the cube until one falls inside.
    Vector3 p;
    do {
        p = {Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)};
    } while (p.SqrMagnitude() > 1.0f);
    // With shaking switched off the draws above still happen: they come from the match's one
    // seeded generator, and skipping them would change everything drawn after them.
    GetTransform().SetPosition(Settings::screenShake().value ? p * strength : Vector3{});
    shakeTime -= Time::DeltaTime();
}

void CameraShake::Reset() {
    shaking = false;
    GetTransform().SetPosition({});
    shakeTime = 0;
    strength = 0;
}

void CameraShake::ShakeCamera(float s, float duration) {
    shaking = true;
    strength += s;
    shakeTime = std::max(shakeTime, duration);
}

void CameraShake::StartShake(float s) {
    strength = s;
    shaking = true;
    manualShake = true;
}

void CameraShake::StopShake() {
    manualShake = false;
    Reset();
}

void HelperCameraShake::Awake() {
    if (playOnAwake) Play();
}

void HelperCameraShake::Play() {
    CameraShake* shake = CameraShake::instance.Get();
    if (!shake) return;
    if (duration > 0)
        shake->ShakeCamera(strength, duration);
    else
        shake->StartShake(strength);
}

void HelperCameraShake::StopShake() {
    if (CameraShake* shake = CameraShake::instance.Get()) shake->StopShake();
}

void MapPreviewCamera::Update() {
    float dy = 0;
    const PlayerInput controls = PlayerInputs::Current(0);
    if (controls.LeanLeft())
        dy = verticalMoveSpeed;
    else if (controls.LeanRight())
        dy = -verticalMoveSpeed;
    const float dt = Time::DeltaTime();
    GetTransform().Translate({horizontalMoveSpeed * dt, dy * dt, 0});
}

}  // namespace hh
