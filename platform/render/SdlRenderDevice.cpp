#include "platform/render/SdlRenderDevice.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/render/PngFile.h"

namespace hh {

// Lives as long as the device or any of its textures: textures made by a renderer that is gone
// must not be destroyed again (SDL freed them with it).
struct SdlRenderDevice::Shared {
    SDL_Renderer* renderer = nullptr;
};

class SdlTexture : public Texture {
public:
    SdlTexture(SDL_Texture* t, int w, int h, bool opaque, std::shared_ptr<SdlRenderDevice::Shared> owner, std::string n)
        : texture(t), opaque(opaque), owner(std::move(owner)), serial(++serials) {
        width = w;
        height = h;
        name = std::move(n);
    }
    ~SdlTexture() override {
        if (owner->renderer && texture) SDL_DestroyTexture(texture);
    }

    // Only changes what differs from the last draw; SDL keeps the state on the texture.
    void Use(SDL_BlendMode blend, Uint8 r, Uint8 g, Uint8 b, Uint8 a) const {
        if (blend != curBlend) {
            SDL_SetTextureBlendMode(texture, blend);
            curBlend = blend;
        }
        if (r != curR || g != curG || b != curB) {
            SDL_SetTextureColorMod(texture, r, g, b);
            curR = r, curG = g, curB = b;
        }
        if (a != curA) {
            SDL_SetTextureAlphaMod(texture, a);
            curA = a;
        }
    }

    SDL_Texture* texture;
    // Every pixel fully opaque: alpha blending it is a plain copy, which SDL does faster.
    bool opaque;
    std::shared_ptr<SdlRenderDevice::Shared> owner;
    mutable SDL_BlendMode curBlend = SDL_BLENDMODE_BLEND;
    mutable SDL_ScaleMode curScale = SDL_ScaleModeLinear;
    mutable Uint8 curR = 255, curG = 255, curB = 255, curA = 255;
    // Tells a texture from a later one that happens to get the same address.
    std::uint64_t serial;
    static inline std::uint64_t serials = 0;
};

struct SdlRenderDevice::CopyPiece {
    SDL_Rect r;
    bool opaque;
};

struct SdlRenderDevice::PrescaledCopy {
    std::uint64_t from = 0;
    SDL_Rect src{};
    int w = 0, h = 0;
    std::unique_ptr<SdlTexture> texture;
    std::uint64_t lastUsed = 0;
    // The copy with a steady tint in its pixels, and the tint asked for last.
    std::unique_ptr<SdlTexture> tinted;
    std::uint32_t tintedWith = 0, lastTint = 0xffffffffu;
    int steadyDraws = 0;
    SDL_ScaleMode scale = SDL_ScaleModeLinear;
    // The copy cut in pieces by what blending them needs: a wholly opaque piece goes out as a
    // plain copy, several times faster, and a wholly clear one not at all. Empty when cutting
    // would not pay.
    std::vector<CopyPiece> pieces;
    // The copy again in the target's own pixel format, for its opaque pixels: SDL copies those
    // row by row with no conversion at all. Null when the formats already match.
    std::unique_ptr<SdlTexture> plain;

