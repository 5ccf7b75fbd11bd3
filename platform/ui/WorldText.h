#pragma once
#include <string>

#include "platform/render/RenderComponent.h"
#include "platform/ui/Text.h"

namespace hh {

// Text drawn in the world by the cameras, like a sprite (a departure board, a shop sign):
// laid out with the interface's fonts and rich-text markup in the object's own units, inside a
// box that starts at the object's origin and is centred on it vertically.
class WorldText : public RenderComponent {
public:
    std::string text;
    // Glyph height in the object's units; the glyphs are rasterised at that many pixels, so
    // under a small scale the text stays crisp.
    int fontSize = 16;
    Color color = Color::White();
    TextAnchor alignment = TextAnchor::MiddleLeft;
    // Width and height of the box, object units.
    Vector2 size{200, 30};
    bool richText = true;
    // A text longer than its box shrinks, down to two thirds of fontSize, rather than running past
    // it (a sign whose words come from a translation).
    bool shrinkToFit = false;

    bool Prepare() override;
    void Draw(DrawContext& context) const override;
    Component* CopyTo(GameObject& target) const override;

    const TextLayout& GetLayout();
    // As Text's: a text made with Tr shows again in the new language after a switch.
    void SetText(LocalText t) { shown_.Set(std::move(t), text); }

private:
    ShownText shown_;
    TextLayout layout_;
    std::string laidOut_;
    Text::Settings laidOutSettings_;
    Vector2 laidOutSize_{};
    bool hasLayout_ = false;
    Affine2 world_;
};

}  // namespace hh
