/*
 * Loads a menu from JSON text, instantiates it and clicks its button, so a single test covers
 * loading, component fields, layout and event wiring. LoadText makes the template available to
 * Resources under its path, but component fields are read only when Instantiate builds the
 * objects. That is why the log is captured twice, once around each step. ContentLoader and
 * Resources keep static state, so the fixture clears both before the engine goes down.
 */
#include "platform/content/ContentLoader.h"
#include "platform/core/Resources.h"
#include "tests/platform/ui/UiFixture.h"

namespace hh::test {
namespace {

class UiContent : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        RegisterUiComponents();
    }
    void TearDown() override {
        ContentLoader::Clear();
        Resources::Clear();
        UiTest::TearDown();
    }
};

TEST_F(UiContent, MenuFromContentDataWorksWithThePointer) {
    Log::BeginCapture();
    auto r = ContentLoader::LoadText(R"({"templates": [{
        "path": "UI/Menu",
        "components": [{"type": "Canvas", "sortingOrder": 2, "matchWidthOrHeight": 1}],
        "children": [
          {"name": "Play",
           "components": [
             {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
              "anchoredPosition": [-130, 0], "sizeDelta": [137, 80]},
             {"type": "Image", "color": "#6ee750ff"},
             {"type": "Shadow", "effectDistance": [3, -3]},
             {"type": "Button", "navigation": "Vertical",
              "onClick": [{"target": "Play/Label", "component": "Text", "method": "SetText", "arg": "Go!"}]}],
           "children": [
             {"name": "Label", "components": [
               {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
               {"type": "Text", "text": "<b>PLAY</b>", "fontSize": 30, "alignment": "Middle", "raycastTarget": false}]}]}
        ]}]})",
                                     "menu.json");
    auto lines = Log::EndCapture();
    EXPECT_EQ(r.errors, 0) << "loading reads no component fields yet";
    auto t = Resources::Load<Template>("UI/Menu");
    ASSERT_TRUE(t && *t);
    Log::BeginCapture();
    GameObject* menu = Instantiate(*t, nullptr);
    // Checked inside the second capture, since the bad field is met here and not during LoadText.
    EXPECT_TRUE(Log::Contains("alignment")) << "an unknown alignment is reported";
    Log::EndCapture();
    ASSERT_NE(menu, nullptr);

    auto* canvasOfMenu = menu->GetComponent<Canvas>();
    ASSERT_NE(canvasOfMenu, nullptr);
    EXPECT_EQ(canvasOfMenu->sortingOrder, 2);
    Text* label = menu->GetTransform().Find("Play/Label")->GetGameObject()->GetComponent<Text>();
    ASSERT_NE(label, nullptr);
    // "Middle" is no known anchor, so the label stays UpperLeft, while its other fields, such as
    // the font size, are still applied.
    EXPECT_EQ(label->alignment, TextAnchor::UpperLeft);
    EXPECT_EQ(label->fontSize, 30);
    auto* play = menu->GetTransform().Find("Play")->GetGameObject()->GetComponent<RectTransform>();
    // Anchor and pivot are both the bottom-right corner, so the right edge lies 130 left of 1280
    // and the left edge at 1280 - 130 - 137 = 1013.
    EXPECT_EQ(play->GetScreenRect(), (Rect{1280 - 130 - 137, 0, 137, 80}));

    // The point lies within x 1013..1150 and y 0..80. The label covers the button but has
    // raycastTarget off, so Play gets the click and its onClick entry passes "Go!" to the label's
    // SetText.
    Click({1080, 40});
    EXPECT_EQ(label->text, "Go!");
}

}  // namespace
}  // namespace hh::test