    std::int64_t Pixels() const { return static_cast<std::int64_t>(w) * h * (1 + (tinted ? 1 : 0) + (plain ? 1 : 0)); }
};

std::size_t SdlRenderDevice::CopyKeyHash::operator()(const CopyKey& k) const {
    std::uint64_t h = k.from * 0x9E3779B97F4A7C15ull;
    for (int v : {k.src.x, k.src.y, k.src.w, k.src.h, k.w, k.h, static_cast<int>(k.scale)})
        h = (h ^ static_cast<std::uint32_t>(v)) * 0x100000001B3ull;
    return static_cast<std::size_t>(h ^ (h >> 29));
}

namespace {

SDL_BlendMode ToSdl(BlendMode b) { return b == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND; }

SDL_Rect ToPixels(const Rect& r) {
    int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
    int x1 = static_cast<int>(std::lround(r.x + r.width)), y1 = static_cast<int>(std::lround(r.y + r.height));
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Empty(const Rect& r) { return r.width <= 0 || r.height <= 0; }

bool Same(float a, float b) { return std::fabs(a - b) < 1e-4f; }

// Edges snap to the nearest pixel and sizes separately, so a whole-pixel size survives any
// position (rounding both edges could make a 13 pixel glyph 12 or 14 and force a rescale).
float SnapEdge(float v) { return std::floor(v + 0.5f); }
float SnapSize(float v) { return std::round(v); }

bool SameColor(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

const char* SoftwareGlNames[] = {"llvmpipe", "softpipe", "Software Rasterizer", "SWR", "swrast"};

// A GL that rasterises on the CPU in threads is slower than SDL's own blitter on small
// machines; detect it so "auto" can choose the software renderer instead.
bool IsSoftwareGl(SDL_Renderer* r) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
    if (!SDL_GL_GetCurrentContext()) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto fn = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!fn) return false;
    const char* name = reinterpret_cast<const char*>(fn(0x1F01 /* GL_RENDERER */));
    if (!name) return false;
    for (const char* s : SoftwareGlNames)
        if (std::strstr(name, s)) return true;
    return false;
}

// A Linux machine without a GPU device node can only have a software GL, so asking for one
// would just load it (the LLVM behind llvmpipe alone is some 50 MB resident) to turn it down.
bool NoGpuDevice() {
#ifdef __linux__
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/dri", ec) && !std::filesystem::is_empty("/dev/dri", ec)) return false;
    for (const auto& e : std::filesystem::directory_iterator("/dev", ec))
        if (e.path().filename().string().starts_with("nvidia")) return false;
    return true;
#else
    return false;
#endif
}

void SoftwareHints() {
    // On X11 SDL would otherwise present the software frame through a GL texture (a software GL
    // under Xvfb), and a driver requested by hint turns command batching off.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
}


}  // namespace

std::unique_ptr<SdlRenderDevice> SdlRenderDevice::CreateForWindow(SDL_Window* window, const SdlDeviceOptions& options) {
    if (!window) {
        Log::Error("No window to draw into");
        return nullptr;
    }
    std::string driver = options.driver;
    if (driver.empty()) {
        const char* env = std::getenv("HH_RENDER_DRIVER");
        driver = env && *env ? env : "auto";
    }
    const Uint32 vsync = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    SDL_Renderer* r = nullptr;
    if (driver == "software") {
        SoftwareHints();
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | vsync);
    } else if (driver == "auto" && NoGpuDevice()) {
        Log::Info("No GPU device; drawing with SDL's software renderer");
        SoftwareHints();
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | vsync);
    } else if (driver == "auto") {
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | vsync);
        if (r && IsSoftwareGl(r)) {
            Log::Info("Software GL found; drawing with SDL's software renderer instead");
            SDL_DestroyRenderer(r);
            r = nullptr;
        }
        if (!r) {
            SoftwareHints();
            r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | vsync);
        }
    } else {
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        int index = -1;
        for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
            SDL_RendererInfo info{};
            if (SDL_GetRenderDriverInfo(i, &info) == 0 && driver == info.name) index = i;
        }
        if (index < 0) {
            Log::Error("Unknown render driver '" + driver + "'; using the software renderer");
            SoftwareHints();
            r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | vsync);
        } else {
            r = SDL_CreateRenderer(window, index, vsync);
        }
    }
    if (!r && vsync) {
        // Some drivers cannot wait for the display; drawing without it beats not drawing.
        SdlDeviceOptions plain = options;
        plain.driver = driver;
        plain.vsync = false;
        return CreateForWindow(window, plain);
    }
    if (!r) {
        Log::Error(std::string("Cannot create a renderer: ") + SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SdlRenderDevice> d(new SdlRenderDevice());
    if (!d->Init(r)) return nullptr;
    // The software renderer draws into the window's surface, made when it was.
    if (d->software_)
        if (SDL_Surface* surface = SDL_GetWindowSurface(window)) d->targetFormat_ = surface->format->format;
    return d;
}

std::unique_ptr<SdlRenderDevice> SdlRenderDevice::CreateOffscreen(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::Error("Offscreen target needs a positive size");
        return nullptr;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    if (!s) {
        Log::Error(std::string("Cannot create an offscreen target: ") + SDL_GetError());
        return nullptr;
    }
    SoftwareHints();
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        Log::Error(std::string("Cannot create a software renderer: ") + SDL_GetError());
        SDL_FreeSurface(s);
        return nullptr;
    }
    std::unique_ptr<SdlRenderDevice> d(new SdlRenderDevice());
    d->target_ = s;
    d->targetFormat_ = s->format->format;
    if (!d->Init(r)) return nullptr;
    return d;
}

bool SdlRenderDevice::Init(SDL_Renderer* renderer) {
    renderer_ = renderer;
    shared_ = std::make_shared<Shared>();
    shared_->renderer = renderer;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    driverName_ = info.name ? info.name : "";
    software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0 || driverName_ == "software";
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    RefreshSize();
    Log::Info("Renderer: " + driverName_ + " " + std::to_string(width_) + "x" + std::to_string(height_) +
              (vsync_ ? " (vertical sync)" : ""));
    return true;
}

