/*
 * Lays a text out in a box in the object's own units and draws its glyphs as textured quads from
 * the font atlases. Prepare has to run before Draw: it refreshes the cached layout and the world
 * matrix that Draw reads. A change of text, settings or box size makes the next GetLayout lay out
 * again.
 */
#include "platform/ui/WorldText.h"

#include <algorithm>


#include "platform/core/GameObject.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Font.h"
#include "platform/ui/RichText.h"

namespace hh {

const TextLayout& WorldText::GetLayout() {
    // Comes first because it can rewrite text after a language switch, and the comparison below
    // must see the new words.
    shown_.Refresh(text);
    Text::Settings s;
    s.fontSize = fontSize;
    s.alignment = alignment;
    s.wrap = false;
    s.truncate = false;
    s.scaleFactor = 1;
    s.bestFit = shrinkToFit;
    s.maxSize = fontSize;
    // Whole-number division rounds down: a fontSize of 16 may shrink to 10, and 1 would give 0
    // without the max.
    s.minSize = std::max(1, fontSize * 2 / 3);
    if (!hasLayout_ || laidOut_ != text || !(laidOutSettings_ == s) || !(laidOutSize_ == size)) {
        const Rect box{0, -size.y / 2, size.x, size.y};
        layout_ = Text::Layout(richText ? ParseRichText(text) : PlainTextRuns(text), box, s);
        laidOut_ = text;
        laidOutSettings_ = s;
        laidOutSize_ = size;
        hasLayout_ = true;
    }
    return layout_;
}

bool WorldText::Prepare() {
    const TextLayout& l = GetLayout();
    world_ = GetTransform().WorldMatrix();
    BoundsBuilder b;
    for (Vector2 corner : {Vector2{0, -size.y / 2}, Vector2{size.x, -size.y / 2}, Vector2{0, size.y / 2}, Vector2{size.x, size.y / 2}})
        b.Add(world_.Apply(corner));
    bounds_ = b.Get();
    // Glyphs go into the atlas now, so the texture is complete before any camera draws.
    bool any = false;
    // No early exit at the first visible glyph, since the later ones must be rasterised too. An
    // empty text leaves the result false.
    for (const TextLayout::GlyphPlacement& g : l.glyphs)
        if (g.font->HasFace() && !g.font->RasterGlyph(g.codepoint).empty) any = true;
    return any;
}

void WorldText::Draw(DrawContext& context) const {
    Renderer* renderer = Renderer::Instance();
    if (!renderer) return;
    for (const TextLayout::GlyphPlacement& g : layout_.glyphs) {
        if (!g.font->HasFace()) continue;
        const Font::Glyph& gl = g.font->RasterGlyph(g.codepoint);
        if (gl.empty || gl.w == 0) continue;
        GlyphAtlas& atlas = g.font->Atlas();
        const Texture* tex = atlas.TextureFor(renderer->Device());
        if (!tex) continue;
        const float u = g.unitsPerPixel;
        const float left = g.penX + static_cast<float>(gl.offsetX) * u;
        const float top = g.baseline + g.font->Ascent() * u;
        const float right = left + static_cast<float>(gl.w) * u, bottom = top - static_cast<float>(gl.h) * u;
        const Vector2 p[4] = {context.worldToScreen.Apply(world_.Apply({left, top})),
                              context.worldToScreen.Apply(world_.Apply({right, top})),
                              context.worldToScreen.Apply(world_.Apply({right, bottom})),
                              context.worldToScreen.Apply(world_.Apply({left, bottom}))};
        const float w = static_cast<float>(atlas.Width()), h = static_cast<float>(atlas.Height());
        // Markup replaces the component's red, green and blue, but the alphas multiply: 0.5 and
        // 0.5 give 0.25, so fading color fades marked words too.
        const Color c = g.hasColor ? Color{g.color.r, g.color.g, g.color.b, g.color.a * color.a} : color;
        context.batch.Quad(tex, BlendMode::Alpha, p, static_cast<float>(gl.x) / w, static_cast<float>(gl.y) / h,
                           static_cast<float>(gl.x + gl.w) / w, static_cast<float>(gl.y + gl.h) / h, c);
    }
}

Component* WorldText::CopyTo(GameObject& target) const {
    auto* t = target.AddComponent<WorldText>(*this);
    // Makes the copy lay itself out on its first GetLayout rather than use the copied placements.
    t->hasLayout_ = false;
    return t;
}

}  // namespace hh
