#pragma once
#include <memory>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/render/RenderDevice.h"

namespace hh {

struct Sprite;

// What the interface needs of a sprite: its texture, where it sits in it and its size in pixels.
struct UiSpriteFrame {
    const Texture* texture = nullptr;
    Vector2 uvTopLeft{0, 0};
    Vector2 uvBottomRight{1, 1};
    Vector2 pixelSize{0, 0};
    // A stand-in for a missing sprite: drawn flat magenta.
    bool placeholder = false;
};

// False when there is no sprite.
bool GetUiSpriteFrame(const Sprite* sprite, UiSpriteFrame& out);
// A sprite by name for content data; unknown names log and answer the placeholder.
std::shared_ptr<Sprite> FindUiSprite(std::string_view name);

}  // namespace hh
