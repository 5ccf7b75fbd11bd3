/*
 * Places a sprite in the world and sends it to the batch as one quad, or as a grid of quads when
 * tiled. Prepare caches the world matrix and bounds; Draw reuses that matrix and dereferences the
 * sprite unchecked, so it must follow a Prepare that returned true.
 */
#include "platform/render/SpriteRenderer.h"

#include <cmath>

#include "platform/core/GameObject.h"

namespace hh {
namespace {

constexpr Color kMissing{1, 0, 1, 1};
// A mistyped size must not turn one renderer into millions of quads.
constexpr int kMaxTiles = 4096;

}  // namespace

bool SpriteRenderer::Prepare() {
    if (!sprite) return false;
    world_ = GetTransform().WorldMatrix();
    const bool tiled = drawMode == SpriteDrawMode::Tiled;
    const Vector2 ext = tiled ? size : sprite->Size();
    const Vector2 lo{-sprite->pivot.x * ext.x, -sprite->pivot.y * ext.y};
    const Vector2 hi = lo + ext;
    // Flipping negates local coordinates, so the picture mirrors about its pivot: with pivot.x 0
    // and width 2, the span 0..2 becomes -2..0.
    const float fx = flipX ? -1.0f : 1.0f, fy = flipY ? -1.0f : 1.0f;
    BoundsBuilder b;
    // All four corners are needed, because under rotation any of them can be the outermost.
    b.Add(world_.Apply({lo.x * fx, lo.y * fy}));
    b.Add(world_.Apply({hi.x * fx, lo.y * fy}));
    b.Add(world_.Apply({hi.x * fx, hi.y * fy}));
    b.Add(world_.Apply({lo.x * fx, hi.y * fy}));
    bounds_ = b.Get();
    return true;
}

void SpriteRenderer::Draw(DrawContext& ctx) const {
    if (drawMode == SpriteDrawMode::Tiled) {
        DrawTiled(ctx);
        return;
    }
    const Sprite& s = *sprite;
    const Affine2 m = ctx.worldToScreen * world_;
    Vector2 lo = s.MinCorner();
    Vector2 hi = lo + s.Size();
    const float fx = flipX ? -1.0f : 1.0f, fy = flipY ? -1.0f : 1.0f;
    // Corner i shows texture corner i: top-left, top-right, bottom-right, bottom-left.
    const Vector2 p[4] = {m.Apply({lo.x * fx, hi.y * fy}), m.Apply({hi.x * fx, hi.y * fy}),
                          m.Apply({hi.x * fx, lo.y * fy}), m.Apply({lo.x * fx, lo.y * fy})};
    if (s.placeholder || !s.texture) {
        // The placeholder takes only the alpha of color, so it fades with the renderer but stays
        // magenta.
        ctx.batch.Quad(nullptr, blendMode, p, 0, 0, 1, 1, kMissing.WithAlpha(color.a));
        return;
    }
    ctx.batch.Quad(s.texture.get(), blendMode, p, s.U0(), s.V0(), s.U1(), s.V1(), color);
}

void SpriteRenderer::DrawTiled(DrawContext& ctx) const {
    const Sprite& s = *sprite;
    const Vector2 tile = s.Size();
    if (tile.x <= 0 || tile.y <= 0 || !(size.x > 0) || !(size.y > 0)) return;
    // The small subtraction absorbs rounding: a quotient of 3.00001 gives 3 columns, not a fourth
    // sliver, while 2.5 still gives 3.
    const int cols = static_cast<int>(std::ceil(size.x / tile.x - 1e-4f));
    const int rows = static_cast<int>(std::ceil(size.y / tile.y - 1e-4f));
    if (cols <= 0 || rows <= 0 || static_cast<long>(cols) * rows > kMaxTiles) return;
    const Affine2 m = ctx.worldToScreen * world_;
    const Vector2 origin{-s.pivot.x * size.x, -s.pivot.y * size.y};
    const float fx = flipX ? -1.0f : 1.0f, fy = flipY ? -1.0f : 1.0f;
    const bool missing = s.placeholder || !s.texture;
    const float u0 = s.U0(), v0 = s.V0(), u1 = s.U1(), v1 = s.V1();
    for (int r = 0; r < rows; ++r) {
        const float y0 = origin.y + static_cast<float>(r) * tile.y;
        // Rows climb from the bottom and the last is cut to fit: with tiles 1 high and size.y 2.5,
        // row 2 is 0.5 high and vt falls midway between v0 and v1.
        const float y1 = std::min(y0 + tile.y, origin.y + size.y);
        // Texture v runs down, so a cut row keeps the sprite's bottom part.
        const float vt = v1 - (v1 - v0) * ((y1 - y0) / tile.y);
        for (int c = 0; c < cols; ++c) {
            const float x0 = origin.x + static_cast<float>(c) * tile.x;
            const float x1 = std::min(x0 + tile.x, origin.x + size.x);
            // A cut column keeps the sprite's left part, at the same scale as the whole tiles.
            const float ur = u0 + (u1 - u0) * ((x1 - x0) / tile.x);
            const Vector2 p[4] = {m.Apply({x0 * fx, y1 * fy}), m.Apply({x1 * fx, y1 * fy}), m.Apply({x1 * fx, y0 * fy}),
                                  m.Apply({x0 * fx, y0 * fy})};
            if (missing) ctx.batch.Quad(nullptr, blendMode, p, 0, 0, 1, 1, kMissing.WithAlpha(color.a));
            else ctx.batch.Quad(s.texture.get(), blendMode, p, u0, vt, ur, v1, color);
        }
    }
}

}  // namespace hh

namespace hh {

Component* SpriteRenderer::CopyTo(GameObject& target) const { return target.AddComponent<SpriteRenderer>(*this); }

}  // namespace hh
