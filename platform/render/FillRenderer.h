#pragma once
#include "platform/render/RenderComponent.h"

namespace hh {

// A flat-coloured rectangle centred on its object: backdrop bases, deep water. It needs no
// texture, so an opaque one is a plain fill, far cheaper than a stretched sprite on the
// software renderer.
class FillRenderer : public RenderComponent {
public:
    Color color = Color::White();
    // Local units.
    Vector2 size{1, 1};

    bool Prepare() override;
    void Draw(DrawContext& context) const override;
    Component* CopyTo(GameObject& target) const override;

private:
    Affine2 world_;
};

}  // namespace hh
