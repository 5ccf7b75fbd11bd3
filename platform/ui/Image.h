#pragma once
#include <memory>

#include "platform/ui/Graphic.h"

namespace hh {

struct Sprite;
struct UiSpriteFrame;

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical };

// A sprite (or a flat colour without one) stretched over the element's rectangle.
class Image : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;
    ImageType type = ImageType::Simple;
    // Simple and filled images keep the sprite's aspect, centred in the rectangle.
    bool preserveAspect = false;
    // Sliced images: the sprite's border in pixels from each edge (corners keep their size,
    // edges and middle stretch); false fillCenter leaves the middle cell out (frames).
    float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
    bool fillCenter = true;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1.0f;
    // 0 fills from the left (or bottom), 1 from the right (or top).
    int fillOrigin = 0;

    // Sizes the rectangle to the sprite's pixel size.
    void SetNativeSize();
    Vector2 GetPreferredSize() override;

protected:
    void PopulateMesh(UiMesh& mesh, const UiBuildContext& ctx) override;

private:
    // Nine cells: corners at the border's size, edges and middle stretched.
    void AddSlicedQuads(UiMesh::Part& part, const Rect& r, const UiSpriteFrame& f, Color c) const;
    // Shortens the quad and its texture span to fillAmount; false when nothing is left to draw.
    bool CutToFill(Vector2& min, Vector2& max, Vector2& uv0, Vector2& uv1) const;
};

}  // namespace hh
