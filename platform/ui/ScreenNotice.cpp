/*
 * Keeps a single timed line of text and draws it in a box through an overlay callback on the
 * renderer. Show stores the text and its expiry and registers Draw when the renderer is new to it;
 * Draw and Current both read that shared state and compare the expiry with real time. Expired text
 * is not erased, merely ignored.
 */
#include "platform/ui/ScreenNotice.h"

#include <algorithm>
#include <vector>

#include "platform/core/Time.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Font.h"

namespace hh {
namespace {

struct State {
    std::string text;
    float until = 0;
    Renderer* installedOn = nullptr;
    int drawerId = 0;
};

State& Notice() {
    static State s;
    return s;
}

// Well above the interface's drawer, which runs at order 0.
constexpr int kNoticeOrder = 1000;

void Draw(RenderDevice& device) {
    State& s = Notice();
    if (s.text.empty() || Time::RealtimeSinceStartup() >= s.until) return;
    // The text scales with the window within limits: a height of 1080 gives 30, while very small
    // and very large windows stop at 14 and 40.
    const int size = std::clamp(device.Height() / 36, 14, 40);
    Font& font = FontLibrary::Get(FontLibrary::kDefaultFamily, size, true, false);
    const std::vector<std::uint32_t> cps = DecodeUtf8(s.text);
    float width = 0;
    // The width must be known before the box is drawn, so the advances are summed here and walked
    // again when the glyphs are placed.
    for (std::uint32_t cp : cps) width += font.Advance(cp);
    const float pad = static_cast<float>(size) * 0.6f;
    const float boxH = font.LineHeight() + pad;
    const float x = pad;
    const float y = static_cast<float>(device.Height()) - boxH - pad;
    device.FillRect({x, y, width + 2 * pad, boxH}, Color{0.05f, 0.05f, 0.08f, 0.78f});
    // Without a usable face the notice is still visible as an empty box.
    if (!font.HasFace()) return;
    // Glyphs first, so the atlas is uploaded once with every one of them in it.
    std::vector<const Font::Glyph*> glyphs;
    for (std::uint32_t cp : cps) glyphs.push_back(&font.RasterGlyph(cp));
    const Texture* tex = font.Atlas().TextureFor(device);
    if (!tex) return;
    const float aw = static_cast<float>(font.Atlas().Width()), ah = static_cast<float>(font.Atlas().Height());
    std::vector<RenderVertex> v;
    std::vector<int> idx;
    float pen = x + pad;
    const float top = y + pad * 0.5f;
    const Color white{1, 1, 1, 1};
    for (const Font::Glyph* g : glyphs) {
        if (!g->empty && g->w > 0) {
            const float l = pen + static_cast<float>(g->offsetX), r = l + static_cast<float>(g->w);
            const float t = top, b = top + static_cast<float>(g->h);
            const float u0 = static_cast<float>(g->x) / aw, u1 = static_cast<float>(g->x + g->w) / aw;
            const float v0 = static_cast<float>(g->y) / ah, v1 = static_cast<float>(g->y + g->h) / ah;
            // Taken before the four corners are added, so that the two triangles index this
            // glyph's own vertices.
            const int base = static_cast<int>(v.size());
            v.push_back({{l, t}, white, {u0, v0}});
            v.push_back({{r, t}, white, {u1, v0}});
            v.push_back({{r, b}, white, {u1, v1}});
            v.push_back({{l, b}, white, {u0, v1}});
            for (int i : {0, 1, 2, 0, 2, 3}) idx.push_back(base + i);
        }
        // Outside the check above, so that glyphs with nothing to draw, such as spaces, still move
        // the pen.
        pen += g->advance;
    }
    if (!v.empty())
        device.DrawGeometry(tex, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}

}  // namespace

void ScreenNotice::Show(std::string text, float seconds) {
    State& s = Notice();
    s.text = std::move(text);
    s.until = Time::RealtimeSinceStartup() + seconds;
    Renderer* r = Renderer::Instance();
    // Registers once per renderer, otherwise each notice would add another drawer. With no
    // renderer the text and expiry are still stored, so Current works, and a later Show can
    // register.
    if (r && s.installedOn != r) {
        s.drawerId = r->AddOverlayDrawer(Draw, kNoticeOrder);
        s.installedOn = r;
    }
}

std::string ScreenNotice::Current() {
    const State& s = Notice();
    return Time::RealtimeSinceStartup() < s.until ? s.text : std::string();
}

}  // namespace hh
