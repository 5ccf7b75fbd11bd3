/*
 * Checks that no fills or draw calls reach the device while drawing is off, that they resume with
 * the next frame once it is on, and that a screenshot due in the meantime is reported in the log.
 */
#include "tests/platform/render/RenderFixture.h"

namespace hh::test {
namespace {

using DrawingOff = RenderTest;

TEST_F(DrawingOff, NothingReachesTheDeviceUntilDrawingIsBackOn) {
    MakeCamera("Cam", {0, 0});
    MakeSprite("Box", SolidSprite("Box"), {0, 0, 0});
    renderer->SetDrawing(false);
    Frames(2);
    EXPECT_TRUE(device->calls.empty());
    EXPECT_TRUE(device->fills.empty()) << "not even the camera's background";
    EXPECT_EQ(renderer->LastFrame().cameras, 0);

    renderer->SetDrawing(true);
    Frames(1);
    EXPECT_EQ(device->calls.size(), 1u);
    EXPECT_EQ(renderer->LastFrame().drawn, 1);
}

TEST_F(DrawingOff, ADueScreenshotFailsWithALogLineAndALaterOneWaits) {
    MakeCamera("Cam", {0, 0});
    renderer->SetDrawing(false);
    renderer->RequestScreenshot("now.png");
    renderer->RequestScreenshotAtFrame("later.png", Time::FrameCount() + 3);
    // Two separate captures tell the requests apart: the first frame may only report now.png, and
    // the three frames of the second capture reach the frame later.png is due.
    Log::BeginCapture();
    Frames(1);
    EXPECT_TRUE(Log::Contains("now.png not written: drawing is off"));
    EXPECT_FALSE(Log::Contains("later.png"));
    Log::EndCapture();
    EXPECT_FALSE(renderer->LastScreenshotSaved());

    Log::BeginCapture();
    Frames(3);
    EXPECT_TRUE(Log::Contains("later.png not written: drawing is off"));
    Log::EndCapture();
}

}  // namespace
}  // namespace hh::test
