#pragma once
#include <memory>

#include "platform/ui/Graphic.h"

namespace hh {

struct Sprite;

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
};

}  // namespace hh
