#include "game/player/CameraMovement.h"

#include <algorithm>

#include "game/match/base/Settings.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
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

void CameraMovement::Awake() { FitSplitScreen(); }

// A camera added after this component (code that builds the scene) still gets the size.
void CameraMovement::Start() { FitSplitScreen(); }

void CameraMovement::FitSplitScreen() {
    // Split screen shows less of the map per player, so both halves zoom out to the same size.
    if (Settings::realPlayers().value > 1)
        if (Camera* cam = GetComponent<Camera>()) cam->orthographicSize = 6.5f;
}

void CameraMovement::LateUpdate() {
    GameObject* target = targetPlayer.Get();
    if (!target) return;
    const float t = Mathf::Clamp01(Time::DeltaTime() * lerpSpeed);
    const Vector3 tp = target->GetTransform().GetPosition();
    const Vector3 goal{tp.x + offset.x, KeepAboveFloor(tp.y + offset.y), offset.z - 10.0f};
    // Eased in the parent's space: a camera hung below the shake object shakes on top of it.
    Transform& self = GetTransform();
    self.SetLocalPosition(Ease(self.GetLocalPosition(), goal, t));
}

void CameraMovement::ForceSet(Transform* targetObj, Vector3 off) {
    targetPlayer = targetObj ? targetObj->GetGameObject() : nullptr;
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
    GetTransform().SetPosition(p * strength);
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
    if (Input::GetKey(KeyCode::W))
        dy = verticalMoveSpeed;
    else if (Input::GetKey(KeyCode::S))
        dy = -verticalMoveSpeed;
    const float dt = Time::DeltaTime();
    GetTransform().Translate({horizontalMoveSpeed * dt, dy * dt, 0});
}

}  // namespace hh
