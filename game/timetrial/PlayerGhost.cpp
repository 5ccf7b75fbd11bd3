#include "game/timetrial/PlayerGhost.h"

#include <algorithm>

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
        const Color tint{0.75f, 0.9f, 1.0f, 0.45f};
        auto* body = GameObject::Create("CharacterBody", &graphics->GetTransform())->AddComponent<SpriteRenderer>();
        body->color = tint;
        body->SetSortingLayerName("Player");
        body->sortingOrder = -10;
        GameObject* pivot = GameObject::Create("ArmPivot", &graphics->GetTransform());
        auto* arm = GameObject::Create("CharacterArm", &pivot->GetTransform())->AddComponent<SpriteRenderer>();
        arm->color = tint;
        arm->SetSortingLayerName("Player");
        arm->sortingOrder = -9;
    });
    Resources::Register<Template>("PlayerGhost", t);
    return t;
}

}  // namespace hh
