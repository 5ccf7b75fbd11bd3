#pragma once
#include <memory>

#include "platform/render/RenderComponent.h"
#include "platform/render/Sprite.h"

namespace hh {

enum class SpriteDrawMode : std::uint8_t {
    Simple,
    // The sprite repeats from its pivot's corner across `size` world units; the last row and
    // column are cut, not squeezed.
    Tiled,
};

// Draws one sprite at its object's transform, tinted, optionally mirrored about the pivot.
class SpriteRenderer : public RenderComponent {
public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    // Area covered in Tiled mode, in local units.
    Vector2 size{1, 1};
    BlendMode blendMode = BlendMode::Alpha;

    void SetSprite(std::shared_ptr<Sprite> s) { sprite = std::move(s); }
    const std::shared_ptr<Sprite>& GetSprite() const { return sprite; }

    bool Prepare() override;
    void Draw(DrawContext& context) const override;
    Component* CopyTo(GameObject& target) const override;

private:
    void DrawTiled(DrawContext& context) const;

    // Cached by Prepare for the cameras of this frame.
    Affine2 world_;
};

}  // namespace hh
