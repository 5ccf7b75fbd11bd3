/*
 * Lets interface animations run on hand-built elements for a set number of frames and compares
 * position, size, alpha and colour with worked-out values. Element hands out a hidden object, the
 * test sets the fields, and SetActive(true) sets the animation going, so the starting fields are
 * filled before that call. A slide begins a frame after it is scheduled, so its frame counts are
 * higher than its time divided by 0.25 s suggests. Colours written to an element and those written
 * to its private material are checked apart, because a shared material would alter other elements
 * too.
 */
#include "game/presentation/UiAnimations.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tests/platform/core/EngineFixture.h"

namespace hh::test {
namespace {

// Interface elements built hidden, as templates build them, on 0.25 s frames.
class UiAnimTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine().SetFixedFrameTime(0.25f);
    }
    GameObject* Element(const char* name, Vector2 at = {}) {
        GameObject* o = GameObject::Create(name);
        o->SetActive(false);
        o->AddComponent<RectTransform>()->anchoredPosition = at;
        return o;
    }
    static Vector2 At(GameObject* o) { return o->GetComponent<RectTransform>()->anchoredPosition; }
    void Seconds(float s) { Frames(static_cast<int>(std::lround(s / 0.25f))); }
};

void ExpectNear(Vector2 got, Vector2 want) {
    EXPECT_NEAR(got.x, want.x, 1e-3);
    EXPECT_NEAR(got.y, want.y, 1e-3);
}

TEST_F(UiAnimTest, RectPosSlidesOutSwitchesOffAndReversesBothWays) {
    GameObject* bar = Element("TopBar");
    auto* slide = bar->AddComponent<Anim_RectPos>();
    slide->targetPos = {0, 100};
    slide->animationTime = 1;
    bar->SetActive(true);
    Frames(2);  // the slide starts a frame after it is scheduled
    EXPECT_TRUE(slide->IsMoving());
    // One frame starts the slide and one moves it by 0.25 of its 1 s, so it has covered 25 of the
    // 100 units.
    ExpectNear(At(bar), {0, 25});
    Frames(4);
    ExpectNear(At(bar), {0, 100});
    EXPECT_FALSE(slide->IsEnabled()) << "done: switched off, ready to go back";

    slide->ReverseMovement(0);
    Frames(2);
    ExpectNear(At(bar), {0, 75});
    slide->ReverseMovement(0);  // ignored while moving
    Frames(4);
    ExpectNear(At(bar), {0, 0});
    EXPECT_FALSE(slide->IsEnabled());

    // The end point changes over with each run: out to 100, back to 0, and now out again.
    slide->ReverseMovement(0);
    Frames(6);
    ExpectNear(At(bar), {0, 100});
}

TEST_F(UiAnimTest, RectPosWaitsAndSwitchesItsScriptsAroundTheSlide) {
    GameObject* panel = Element("Column", {10, 0});
    auto* slide = panel->AddComponent<Anim_RectPos>();
    auto* during = panel->AddComponent<TextShadow>();
    auto* after = panel->AddComponent<Anim_RepeatPos>();
    // Off beforehand, so that the switch at the end of the slide can be seen.
    after->SetEnabled(false);
    // The target is a position, not an offset: from 10 the panel ends on -90, not -80.
    slide->targetPos = {-90, 0};
    slide->animationTime = 0.5f;
    slide->waitTime = 0.5f;
    slide->overideScript = Handle<Component>(during);
    slide->animationScript = Handle<Component>(after);
    panel->SetActive(true);
    // Half of the 0.5 s wait. The next frame completes it, starts the slide and switches
    // overideScript off, while animationScript waits for the end.
    Frames(1);
    EXPECT_FALSE(slide->IsMoving());
    EXPECT_TRUE(during->IsEnabled());
    Frames(1);
    EXPECT_TRUE(slide->IsMoving());
    EXPECT_FALSE(during->IsEnabled());
    EXPECT_FALSE(after->IsEnabled());
    Frames(3);
    ExpectNear(At(panel), {-90, 0});
    EXPECT_TRUE(after->IsEnabled());
}

