/*
 * Switches pointer input off and checks that clicks and hover are ignored while arrow keys still
 * move the selection, then switches it on again and clicks the same spot.
 */
#include <vector>

#include "tests/platform/ui/UiFixture.h"

namespace hh::test {
namespace {

class PointerInputOff : public UiTest {
protected:
    void TearDown() override {
        // The switch is static and would stay off for whichever test runs next. Restoring it here
        // covers a test that stops before its own last steps.
        EventSystem::SetPointerInput(true);
        UiTest::TearDown();
    }
};

TEST_F(PointerInputOff, ClicksAreIgnoredWhileKeysStillNavigate) {
    int clicks = 0;
    auto button = [&](const char* name, Vector2 centre) {
        RectTransform* rt = MakeRect(name, Root(), centre, {200, 100});
        rt->GetGameObject()->AddComponent<Image>();
        auto* b = rt->GetGameObject()->AddComponent<Button>();
        b->onClick.AddListener([&clicks] { ++clicks; });
        return b;
    };
    Button* left = button("Left", {-200, 0});
    Button* right = button("Right", {200, 0});
    const Vector2 overLeft{440, 360};

    EventSystem::SetPointerInput(false);
    Click(overLeft);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(events->IsPointerOverGameObject());
    events->SetSelectedGameObject(left->GetGameObject());
    Tap(KeyCode::RightArrow);
    EXPECT_EQ(events->CurrentSelectedGameObject(), right->GetGameObject());

    EventSystem::SetPointerInput(true);
    Click(overLeft);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace hh::test
