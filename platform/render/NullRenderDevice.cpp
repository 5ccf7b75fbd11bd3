/*
 * Answers for a screen device in headless runs: textures keep only their size and name, and
 * drawing only counts. BeginFrame resets the running counters, the draw methods add to them, and
 * EndFrame publishes the totals, so drawCalls and triangles describe the last finished frame.
 */
#include "platform/render/NullRenderDevice.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

#include "platform/core/Log.h"

namespace hh {

// Sizes below 1 become 1 here and in SetSize, so a ratio of the two never divides by zero.
NullRenderDevice::NullRenderDevice(int width, int height) : width_(width > 0 ? width : 1), height_(height > 0 ? height : 1) {}

void NullRenderDevice::SetSize(int width, int height) {
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
}

std::shared_ptr<Texture> NullRenderDevice::CreateTexture(int width, int height, const std::uint8_t* rgba,
                                                         std::string name) {
    // The pixels are checked for null but neither read nor kept.
    if (width <= 0 || height <= 0 || !rgba) {
        Log::Error("Cannot create texture '" + name + "': empty picture");
        return nullptr;
    }
    return std::make_shared<NullTexture>(width, height, std::move(name));
}

std::shared_ptr<Texture> NullRenderDevice::LoadTexture(const std::string& path) {
    // Reading the file keeps headless runs honest: a broken PNG fails here as it would on screen.
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) {
        Log::Error("Cannot load texture " + path + ": " + IMG_GetError());
        return nullptr;
    }
    // The size must be copied out before the surface is freed.
    auto t = std::make_shared<NullTexture>(s->w, s->h, std::filesystem::path(path).filename().string());
    SDL_FreeSurface(s);
    return t;
}

void NullRenderDevice::BeginFrame(Color) {
    viewport_ = {};
    clip_ = {};
    frameDrawCalls_ = 0;
    frameTriangles_ = 0;
}

void NullRenderDevice::FillRect(const Rect&, Color) {
    ++frameDrawCalls_;
    frameTriangles_ += 2;
}

void NullRenderDevice::DrawGeometry(const Texture*, const RenderVertex*, int vertexCount, const int*, int indexCount,
                                    BlendMode) {
    if (vertexCount <= 0) return;
    ++frameDrawCalls_;
    // Without indices the vertices count as a plain triangle list: 6 indices make 2 triangles, and
    // so do 6 bare vertices.
    frameTriangles_ += (indexCount > 0 ? indexCount : vertexCount) / 3;
}

void NullRenderDevice::EndFrame() {
    drawCalls = frameDrawCalls_;
    triangles = frameTriangles_;
}

bool NullRenderDevice::SaveScreenshot(const std::string& path) {
    Log::Error("No screenshot in a headless run: " + path + " not written");
    return false;
}

}  // namespace hh