SdlRenderDevice::~SdlRenderDevice() {
    if (shared_) shared_->renderer = nullptr;
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (target_) SDL_FreeSurface(target_);
}

void SdlRenderDevice::RefreshSize() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w > 0 && h > 0) {
        width_ = w;
        height_ = h;
    }
}

std::shared_ptr<Texture> SdlRenderDevice::CreateTexture(int width, int height, const std::uint8_t* rgba,
                                                        std::string name) {
    if (width <= 0 || height <= 0 || !rgba) {
        Log::Error("Cannot create texture '" + name + "': empty picture");
        return nullptr;
    }
    bool opaque = true;
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (std::size_t i = 0; i < n && opaque; ++i) opaque = rgba[i * 4 + 3] == 255;
    // ARGB8888 matches the window surface, so the software renderer uses its fast blitters.
    std::vector<std::uint8_t> argb(n * 4);
    if (SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGBA32, rgba, width * 4, SDL_PIXELFORMAT_ARGB8888,
                          argb.data(), width * 4) != 0) {
        Log::Error("Cannot convert texture '" + name + "': " + SDL_GetError());
        return nullptr;
    }
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!t) {
        Log::Error("Cannot create texture '" + name + "': " + SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(t, nullptr, argb.data(), width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return std::make_shared<SdlTexture>(t, width, height, opaque, shared_, std::move(name));
}

std::shared_ptr<Texture> SdlRenderDevice::LoadTexture(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        Log::Error("Cannot load texture " + path + ": " + IMG_GetError());
        return nullptr;
    }
    // Straight to the texture's own format: an atlas is large, and each extra copy of it made
    // on the way would add to the game's peak memory.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!s) {
        Log::Error("Cannot convert texture " + path + ": " + SDL_GetError());
        return nullptr;
    }
    const std::string name = std::filesystem::path(path).filename().string();
    SDL_LockSurface(s);
    bool opaque = true;
    for (int y = 0; y < s->h && opaque; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) +
                                                                 static_cast<std::size_t>(y) * static_cast<std::size_t>(s->pitch));
        for (int x = 0; x < s->w && opaque; ++x) opaque = (row[x] >> 24) == 0xff;
    }
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, s->w, s->h);
    if (t) SDL_UpdateTexture(t, nullptr, s->pixels, s->pitch);
    SDL_UnlockSurface(s);
    const int w = s->w, h = s->h;
    SDL_FreeSurface(s);
    if (!t) {
        Log::Error("Cannot create texture '" + name + "': " + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return std::make_shared<SdlTexture>(t, w, h, opaque, shared_, name);
}

void SdlRenderDevice::BeginFrame(Color clear) {
    RefreshSize();
    ++frame_;
    // Copies not drawn for a couple of seconds belong to a picture gone or resized.
    std::erase_if(prescaled_, [this](const auto& entry) {
        if (frame_ - entry.second->lastUsed <= 120) return false;
        prescaledPixels_ -= entry.second->Pixels();
        return true;
    });
    std::erase_if(candidates_, [this](const auto& entry) { return entry.second + 1 < frame_; });
    frameDrawCalls_ = 0;
    frameTriangles_ = 0;
    viewport_ = {};
    clip_ = {};
    hasClip_ = false;
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (clear.A8() == 0) return;  // the caller paints every pixel itself
    SDL_SetRenderDrawColor(renderer_, clear.R8(), clear.G8(), clear.B8(), 255);
    SDL_RenderClear(renderer_);
}

// Viewports only clip: vertices stay in window pixels, as the interface promises.
void SdlRenderDevice::SetViewport(const Rect& pixels) {
    viewport_ = pixels;
    ApplyClip();
}

void SdlRenderDevice::SetClip(const Rect& pixels) {
    clip_ = pixels;
    hasClip_ = true;
    ApplyClip();
}

void SdlRenderDevice::ClearClip() {
    hasClip_ = false;
    ApplyClip();
}

void SdlRenderDevice::ApplyClip() {
    Rect r{0, 0, static_cast<float>(width_), static_cast<float>(height_)};
    if (!Empty(viewport_)) r = viewport_;
    if (hasClip_) {
        float x0 = std::max(r.x, clip_.x), y0 = std::max(r.y, clip_.y);
        float x1 = std::min(r.x + r.width, clip_.x + clip_.width), y1 = std::min(r.y + r.height, clip_.y + clip_.height);
        r = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    SDL_Rect c = ToPixels(r);
    if (c.w <= 0 || c.h <= 0) c = {0, 0, 0, 0};  // nothing may be drawn: an empty clip
    clipOn_ = hasClip_ || !Empty(viewport_);
    clipPx_ = c;
    if (!hasClip_ && Empty(viewport_)) {
        SDL_RenderSetClipRect(renderer_, nullptr);
    } else if (c.w == 0) {
        // SDL treats an empty clip rectangle as "no clipping"; a one-pixel clip off screen is not.
        SDL_Rect off{-2, -2, 1, 1};
        SDL_RenderSetClipRect(renderer_, &off);
    } else {
        SDL_RenderSetClipRect(renderer_, &c);
    }
}

void SdlRenderDevice::FillRect(const Rect& pixels, Color color) {
    SDL_Rect r = ToPixels(pixels);
    ++frameDrawCalls_;
    frameTriangles_ += 2;
    if (r.w <= 0 || r.h <= 0 || color.A8() == 0) return;
    SDL_SetRenderDrawBlendMode(renderer_, color.A8() == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, color.R8(), color.G8(), color.B8(), color.A8());
    SDL_RenderFillRect(renderer_, &r);
}

void SdlRenderDevice::DrawGeometry(const Texture* texture, const RenderVertex* vertices, int vertexCount,
                                   const int* indices, int indexCount, BlendMode blend) {
    if (!vertices || vertexCount <= 0) return;
    if (indexCount < 0 || (indexCount == 0 && indices)) indexCount = 0;
    const SdlTexture* t = dynamic_cast<const SdlTexture*>(texture);
    if (texture && (!t || t->owner != shared_)) {
        if (!warnedForeign_) Log::Error("Texture '" + texture->name + "' belongs to another device; drawn untextured");
        warnedForeign_ = true;
        t = nullptr;
    }
    // Indices must stay inside the vertices: a bad one would read past the buffer.
    for (int i = 0; i < indexCount; ++i)
        if (indices[i] < 0 || indices[i] >= vertexCount) {
            Log::Error("Geometry index out of range; draw skipped");
            return;
        }
    ++frameDrawCalls_;
    frameTriangles_ += (indexCount > 0 ? indexCount : vertexCount) / 3;
    if (software_) DrawSoftware(t, vertices, vertexCount, indices, indexCount, blend);
    else SubmitGeometry(t, vertices, vertexCount, indices, indexCount, blend);
}

void SdlRenderDevice::DrawSoftware(const SdlTexture* t, const RenderVertex* v, int vertexCount, const int* indices,
                                   int indexCount, BlendMode blend) {
    pending_.clear();
    auto flushPending = [&] {
        if (pending_.empty()) return;
        SubmitGeometry(t, v, vertexCount, pending_.data(), static_cast<int>(pending_.size()), blend);
        pending_.clear();
    };
    if (indexCount == 0) {
        for (int i = 0; i + 2 < vertexCount; i += 3) pending_.insert(pending_.end(), {i, i + 1, i + 2});
        flushPending();
        return;
    }
    int i = 0;
    while (i + 2 < indexCount) {
        if (i + 5 < indexCount) {
            const int b = indices[i];
            // The batch's quad pattern: (b, b+1, b+2), (b, b+2, b+3).
            if (b + 3 < vertexCount && indices[i + 1] == b + 1 && indices[i + 2] == b + 2 && indices[i + 3] == b &&
                indices[i + 4] == b + 2 && indices[i + 5] == b + 3) {
                // Copies and geometry must keep their order, so what waits goes out first.
                flushPending();
                if (CopyQuad(t, v + b, blend)) {
                    i += 6;
                    continue;
                }
            }
        }
        pending_.insert(pending_.end(), {indices[i], indices[i + 1], indices[i + 2]});
        i += 3;
    }
    flushPending();
}

bool SdlRenderDevice::CopyQuad(const SdlTexture* t, const RenderVertex* q, BlendMode blend) {
    if (!(Same(q[0].position.y, q[1].position.y) && Same(q[2].position.y, q[3].position.y) &&
          Same(q[0].position.x, q[3].position.x) && Same(q[1].position.x, q[2].position.x)))
        return false;
    if (!(SameColor(q[0].color, q[1].color) && SameColor(q[0].color, q[2].color) && SameColor(q[0].color, q[3].color)))
        return false;
    const Color& c = q[0].color;
    const float x0 = SnapEdge(q[0].position.x), x1 = x0 + SnapSize(q[1].position.x - q[0].position.x);
    const float y0 = SnapEdge(q[0].position.y), y1 = y0 + SnapSize(q[3].position.y - q[0].position.y);
    SDL_Rect dst{static_cast<int>(std::min(x0, x1)), static_cast<int>(std::min(y0, y1)),
                 static_cast<int>(std::fabs(x1 - x0)), static_cast<int>(std::fabs(y1 - y0))};
    if (dst.w == 0 || dst.h == 0 || c.A8() == 0) return true;  // nothing visible
    if (!t) {
        SDL_SetRenderDrawBlendMode(renderer_, blend == BlendMode::Additive ? SDL_BLENDMODE_ADD
                                              : (c.A8() == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND));
        SDL_SetRenderDrawColor(renderer_, c.R8(), c.G8(), c.B8(), c.A8());
        SDL_RenderFillRect(renderer_, &dst);
        return true;
    }
    // Texture coordinates must map the same way as the corners (no rotation by 90 degrees).
    if (!(Same(q[0].uv.y, q[1].uv.y) && Same(q[2].uv.y, q[3].uv.y) && Same(q[0].uv.x, q[3].uv.x) &&
          Same(q[1].uv.x, q[2].uv.x)))
        return false;
    const float tw = static_cast<float>(t->Width()), th = static_cast<float>(t->Height());
    const float su0 = std::nearbyint(q[0].uv.x * tw), su1 = std::nearbyint(q[1].uv.x * tw);
    const float sv0 = std::nearbyint(q[0].uv.y * th), sv1 = std::nearbyint(q[3].uv.y * th);
    SDL_Rect src{static_cast<int>(std::min(su0, su1)), static_cast<int>(std::min(sv0, sv1)),
                 static_cast<int>(std::fabs(su1 - su0)), static_cast<int>(std::fabs(sv1 - sv0))};
    if (src.w == 0 || src.h == 0) return false;  // a sub-texel sample: let geometry filter it
    int flip = SDL_FLIP_NONE;
    if ((x1 - x0) * (su1 - su0) < 0) flip |= SDL_FLIP_HORIZONTAL;
    if ((y1 - y0) * (sv1 - sv0) < 0) flip |= SDL_FLIP_VERTICAL;
    // SDL's software blitter scales, tints and blends in one slow pass per pixel; a big
    // stretched picture (the damage overlay, a backdrop) is drawn from a copy scaled once to
    // its size on screen, which also keeps it filtered. A smaller one held at one size (a
    // backdrop tile, a sliced button) is too, where SDL would stretch the whole picture
    // itself before clipping it, so the copy shows exactly the pixels SDL would have drawn.
    constexpr int kPrescaleArea = 256 * 256;
    Uint8 modR = c.R8(), modG = c.G8(), modB = c.B8(), modA = c.A8();
    const bool tinted = modR != 255 || modG != 255 || modB != 255 || modA != 255;
    const bool stretched = src.w != dst.w || src.h != dst.h;
    const bool big = dst.w * dst.h >= kPrescaleArea;
    if (software_ && stretched && !big && tinted) KeepNearest(t);
    const PrescaledCopy* copy = nullptr;
    if (software_ && flip == SDL_FLIP_NONE && stretched) {
        if (big || (t->curScale == SDL_ScaleModeLinear && StretchedWhole(dst))) {
            const std::uint32_t tint = big ? (std::uint32_t(modR) << 24 | std::uint32_t(modG) << 16 |
                                              std::uint32_t(modB) << 8 | modA)
                                           : 0xffffffffu;
            bool baked = false;
            copy = Prescaled(t, src, dst.w, dst.h, tint, !big, baked);
            if (copy) {
                t = baked ? copy->tinted.get() : copy->texture.get();
                src = {0, 0, dst.w, dst.h};
                if (baked) modR = modG = modB = modA = 255;
            }
        }
    }
    SDL_BlendMode mode = ToSdl(blend);
    if (blend == BlendMode::Alpha && t->opaque && modA == 255) mode = SDL_BLENDMODE_NONE;
    // A big copy that could not be scaled beforehand.
    if ((src.w != dst.w || src.h != dst.h) && tinted) KeepNearest(t);
    const bool untinted = modR == 255 && modG == 255 && modB == 255 && modA == 255;
    if (copy && untinted && t == copy->texture.get() && copy->plain && mode == SDL_BLENDMODE_NONE) t = copy->plain.get();
    if (copy && untinted && mode == SDL_BLENDMODE_BLEND && !copy->pieces.empty() &&
        (t == copy->texture.get() || (copy->tintedWith & 0xffu) == 0xffu)) {
        DrawPieces(t, t == copy->texture.get() && copy->plain ? copy->plain.get() : t, copy->pieces, dst);
        return true;
    }
    t->Use(mode, modR, modG, modB, modA);
    if (flip == SDL_FLIP_NONE) SDL_RenderCopy(renderer_, t->texture, &src, &dst);
    else SDL_RenderCopyEx(renderer_, t->texture, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
    return true;
}

void SdlRenderDevice::KeepNearest(const SdlTexture* t) {
    if (t->curScale != SDL_ScaleModeLinear) return;
    // SDL's software scaler filters only plain copies; a tinted one goes through temporary
    // surfaces on every draw, more than twice the cost of sampling the nearest texel. A
    // texture drawn tinted and scaled (particles, mostly) therefore keeps nearest sampling
    // from then on. The mode is read when the queue runs, so what is queued goes out first.
    SDL_RenderFlush(renderer_);
    SDL_SetTextureScaleMode(t->texture, SDL_ScaleModeNearest);
    t->curScale = SDL_ScaleModeNearest;
}

bool SdlRenderDevice::RenderInto(SDL_Texture* target, const SdlTexture* from, const int* srcRect, std::uint32_t tint,
                                 SDL_ScaleMode scale, std::vector<std::uint32_t>* pixels) {
    // What is queued was meant for the current target.
    SDL_RenderFlush(renderer_);
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, target) != 0) return false;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    // The pixels as they are (times the tint), filtered; the source's own draw state is put back after.
    SDL_SetTextureBlendMode(from->texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(from->texture, tint >> 24, (tint >> 16) & 0xff, (tint >> 8) & 0xff);
    SDL_SetTextureAlphaMod(from->texture, tint & 0xff);
    SDL_SetTextureScaleMode(from->texture, scale);
    const SDL_Rect src = srcRect ? SDL_Rect{srcRect[0], srcRect[1], srcRect[2], srcRect[3]} : SDL_Rect{0, 0, from->Width(), from->Height()};
    SDL_RenderCopy(renderer_, from->texture, &src, nullptr);
    SDL_RenderFlush(renderer_);
    if (pixels) {
        int w = 0, h = 0;
        SDL_QueryTexture(target, nullptr, nullptr, &w, &h);
        pixels->resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        // Unread pixels only cost the faster drawing, never the copy.
        if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->data(), w * 4) != 0)
            pixels->clear();
    }
    SDL_SetTextureBlendMode(from->texture, from->curBlend);
    SDL_SetTextureColorMod(from->texture, from->curR, from->curG, from->curB);
    SDL_SetTextureAlphaMod(from->texture, from->curA);
    SDL_SetTextureScaleMode(from->texture, from->curScale);
    SDL_SetRenderTarget(renderer_, previous);
    SDL_RenderSetViewport(renderer_, nullptr);
    ApplyClip();
    return true;
}

