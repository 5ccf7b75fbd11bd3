#include "game/timetrial/PlayerGhost.h"

#include <algorithm>
#include <cmath>

#include "game/presentation/UiBuild.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/Transform.h"
#include "platform/render/SpriteRenderer.h"

namespace hh {

void PlayerGhost::UpdateTarget(Vector2 pos, float rot, bool rightScale, bool reset) {
    isLerping = !reset;
    if (reset) {
        SetTransform(pos, rot);
    } else {
        prevPos = targetPos;
        prevRot = targetRot;
        // Samples are stored in [0, 360]; turning from 350 to 10 must go forward by 20.
        if (rot - targetRot > 180) rot -= 360;
        else if (rot - targetRot < -180) rot += 360;
    }
    // The facing shown on the way to a sample is the one of the sample being left.
    UpdateScale(targetScale);
    targetPos = pos;
    targetRot = rot;
    targetScale = rightScale;
}

void PlayerGhost::UpdateLerp(float t) {
    if (!isLerping) return;
    t = std::clamp(t, 0.0f, 1.0f);
    const Vector2 pos{prevPos.x + (targetPos.x - prevPos.x) * t, prevPos.y + (targetPos.y - prevPos.y) * t};
    SetTransform(pos, prevRot + t * (targetRot - prevRot));
}

void PlayerGhost::SetTransform(Vector2 pos, float rot) {
    GetTransform().SetPositionAndAngle({pos.x, pos.y, 0}, rot);
}

void PlayerGhost::UpdateScale(bool rightScale) {
    if (Transform* g = GetTransform().GetChild(0))
        g->SetLocalScale({rightScale ? 1.0f : -1.0f, 1, 1});
}

std::shared_ptr<Template> PlayerGhost::LoadTemplate() {
    if (auto t = Resources::Load<Template>("PlayerGhost")) return t;
    // Same structure as a character's graphics, so the run can dress it in the runner's sprites.
    auto t = CodeTemplate("PlayerGhost", [](GameObject* o) {
        o->AddComponent<PlayerGhost>();
        GameObject* graphics = GameObject::Create("GhostGraphics", &o->GetTransform());
        // Nearly opaque: the rim behind must not darken the body through it.
        const Color tint{0.80f, 0.93f, 1.0f, 0.92f};
        GameObject* bodyObj = GameObject::Create("CharacterBody", &graphics->GetTransform());
        auto* body = bodyObj->AddComponent<SpriteRenderer>();
        body->color = tint;
        body->SetSortingLayerName("Player");
        body->sortingOrder = -10;
        SpriteRim::Add(*bodyObj, -12);
        GameObject* pivot = GameObject::Create("ArmPivot", &graphics->GetTransform());
        GameObject* armObj = GameObject::Create("CharacterArm", &pivot->GetTransform());
        auto* arm = armObj->AddComponent<SpriteRenderer>();
        arm->color = tint;
        arm->SetSortingLayerName("Player");
        arm->sortingOrder = -9;
        // Over the body's rim but under the body, so the arm is outlined where it crosses it.
        SpriteRim::Add(*armObj, -11);
    });
    Resources::Register<Template>("PlayerGhost", t);
    return t;
}

SpriteRim* SpriteRim::Add(GameObject& part, int sortingOrder) {
    auto* rim = part.AddComponent<SpriteRim>();
    auto* source = part.GetComponent<SpriteRenderer>();
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * Mathf::PI / 4;
        GameObject* copy = GameObject::Create("Rim", &part.GetTransform());
        copy->GetTransform().SetLocalPosition({std::cos(a) * kWidth, std::sin(a) * kWidth, 0});
        auto* r = copy->AddComponent<SpriteRenderer>();
        r->color = kColor;
        r->SetSortingLayerName(source ? source->GetSortingLayerName() : "Player");
        r->sortingOrder = sortingOrder;
    }
    return rim;
}

void SpriteRim::LateUpdate() {
    auto* source = GetComponent<SpriteRenderer>();
    if (!source) return;
    Transform& t = GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i) {
        GameObject* c = t.GetChild(i)->GetGameObject();
        if (c->name != "Rim") continue;
        if (auto* r = c->GetComponent<SpriteRenderer>(); r && r->sprite != source->sprite) r->sprite = source->sprite;
    }
}

}  // namespace hh
