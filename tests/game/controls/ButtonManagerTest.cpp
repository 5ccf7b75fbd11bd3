/*
 * Checks where ButtonManager places the jump and power buttons, and when buttons, labels and ready
 * markers are shown. Panel builds a small hierarchy by hand, and its helpers read the result back
 * by child index or name. The layout tests store paddings and inversion in Settings first and then
 * call UpdateButtons, which applies them. The last test takes its hierarchy from BuildButtonPanel
 * instead and sends real touches through to TouchManager, so position, hit area and button name
 * are checked together.
 */
#include "game/controls/ButtonPanel.h"
#include "tests/game/controls/ControlsFixture.h"

namespace hh::test {
namespace {

// The panel as the game scene builds it: two groups of labels, left, right and power buttons,
// and a ready marker.
class Panel : public ControlsTest {
protected:
    ButtonManager* panel = nullptr;
    Transform* groups[2] = {};

    void SetUp() override {
        ControlsTest::SetUp();
        RectTransform* root = MakeRect("ButtonPanel", Root(), {0, 0}, {0, 0});
        // With a size of zero, anchors on opposite corners stretch the rect over its whole parent.
        root->anchorMin = {0, 0};
        root->anchorMax = {1, 1};
        panel = root->GetGameObject()->AddComponent<ButtonManager>();
        const char* names[2][3] = {{"JL1", "JR1", "P1"}, {"JL2", "JR2", "P2"}};
        for (int g = 0; g < 2; ++g) {
            RectTransform* group = MakeRect(g == 0 ? "Player1" : "Player2", &root->GetTransform(), {0, 0}, {0, 0});
            // Group 0 spans 0 to 0.5 of the width and group 1 spans 0.5 to 1. Button positions are
            // measured inside their own group, so both players can share one set of expected
            // numbers.
            group->anchorMin = {g == 0 ? 0.0f : 0.5f, 0};
            group->anchorMax = {g == 0 ? 0.5f : 1.0f, 1};
            groups[g] = &group->GetTransform();
            RectTransform* labels = MakeRect("Labels", groups[g], {0, 0}, {0, 0});
            MakeRect("JumpLabel", &labels->GetTransform(), {0, 0}, {100, 30});
            MakeRect("PowerLabel", &labels->GetTransform(), {0, 0}, {100, 30});
            // The order of creation fixes the child indices that X and Anchor take: 0 labels, 1
            // left jump, 2 right jump, 3 power, 4 ready marker. A child added earlier would shift
            // them all.
            for (const char* n : names[g]) Button(n, {0, 0}, groups[g]);
            MakeRect("Ready", groups[g], {0, 0}, {80, 80});
        }
    }
    float X(int group, int child) const {
        return groups[group]->GetChild(child)->GetGameObject()->GetComponent<RectTransform>()->anchoredPosition.x;
    }
    float LabelX(int group, int label) const {
        return groups[group]->GetChild(0)->GetChild(label)->GetGameObject()->GetComponent<RectTransform>()->anchoredPosition.x;
    }
    // Besides returning the anchor, it requires both anchors and the pivot to be one point. Only
    // then is anchoredPosition.x the distance from the group's edge to the button's nearest edge,
    // which the expected numbers assume.
    Vector2 Anchor(int group, int child) const {
        auto* r = groups[group]->GetChild(child)->GetGameObject()->GetComponent<RectTransform>();
        EXPECT_EQ(r->anchorMin, r->anchorMax);
        EXPECT_EQ(r->pivot, r->anchorMin);
        return r->anchorMin;
    }
    // ActiveSelf is the child's own flag, so a child can count as active here while its group is
    // hidden.
    bool Active(int group, const char* child) const { return groups[group]->Find(child)->GetGameObject()->ActiveSelf(); }
};

// Saved settings followed by the x positions they must give. Positive values run right from the
// left edge of the group, negative ones left from its right edge.
struct LayoutCase {
    const char* name;
    bool onePlayer;
    int screenPadding, buttonPadding;
    bool inverted;
    float left, right, power, jumpLabel, powerLabel;
};

class PanelLayout : public Panel, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(PanelLayout, PlacesTheButtonsFromTheSavedLayout) {
    const LayoutCase c = GetParam();
    // The paddings and the inversion are stored separately for one and two players, so the flag
    // passed here must match the one given to UpdateButtons.
    Settings::SetButtonLayoutScreenPadding(c.screenPadding, c.onePlayer);
    Settings::SetButtonLayoutButtonPadding(c.buttonPadding, c.onePlayer);
    Settings::SetButtonLayoutInverted(c.inverted, c.onePlayer);
    panel->UpdateButtons(c.onePlayer);
    // One player has the first group alone on screen, so the second is not measured.
    for (int g = 0; g < (c.onePlayer ? 1 : 2); ++g) {
        SCOPED_TRACE(g);
        EXPECT_FLOAT_EQ(X(g, 1), c.left);
        EXPECT_FLOAT_EQ(X(g, 2), c.right);
        EXPECT_FLOAT_EQ(X(g, 3), c.power);
        EXPECT_FLOAT_EQ(LabelX(g, 0), c.jumpLabel);
        EXPECT_FLOAT_EQ(LabelX(g, 1), c.powerLabel);
        // Inverting swaps the bottom corners: the jumps move to the right one and power to the
        // left one.
        const Vector2 jumps = c.inverted ? Vector2{1, 0} : Vector2{0, 0};
        const Vector2 power = c.inverted ? Vector2{0, 0} : Vector2{1, 0};
        EXPECT_EQ(Anchor(g, 1), jumps);
        EXPECT_EQ(Anchor(g, 2), jumps);
        EXPECT_EQ(Anchor(g, 3), power);
    }
}

// With paddings 130 and 20 and buttons 110 wide, the right jump is at 130 + 110 + 20 = 260, and
// the jump label is centred on the pair at 130 + 110 + 10 = 250. A gap of 21 is halved in whole
// numbers: 40 + 110 + 10 = 160, not 160.5. When inverted, the left jump stays left of the right
// one, so it has the larger distance, -260 against -130.
INSTANTIATE_TEST_SUITE_P(
    Cases, PanelLayout,
    ::testing::Values(LayoutCase{"DefaultOnePlayer", true, 130, 20, false, 130, 260, -130, 250, -198.5f},
                      LayoutCase{"InvertedOnePlayer", true, 130, 20, true, -260, -130, 130, -250, 198.5f},
                      LayoutCase{"OddGapTwoPlayers", false, 40, 21, false, 40, 171, -40, 160, -108.5f},
                      LayoutCase{"OddGapInverted", false, 40, 21, true, -171, -40, 40, -160, 108.5f}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(Panel, SwitchingToOnePlayerHidesTheSecondGroupAndWidensTheFirst) {
    // Different paddings for the two modes show which set was read: 50 must come from the
    // two-player settings and 130 from the one-player settings.
    Settings::SetButtonLayoutScreenPadding(50, false);
    Settings::SetButtonLayoutScreenPadding(130, true);
    panel->UpdateButtons(false);
    EXPECT_TRUE(groups[1]->GetGameObject()->ActiveSelf());
    EXPECT_FLOAT_EQ(groups[0]->GetGameObject()->GetComponent<RectTransform>()->anchorMax.x, 0.5f);
    EXPECT_FLOAT_EQ(X(0, 1), 50);
    panel->UpdateButtons(true);
    EXPECT_FALSE(groups[1]->GetGameObject()->ActiveSelf());
    EXPECT_FLOAT_EQ(groups[0]->GetGameObject()->GetComponent<RectTransform>()->anchorMax.x, 1.0f);
    EXPECT_FLOAT_EQ(X(0, 1), 130) << "the layout is read again from the one-player settings";
    EXPECT_FALSE(touch->IsButtonDown("JL2")) << "hidden buttons read as released";
}

TEST_F(Panel, ReadyUpShowsLabelsAndMarkersAndTheRaceStripsOrHidesThem) {
    // Everything is switched off first, so the checks below can pass only if ShowButtons turns the
    // panel and the labels on again.
    panel->HideButtons();
    panel->ToggleLabels(false);
    panel->ShowButtons(true);
    EXPECT_TRUE(panel->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(Active(0, "Labels"));
    EXPECT_TRUE(Active(1, "Labels")) << "both groups, shown or not";
    // The marker is lowered first for the same reason: ShowReady has to be what raises it.
    panel->ToggleReady(0, false);
    panel->ShowReady(0);
    EXPECT_TRUE(Active(0, "Ready"));

    // On a phone the buttons stay for the race without labels or markers.
    panel->AllReady();
    EXPECT_TRUE(panel->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(Active(0, "Labels"));
    EXPECT_FALSE(Active(0, "Ready"));
    EXPECT_FALSE(Active(1, "Ready"));

    // On a desktop the panel was only a guide to the keys.
    Settings::mobileOverride = false;
    panel->AllReady();
    EXPECT_FALSE(panel->GetGameObject()->ActiveSelf());
}

using BuiltPanel = ControlsTest;

TEST_F(BuiltPanel, FingersOnTheLaidOutButtonsPressTheirNames) {
    RectTransform* root = MakeRect("ButtonPanel", Root(), {0, 0}, {0, 0});
    root->anchorMin = {0, 0};
    root->anchorMax = {1, 1};
    auto* panel = root->GetGameObject()->AddComponent<ButtonManager>();
    BuildButtonPanel(*panel);
    panel->ShowButtons(true);
    Frames(1);
    // The default one-player layout: jumps 130 and 260 from the left, power 130 from the right.
    const struct {
        Vector2 finger;
        const char* name;
    } taps[] = {{{185, 55}, "JL1"}, {{315, 55}, "JR1"}, {{1080, 60}, "P1"}};
    for (const auto& t : taps) {
        const Vector2 at = t.finger;
        FrameWith([at] { Input::TouchDown(1, at); });
        EXPECT_TRUE(touch->IsButtonDown(t.name)) << t.name;
        // The other two buttons must stay up, which would fail if hit areas overlapped or a name
        // were given to the wrong button.
        for (const char* other : {"JL1", "JR1", "P1"}) {
            if (std::string(other) != t.name) {
                EXPECT_FALSE(touch->IsButtonDown(other)) << other;
            }
        }
        FrameWith([at] { Input::TouchUp(1, at); });
        EXPECT_FALSE(touch->IsButtonDown(t.name));
    }
    // Inverted, the labels follow their buttons to the other edge.
    Settings::SetButtonLayoutInverted(true, true);
    panel->UpdateButtons(true);
    auto* jumpLabel = root->GetTransform().Find("Player1/Labels/JumpLabel")->GetGameObject()->GetComponent<RectTransform>();
    EXPECT_EQ(jumpLabel->anchorMin, Vector2(1, 0));
    EXPECT_FLOAT_EQ(jumpLabel->anchoredPosition.x, -250);
}

}  // namespace
}  // namespace hh::test
