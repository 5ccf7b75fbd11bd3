// Big stretched pictures on the software renderer are drawn from a copy scaled once: what
// reaches the screen must be what a direct draw would show, tint and transparency included,
// and a new picture must never be drawn from an old one's copy.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/SdlRenderDevice.h"

namespace hh {
namespace {

constexpr int W = 400, H = 300;

std::vector<std::uint8_t> Flat(int w, int h, std::array<std::uint8_t, 4> rgba) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h * 4));
    for (std::size_t i = 0; i < px.size(); i += 4) std::copy(rgba.begin(), rgba.end(), px.begin() + static_cast<long>(i));
    return px;
}

// One axis-aligned quad over the rectangle, the whole texture stretched over it.
void DrawQuad(SdlRenderDevice& d, const Texture* t, Rect r, Color c) {
    const RenderVertex v[4] = {{{r.x, r.y}, c, {0, 0}},
                               {{r.x + r.width, r.y}, c, {1, 0}},
                               {{r.x + r.width, r.y + r.height}, c, {1, 1}},
                               {{r.x, r.y + r.height}, c, {0, 1}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    d.DrawGeometry(t, v, 4, idx, 6);
}

std::array<int, 3> PixelAt(SdlRenderDevice& d, int x, int y) {
    std::vector<std::uint8_t> px;
    int w = 0, h = 0;
    EXPECT_TRUE(d.ReadPixels(px, w, h));
    const std::size_t i = static_cast<std::size_t>((y * w + x) * 4);
    return {px[i], px[i + 1], px[i + 2]};
}

void ExpectNear(std::array<int, 3> got, std::array<int, 3> want, const char* what) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[static_cast<std::size_t>(k)], want[static_cast<std::size_t>(k)], 3) << what << " channel " << k;
}

TEST(SoftwarePrescale, StretchedTintedPictureBlendsLikeADirectDraw) {
    auto d = SdlRenderDevice::CreateOffscreen(W, H);
    ASSERT_TRUE(d);
    ASSERT_TRUE(d->IsSoftware());
    // A small white picture at half opacity, stretched over most of the target, tinted red at
    // half alpha again: a quarter of red over the blue background.
    auto px = Flat(4, 4, {255, 255, 255, 128});
    auto tex = d->CreateTexture(4, 4, px.data(), "Half");
    for (int frame = 0; frame < 3; ++frame) {
        d->BeginFrame(Color::FromBytes(0, 0, 200));
        DrawQuad(*d, tex.get(), {20, 20, 360, 260}, Color(1, 0, 0, 0.5f));
        SCOPED_TRACE(frame);
        ExpectNear(PixelAt(*d, 200, 150), {64, 0, 150}, "inside");
        ExpectNear(PixelAt(*d, 5, 5), {0, 0, 200}, "outside");
        d->EndFrame();
    }
}

// A tint that holds is baked into the copy; one that changes is drawn as asked every frame,
// including going back to a tint baked before.
TEST(SoftwarePrescale, EveryTintShowsAsAskedWhetherItHoldsOrChanges) {
    auto d = SdlRenderDevice::CreateOffscreen(W, H);
    ASSERT_TRUE(d);
    auto px = Flat(4, 4, {255, 255, 255, 128});
    auto tex = d->CreateTexture(4, 4, px.data(), "Half");
    // Runs long enough to be baked, short changes between them, and back to a baked tint.
    std::vector<float> alphas;
    for (auto [a, n] : {std::pair{0.5f, 12}, {0.25f, 2}, {0.25f, 12}, {0.5f, 12}, {1.0f, 3}, {0.5f, 3}})
        alphas.insert(alphas.end(), static_cast<std::size_t>(n), a);
    int frame = 0;
    for (float a : alphas) {
        d->BeginFrame(Color::FromBytes(0, 0, 200));
        DrawQuad(*d, tex.get(), {20, 20, 360, 260}, Color(1, 0, 0, a));
        const float cover = (128.0f / 255.0f) * a;
        SCOPED_TRACE("frame " + std::to_string(frame++) + " alpha " + std::to_string(a));
        ExpectNear(PixelAt(*d, 200, 150), {static_cast<int>(255 * cover + 0.5f), 0, static_cast<int>(200 * (1 - cover) + 0.5f)},
                   "inside");
        d->EndFrame();
    }
}

TEST(SoftwarePrescale, NewPictureIsNeverDrawnFromAnOldOnesCopy) {
    auto d = SdlRenderDevice::CreateOffscreen(W, H);
    ASSERT_TRUE(d);
    const std::array<std::array<std::uint8_t, 4>, 3> colours = {{{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}}};
    for (const auto& c : colours) {
        auto px = Flat(8, 8, c);
        auto tex = d->CreateTexture(8, 8, px.data(), "Solid");
        d->BeginFrame(Color::FromBytes(0, 0, 0));
        DrawQuad(*d, tex.get(), {0, 0, W, H}, Color(1, 1, 1, 0.99f));
        ExpectNear(PixelAt(*d, W / 2, H / 2), {c[0], c[1], c[2]}, "middle");
        d->EndFrame();
    }
}

}  // namespace
}  // namespace hh
