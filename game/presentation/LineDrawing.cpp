#include "game/presentation/LineDrawing.h"

#include "platform/core/GameObject.h"
#include "platform/render/LineRenderer.h"

namespace hh {

void LineDraw::Start() { lr = GetGameObject()->GetComponent<LineRenderer>(); }

void LineDraw::Update() { setLine(); }

void LineDraw::setLine() {
    if (!lr) lr = GetGameObject()->GetComponent<LineRenderer>();
    LineRenderer* line = lr.Get();
    if (!line) return;
    // Both ends are written every frame; a line made with fewer points would log each time.
    if (line->GetPositionCount() < 2) line->SetPositionCount(2);
    auto at = [this](GameObject* o) {
        const Transform& t = o->GetTransform();
        return isLocalPos ? t.GetLocalPosition() : t.GetPosition();
    };
    if (GameObject* s = startLine.Get()) line->SetPosition(0, at(s));
    if (GameObject* e = endLine.Get()) line->SetPosition(1, at(e));
}

}  // namespace hh
