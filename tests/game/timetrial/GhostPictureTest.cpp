// The ghost's path as a picture: the parts must land where the run and the course were.
#include <gtest/gtest.h>

#include "game/timetrial/GhostPicture.h"
#include "game/timetrial/PlayerPathHistory.h"

namespace hh {
namespace {

Color At(const GhostImage& img, Vector2 world) {
    const Vector2 p = img.ToPixel(world);
    const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    EXPECT_TRUE(x >= 0 && y >= 0 && x < img.width && y < img.height) << world.x << "," << world.y;
    const std::uint8_t* c = &img.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) +
                                       static_cast<std::size_t>(x)) * 4];
    return {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f};
}

bool Near(Color a, Color b) {
    return std::abs(a.r - b.r) < 0.05f && std::abs(a.g - b.g) < 0.05f && std::abs(a.b - b.b) < 0.05f;
}

// Along y = 5 (stored with an offset of (20, 20)) from x = 0 to 19, a respawn back to (-30, 10),
// then on to -21.
PlayerPathHistory RunWithRespawn() {
    PlayerPathHistory h;
    h.ClearRecording();
    for (int i = 0; i < 30; ++i) {
        const float x = i < 20 ? static_cast<float>(i) : -50.0f + static_cast<float>(i);
        const float y = i < 20 ? 5.0f : 10.0f;
        h.UpdatePlayerHistory(PlayerHistory(static_cast<float>(i) * 0.1f + 0.01f, {x + 20, y + 20}, 0, true, i == 20));
    }
    EXPECT_TRUE(h.SerializeArray());
    return h;
}

TEST(GhostPicture, PathRespawnAndCourseLandWhereTheyWere) {
    GhostCourse course;
    course.solids.push_back({{-40, -2}, {30, 3}});
    course.finish.push_back({{25, 3}, {28, 6}});
    course.waypoints = {{-35, 4}, {26, 4}};
    const GhostImage img = DrawGhostPicture(RunWithRespawn(), &course, {20, 20});
    ASSERT_GT(img.width, 0);
    EXPECT_LE(img.width, 1600);
    EXPECT_TRUE(Near(At(img, {0, 5}), GhostColors::kStart));
    EXPECT_TRUE(Near(At(img, {10, -1}), GhostColors::kSolid));
    EXPECT_TRUE(Near(At(img, {27, 5.5f}), GhostColors::kFinish));
    EXPECT_TRUE(Near(At(img, {-38, 11.5f}), GhostColors::kSky)) << "nothing drawn above the course";
    // Mid-path pixels are path-coloured: neither sky nor ground.
    const Color mid = At(img, {12.5f, 5});
    EXPECT_FALSE(Near(mid, GhostColors::kSky));
    EXPECT_GT(mid.b, 0.5f);
    // The respawn jump from x = 19 back to -30 is a red dotted line with a ring where it lands.
    int red = 0;
    for (float x = -28; x < 17; x += 0.05f)
        if (Near(At(img, {x, 5 + 5 * (19 - x) / 49}), GhostColors::kRespawnJump)) ++red;
    EXPECT_GT(red, 100);
}

TEST(GhostPicture, WithoutACourseThePathAloneFillsThePicture) {
    const GhostImage img = DrawGhostPicture(RunWithRespawn(), nullptr, {20, 20});
    // 49 by 5 units of path and a margin on each side.
    EXPECT_GT(img.width, img.height * 4);
    EXPECT_TRUE(Near(At(img, {0, 5}), GhostColors::kStart));
    EXPECT_TRUE(Near(At(img, {-31.5f, 3.5f}), GhostColors::kSky));
}

TEST(GhostPicture, AnEmptyPathGivesAPlainPicture) {
    PlayerPathHistory empty;
    const GhostImage img = DrawGhostPicture(empty, nullptr, {});
    EXPECT_GT(img.width, 0);
    EXPECT_EQ(img.rgba.size(), static_cast<std::size_t>(img.width * img.height * 4));
}

}  // namespace
}  // namespace hh
