/*
 * Writes small PNG and JSON atlases into a temporary folder, loads them through a
 * NullRenderDevice, and checks the sprites and log lines that result. Sprites are looked up by
 * frame name after loading, so the tests rely on process-wide state that outlives a load call. The
 * fixture therefore clears the resources and the missing-sprite reports after each test. Pictures
 * must be on disk before the JSON that names them is loaded.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/render/NullRenderDevice.h"
#include "platform/render/Sprite.h"

namespace hh::test {
namespace {

namespace fs = std::filesystem;

class SpriteAtlas : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together keep the folders of test processes running at
        // the same time apart.
        dir = fs::temp_directory_path() /
              ("hh_atlas_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "sprites");
        Log::BeginCapture();
    }
    void TearDown() override {
        Log::EndCapture();
        fs::remove_all(dir);
        Resources::Clear();
        Sprite::ResetMissingReports();
    }
    // Returns void because ASSERT_EQ leaves the function with a bare return. That ends only this
    // helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void WritePng(const std::string& name, int w, int h) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 100, 50, 255));
        ASSERT_EQ(IMG_SavePNG(s, (dir / "sprites" / name).c_str()), 0);
        SDL_FreeSurface(s);
    }
    std::string WriteJson(const std::string& name, const std::string& text) {
        fs::path p = dir / "sprites" / name;
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed to the loader.
        std::ofstream(p) << text;
        return p.string();
    }

    fs::path dir;
    NullRenderDevice device;
};

TEST_F(SpriteAtlas, FramesBecomeSpritesWithRectPivotAndScale) {
    ASSERT_NO_FATAL_FAILURE(WritePng("items.png", 128, 64));
    WriteJson("items.atlas.json", R"({"texture": "items.png", "pixelsPerUnit": 64, "frames": {
        "Pistol": {"x": 2, "y": 2, "w": 64, "h": 32, "pivotX": 0.25, "pivotY": 0},
        "Crate":  {"x": 70, "y": 2, "w": 32, "h": 32}}})");
    EXPECT_EQ(LoadSpriteAtlases(device, dir.string()), 2);
    auto pistol = Sprite::Find("Pistol");
    ASSERT_TRUE(pistol && !pistol->placeholder);
    EXPECT_EQ(pistol, Resources::Load<Sprite>("Sprites/Pistol"));
    EXPECT_EQ(pistol->rect, (Rect{2, 2, 64, 32}));
    EXPECT_EQ(pistol->pivot, (Vector2{0.25f, 0}));
    // 64 by 32 pixels at 64 pixels per unit give 1 by 0.5 units. The pivot lies a quarter of the
    // way across, which puts the left edge at -0.25.
    EXPECT_EQ(pistol->Size(), (Vector2{1.0f, 0.5f}));
    EXPECT_EQ(pistol->MinCorner(), (Vector2{-0.25f, 0}));
    EXPECT_FLOAT_EQ(pistol->U0(), 2.0f / 128);
    // The far edge is y plus h, 2 + 32 = 34, over the texture's height of 64.
    EXPECT_FLOAT_EQ(pistol->V1(), 34.0f / 64);
    auto crate = Sprite::Find("Crate");
    EXPECT_EQ(crate->pivot, (Vector2{0.5f, 0.5f})) << "centred when the pivot is left out";
    EXPECT_EQ(crate->texture, pistol->texture) << "one texture per atlas";
    EXPECT_EQ(Resources::LoadAll<Sprite>("Sprites").size(), 2u);
}

TEST_F(SpriteAtlas, BadAtlasesLogAndLoadWhatIsSound) {
    ASSERT_NO_FATAL_FAILURE(WritePng("a.png", 32, 32));
    struct Case {
        const char* what;
        const char* json;
        int loaded;
        const char* logged;
    };
    // A broken file loads nothing, but a bad frame costs only itself. 'Big' ends at 20 + 16 = 36
    // in a 32-pixel texture and 'Text' has a string for x, so 'Good' alone is counted.
    const Case cases[] = {
        {"not JSON", "{\"texture\": ", 0, "not valid JSON"},
        {"no texture", R"({"frames": {}})", 0, "names no texture"},
        {"texture outside the folder", R"({"texture": "../a.png", "frames": {}})", 0, "not a plain file name"},
        {"texture file missing", R"({"texture": "nope.png", "frames": {"F": {"x":0,"y":0,"w":1,"h":1}}})", 0,
         "Cannot load texture"},
        {"frame outside the texture", R"({"texture": "a.png", "frames": {
            "Good": {"x": 0, "y": 0, "w": 16, "h": 16}, "Big": {"x": 20, "y": 0, "w": 16, "h": 16},
            "Text": {"x": "0", "y": 0, "w": 16, "h": 16}}})", 1, "frame 'Big'"},
        {"bad pixels per unit", R"({"texture": "a.png", "pixelsPerUnit": -3, "frames": {
            "Other": {"x": 0, "y": 0, "w": 16, "h": 16}}})", 1, "pixelsPerUnit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log::BeginCapture();
        EXPECT_EQ(LoadSpriteAtlas(device, WriteJson("x.atlas.json", c.json)), c.loaded);
        EXPECT_TRUE(Log::Contains(c.logged));
        Log::EndCapture();
    }
    // The rejected -3 gives way to 100, and the frame still loads.
    EXPECT_EQ(Sprite::Find("Other")->pixelsPerUnit, 100.0f);
}

TEST_F(SpriteAtlas, ADuplicateFrameKeepsTheFirst) {
    ASSERT_NO_FATAL_FAILURE(WritePng("a.png", 32, 32));
    LoadSpriteAtlas(device, WriteJson("one.atlas.json", R"({"texture": "a.png", "frames": {
        "Dup": {"x": 0, "y": 0, "w": 8, "h": 8}}})"));
    Log::BeginCapture();
    // The count covers newly added sprites, so a file whose single frame is already taken returns
    // 0.
    EXPECT_EQ(LoadSpriteAtlas(device, WriteJson("two.atlas.json", R"({"texture": "a.png", "frames": {
        "Dup": {"x": 8, "y": 8, "w": 8, "h": 8}}})")), 0);
    EXPECT_TRUE(Log::Contains("defined twice"));
    Log::EndCapture();
    EXPECT_EQ(Sprite::Find("Dup")->rect.x, 0.0f);
}

}  // namespace
}  // namespace hh::test
