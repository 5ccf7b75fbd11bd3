#pragma once
#include <memory>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL_rect.h>
#include <SDL_render.h>

#include "platform/render/RenderDevice.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace hh {

struct SdlDeviceOptions {
    // Empty: the HH_RENDER_DRIVER environment variable, else "auto" — SDL's accelerated renderer
    // unless that is a software GL (llvmpipe and kin, slow on small machines), in which case
    // SDL's own software renderer. Any other value is an SDL driver name ("software", "opengl").
    std::string driver;
    bool vsync = false;
};

// Draws through SDL_Renderer. Axis-aligned textured quads become plain copies on the software
// renderer (SDL blits them far faster than it fills triangles); everything else, and every
// quad on a GPU renderer, goes out as batched geometry.
class SdlRenderDevice : public RenderDevice {
public:
    // Null (with a log line) when no renderer can be made for the window.
    static std::unique_ptr<SdlRenderDevice> CreateForWindow(SDL_Window* window, const SdlDeviceOptions& options = {});
    // SDL's software renderer drawing into a memory surface: real pixels without a window.
    static std::unique_ptr<SdlRenderDevice> CreateOffscreen(int width, int height);
    ~SdlRenderDevice() override;

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    std::shared_ptr<Texture> CreateTexture(int width, int height, const std::uint8_t* rgba,
                                           std::string name = {}) override;
    std::shared_ptr<Texture> LoadTexture(const std::string& path) override;
    // A fully transparent clear colour skips the clear: the renderer passes it when its cameras
    // cover the whole target anyway.
    void BeginFrame(Color clear) override;
    void SetViewport(const Rect& pixels) override;
    void SetClip(const Rect& pixels) override;
    void ClearClip() override;
    void FillRect(const Rect& pixels, Color color) override;
    void DrawGeometry(const Texture* texture, const RenderVertex* vertices, int vertexCount, const int* indices,
                      int indexCount, BlendMode blend = BlendMode::Alpha) override;
    void EndFrame() override;
    // Reads the current target, so call it after drawing a frame and before EndFrame (the
    // renderer does); on the software renderer the presented frame stays readable after it.
    bool SaveScreenshot(const std::string& path) override;
    bool IsNull() const override { return false; }

    // RGBA8 pixels of the current target, rows top to bottom.
    bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height);
    bool IsSoftware() const { return software_; }
    // The renderer waits for the display when it presents (as SDL reports it).
    bool HasVsync() const { return vsync_; }
    const std::string& DriverName() const { return driverName_; }

    struct Shared;
    struct CopyPiece;

private:
    SdlRenderDevice() = default;
    bool Init(SDL_Renderer* renderer);
    void ApplyClip();
    void RefreshSize();
    void DrawSoftware(const class SdlTexture* texture, const RenderVertex* v, int vertexCount, const int* indices,
                      int indexCount, BlendMode blend);
    void SubmitGeometry(const class SdlTexture* texture, const RenderVertex* v, int vertexCount, const int* indices,
                        int indexCount, BlendMode blend);
    bool CopyQuad(const class SdlTexture* texture, const RenderVertex* q, BlendMode blend);
    struct PrescaledCopy;
    // What a scaled copy is of: which texture, which part of it, at what size and sampling.
    struct CopyKey {
        std::uint64_t from;
        SDL_Rect src;
        int w, h;
        SDL_ScaleMode scale;
        bool operator==(const CopyKey& o) const {
            return from == o.from && src.x == o.src.x && src.y == o.src.y && src.w == o.src.w && src.h == o.src.h &&
                   w == o.w && h == o.h && scale == o.scale;
        }
    };
    struct CopyKeyHash {
        std::size_t operator()(const CopyKey& k) const;
    };
    // A copy of part of a texture scaled once to w x h, or null when one cannot be made (or,
    // with onceSteady, until the same size is asked for again this frame or the next). A tint
    // (0xRRGGBBAA) asked for several draws running is baked into a copy of its own, which SDL
    // blends far faster than it tints; `baked` says to draw that one, with no tint.
    const PrescaledCopy* Prescaled(const class SdlTexture* from, const SDL_Rect& src, int w, int h, std::uint32_t tint,
                                   bool onceSteady, bool& baked);
    // SDL would stretch all of a copy to dst before clipping it, so a copy scaled beforehand
    // draws the very same pixels.
    bool StretchedWhole(const SDL_Rect& dst) const;
    // Switches a texture drawn tinted and stretched to nearest sampling for good.
    void KeepNearest(const class SdlTexture* t);
    // Frees copies not drawn last frame until `pixels` more fit the budget; false if they cannot.
    bool MakeRoom(std::int64_t pixels);
    // An unscaled copy drawn piece by piece, each blended only as much as its pixels need.
    // Opaque pieces come from `opaque`, the rest from t.
    void DrawPieces(const class SdlTexture* t, const class SdlTexture* opaque, const std::vector<CopyPiece>& pieces,
                    const SDL_Rect& dst);
    // Draws part of a texture over the whole of a target texture, replacing what was there,
    // and reads the result back into pixels (ARGB8888) when asked.
    bool RenderInto(::SDL_Texture* target, const class SdlTexture* from, const int* srcRect, std::uint32_t tint,
                    SDL_ScaleMode scale, std::vector<std::uint32_t>* pixels);

    // Scaled copies are kept within this many pixels (4 bytes each).
    static constexpr std::int64_t kPrescaleBudget = 6'000'000;
    std::unordered_map<CopyKey, std::unique_ptr<PrescaledCopy>, CopyKeyHash> prescaled_;
    // Sizes asked for once, by the frame they were.
    std::unordered_map<CopyKey, std::uint64_t, CopyKeyHash> candidates_;
    std::int64_t prescaledPixels_ = 0;
    std::uint64_t frame_ = 0;

    std::shared_ptr<Shared> shared_;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* target_ = nullptr;
    // Pixel format of what the software renderer draws into.
    std::uint32_t targetFormat_ = SDL_PIXELFORMAT_ARGB8888;
    bool software_ = false;
    bool vsync_ = false;
    std::string driverName_;
    int width_ = 0, height_ = 0;
    Rect viewport_{}, clip_{};
    bool hasClip_ = false;
    // What SDL clips to, in pixels; clipOn_ false when it draws anywhere on the target.
    SDL_Rect clipPx_{0, 0, 0, 0};
    bool clipOn_ = false;
    int frameDrawCalls_ = 0, frameTriangles_ = 0;
    bool warnedForeign_ = false;
    // Scratch kept between calls so drawing allocates nothing once warmed up.
    std::vector<std::uint8_t> colors_;  // SDL_Color, four bytes per vertex
    std::vector<int> pending_;
};

}  // namespace hh
