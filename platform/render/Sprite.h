#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/RenderDevice.h"

namespace hh {

// A picture cut from a texture: a pixel rectangle, the point it hangs from, and how many of
// its pixels make one world unit.
struct Sprite {
    std::string name;
    // Null only for the placeholder that stands in for a missing sprite.
    std::shared_ptr<Texture> texture;
    // Pixels in the texture, y from the top.
    Rect rect;
    // 0..1 across the rectangle, from its bottom-left corner.
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;
    // Drawn as flat magenta so a missing picture is obvious on screen but never fatal.
    bool placeholder = false;

    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = 100.0f, std::string name = {});

    // Size in world units.
    Vector2 Size() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
    // Bottom-left corner relative to the pivot, in world units.
    Vector2 MinCorner() const { return {-pivot.x * Size().x, -pivot.y * Size().y}; }
    // Texture coordinates of the rectangle: u0/v0 top-left, u1/v1 bottom-right (v grows down).
    float U0() const;
    float V0() const;
    float U1() const;
    float V1() const;

    // The registered sprite of that frame name ("Robber_Body", or "Sprites/Robber_Body").
    // An unknown name logs once and answers the magenta placeholder, never null.
    static std::shared_ptr<Sprite> Find(std::string_view name);
    // Null when nothing of that name is registered; no log line.
    static std::shared_ptr<Sprite> TryFind(std::string_view name);
    // The placeholder used for a missing name (one unit square, centred pivot).
    static std::shared_ptr<Sprite> Missing(std::string_view name);
    // Forgets which missing names were already reported (tests).
    static void ResetMissingReports();
};

// Registers every frame of "<name>.atlas.json" (and its texture next to it) as
// "Sprites/<frameName>". Frames that fall outside the texture are skipped with a log line;
// a frame name already registered keeps its first sprite. Returns the frames registered.
int LoadSpriteAtlas(RenderDevice& device, const std::string& atlasJsonPath);
// Every "*.atlas.json" in "<contentDir>/sprites", in name order. Returns the frames registered.
int LoadSpriteAtlases(RenderDevice& device, const std::string& contentDir);

}  // namespace hh
