#pragma once
#include <vector>

#include "platform/render/RenderDevice.h"

namespace hh {

// Gathers quads and triangles into as few device calls as the draw order allows: consecutive
// geometry with the same texture and blend mode goes out in one call. Buffers are kept between
// frames, so a steady scene allocates nothing.
class SpriteBatch {
public:
    void Begin(RenderDevice* device) {
        device_ = device;
        texture_ = nullptr;
        blend_ = BlendMode::Alpha;
        vertices_.clear();
        indices_.clear();
    }
    // Corners in device pixels: p[0] shows texture point (u0, v0), p[1] (u1, v0), p[2] (u1, v1),
    // p[3] (u0, v1). Axis-aligned quads are snapped to whole pixels so sprites stay crisp and
    // the software renderer can blit them.
    void Quad(const Texture* texture, BlendMode blend, const Vector2 (&p)[4], float u0, float v0, float u1, float v1,
              Color color);
    // Room for a strip or fan the caller fills in. Indices are absolute: add base to the
    // number of the vertex within the reservation.
    struct Reservation {
        RenderVertex* vertices;
        int* indices;
        int base;
    };
    Reservation Reserve(const Texture* texture, BlendMode blend, int vertexCount, int indexCount);
    void Flush();
    void End() { Flush(); }

private:
    void Switch(const Texture* texture, BlendMode blend, int vertexCount);

    RenderDevice* device_ = nullptr;
    const Texture* texture_ = nullptr;
    BlendMode blend_ = BlendMode::Alpha;
    std::vector<RenderVertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace hh
