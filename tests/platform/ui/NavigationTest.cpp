/*
 * Moves the UI selection with keyboard and controller input and checks where it lands, when a held
 * key repeats, and which handlers hear about it. The fixture lays out a row of five buttons with a
 * sixth below the middle, so expected neighbours can be worked out from their positions. Tests
 * select a starting button, send key presses and compare the selected object's name, the recorded
 * clicks or the handler logs.
 */
#include <string>
#include <vector>

#include "tests/platform/ui/UiFixture.h"

namespace hh::test {
namespace {

struct CancelLog : Component, ICancelHandler {
    int cancels = 0;
    void OnCancel(const BaseEventData&) override { ++cancels; }
};

// A row of five buttons with one more under the middle one.
class Navigation : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Centres fall at x = -400, -200, 0, 200 and 400. Each button is 160 wide, which leaves
        // gaps of 40 between neighbours.
        for (int i = 0; i < 5; ++i) row.push_back(MakeButton(("Row" + std::to_string(i)).c_str(), {-400.0f + 200 * i, 100}));
        below = MakeButton("Below", {0, -100});
    }
    Button* MakeButton(const char* name, Vector2 centre) {
        RectTransform* rt = MakeRect(name, Root(), centre, {160, 60});
        rt->GetGameObject()->AddComponent<Image>();
        auto* b = rt->GetGameObject()->AddComponent<Button>();
        // The lambda needs its own copy of the name: SetUp passes the c_str of a temporary string
        // that is gone long before any click.
        std::string n = name;
        b->onClick.AddListener([this, n] { clicks.push_back(n); });
        return b;
    }
    // Gives an empty string when nothing is selected, so a lost selection fails the name
    // comparison instead of dereferencing null.
    std::string Selected() const {
        GameObject* s = events->CurrentSelectedGameObject();
        return s ? s->name : "";
    }
    std::vector<Button*> row;
    Button* below = nullptr;
    std::vector<std::string> clicks;
};

TEST_F(Navigation, ArrowsMoveBetweenNeighboursAndSubmitClicks) {
    row[2]->Select();
    Frames(1);
    Tap(KeyCode::RightArrow);
    EXPECT_EQ(Selected(), "Row3");
    Tap(KeyCode::LeftArrow);
    Tap(KeyCode::LeftArrow);
    EXPECT_EQ(Selected(), "Row1");
    Tap(KeyCode::DownArrow);
    EXPECT_EQ(Selected(), "Below") << "the nearest element below, even if off to the side";
    // Going up does not retrace the path. Below sits at x = 0, so it leads to Row2 directly above
    // it, although the selection came from Row1.
    Tap(KeyCode::UpArrow);
    EXPECT_EQ(Selected(), "Row2");
    Tap(KeyCode::Return);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Row2"}));
    // The controller's d-pad and A button do the same.
    Tap(KeyCode::PadDpadRight);
    Tap(KeyCode::PadA);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Row2", "Row3"}));
}

TEST_F(Navigation, HeldDirectionRepeatsAfterTheDelay) {
    row[0]->Select();
    Key(KeyCode::RightArrow, true);
    EXPECT_EQ(Selected(), "Row1");
    Frames(27);  // 0.45 s held: still inside the repeat delay
    EXPECT_EQ(Selected(), "Row1");
    Frames(4);  // past 0.5 s
    EXPECT_EQ(Selected(), "Row2");
    // Repeats fall at about 0.5 s and 0.6 s of holding. The 37 frames so far come to roughly 0.62
    // s, which is past the second repeat and short of a third at 0.7 s.
    Frames(6);  // then one step per 0.1 s
    EXPECT_EQ(Selected(), "Row3");
    Key(KeyCode::RightArrow, false);
    Tap(KeyCode::RightArrow);
    EXPECT_EQ(Selected(), "Row4");
    Tap(KeyCode::RightArrow);
    EXPECT_EQ(Selected(), "Row4") << "nothing further right";
}

