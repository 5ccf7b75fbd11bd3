#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace hh {

// A GPU (or software) texture owned by the device that made it.
class Texture {
public:
    virtual ~Texture() = default;
    int Width() const { return width; }
    int Height() const { return height; }
    std::string name;

protected:
    int width = 0, height = 0;
};

// One vertex of textured, coloured 2D geometry, in window pixels (origin top-left, y down)
// and texture coordinates 0..1.
struct RenderVertex {
    Vector2 position;
    Color color;
    Vector2 uv;
};

enum class BlendMode : std::uint8_t { Alpha, Additive };

// The drawing layer under sprites, lines, particles and the interface. One implementation
// draws through SDL_Renderer; the null one draws nothing but answers the same, so headless
// runs and tests take every code path except the pixels.
class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    // Window (or headless target) size in pixels.
    virtual int Width() const = 0;
    virtual int Height() const = 0;

    // RGBA8 pixels, rows top to bottom. Returns null (with a log line) on failure.
    virtual std::shared_ptr<Texture> CreateTexture(int width, int height, const std::uint8_t* rgba,
                                                   std::string name = {}) = 0;
    // Loads a PNG through SDL_image.
    virtual std::shared_ptr<Texture> LoadTexture(const std::string& path) = 0;

    virtual void BeginFrame(Color clear) = 0;
    // Restricts drawing to a pixel rectangle (x, y from top-left); an empty rect means all.
    virtual void SetViewport(const Rect& pixels) = 0;
    virtual void SetClip(const Rect& pixels) = 0;
    virtual void ClearClip() = 0;
    virtual void FillRect(const Rect& pixels, Color color) = 0;
    // Triangles; texture may be null for flat colour. indices may be empty (then every three
    // vertices make a triangle).
    virtual void DrawGeometry(const Texture* texture, const RenderVertex* vertices, int vertexCount,
                              const int* indices, int indexCount, BlendMode blend = BlendMode::Alpha) = 0;
    virtual void EndFrame() = 0;

    // Saves the last finished frame as PNG. False (with a log line) if not possible.
    virtual bool SaveScreenshot(const std::string& path) = 0;
    virtual bool IsNull() const = 0;

    // Draw-call and triangle counts of the last frame, for benchmarks and tests.
    int drawCalls = 0;
    int triangles = 0;
};

}  // namespace hh