namespace {

// Cuts a picture (ARGB8888 rows, w x h) into tiles and tells each tile's pixels apart: all
// clear, all opaque or mixed. Runs of one kind along a band of tiles make a piece, and a piece
// under one just like it joins it; clear pieces are dropped. Empty when the cut would save too
// little blending for the extra copies it costs.
std::vector<SdlRenderDevice::CopyPiece> CutByOpacity(const std::vector<std::uint32_t>& px, int w, int h) {
    constexpr int kTile = 32;
    constexpr int kMaxPieces = 96;
    enum Kind : std::uint8_t { Clear, Opaque, Mixed };
    std::vector<SdlRenderDevice::CopyPiece> pieces;
    std::vector<std::size_t> above, here;  // pieces of the band above and of this one
    struct Run { int x0, x1; Kind kind; };
    std::vector<Run> runs;
    long blended = 0;
    for (int y0 = 0; y0 < h; y0 += kTile) {
        const int y1 = std::min(h, y0 + kTile);
        runs.clear();
        for (int x0 = 0; x0 < w; x0 += kTile) {
            const int x1 = std::min(w, x0 + kTile);
            bool anyClear = false, anyOpaque = false, anyPart = false;
            for (int y = y0; y < y1 && !anyPart; ++y) {
                const std::uint32_t* row = px.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
                for (int x = x0; x < x1; ++x) {
                    const std::uint32_t a = row[x] >> 24;
                    if (a == 0) anyClear = true;
                    else if (a == 0xff) anyOpaque = true;
                    else anyPart = true;
                }
            }
            const Kind kind = anyPart || (anyClear && anyOpaque) ? Mixed : anyOpaque ? Opaque : Clear;
            if (!runs.empty() && runs.back().kind == kind) runs.back().x1 = x1;
            else runs.push_back({x0, x1, kind});
        }
        here.clear();
        for (const Run& r : runs) {
            if (r.kind == Clear) continue;
            if (r.kind == Mixed) blended += static_cast<long>(r.x1 - r.x0) * (y1 - y0);
            bool joined = false;
            for (std::size_t i : above) {
                SdlRenderDevice::CopyPiece& p = pieces[i];
                if (p.r.x == r.x0 && p.r.w == r.x1 - r.x0 && p.opaque == (r.kind == Opaque) && p.r.y + p.r.h == y0) {
                    p.r.h = y1 - p.r.y;
                    here.push_back(i);
                    joined = true;
                    break;
                }
            }
            if (!joined) {
                pieces.push_back({{r.x0, y0, r.x1 - r.x0, y1 - y0}, r.kind == Opaque});
                here.push_back(pieces.size() - 1);
            }
        }
        std::swap(above, here);
        if (static_cast<int>(pieces.size()) > kMaxPieces) return {};
    }
    // Blending what is left must come to well under the whole.
    if (blended * 4 > static_cast<long>(w) * h * 3) return {};
    return pieces;
}

}  // namespace

