/*
 * Places straight lines between two points in two ways. LineDraw copies the positions of two
 * objects into the ends of a LineRenderer on its own object every frame, while BasicLineRenderer
 * stretches a child sprite whenever SetLine is called. Both fetch or make what they draw with on
 * demand.
 */
#include "game/presentation/LineDrawing.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"

namespace hh {

void LineDraw::Start() { lr = GetGameObject()->GetComponent<LineRenderer>(); }

void LineDraw::Update() { setLine(); }

void LineDraw::setLine() {
    // Looked up again while the handle is empty, so a LineRenderer added after Start is still
    // picked up.
    if (!lr) lr = GetGameObject()->GetComponent<LineRenderer>();
    LineRenderer* line = lr.Get();
    if (!line) return;
    // Both ends are written every frame; a line made with fewer points would log each time.
    if (line->GetPositionCount() < 2) line->SetPositionCount(2);
    auto at = [this](GameObject* o) {
        const Transform& t = o->GetTransform();
        return isLocalPos ? t.GetLocalPosition() : t.GetPosition();
    };
    // The ends are written independently: with one handle empty, the other end still follows its
    // object.
    if (GameObject* s = startLine.Get()) line->SetPosition(0, at(s));
    if (GameObject* e = endLine.Get()) line->SetPosition(1, at(e));
}

Transform* BasicLineRenderer::CreateLine() {
    GameObject* line = GameObject::Create("Line", &GetTransform());
    auto* r = line->AddComponent<SpriteRenderer>();
    r->sprite = squareSprite ? squareSprite : Sprite::TryFind("square");
    // Tracers sit over the characters they pass.
    r->SetSortingLayerName("Foreground");
    return &line->GetTransform();
}

void BasicLineRenderer::SetLine(Vector2 startPos, Vector2 endPos, float thickness, Color color) {
    Transform* line = nullptr;
    Transform& self = GetTransform();
    if (self.ChildCount() > 0 && self.GetChild(0)->GetGameObject()->GetComponent<SpriteRenderer>())
        line = self.GetChild(0);
    else
        line = CreateLine();
    // From (0,0) to (3,4) the middle is (1.5,2), the length 5 and the angle about 53 degrees.
    // Equal points give length 0 and angle 0.
    const Vector2 mid = (startPos + endPos) * 0.5f;
    line->SetPosition({mid.x, mid.y, 0});
    const Vector2 d = endPos - startPos;
    const Vector3 scale = line->GetLocalScale();
    line->SetLocalScale({d.Magnitude(), thickness, scale.z});
    line->SetAngle(std::atan2(d.y, d.x) * Mathf::Rad2Deg);
    auto* r = line->GetGameObject()->GetComponent<SpriteRenderer>();
    r->color = color;
    // A line pointing left keeps its top edge on top.
    r->flipY = Vector2::Dot(d, Vector2::Right()) < 0;
}

}  // namespace hh
