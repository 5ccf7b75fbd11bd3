#include <vector>

#include "tests/platform/ui/UiFixture.h"

namespace hh::test {
namespace {

using Controls = UiTest;

TEST_F(Controls, HorizontalLayoutPlacesChildrenWithPaddingSpacingAndAlignment) {
    RectTransform* row = MakeRect("Row", Root(), {0, 0}, {600, 100});
    auto* layout = row->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
    layout->padding = {10, 10, 5, 5};
    layout->spacing = 5;
    layout->childControlWidth = true;
    layout->childControlHeight = true;
    layout->childForceExpandWidth = false;
    layout->childForceExpandHeight = true;
    std::vector<RectTransform*> items;
    for (float w : {100.0f, 50.0f, 80.0f}) {
        RectTransform* c = MakeRect("Item", &row->GetTransform(), {0, 0}, {1, 1});
        c->GetGameObject()->AddComponent<LayoutElement>()->preferredWidth = w;
        items.push_back(c);
    }
    Canvas::UpdateAllLayouts();
    // Row spans 340..940 on screen; children from its left padding, 5 apart, full inner height.
    EXPECT_EQ(items[0]->GetScreenRect(), (Rect{350, 315, 100, 90}));
    EXPECT_EQ(items[1]->GetScreenRect(), (Rect{455, 315, 50, 90}));
    EXPECT_EQ(items[2]->GetScreenRect(), (Rect{510, 315, 80, 90}));

    // Spare room: centred as a group; or shared out when children may expand.
    layout->childAlignment = TextAnchor::MiddleCenter;
    Canvas::UpdateAllLayouts();
    EXPECT_FLOAT_EQ(items[0]->GetScreenRect().x, 340 + 10 + (580 - 240) * 0.5f);
    layout->childForceExpandWidth = true;
    Canvas::UpdateAllLayouts();
    EXPECT_FLOAT_EQ(items[1]->GetScreenRect().width, 50 + (580 - 240) / 3.0f);
    // Inactive children take no room.
    items[1]->GetGameObject()->SetActive(false);
    layout->childForceExpandWidth = false;
    layout->childAlignment = TextAnchor::UpperLeft;
    Canvas::UpdateAllLayouts();
    EXPECT_FLOAT_EQ(items[2]->GetScreenRect().x, 455);
}

TEST_F(Controls, SliderClampsRoundsAndReportsChanges) {
    RectTransform* rt = MakeRect("Slider", Root(), {0, 0}, {400, 20});
    rt->GetGameObject()->AddComponent<Image>();
    auto* s = rt->GetGameObject()->AddComponent<Slider>();
    std::vector<float> reported;
    s->onValueChanged.AddListener([&](float v) { reported.push_back(v); });
    s->SetMaxValue(500);
    s->SetWholeNumbers(true);
    s->SetValue(20.5f);
    s->SetValue(21.5f);
    EXPECT_EQ(reported, (std::vector<float>{20, 22})) << "halves round to even";
    s->SetValue(22);
    EXPECT_EQ(reported.size(), 2u) << "no report when the value stays";
    // Lowering the maximum below the value pulls the value down and reports it.
    s->SetMaxValue(10);
    EXPECT_EQ(s->Value(), 10);
    EXPECT_EQ(reported.back(), 10);
    // A fractional maximum: whole numbers stay inside it (9.5 holds 9, never 10).
    s->SetMaxValue(9.5f);
    EXPECT_EQ(s->Value(), 9);

    // Pressing on the track sets the value under the pointer; dragging follows.
    s->SetMaxValue(100);
    s->SetWholeNumbers(false);
    MouseDown({640 - 200 + 100, 360});
    EXPECT_NEAR(s->Value(), 25, 1e-3f);
    MouseTo({640 + 100, 360});
    EXPECT_NEAR(s->Value(), 75, 1e-3f);
    MouseUp({640 + 100, 360});
    // Arrows along its axis change the value instead of moving the selection.
    Key(KeyCode::LeftArrow, true);
    Key(KeyCode::LeftArrow, false);
    EXPECT_NEAR(s->Value(), 65, 1e-3f);
}

TEST_F(Controls, ToggleFlipsOnClickAndSubmit) {
    RectTransform* rt = MakeRect("Toggle", Root(), {0, 0}, {50, 50});
    rt->GetGameObject()->AddComponent<Image>();
    auto* t = rt->GetGameObject()->AddComponent<Toggle>();
    RectTransform* check = MakeRect("Check", &rt->GetTransform(), {0, 0}, {40, 40});
    auto* mark = check->GetGameObject()->AddComponent<Image>();
    mark->raycastTarget = false;
    t->graphic = Handle<Graphic>(mark);
    std::vector<bool> changes;
    t->onValueChanged.AddListener([&](bool on) { changes.push_back(on); });
    t->SetIsOnWithoutNotify(false);
    EXPECT_EQ(mark->GetTint().a, 0);
    Click({640, 360});
    EXPECT_TRUE(t->IsOn());
    EXPECT_EQ(mark->GetTint().a, 1);
    FrameWith([] { Input::SetKey(KeyCode::Return, true); });
    FrameWith([] { Input::SetKey(KeyCode::Return, false); });
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    t->interactable = false;
    Click({640, 360});
    EXPECT_FALSE(t->IsOn());
}

}  // namespace
}  // namespace hh::test