TEST_F(UiAnimTest, MoveWithDeactivateHidesOnceBackAndOnlyIfShown) {
    GameObject* col = Element("Column");
    auto* slide = col->AddComponent<Anim_RectPos>();
    slide->targetPos = {0, 50};
    slide->animationTime = 0.5f;
    col->SetActive(true);
    Frames(5);
    slide->MoveWithDeactivate(0);
    Frames(5);
    ExpectNear(At(col), {0, 0});
    EXPECT_FALSE(col->ActiveSelf());
    EXPECT_FALSE(slide->deactivateOnEnd) << "the flag is spent";

    slide->MoveWithDeactivate(0);
    EXPECT_FALSE(col->ActiveSelf()) << "a hidden element is left alone";
    slide->ReverseMovement(0);  // a plain reverse shows it and slides it out again
    EXPECT_TRUE(col->ActiveSelf());
    Frames(5);
    ExpectNear(At(col), {0, 50});
    // A flag left over from MoveWithDeactivate would hide the column again at this end.
    EXPECT_TRUE(col->ActiveSelf());
}

TEST_F(UiAnimTest, TextShadowIsTheElementsColourDarkened) {
    struct Case {
        const char* what;
        bool text;
        Color textColor;
        bool image;
        Color imageColor;
        Color shadow;
    };
    // Each channel loses 0.35 and stops at 0, and the shadow is opaque: 0.5 becomes 0.15, 0.2
    // becomes 0, and text at half alpha still gives 1. The text's colour is used first, then the
    // image's, then green, whose 1 becomes 0.65.
    const Case cases[] = {
        {"white text", true, Color::White(), false, {}, {0.65f, 0.65f, 0.65f, 1}},
        {"black text", true, {0, 0, 0, 0.5f}, false, {}, {0, 0, 0, 1}},
        {"text wins over image", true, {1, 0.5f, 0.2f, 1}, true, Color::Blue(), {0.65f, 0.15f, 0, 1}},
        {"image", false, {}, true, {0.5f, 1, 0.2f, 1}, {0.15f, 0.65f, 0, 1}},
        {"neither: green", false, {}, false, {}, {0, 0.65f, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* o = Element("Label");
        if (c.text) o->AddComponent<Text>()->color = c.textColor;
        if (c.image) o->AddComponent<Image>()->color = c.imageColor;
        auto* shadow = o->AddComponent<Outline>();
        auto* ts = o->AddComponent<TextShadow>();
        o->SetActive(true);
        ts->ApplyShadow();
        EXPECT_NEAR(shadow->effectColor.r, c.shadow.r, 1e-5);
        EXPECT_NEAR(shadow->effectColor.g, c.shadow.g, 1e-5);
        EXPECT_NEAR(shadow->effectColor.b, c.shadow.b, 1e-5);
        EXPECT_FLOAT_EQ(shadow->effectColor.a, 1);
    }
}

TEST_F(UiAnimTest, TextFlashClimbsToItsPeakHoldsAFrameAndFalls) {
    for (bool doColor : {false, true}) {
        SCOPED_TRACE(doColor ? "text colour" : "material");
        GameObject* o = Element("PressAnyKey");
        auto* text = o->AddComponent<Text>();
        auto* flash = o->AddComponent<TextFlash>();
        flash->doColor = doColor;
        o->SetActive(true);
        std::vector<float> alphas;
        for (int i = 0; i < 15; ++i) {
            Frames(1);
            alphas.push_back(doColor ? text->color.a : text->GetMaterial().color.a);
        }
        // The alpha moves 0.25 a frame from 0 to 1.5 and back. It is not held at 1, and at each
        // turn one frame repeats the value. Six frames up, one held, six down and one held make
        // 14, so the fifteenth begins the next climb.
        const std::vector<float> want = {0.25f, 0.5f, 0.75f, 1, 1.25f, 1.5f, 1.5f, 1.25f,
                                         1,     0.75f, 0.5f, 0.25f, 0, 0, 0.25f};
        ASSERT_EQ(alphas.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(alphas[i], want[i], 1e-5) << "frame " << i;
        // Both ways give the text its own material; only the place the alpha is written to
        // differs.
        EXPECT_TRUE(text->HasPrivateMaterial());
        if (doColor) {
            EXPECT_EQ(text->GetMaterial().color, Color::White());
        } else {
            EXPECT_FLOAT_EQ(text->color.a, 1) << "the text's own colour is left alone";
            EXPECT_FLOAT_EQ(Graphic::DefaultMaterial()->color.a, 1) << "the shared material is untouched";
        }
    }
}

TEST_F(UiAnimTest, RepeatPosSwingsAlongYStartingAtTheTop) {
    engine().SetFixedFrameTime(0.05f);
    GameObject* o = Element("Arrow", {10, 20});
    auto* swing = o->AddComponent<Anim_RepeatPos>();
    swing->yAxis = true;
    o->SetActive(true);
    Frames(1);
    EXPECT_NEAR(At(o).y, 20 + 100 * std::cos(0.05f), 1e-3);
    float lo = 1e9f, hi = -1e9f;
    // 140 frames of 0.05 s are 7 s, more than the full turn of about 6.28 s, so both ends, 20 -
    // 100 and 20 + 100, are passed. Samples this close miss an end by about 0.03 at most, well
    // within 0.2.
    for (int i = 0; i < 140; ++i) {
        Frames(1);
        lo = std::min(lo, At(o).y);
        hi = std::max(hi, At(o).y);
        ASSERT_FLOAT_EQ(At(o).x, 10);
    }
    EXPECT_NEAR(lo, -80, 0.2f);
    EXPECT_NEAR(hi, 120, 0.2f);
}

TEST_F(UiAnimTest, FadeWaitsThenFadesEveryAlphaItFindsOnce) {
    GameObject* o = Element("Notice");
    auto* group = o->AddComponent<CanvasGroup>();
    auto* text = o->AddComponent<Text>();
    auto* image = o->AddComponent<Image>();
    text->color.a = 0.2f;  // the group's alpha is the start
    auto* fade = o->AddComponent<Anim_Fade>();
    fade->targetAlpha = 0;
    fade->timeLength = 1;
    fade->waitTime = 0.5f;
    o->SetActive(true);
    Frames(2);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    Frames(2);  // 0.25 s into the fade, then 0.5
    EXPECT_NEAR(group->alpha, 0.5f, 1e-5);
    // The text follows the group from 1, so it stands at 0.5; from its own 0.2 it would be at 0.1.
    EXPECT_NEAR(text->color.a, 0.5f, 1e-5);
    EXPECT_NEAR(image->color.a, 0.5f, 1e-5);
    Frames(4);
    EXPECT_NEAR(group->alpha, 0, 1e-5);
    // Raised by hand so that a second fade would show: the ten frames last 2.5 s, longer than the
    // 0.5 s wait plus the 1 s fade.
    group->alpha = 1;
    o->SetActive(false);
    o->SetActive(true);
    Frames(10);
    EXPECT_FLOAT_EQ(group->alpha, 1) << "it runs once per lifetime";
}

TEST_F(UiAnimTest, RectSizeGrowsAtItsSpeedAndStopsOnTheTarget) {
    for (bool layout : {true, false}) {
        SCOPED_TRACE(layout ? "layout element" : "rectangle");
        GameObject* o = Element("Bar");
        // Where there is a layout element its preferred size is animated; otherwise the
        // rectangle's sizeDelta is.
        LayoutElement* le = layout ? o->AddComponent<LayoutElement>() : nullptr;
        if (le) {
            le->preferredWidth = 100;
            le->preferredHeight = 50;
        } else {
            o->GetComponent<RectTransform>()->sizeDelta = {100, 50};
        }
        auto* grow = o->AddComponent<Anim_RectSize>();
        grow->targetSize = {200, 50};
        grow->moveSpeed = 1;  // 100 units a second
        o->SetActive(true);
        Frames(2);
        Vector2 size = le ? Vector2{le->preferredWidth, le->preferredHeight} : o->GetComponent<RectTransform>()->sizeDelta;
        // Two frames at 100 units a second add 2 * 25 = 50, and two more reach 200. The height is
        // at its target already and stays.
        EXPECT_NEAR(size.x, 150, 1e-3);
        EXPECT_FLOAT_EQ(size.y, 50);
        Frames(2);
        EXPECT_FALSE(grow->IsMoving());
        size = le ? Vector2{le->preferredWidth, le->preferredHeight} : o->GetComponent<RectTransform>()->sizeDelta;
        EXPECT_FLOAT_EQ(size.x, 200);
    }
}

TEST_F(UiAnimTest, FlashColorShowsTheSecondColourFirstAndStartsOverWhenShown) {
    GameObject* o = Element("Warning");
    auto* image = o->AddComponent<Image>();
    auto* shadow = o->AddComponent<Shadow>();
    // TextShadow derives the shadow from the image, so blue's 1 has to become 1 - 0.35 = 0.65 when
    // the flash changes the colour.
    o->AddComponent<TextShadow>();
    auto* flash = o->AddComponent<Anim_FlashColor>();
    flash->flashColors = {Color::Red(), Color::Blue()};
    o->SetActive(true);
    Frames(2);
    EXPECT_EQ(image->color, Color::Blue());
    EXPECT_NEAR(shadow->effectColor.b, 0.65f, 1e-5) << "the shadow follows the new colour";
    Frames(2);
    EXPECT_EQ(image->color, Color::Red());
    o->SetActive(false);
    o->SetActive(true);
    Frames(2);
    EXPECT_EQ(image->color, Color::Blue());
    // Switched off and on without hiding: still one loop.
    flash->SetEnabled(false);
    flash->SetEnabled(true);
    Frames(2);
    EXPECT_EQ(image->color, Color::Blue()) << "a restart shows the second colour first";
    Frames(2);
    EXPECT_EQ(image->color, Color::Red());
}

TEST_F(UiAnimTest, InputFlashTintsThroughAPrivateMaterial) {
    GameObject* o = Element("JumpButton");
    auto* image = o->AddComponent<Image>();
    image->color = Color::Gray();
    auto* flash = o->AddComponent<Anim_Input_Flash>();
    flash->flashColors = {Color::Yellow(), Color::Green()};
    GameObject* other = Element("OtherButton");
    auto* otherImage = other->AddComponent<Image>();
    other->SetActive(true);
    o->SetActive(true);
    // The first colour shows at once, without a frame, and the grey gives way to white so that the
    // material alone carries the tint.
    EXPECT_EQ(image->color, Color::White());
    EXPECT_EQ(image->GetMaterial().color, Color::Yellow());
    Frames(2);
    EXPECT_EQ(image->GetMaterial().color, Color::Green());
    EXPECT_EQ(image->color, Color::White());
    // This button has no flash; it would turn green too if the tint went into a shared material.
    EXPECT_EQ(otherImage->GetMaterial().color, Color::White());
}

TEST_F(UiAnimTest, ContinousMoveScrollsAndSnapsBack) {
    GameObject* o = Element("Clouds", {5, 7});
    auto* scroll = o->AddComponent<Anim_ContinousMove>();
    scroll->repeatX = 40;
    o->SetActive(true);
    std::vector<float> xs;
    for (int i = 0; i < 5; ++i) {
        Frames(1);
        xs.push_back(At(o).x);
        EXPECT_FLOAT_EQ(At(o).y, 7);
    }
    // Each frame adds 10. The fourth would stand at 45, a full repeatX of 40 from the start at 5,
    // so it goes back to 5 and the scroll begins again.
    const std::vector<float> want = {15, 25, 35, 5, 15};
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(xs[i], want[i], 1e-4) << "frame " << i;
}

}  // namespace
}  // namespace hh::test
