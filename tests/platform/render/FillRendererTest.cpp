/*
 * Checks that a plain rectangle takes its place from its object and its size and colour from its
 * own fields, that copying the object keeps those fields, and that Prepare returns false when
 * there is nothing to show.
 */
#include "platform/core/ObjectCopy.h"
#include "platform/render/FillRenderer.h"
#include "tests/platform/render/RenderFixture.h"

namespace hh::test {
namespace {

using Fills = RenderTest;

TEST_F(Fills, DrawsAnUntexturedRectangleWhereItsObjectIsAndCopiesWithIt) {
    MakeCamera("Cam", {0, 0}, 5);
    GameObject* o = GameObject::Create("Base");
    o->GetTransform().SetPosition({1, -2, 0});
    auto* fill = o->AddComponent<FillRenderer>();
    fill->size = {4, 2};
    fill->color = Color{0.2f, 0.4f, 0.6f, 1};
    Frames(1);
    // The rectangle is centred on its object: x = 1 - 4 / 2 = -1 and y = -2 - 2 / 2 = -3.
    EXPECT_NEAR(fill->Bounds().x, -1, 1e-5);
    EXPECT_NEAR(fill->Bounds().y, -3, 1e-5);
    EXPECT_NEAR(fill->Bounds().width, 4, 1e-5);
    EXPECT_NEAR(fill->Bounds().height, 2, 1e-5);
    ASSERT_FALSE(device->calls.empty());
    EXPECT_EQ(device->calls.back().texture, nullptr) << "no texture: an opaque fill is a plain rectangle";
    EXPECT_NEAR(device->calls.back().firstColor.b, 0.6f, 1e-5);

    GameObject* copy = CopyObject(*o);
    auto* copied = copy->GetComponent<FillRenderer>();
    ASSERT_NE(copied, nullptr);
    EXPECT_NEAR(copied->size.x, 4, 1e-6);
    EXPECT_NEAR(copied->color.g, 0.4f, 1e-6);

    // Nothing to draw: no size or no opacity.
    fill->color.a = 0;
    // The original keeps its size and the copy its opacity, so each reason for refusing is tested
    // alone.
    copied->size = {0, 2};
    EXPECT_FALSE(fill->Prepare());
    EXPECT_FALSE(copied->Prepare());
}

}  // namespace
}  // namespace hh::test
