/*
 * Builds the geometry of canvas elements, tests them against the pointer and manages their
 * materials. BuildMesh empties the mesh, lets the subclass fill it through PopulateMesh, then
 * passes it to the enabled mesh effects in turn. An effect works on the output of the one before,
 * so an Outline that follows a Shadow outlines the shadow as well.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace hh {

// The reference points into a vector: a later call that adds a part can invalidate it.
UiMesh::Part& UiMesh::PartFor(const Texture* texture, GlyphAtlas* atlas) {
    for (Part& p : parts)
        if (p.texture == texture && p.atlas == atlas) return p;
    parts.push_back({});
    parts.back().texture = texture;
    parts.back().atlas = atlas;
    return parts.back();
}

void UiMesh::AddQuad(Part& part, Vector2 min, Vector2 max, Vector2 uvTopLeft, Vector2 uvBottomRight, Color color) {
    int base = static_cast<int>(part.vertices.size());
    part.vertices.push_back({{min.x, max.y}, color, {uvTopLeft.x, uvTopLeft.y}});
    part.vertices.push_back({{max.x, max.y}, color, {uvBottomRight.x, uvTopLeft.y}});
    part.vertices.push_back({{max.x, min.y}, color, {uvBottomRight.x, uvBottomRight.y}});
    part.vertices.push_back({{min.x, min.y}, color, {uvTopLeft.x, uvBottomRight.y}});
    for (int i : {0, 1, 2, 0, 2, 3}) part.indices.push_back(base + i);
}

int UiMesh::VertexCount() const {
    int n = 0;
    for (const Part& p : parts) n += static_cast<int>(p.vertices.size());
    return n;
}

std::shared_ptr<UiMaterial> Graphic::DefaultMaterial() {
    static auto m = std::make_shared<UiMaterial>();
    return m;
}

const UiMaterial& Graphic::GetMaterial() const { return material_ ? *material_ : *DefaultMaterial(); }

// Copies whatever material is current, shared or default. Later calls return the same copy until
// SetMaterial clears the flag.
UiMaterial& Graphic::InstantiateMaterial() {
    if (!privateMaterial_) {
        material_ = std::make_shared<UiMaterial>(GetMaterial());
        material_->name += " (Instance)";
        privateMaterial_ = true;
    }
    return *material_;
}

// Null returns the graphic to the default material.
void Graphic::SetMaterial(std::shared_ptr<UiMaterial> m) {
    material_ = std::move(m);
    privateMaterial_ = false;
}

void Graphic::Awake() { rect_ = RequireRectTransform(*GetGameObject()); }

void Graphic::BuildMesh(UiMesh& out, const UiBuildContext& ctx) {
    out.Clear();
    PopulateMesh(out, ctx);
    for (BaseMeshEffect* e : GetGameObject()->GetComponents<BaseMeshEffect>())
        if (e->IsEnabled()) e->ModifyMesh(out);
}

bool Graphic::HitTest(Vector2 screenPoint) {
    if (!rect_ || !rect_->ContainsScreenPoint(screenPoint)) return false;
    Rect clip;
    if (RectMask2D::ClipRectFor(*GetGameObject(), clip)) {
        // Points exactly on the edge of the clip still count as hits.
        if (screenPoint.x < clip.x || screenPoint.x > clip.x + clip.width || screenPoint.y < clip.y ||
            screenPoint.y > clip.y + clip.height)
            return false;
    }
    return true;
}

// ---- effects ----

void Shadow::AddCopies(UiMesh& mesh, const Vector2* offsets, int count) const {
    for (UiMesh::Part& p : mesh.parts) {
        // Copied because the part's own vectors are replaced below. One quad under an Outline goes
        // from 4 vertices to 20 and from 6 indices to 30.
        const std::vector<RenderVertex> original = p.vertices;
        const std::vector<int> originalIdx = p.indices;
        std::vector<RenderVertex> verts;
        std::vector<int> idx;
        verts.reserve(original.size() * static_cast<size_t>(count + 1));
        idx.reserve(originalIdx.size() * static_cast<size_t>(count + 1));
        // Copies first, so they are drawn beneath the graphic.
        for (int c = 0; c < count; ++c) {
            int base = static_cast<int>(verts.size());
            for (const RenderVertex& v : original) {
                RenderVertex s = v;
                s.position += offsets[c];
                Color col = effectColor;
                // Lets the shadow fade with its graphic: an effect alpha of 0.5 over a vertex
                // alpha of 0.4 gives 0.2.
                if (useGraphicAlpha) col.a *= v.color.a;
                s.color = col;
                verts.push_back(s);
            }
            for (int i : originalIdx) idx.push_back(base + i);
        }
        int base = static_cast<int>(verts.size());
        verts.insert(verts.end(), original.begin(), original.end());
        for (int i : originalIdx) idx.push_back(base + i);
        p.vertices = std::move(verts);
        p.indices = std::move(idx);
    }
}

void Shadow::ModifyMesh(UiMesh& mesh) { AddCopies(mesh, &effectDistance, 1); }

void Outline::ModifyMesh(UiMesh& mesh) {
    const Vector2 d = effectDistance;
    // A distance of (1, -1) gives (1, -1), (1, 1), (-1, -1) and (-1, 1), so the signs of
    // effectDistance don't change the overall shape.
    const Vector2 offsets[4] = {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}};
    AddCopies(mesh, offsets, 4);
}

}  // namespace hh
