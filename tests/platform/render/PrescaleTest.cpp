// Stretched pictures on the software renderer are drawn from a copy scaled once: what
// reaches the screen must be what a direct draw would show, tint and transparency included,
// and a new picture must never be drawn from an old one's copy.
#include <gtest/gtest.h>

#include <algorithm>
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

// A picture with every kind of pixel a copy is cut by: an opaque block, a soft edge, clear
// corners and a stripe of half-transparent colour through the block.
std::vector<std::uint8_t> Badge(int w, int h) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &px[static_cast<std::size_t>((y * w + x) * 4)];
            p[0] = static_cast<std::uint8_t>(40 + 200 * x / w);
            p[1] = static_cast<std::uint8_t>(220 - 180 * y / h);
            p[2] = static_cast<std::uint8_t>((x * 7 + y * 13) % 256);
            const int edge = std::min({x, y, w - 1 - x, h - 1 - y});
            p[3] = edge == 0 ? 0 : edge == 1 ? 90 : edge == 2 ? 200 : 255;
            if (x == w / 3) p[3] = 128;
            if (x < w / 4 && y < h / 4) p[3] = 0;
        }
    return px;
}

std::vector<std::uint8_t> Frame(SdlRenderDevice& d) {
    std::vector<std::uint8_t> px;
    int w = 0, h = 0;
    EXPECT_TRUE(d.ReadPixels(px, w, h));
    return px;
}

// The pixels SDL itself draws for the quad, on a device that has never seen it.
std::vector<std::uint8_t> Direct(const std::vector<std::uint8_t>& picture, int pw, int ph, Rect r, Color c, Rect clip) {
    auto d = SdlRenderDevice::CreateOffscreen(W, H);
    EXPECT_TRUE(d);
    if (!d) return {};
    auto tex = d->CreateTexture(pw, ph, picture.data(), "Badge");
    d->BeginFrame(Color::FromBytes(10, 60, 30));
    if (clip.width > 0) d->SetClip(clip);
    DrawQuad(*d, tex.get(), r, c);
    return Frame(*d);
}

// Held at one size, a stretched picture is drawn from its copy from the second frame on, cut in
// pieces by opacity; every frame must match SDL's own drawing bit for bit.
TEST(SoftwarePrescale, HeldPictureDrawsTheSamePixelsAsSdlEveryFrame) {
    constexpr int PW = 48, PH = 40;
    const auto picture = Badge(PW, PH);
    struct Case {
        const char* what;
        Rect quad;
        Color tint;
        Rect clip;  // empty: none
    };
    const Case cases[] = {
        {"inside the target", {30, 20, 200, 150}, Color(1, 1, 1, 1), {}},
        {"reaching past the left and top", {-60, -40, 200, 150}, Color(1, 1, 1, 1), {}},
        {"reaching past the right and bottom", {300, 200, 200, 150}, Color(1, 1, 1, 1), {}},
        {"wholly inside a clip", {30, 20, 200, 150}, Color(1, 1, 1, 1), {10, 10, 300, 200}},
        {"cut by a clip", {30, 20, 200, 150}, Color(1, 1, 1, 1), {100, 60, 90, 70}},
        {"tinted", {30, 20, 200, 150}, Color(1, 0.5f, 0.25f, 1), {}},
        {"half transparent", {-60, 20, 200, 150}, Color(1, 1, 1, 0.5f), {}},
        {"shrunk", {50, 50, 24, 20}, Color(1, 1, 1, 1), {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const auto want = Direct(picture, PW, PH, k.quad, k.tint, k.clip);
        auto d = SdlRenderDevice::CreateOffscreen(W, H);
        ASSERT_TRUE(d);
        auto tex = d->CreateTexture(PW, PH, picture.data(), "Badge");
        for (int frame = 0; frame < 4; ++frame) {
            d->BeginFrame(Color::FromBytes(10, 60, 30));
            if (k.clip.width > 0) d->SetClip(k.clip);
            DrawQuad(*d, tex.get(), k.quad, k.tint);
            const auto got = Frame(*d);
            ASSERT_EQ(got.size(), want.size());
            EXPECT_TRUE(got == want) << "frame " << frame << " differs from SDL's own drawing";
            d->EndFrame();
        }
    }
}

// A picture growing every frame never holds a size: each frame still shows that frame's size.
TEST(SoftwarePrescale, PictureChangingSizeShowsEachFramesSize) {
    constexpr int PW = 48, PH = 40;
    const auto picture = Badge(PW, PH);
    auto d = SdlRenderDevice::CreateOffscreen(W, H);
    ASSERT_TRUE(d);
    auto tex = d->CreateTexture(PW, PH, picture.data(), "Badge");
    for (int frame = 0; frame < 6; ++frame) {
        // Two sizes in turn, then one held, so copies made for one are never drawn at the other.
        const float grow = frame < 4 ? static_cast<float>(frame % 2) * 30 : 30;
        const Rect quad{-20, 30, 160 + grow, 120 + grow};
        SCOPED_TRACE("frame " + std::to_string(frame));
        d->BeginFrame(Color::FromBytes(10, 60, 30));
        DrawQuad(*d, tex.get(), quad, Color(1, 1, 1, 1));
        EXPECT_TRUE(Frame(*d) == Direct(picture, PW, PH, quad, Color(1, 1, 1, 1), {}));
        d->EndFrame();
    }
}

}  // namespace
}  // namespace hh
