#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/RenderDevice.h"

namespace hh {

class Canvas;
class GlyphAtlas;
class RectTransform;

// What a graphic is drawn with besides its own colour. Graphics share the default one until
// they ask for a private copy, so a tint through the material affects one element only.
struct UiMaterial {
    std::string name = "Default UI Material";
    Color color = Color::White();
};

// A graphic's geometry in its local space (canvas units, y up), one part per texture.
struct UiMesh {
    struct Part {
        const Texture* texture = nullptr;
        // Text parts name their glyph atlas; its texture is looked up when drawing, because
        // the atlas may be re-uploaded after the mesh was built.
        GlyphAtlas* atlas = nullptr;
        std::vector<RenderVertex> vertices;
        std::vector<int> indices;
    };
    std::vector<Part> parts;

    void Clear() { parts.clear(); }
    Part& PartFor(const Texture* texture, GlyphAtlas* atlas = nullptr);
    // uvTopLeft/uvBottomRight in texture coordinates, rows top to bottom.
    static void AddQuad(Part& part, Vector2 min, Vector2 max, Vector2 uvTopLeft, Vector2 uvBottomRight, Color color);
    int VertexCount() const;
};

// What building a mesh needs from the draw pass.
struct UiBuildContext {
    RenderDevice* device = nullptr;  // null when only laying out
    float scaleFactor = 1.0f;        // screen pixels per canvas unit
};

// Base of everything drawn on a canvas: a colour, a pointer-hit flag and a material.
class Graphic : public Component {
public:
    Color color = Color::White();
    // Only graphics marked as targets catch the pointer.
    bool raycastTarget = true;

    // The colour transitions of buttons multiply this in, apart from color, so code that sets
    // color keeps working while a button is highlighted or pressed.
    Color GetTint() const { return tint_; }
    void SetTint(Color c) { tint_ = c; }

    const UiMaterial& GetMaterial() const;
    // Gives this graphic its own copy of its material (made once) and returns it.
    UiMaterial& InstantiateMaterial();
    bool HasPrivateMaterial() const { return privateMaterial_; }
    void SetMaterial(std::shared_ptr<UiMaterial> m);
    static std::shared_ptr<UiMaterial> DefaultMaterial();

    RectTransform* GetRectTransform() const { return rect_; }

    // Geometry in local units with this object's mesh effects applied.
    void BuildMesh(UiMesh& out, const UiBuildContext& ctx);
    // Size the element would like for layout groups; negative components mean no opinion.
    virtual Vector2 GetPreferredSize() { return {-1, -1}; }
    // Whether a screen point hits this graphic (its rectangle, inside every clip).
    virtual bool HitTest(Vector2 screenPoint);

    void Awake() override;

protected:
    virtual void PopulateMesh(UiMesh& mesh, const UiBuildContext& ctx) = 0;
    RectTransform* rect_ = nullptr;

private:
    Color tint_ = Color::White();
    std::shared_ptr<UiMaterial> material_;
    bool privateMaterial_ = false;
};

// A component that rewrites the mesh of the graphic on the same object.
class BaseMeshEffect : public Component {
public:
    virtual void ModifyMesh(UiMesh& mesh) = 0;
};

// A copy of the graphic drawn beneath it, offset and recoloured.
class Shadow : public BaseMeshEffect {
public:
    Color effectColor{0, 0, 0, 0.5f};
    Vector2 effectDistance{1, -1};
    bool useGraphicAlpha = true;
    void ModifyMesh(UiMesh& mesh) override;

protected:
    void AddCopies(UiMesh& mesh, const Vector2* offsets, int count) const;
};

// Four shadows around the graphic, one per diagonal.
class Outline : public Shadow {
public:
    void ModifyMesh(UiMesh& mesh) override;
};

}  // namespace hh
