/*
 * Reduces a sprite to the texture, corner coordinates and pixel size that the interface needs, and
 * forwards lookups by name.
 */
#include "platform/ui/SpriteSource.h"

#include "platform/render/Sprite.h"

namespace hh {

bool GetUiSpriteFrame(const Sprite* sprite, UiSpriteFrame& out) {
    out = {};
    if (!sprite) return false;
    out.pixelSize = {sprite->rect.width, sprite->rect.height};
    // The pixel size is already set, so a placeholder keeps its dimensions while its texture stays
    // null.
    if (sprite->placeholder || !sprite->texture) {
        out.placeholder = true;
        return true;
    }
    out.texture = sprite->texture.get();
    out.uvTopLeft = {sprite->U0(), sprite->V0()};
    out.uvBottomRight = {sprite->U1(), sprite->V1()};
    return true;
}

std::shared_ptr<Sprite> FindUiSprite(std::string_view name) { return Sprite::Find(name); }

}  // namespace hh
