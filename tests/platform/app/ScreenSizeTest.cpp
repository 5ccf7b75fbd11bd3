#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/app/Application.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "tests/TestDataDir.h"

namespace hh::test {
namespace {

// Render and ui sit below the app and learn the window's size only from what the app publishes:
// the size chosen for a run without a window, and a real window's size as it is now.
TEST(ScreenSize, RenderAndUiSeeTheSizeTheAppPublishes) {
    // The window opens where a stored one was left; store nothing.
    const std::string dir = UseFreshDataDir("screen");
    AppOptions o;
    o.headless = true;
    o.width = 640;
    o.height = 360;
    ASSERT_TRUE(Application::Start(o));
    EXPECT_EQ(Canvas::ScreenSize(), Vector2(640, 360));
    EXPECT_EQ(Camera::ScreenSize(), Vector2(640, 360));
    auto device = Renderer::CreateDevice();
    EXPECT_EQ(device->Width(), 640);
    EXPECT_EQ(device->Height(), 360);
    Application::Stop();

    o.headless = false;
    if (!Application::Start(o) || !Application::Window()) {
        Application::Stop();
        std::filesystem::remove_all(dir);
        GTEST_SKIP() << "no window on this video driver";
    }
    // A resize shows at once, before any event about it is pumped.
    SDL_SetWindowSize(Application::Window(), 800, 500);
    EXPECT_EQ(Canvas::ScreenSize(), Vector2(800, 500));
    EXPECT_EQ(Camera::ScreenSize(), Vector2(800, 500));
    Application::Stop();
    // The window is gone: back to the size chosen without one.
    EXPECT_EQ(Canvas::ScreenSize(), Vector2(640, 360));
    Prefs::Reload();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace hh::test
