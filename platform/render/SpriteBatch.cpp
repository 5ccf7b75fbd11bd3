#include "platform/render/SpriteBatch.h"

#include <cmath>

namespace hh {
namespace {

// Device batches stay below this so one call never needs a huge scratch buffer.
constexpr int kMaxBatchVertices = 1 << 15;

bool Near(float a, float b) { return std::fabs(a - b) < 1e-3f; }

}  // namespace

void SpriteBatch::Switch(const Texture* texture, BlendMode blend, int vertexCount) {
    if (texture != texture_ || blend != blend_ ||
        static_cast<int>(vertices_.size()) + vertexCount > kMaxBatchVertices) {
        Flush();
        texture_ = texture;
        blend_ = blend;
    }
}

void SpriteBatch::Quad(const Texture* texture, BlendMode blend, const Vector2 (&p)[4], float u0, float v0, float u1,
                       float v1, Color color) {
    Switch(texture, blend, 4);
    const int base = static_cast<int>(vertices_.size());
    const bool aligned = Near(p[0].y, p[1].y) && Near(p[2].y, p[3].y) && Near(p[0].x, p[3].x) && Near(p[1].x, p[2].x);
    if (aligned) {
        // Both edges snap to the pixel grid, so tiles that touch in the world touch on screen
        // (rounding the size apart opened one-pixel seams between ground tiles). Whole-pixel
        // sizes, as at 1:1, keep their size wherever they stand.
        const float x0 = std::floor(p[0].x + 0.5f), x1 = std::floor(p[1].x + 0.5f);
        const float y0 = std::floor(p[0].y + 0.5f), y1 = std::floor(p[3].y + 0.5f);
        if (x0 == x1 || y0 == y1) return;  // thinner than a pixel: nothing would be drawn
        vertices_.push_back({{x0, y0}, color, {u0, v0}});
        vertices_.push_back({{x1, y0}, color, {u1, v0}});
        vertices_.push_back({{x1, y1}, color, {u1, v1}});
        vertices_.push_back({{x0, y1}, color, {u0, v1}});
    } else {
        vertices_.push_back({p[0], color, {u0, v0}});
        vertices_.push_back({p[1], color, {u1, v0}});
        vertices_.push_back({p[2], color, {u1, v1}});
        vertices_.push_back({p[3], color, {u0, v1}});
    }
    const int q[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    indices_.insert(indices_.end(), q, q + 6);
}

SpriteBatch::Reservation SpriteBatch::Reserve(const Texture* texture, BlendMode blend, int vertexCount,
                                              int indexCount) {
    Switch(texture, blend, vertexCount);
    const std::size_t v = vertices_.size(), i = indices_.size();
    vertices_.resize(v + static_cast<std::size_t>(vertexCount));
    indices_.resize(i + static_cast<std::size_t>(indexCount));
    return {vertices_.data() + v, indices_.data() + i, static_cast<int>(v)};
}

void SpriteBatch::Flush() {
    if (device_ && !indices_.empty())
        device_->DrawGeometry(texture_, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                              static_cast<int>(indices_.size()), blend_);
    vertices_.clear();
    indices_.clear();
}

}  // namespace hh