bool SdlRenderDevice::StretchedWhole(const SDL_Rect& dst) const {
    // SDL stretches a picture reaching past the target into a temporary of its full size and
    // clips only the copy of that, so the cut cannot shift its texels.
    if (dst.x < 0 || dst.y < 0 || dst.x + dst.w > width_ || dst.y + dst.h > height_) return true;
    if (!clipOn_) return true;
    return dst.x >= clipPx_.x && dst.y >= clipPx_.y && dst.x + dst.w <= clipPx_.x + clipPx_.w &&
           dst.y + dst.h <= clipPx_.y + clipPx_.h;
}

const SdlRenderDevice::PrescaledCopy* SdlRenderDevice::Prescaled(const SdlTexture* from, const SDL_Rect& src, int w,
                                                                 int h, std::uint32_t tint, bool onceSteady,
                                                                 bool& baked) {
    baked = false;
    // Copies of big pictures are always filtered; the others sample as SDL would.
    const SDL_ScaleMode scale = onceSteady ? from->curScale : SDL_ScaleModeLinear;
    const CopyKey key{from->serial, src, w, h, scale};
    PrescaledCopy* copy = nullptr;
    if (auto found = prescaled_.find(key); found != prescaled_.end()) copy = found->second.get();
    if (!copy) {
        if (onceSteady) {
            // A size asked for once (an element growing or shrinking) is not worth a copy; one
            // asked for again this frame or the next is holding still.
            auto [seen, first] = candidates_.try_emplace(key, frame_);
            if (first) return nullptr;
            if (seen->second + 1 < frame_) {
                seen->second = frame_;
                return nullptr;
            }
            candidates_.erase(seen);
        }
        const std::int64_t pixels = static_cast<std::int64_t>(w) * h;
        if (!MakeRoom(pixels)) return nullptr;
        SDL_Texture* tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!tex) return nullptr;
        const int srcRect[4] = {src.x, src.y, src.w, src.h};
        std::vector<std::uint32_t> px;
        // An opaque picture needs no blending at all, so its pixels need no look.
        if (!RenderInto(tex, from, srcRect, 0xffffffffu, scale, from->opaque ? nullptr : &px)) {
            SDL_DestroyTexture(tex);
            return nullptr;
        }
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        auto made = std::make_unique<PrescaledCopy>();
        made->from = from->serial;
        made->src = src;
        made->w = w;
        made->h = h;
        made->scale = scale;
        made->texture = std::make_unique<SdlTexture>(tex, w, h, from->opaque, shared_, from->name + " scaled");
        made->texture->curScale = scale;
        if (!px.empty()) made->pieces = CutByOpacity(px, w, h);
        const bool anyOpaque = from->opaque || std::any_of(made->pieces.begin(), made->pieces.end(),
                                                           [](const CopyPiece& p) { return p.opaque; });
        if (anyOpaque && targetFormat_ != SDL_PIXELFORMAT_ARGB8888 && MakeRoom(pixels * 2)) {
            if (SDL_Texture* plain = SDL_CreateTexture(renderer_, targetFormat_, SDL_TEXTUREACCESS_TARGET, w, h)) {
                if (RenderInto(plain, made->texture.get(), nullptr, 0xffffffffu, SDL_ScaleModeLinear, nullptr)) {
                    SDL_SetTextureBlendMode(plain, SDL_BLENDMODE_NONE);
                    made->plain = std::make_unique<SdlTexture>(plain, w, h, true, shared_, from->name + " plain");
                    made->plain->curBlend = SDL_BLENDMODE_NONE;
                } else {
                    SDL_DestroyTexture(plain);
                }
            }
        }
        prescaledPixels_ += made->Pixels();
        copy = made.get();
        prescaled_[key] = std::move(made);
    }
    copy->lastUsed = frame_;
    if (tint == 0xffffffffu) return copy;
    if (copy->tinted && copy->tintedWith == tint) {
        baked = true;
        return copy;
    }
    // A tint still changing (a fade, an ease creeping in) is not worth baking; one that has
    // held for a few draws is.
    constexpr int kSteadyDraws = 8;
    if (copy->lastTint != tint) {
        copy->lastTint = tint;
        copy->steadyDraws = 0;
    }
    if (++copy->steadyDraws < kSteadyDraws) return copy;
    if (!copy->tinted) {
        if (!MakeRoom(static_cast<std::int64_t>(w) * h)) return copy;
        SDL_Texture* tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!tex) return copy;
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        copy->tinted = std::make_unique<SdlTexture>(tex, w, h, false, shared_, from->name + " tinted");
        prescaledPixels_ += static_cast<std::int64_t>(w) * h;
    }
    if (!RenderInto(copy->tinted->texture, copy->texture.get(), nullptr, tint, SDL_ScaleModeLinear, nullptr)) {
        prescaledPixels_ -= static_cast<std::int64_t>(w) * h;
        copy->tinted.reset();
        return copy;
    }
    copy->tintedWith = tint;
    baked = true;
    return copy;
}

