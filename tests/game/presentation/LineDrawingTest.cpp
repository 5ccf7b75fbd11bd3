/*
 * Checks that LineDraw copies the positions of its two end objects into a LineRenderer on each
 * frame, in world or local space, and copes with a missing start object or a renderer added late.
 */
#include "game/presentation/LineDrawing.h"

#include "platform/render/LineRenderer.h"
#include "tests/platform/core/EngineFixture.h"

namespace hh::test {
namespace {

using LineDrawTest = EngineTest;

TEST_F(LineDrawTest, FollowsBothEndsInTheChosenSpace) {
    for (bool local : {false, true}) {
        SCOPED_TRACE(local ? "local" : "world");
        GameObject* crane = GameObject::Create("Crane");
        crane->GetTransform().SetPosition({10, 0, 0});
        GameObject* hook = GameObject::Create("Hook", &crane->GetTransform());
        hook->GetTransform().SetLocalPosition({0, -3, 0});
        GameObject* top = GameObject::Create("Top", &crane->GetTransform());
        top->GetTransform().SetLocalPosition({0, 2, 0});
        GameObject* cable = GameObject::Create("Cable");
        auto* lr = cable->AddComponent<LineRenderer>();
        auto* draw = cable->AddComponent<LineDraw>();
        draw->isLocalPos = local;
        draw->startLine = top;
        draw->endLine = hook;
        Frames(1);
        ASSERT_EQ(lr->GetPositionCount(), 2);
        // The crane stands at x = 10 and its children at local x = 0, so x tells the two spaces
        // apart; y is the same in both because the crane is at height 0. Moving crane and hook
        // afterwards shows that positions are read again and not kept from the first frame.
        EXPECT_FLOAT_EQ(lr->GetPosition(0).x, local ? 0 : 10);
        EXPECT_FLOAT_EQ(lr->GetPosition(0).y, 2);
        EXPECT_FLOAT_EQ(lr->GetPosition(1).y, -3);
        crane->GetTransform().SetPosition({12, 0, 0});
        hook->GetTransform().SetLocalPosition({0, -5, 0});
        Frames(1);
        EXPECT_FLOAT_EQ(lr->GetPosition(1).x, local ? 0 : 12);
        EXPECT_FLOAT_EQ(lr->GetPosition(1).y, -5);
    }
}

TEST_F(LineDrawTest, WithoutAStartOnlyTheEndMoves) {
    GameObject* anchor = GameObject::Create("Anchor");
    anchor->GetTransform().SetPosition({4, 4, 0});
    GameObject* rope = GameObject::Create("Rope");
    rope->SetActive(false);
    auto* draw = rope->AddComponent<LineDraw>();
    draw->endLine = anchor;
    rope->SetActive(true);
    Frames(1);  // no line renderer yet: nothing to do, nothing logged
    // Added after LineDraw has already run a frame, so the renderer must be picked up later than
    // startup.
    auto* lr = rope->AddComponent<LineRenderer>();
    lr->SetPositions({{1, 2, 0}, {0, 0, 0}});
    Log::BeginCapture();
    Frames(1);
    EXPECT_TRUE(Log::EndCapture().empty());
    // With no start object, point 0 keeps the (1, 2) set by hand, while point 1 moves from (0, 0)
    // to the anchor at (4, 4).
    EXPECT_FLOAT_EQ(lr->GetPosition(0).x, 1);
    EXPECT_FLOAT_EQ(lr->GetPosition(0).y, 2);
    EXPECT_FLOAT_EQ(lr->GetPosition(1).x, 4);
    EXPECT_FLOAT_EQ(lr->GetPosition(1).y, 4);
}

}  // namespace
}  // namespace hh::test
