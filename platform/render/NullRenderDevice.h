#pragma once
#include "platform/render/RenderDevice.h"

namespace hh {

// A texture that remembers only its size, for headless runs.
class NullTexture : public Texture {
public:
    NullTexture(int w, int h, std::string n) {
        width = w;
        height = h;
        name = std::move(n);
    }
};

// Draws nothing and opens nothing, but answers like a real device: sizes, textures with their
// true dimensions (PNG files are still read), draw-call and triangle counts.
class NullRenderDevice : public RenderDevice {
public:
    explicit NullRenderDevice(int width = 1280, int height = 720);
    // Headless stand-in for a window resize.
    void SetSize(int width, int height);

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    std::shared_ptr<Texture> CreateTexture(int width, int height, const std::uint8_t* rgba,
                                           std::string name = {}) override;
    std::shared_ptr<Texture> LoadTexture(const std::string& path) override;
    void BeginFrame(Color clear) override;
    void SetViewport(const Rect& pixels) override { viewport_ = pixels; }
    void SetClip(const Rect& pixels) override { clip_ = pixels; }
    void ClearClip() override { clip_ = {}; }
    void FillRect(const Rect& pixels, Color color) override;
    void DrawGeometry(const Texture* texture, const RenderVertex* vertices, int vertexCount, const int* indices,
                      int indexCount, BlendMode blend = BlendMode::Alpha) override;
    void EndFrame() override;
    bool SaveScreenshot(const std::string& path) override;
    bool IsNull() const override { return true; }

    const Rect& Viewport() const { return viewport_; }

protected:
    int width_, height_;
    Rect viewport_{}, clip_{};
    int frameDrawCalls_ = 0, frameTriangles_ = 0;
};

}  // namespace hh