TEST_F(Navigation, SkipsWhatCannotBeSelectedAndHonoursExplicitLinks) {
    row[2]->Select();
    row[3]->interactable = false;
    Tap(KeyCode::RightArrow);
    EXPECT_EQ(Selected(), "Row4");
    row[1]->navigation.mode = NavigationMode::None;
    // The first tap goes from Row4 past the non-interactable Row3 to Row2; the second passes Row1,
    // whose mode is None, and reaches Row0.
    Tap(KeyCode::LeftArrow);
    Tap(KeyCode::LeftArrow);
    EXPECT_EQ(Selected(), "Row0");
    // Explicit: only the named neighbour, nothing found by direction.
    row[0]->navigation.mode = NavigationMode::Explicit;
    // Row4 is at the same height as Row0 and at the far end, so only the link can lead there on a
    // down press; a search by direction would look towards Below.
    row[0]->navigation.selectOnDown = Handle<Selectable>(row[4]);
    Tap(KeyCode::RightArrow);
    EXPECT_EQ(Selected(), "Row0");
    Tap(KeyCode::DownArrow);
    EXPECT_EQ(Selected(), "Row4");
    // Horizontal-only elements ignore up and down.
    row[4]->navigation.mode = NavigationMode::Horizontal;
    Tap(KeyCode::DownArrow);
    EXPECT_EQ(Selected(), "Row4");
}

TEST_F(Navigation, CancelAndRenamedSubmitGoToTheSelectedObject) {
    auto* cancel = row[1]->GetGameObject()->AddComponent<CancelLog>();
    row[1]->Select();
    Tap(KeyCode::Escape);
    EXPECT_EQ(cancel->cancels, 1);
    // A submit button name nothing carries turns keyboard submits off.
    events->submitButton = "NullSubmit";
    Tap(KeyCode::Return);
    EXPECT_TRUE(clicks.empty());
    // Code can still send the submit itself.
    BaseEventData data(events);
    // This calls the handler on the object directly, so the button name set above plays no part.
    ExecuteEvents::Execute<ISubmitHandler>(events->CurrentSelectedGameObject(),
                                           [&](ISubmitHandler& h) { h.OnSubmit(data); });
    EXPECT_EQ(clicks, (std::vector<std::string>{"Row1"}));
}

TEST_F(Navigation, SelectionEventsAndTintFollowTheSelection) {
    struct SelectLog : Component, ISelectHandler, IDeselectHandler {
        std::vector<std::string>* log;
        void OnSelect(const BaseEventData&) override { log->push_back("select " + GetName()); }
        void OnDeselect(const BaseEventData&) override { log->push_back("deselect " + GetName()); }
    };
    std::vector<std::string> log;
    // SelectLog's log pointer has no initial value, so it must be set here, before the first
    // Select can trigger a handler that writes through it.
    for (Button* b : {row[0], row[1]}) b->GetGameObject()->AddComponent<SelectLog>()->log = &log;
    row[0]->colors.selectedColor = Color{0.5f, 0.5f, 0.5f, 1};
    row[0]->Select();
    // The tint changes over time, so ten frames pass before the colour is compared.
    Frames(10);
    EXPECT_NEAR(row[0]->GetComponent<Image>()->GetTint().r, 0.5f, 1e-4f);
    Tap(KeyCode::RightArrow);
    Frames(10);
    EXPECT_EQ(log, (std::vector<std::string>{"select Row0", "deselect Row0", "select Row1"}));
    EXPECT_NEAR(row[0]->GetComponent<Image>()->GetTint().r, 1.0f, 1e-4f);
    // Disabled looks disabled at once.
    row[0]->interactable = false;
    Frames(1);
    EXPECT_LT(row[0]->GetComponent<Image>()->GetTint().a, 1.0f);
}

}  // namespace
}  // namespace hh::test