bool SdlRenderDevice::MakeRoom(std::int64_t pixels) {
    if (pixels > kPrescaleBudget) return false;
    // Copies left out of the last frame go first, the longest unused first; what is drawn now stays.
    while (prescaledPixels_ + pixels > kPrescaleBudget) {
        auto oldest = prescaled_.end();
        for (auto it = prescaled_.begin(); it != prescaled_.end(); ++it)
            if (it->second->lastUsed + 1 < frame_ &&
                (oldest == prescaled_.end() || it->second->lastUsed < oldest->second->lastUsed))
                oldest = it;
        if (oldest == prescaled_.end()) return false;
        prescaledPixels_ -= oldest->second->Pixels();
        prescaled_.erase(oldest);
    }
    return true;
}

void SdlRenderDevice::DrawPieces(const SdlTexture* t, const SdlTexture* opaque, const std::vector<CopyPiece>& pieces,
                                 const SDL_Rect& dst) {
    // Pieces SDL would clip away entirely are not even queued.
    SDL_Rect shown{0, 0, width_, height_};
    if (clipOn_) SDL_IntersectRect(&shown, &clipPx_, &shown);
    for (const CopyPiece& p : pieces) {
        const SDL_Rect to{dst.x + p.r.x, dst.y + p.r.y, p.r.w, p.r.h};
        if (!SDL_HasIntersection(&to, &shown)) continue;
        // Blend and tint are taken per copy as it is queued, so the pieces may differ.
        const SdlTexture* from = p.opaque ? opaque : t;
        from->Use(p.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND, 255, 255, 255, 255);
        SDL_RenderCopy(renderer_, from->texture, &p.r, &to);
    }
}

