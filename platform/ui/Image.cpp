/*
 * Turns an image element into textured quads. PopulateMesh looks up the sprite's frame, picks the
 * mesh part for its texture and then takes one of two paths: a nine-cell grid for sliced images
 * with borders, or a single quad that may first be fitted to the sprite's aspect and then cut to
 * the fill amount. Positions run y up while texture rows run top to bottom, so the vertical
 * coordinates are paired in reverse.
 */
#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteSource.h"

namespace hh {

void Image::SetNativeSize() {
    UiSpriteFrame f;
    if (!rect_ || !GetUiSpriteFrame(sprite.get(), f)) return;
    rect_->SetSizeWithCurrentAnchors(RectAxis::Horizontal, f.pixelSize.x);
    rect_->SetSizeWithCurrentAnchors(RectAxis::Vertical, f.pixelSize.y);
}

Vector2 Image::GetPreferredSize() {
    UiSpriteFrame f;
    if (!GetUiSpriteFrame(sprite.get(), f)) return {0, 0};
    return f.pixelSize;
}

namespace {

// The largest rectangle of the sprite's aspect centred in r.
void FitAspect(const Rect& r, Vector2 pixelSize, Vector2& min, Vector2& max) {
    float spriteAspect = pixelSize.x / pixelSize.y;
    float rectAspect = r.width / r.height;
    Vector2 c = r.Center();
    if (spriteAspect > rectAspect) {
        float h = r.width / spriteAspect;
        min.y = c.y - h * 0.5f;
        max.y = c.y + h * 0.5f;
    } else {
        float w = r.height * spriteAspect;
        min.x = c.x - w * 0.5f;
        max.x = c.x + w * 0.5f;
    }
}

}  // namespace

void Image::PopulateMesh(UiMesh& mesh, const UiBuildContext&) {
    if (!rect_) return;
    Rect r = rect_->GetRect();
    UiSpriteFrame f;
    bool hasSprite = GetUiSpriteFrame(sprite.get(), f);
    Vector2 uv0 = hasSprite ? f.uvTopLeft : Vector2{0, 0};
    Vector2 uv1 = hasSprite ? f.uvBottomRight : Vector2{1, 1};
    const Texture* tex = hasSprite ? f.texture : nullptr;
    UiMesh::Part& part = mesh.PartFor(tex);

    Color c = color;
    // A placeholder frame shows as magenta but keeps the image's alpha, so fades still work.
    if (hasSprite && f.placeholder) c = Color{1, 0, 1, color.a};
    // Guards the divisions by pixelSize in FitAspect and AddSlicedQuads.
    const bool sized = hasSprite && f.pixelSize.x > 0 && f.pixelSize.y > 0;
    if (type == ImageType::Sliced && sized &&
        (borderLeft > 0 || borderRight > 0 || borderTop > 0 || borderBottom > 0)) {
        AddSlicedQuads(part, r, f, c);
        return;
    }

    Vector2 min{r.x, r.y}, max{r.x + r.width, r.y + r.height};
    if (preserveAspect && sized && r.width > 0 && r.height > 0) FitAspect(r, f.pixelSize, min, max);
    // Cutting comes after fitting, so the amount is a share of the visible picture, not of the
    // whole rectangle.
    if (type == ImageType::Filled && !CutToFill(min, max, uv0, uv1)) return;
    UiMesh::AddQuad(part, min, max, uv0, uv1, c);
}

void Image::AddSlicedQuads(UiMesh::Part& part, const Rect& r, const UiSpriteFrame& f, Color c) const {
    const Vector2 uv0 = f.uvTopLeft, uv1 = f.uvBottomRight;
    float bl = borderLeft, br = borderRight, bb = borderBottom, bt = borderTop;
    // Borders that do not fit shrink together so the corners never overlap.
    if (bl + br > r.width && bl + br > 0) {
        float k = r.width / (bl + br);
        bl *= k;
        br *= k;
    }
    if (bb + bt > r.height && bb + bt > 0) {
        float k = r.height / (bb + bt);
        bb *= k;
        bt *= k;
    }
    float xs[4] = {r.x, r.x + bl, r.x + r.width - br, r.x + r.width};
    float ys[4] = {r.y, r.y + bb, r.y + r.height - bt, r.y + r.height};
    float du = uv1.x - uv0.x, dv = uv1.y - uv0.y;  // dv runs top to bottom
    // Texture cuts use the unshrunk borders, so a squeezed corner still shows its whole artwork. A
    // 16 pixel border on a 64 pixel sprite cuts at a quarter of du.
    float us[4] = {uv0.x, uv0.x + du * (borderLeft / f.pixelSize.x), uv1.x - du * (borderRight / f.pixelSize.x), uv1.x};
    // Row 0 is the bottom of the element, which is the bottom of the texture (largest v).
    float vs[4] = {uv1.y, uv1.y - dv * (borderBottom / f.pixelSize.y), uv0.y + dv * (borderTop / f.pixelSize.y), uv0.y};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            if (x == 1 && y == 1 && !fillCenter) continue;
            // Drops cells without area, such as the left column when borderLeft is 0.
            if (xs[x + 1] - xs[x] <= 0 || ys[y + 1] - ys[y] <= 0) continue;
            UiMesh::AddQuad(part, {xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, {us[x], vs[y + 1]}, {us[x + 1], vs[y]}, c);
        }
}

bool Image::CutToFill(Vector2& min, Vector2& max, Vector2& uv0, Vector2& uv1) const {
    float amount = Mathf::Clamp01(fillAmount);
    if (amount <= 0) return false;
    if (fillMethod == FillMethod::Horizontal) {
        float w = (max.x - min.x) * amount, du = (uv1.x - uv0.x) * amount;
        if (fillOrigin == 1) {
            min.x = max.x - w;
            uv0.x = uv1.x - du;
        } else {
            max.x = min.x + w;
            uv1.x = uv0.x + du;
        }
    } else {
        float h = (max.y - min.y) * amount, dv = (uv1.y - uv0.y) * amount;
        if (fillOrigin == 1) {
            min.y = max.y - h;
            uv1.y = uv0.y + dv;
        } else {
            max.y = min.y + h;
            // Keeping the bottom part means dropping the upper texture rows, so uv0 moves. At
            // amount 0.25 a quad 100 high keeps its lowest 25 units and the last quarter of the v
            // span.
            uv0.y = uv1.y - dv;
        }
    }
    return true;
}

}  // namespace hh
