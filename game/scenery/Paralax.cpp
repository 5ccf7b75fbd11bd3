#include "game/scenery/Paralax.h"

#include <memory>
#include <vector>

#include "game/core/RoundHost.h"
#include "game/core/Settings.h"
#include "game/player/CameraMovement.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectCopy.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"

namespace hh {

namespace {

void SetLayerBelow(Transform& t, int layer) {
    t.GetGameObject()->SetLayer(layer);
    for (int i = 0; i < t.ChildCount(); ++i) SetLayerBelow(*t.GetChild(i), layer);
}

// The layers that follow a camera follower, for drawing.
std::vector<Handle<Paralax>>& Followers() {
    static std::vector<Handle<Paralax>> followers;
    return followers;
}

// Poses the layers once the cameras have their drawn poses; asking the cameras first keeps that
// order whichever of the two was installed first.
class ParalaxDrawPoses final : public EngineSystem {
public:
    void BeginFramePoses() override {
        CameraMovement::BeginDrawPoses();
        auto& all = Followers();
        std::erase_if(all, [](const Handle<Paralax>& h) { return !h.Get(); });
        for (const Handle<Paralax>& h : all) h.Get()->BeginDrawPose();
    }
    void EndFramePoses() override {
        for (const Handle<Paralax>& h : Followers())
            if (Paralax* p = h.Get()) p->EndDrawPose();
    }
    void BeforeSceneUnload() override { Followers().clear(); }
    const char* Name() const override { return "ParalaxDrawPoses"; }
};

}  // namespace

// ---- Paralax ----

void Paralax::SetStartPosition() {
    const Vector3 p = GetTransform().GetPosition();
    startPos = {p.x, p.y};
}

// The start position must be taken before the first UpdatePosition moves the layer, and the guard
// keeps a later call from recording a shifted one. Layers with amount 0 look the same to both
// players and keep their authored render layer.
void Paralax::Initialize() {
    if (initialized) return;
    SetStartPosition();
    if (RoundHost* host = RoundHost::Current()) cam = host->GetCameraFollower(playerID);
    if (amount != 0) UpdateLayer();
    initialized = true;
}

void Paralax::UpdateLayer() { SetLayerBelow(GetTransform(), startLayerIndex + playerID); }

GameObject* Paralax::GetCam() const {
    if (CameraMovement* c = cam.Get()) return c->GetGameObject();
    Camera* main = Camera::Main();
    return main ? main->GetGameObject() : nullptr;
}

bool Paralax::Duplicates() const { return amount != 0 && !ignoreDuplicate; }

void Paralax::Start() {
    Initialize();
    if (!Engine::Get().GetSystem<ParalaxDrawPoses>()) Engine::Get().AddSystem(std::make_unique<ParalaxDrawPoses>());
    Followers().emplace_back(this);
    const bool gameScene = RoundHost::Current() != nullptr;
    if (!Duplicates() || !gameScene || playerID + 1 >= Settings::realPlayers().value) return;
    // A layer inside another duplicating layer comes along in that one's copy; copying itself
    // too would double it, and the copies of the copies again, for every level of nesting.
    for (const Transform* up = GetTransform().GetParent(); up; up = up->GetParent())
        if (const Paralax* outer = up->GetGameObject()->GetComponent<Paralax>(); outer && outer->Duplicates()) return;
    const Transform& t = GetTransform();
    GameObject* copy = CopyObject(*GetGameObject(), t.GetPosition(), t.GetAngle(), t.GetParent());
    if (!copy) return;
    // The copy has not started yet: its layers take the next player before their own Start runs.
    for (Paralax* p : copy->GetComponentsInChildren<Paralax>(true)) p->playerID = playerID + 1;
}

Component* Paralax::CopyTo(GameObject& target) const {
    auto* p = target.AddComponent<Paralax>(*this);
    // The copy finds its own camera and start when it starts.
    p->initialized = false;
    // Initialize sets cam only when there is a round host, so without this reset a copy could go
    // on following the original's camera.
    p->cam.Reset();
    return p;
}

void Paralax::LateUpdate() { UpdatePosition(); }

void Paralax::BeginDrawPose() {
    CameraMovement* c = cam.Get();
    if (!c || !IsActiveAndEnabled()) return;
    const Vector2 shift = c->DrawShift();
    if (shift.x == 0 && shift.y == 0) return;
    // The layer's position is linear in the camera's, so its share of the shift is `amount`.
    Transform& t = GetTransform();
    heldLocal_ = t.GetLocalPosition();
    heldAngle_ = t.RawLocalAngle();
    const Vector3 p = t.GetPosition();
    t.SetDrawPose({p.x + amount * shift.x, p.y + amount * shift.y}, t.GetAngle());
    posed_ = true;
}

void Paralax::EndDrawPose() {
    if (!posed_) return;
    GetTransform().RestoreLocalPose(heldLocal_, heldAngle_);
    posed_ = false;
}

void Paralax::UpdatePosition() {
    if (CameraMovement* c = cam.Get()) UpdatePosition(c->GetGameObject(), c->mapMoveDist);
    else UpdatePosition(GetCam(), {0, 0});
}

void Paralax::ForEachFollower(const std::function<void(Paralax&)>& f) {
    for (const Handle<Paralax>& h : Followers())
        if (Paralax* p = h.Get(); p && p->IsActiveAndEnabled()) f(*p);
}

// With start, target and travel 0, a = 0.5, repeatX = 10 and the camera at x = 24, x is 12; (24 -
// 12) / 10 rounds to 1, giving 22. The art thus stays within half a period of the camera. Travel
// counts in full at a = 0 and not at all at a = 1.
Vector2 Paralax::LayerPosition(Vector2 s, Vector2 t, float a, float repeatX, Vector2 c, Vector2 d) {
    float x = s.x + (c.x - (t.x + s.x)) * a + d.x * (1 - a);
    if (repeatX > 0) {
        // Whole periods toward the camera, halves to the even neighbour.
        const float k = Mathf::Round((c.x - x) / repeatX);
        x += repeatX * k;
    }
    const float y = s.y + a * (c.y - (t.y + s.y)) + d.y * (1 - a);
    return {x, y};
}

void Paralax::UpdatePosition(GameObject* camera, Vector2 d) {
    if (!camera) return;
    const Vector3 c = camera->GetTransform().GetPosition();
    const Vector2 p = LayerPosition(startPos, targetCamPos, amount, repeatX, {c.x, c.y}, d);
    Transform& t = GetTransform();
    t.SetPosition({p.x, p.y, t.GetPosition().z});
}

// ---- MovingMap ----

void MovingMap::Start() {
    cams.clear();
    for (GameObject* o : Engine::Get().Objects())
        if (!o->IsDestroying())
            if (auto* c = o->GetComponent<CameraMovement>()) cams.emplace_back(c);
}

void MovingMap::StartGame() {
    moving = true;
    if (!deactivateStartObjs.empty()) StartCoroutine(DeactivateStartObjects());
}

Task MovingMap::DeactivateStartObjects() {
    co_await WaitForSeconds(4);
    // Handles are resolved after the wait because an object may have gone in those four seconds.
    for (const Handle<GameObject>& h : deactivateStartObjs)
        if (GameObject* o = h.Get()) o->SetActive(false);
}

void MovingMap::Update() {
    if (!moving) return;
    const Vector2 step{moveSpeed * Time::DeltaTime(), 0};
    for (const Handle<CameraMovement>& h : cams)
        if (CameraMovement* c = h.Get()) c->AddMovingDist(step);
}

// ---- MoveConstant ----

void MoveConstant::Update() {
    const float dt = Time::DeltaTime();
    GetTransform().Translate({velocity.x * dt, velocity.y * dt, 0});
}

Component* MoveConstant::CopyTo(GameObject& target) const { return target.AddComponent<MoveConstant>(*this); }

}  // namespace hh