void SdlRenderDevice::SubmitGeometry(const SdlTexture* t, const RenderVertex* v, int vertexCount, const int* indices,
                                     int indexCount, BlendMode blend) {
    colors_.resize(static_cast<std::size_t>(vertexCount) * 4);
    for (int i = 0; i < vertexCount; ++i) {
        std::uint8_t* c = colors_.data() + static_cast<std::size_t>(i) * 4;
        c[0] = v[i].color.R8();
        c[1] = v[i].color.G8();
        c[2] = v[i].color.B8();
        c[3] = v[i].color.A8();
    }
    if (t) t->Use(ToSdl(blend), 255, 255, 255, 255);
    else SDL_SetRenderDrawBlendMode(renderer_, ToSdl(blend));
    const int stride = static_cast<int>(sizeof(RenderVertex));
    SDL_RenderGeometryRaw(renderer_, t ? t->texture : nullptr, &v[0].position.x, stride,
                          reinterpret_cast<const SDL_Color*>(colors_.data()), 4, &v[0].uv.x, stride, vertexCount,
                          indexCount > 0 ? indices : nullptr, indexCount, 4);
}

void SdlRenderDevice::EndFrame() {
    SDL_RenderPresent(renderer_);
    drawCalls = frameDrawCalls_;
    triangles = frameTriangles_;
}

bool SdlRenderDevice::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    bool ok = w > 0 && h > 0;
    if (ok) {
        rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4) == 0;
        if (!ok) Log::Error(std::string("Cannot read the frame: ") + SDL_GetError());
    }
    ApplyClip();
    if (!ok) return false;
    width = w;
    height = h;
    return true;
}

bool SdlRenderDevice::SaveScreenshot(const std::string& path) {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    if (!ReadPixels(rgba, w, h)) {
        Log::Error("Screenshot " + path + " not written");
        return false;
    }
    // The frame is opaque; an alpha channel read back from the target would only confuse viewers.
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return SavePng(path, rgba, w, h);
}

}  // namespace hh
