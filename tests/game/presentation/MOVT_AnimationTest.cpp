/*
 * Runs each kind of animation through an animator and compares the animated value partway and at
 * the end. Animate() builds the pair on a hidden object, and the test then calls Play(), which
 * already applies the first quarter of the pass; each frame adds another quarter. So one frame
 * after Play() is the halfway point, and five frames are enough to finish. Some tests use a curve
 * that goes past 1 to see which animations clamp it.
 */
#include "game/presentation/MOVT_Animation.h"

#include "platform/render/SpriteRenderer.h"
#include "platform/ui/RectTransform.h"
#include "tests/game/presentation/MovtFixture.h"

namespace hh::test {
namespace {

// Builds a hidden object with one animation and its animator, lets `setup` configure both,
// then shows it.
template <class A, class Setup>
std::pair<A*, MOVT_Animator*> Animate(GameObject* o, Setup setup) {
    // Hidden first, so that neither component is enabled before setup has run. playOnEnable is off
    // so that showing the object does not start a pass; the test decides when to call Play(). The
    // object owns both returned components.
    o->SetActive(false);
    auto* a = o->AddComponent<A>();
    auto* anim = o->AddComponent<MOVT_Animator>();
    anim->playOnEnable = false;
    setup(*a, *anim);
    o->SetActive(true);
    return {a, anim};
}

Vector2 Pos(GameObject* o) { return o->GetTransform().GetPosition(); }

// A curve that swings past its end: 0 -> 1.5 at half time -> 1.
AnimationCurve Overshoot() { return AnimationCurve({{0, 0, 3, 3}, {0.5f, 1.5f, 3, -1}, {1, 1, -1, -1}}); }

TEST_F(MovtTest, WorldPositionsClampOvershootWhileUiPositionsFollowIt) {
    GameObject* sprite = GameObject::Create("Sign");
    sprite->GetTransform().SetPosition({1, 1, 4});
    auto [wp, wpAnim] = Animate<MOVT_WorldPos>(sprite, [](MOVT_WorldPos& a, MOVT_Animator& m) {
        a.targetPos = {2, 0};
        m.animCurve = Overshoot();
    });
    GameObject* panel = GameObject::Create("Panel");
    auto [ui, uiAnim] = Animate<MOVT_UIPosition>(panel, [](MOVT_UIPosition& a, MOVT_Animator& m) {
        a.targetPos = {0, 100};
        m.animCurve = Overshoot();
    });
    // Added and placed after the animation was enabled, so the start position must be read no
    // earlier than Play().
    auto* rt = panel->AddComponent<RectTransform>();
    rt->anchoredPosition = {10, 20};

    wpAnim->Play();
    uiAnim->Play();
    Frames(1);  // value 1.5
    // The sprite is clamped to 1 + 2 * 1 = 3, where following the curve would give 4. The panel
    // does follow it: 20 + 100 * 1.5 = 170, before settling at 120.
    EXPECT_NEAR(Pos(sprite).x, 3, 1e-5);
    EXPECT_FLOAT_EQ(sprite->GetTransform().GetPosition().z, 4) << "depth is left alone";
    EXPECT_NEAR(rt->anchoredPosition.y, 170, 1e-3);
    EXPECT_NEAR(rt->anchoredPosition.x, 10, 1e-5);
    Frames(4);
    EXPECT_NEAR(Pos(sprite).x, 3, 1e-5);
    EXPECT_NEAR(rt->anchoredPosition.y, 120, 1e-3);

    // An absolute target is reached as given.
    ui->worldPosition = true;
    // The start is taken again from (10, 120), and the pass must end on (0, 100) itself, not on
    // that offset added to the start.
    ui->reinitializeOnPlay = true;
    uiAnim->Play();
    Frames(5);
    EXPECT_NEAR(rt->anchoredPosition.x, 0, 1e-4);
    EXPECT_NEAR(rt->anchoredPosition.y, 100, 1e-4);
}

// Start values are taken before the first play only, unless reinitializeOnPlay is set.
TEST_F(MovtTest, StartValuesAreCapturedOncePerAnimationUnlessAskedAgain) {
    for (bool again : {false, true}) {
        SCOPED_TRACE(again ? "reinitialize" : "first play only");
        GameObject* o = GameObject::Create("Crate");
        auto [a, anim] = Animate<MOVT_WorldPos>(o, [again](MOVT_WorldPos& p, MOVT_Animator&) {
            p.targetPos = {2, 0};
            p.reinitializeOnPlay = again;
        });
        anim->Play();
        Frames(5);
        EXPECT_NEAR(Pos(o).x, 2, 1e-5);
        o->GetTransform().SetPosition({10, 0, 0});
        anim->Play();
        // Play() has applied a quarter of the 2 units. With the start captured again that is 10 +
        // 0.5; otherwise the crate jumps back to 0 + 0.5 and ends at 2.
        EXPECT_NEAR(Pos(o).x, again ? 10.5f : 0.5f, 1e-5);
        Frames(5);
        EXPECT_NEAR(Pos(o).x, again ? 12 : 2, 1e-5);
    }
}

TEST_F(MovtTest, PositionsTweenInTheirOwnSpace) {
    struct Case {
        const char* what;
        bool local;
        bool relative;
        Vector2 expectWorld;
    };
    // Parent at (5, 0) scaled by 2; the child starts at local (1, 0), world (7, 0).
    const Case cases[] = {
        {"world offset", false, true, {9, 1}},
        {"world target", false, false, {2, 1}},
        {"local offset", true, true, {11, 2}},
        {"local target", true, false, {9, 2}},
    };
    // The parent's scale doubles local distances. A local offset of (2, 1) takes the child from
    // local (1, 0) to (3, 1), which is world (5 + 6, 2); the same offset in world space gives (7 +
    // 2, 1).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* parent = GameObject::Create("Lift");
        parent->GetTransform().SetPosition({5, 0, 0});
        parent->GetTransform().SetLocalScale({2, 2, 1});
        GameObject* o = GameObject::Create("Cargo", &parent->GetTransform());
        o->GetTransform().SetLocalPosition({1, 0, 0});
        auto [a, anim] = Animate<MOVT_WorldPos>(o, [&c](MOVT_WorldPos& p, MOVT_Animator&) {
            p.targetPos = {2, 1};
            p.localPosSpace = c.local;
            p.targetRelativeToStartPos = c.relative;
        });
        anim->Play();
        Frames(5);
        EXPECT_NEAR(Pos(o).x, c.expectWorld.x, 1e-4);
        EXPECT_NEAR(Pos(o).y, c.expectWorld.y, 1e-4);
    }
}

TEST_F(MovtTest, ScaleTweensXYAndFlattensDepth) {
    GameObject* o = GameObject::Create("Star");
    o->GetTransform().SetLocalScale({3, 2, 5});
    auto [a, anim] = Animate<MOVT_Scale>(o, [](MOVT_Scale&, MOVT_Animator&) {});
    anim->Play();
    Frames(1);  // value 0.5 towards the default (1, 1)
    // Halfway from 3 to 1 is 2, and from 2 to 1 is 1.5. Depth is not tweened: it is already 1,
    // where halfway from 5 would be 3.
    Vector3 s = o->GetTransform().GetLocalScale();
    EXPECT_NEAR(s.x, 2, 1e-5);
    EXPECT_NEAR(s.y, 1.5f, 1e-5);
    EXPECT_FLOAT_EQ(s.z, 1);
    Frames(4);
    EXPECT_NEAR(o->GetTransform().GetLocalScale().x, 1, 1e-5);
}

TEST_F(MovtTest, RotationTurnsByAnOffsetOrToAWorldAngle) {
    struct Case {
        bool worldRot;
        float halfway;
        float end;
    };
    // Parent turned by 20, child by 10 more: the world start is 30; target 90.
    const Case cases[] = {{false, 75, 120}, {true, 60, 90}};
    // The offset case turns from 30 to 30 + 90 = 120, passing 75. The world case turns from 30 to
    // 90, passing 60; taking 90 as a local angle would end at 110.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.worldRot ? "world angle" : "offset");
        GameObject* parent = GameObject::Create("Arm");
        parent->GetTransform().SetAngle(20);
        GameObject* o = GameObject::Create("Hand", &parent->GetTransform());
        o->GetTransform().SetLocalAngle(10);
        auto [a, anim] = Animate<MOVT_WorldRot>(o, [&c](MOVT_WorldRot& r, MOVT_Animator&) {
            r.targetRot = 90;
            r.worldRot = c.worldRot;
        });
        anim->Play();
        Frames(1);
        EXPECT_NEAR(o->GetTransform().GetAngle(), c.halfway, 1e-3);
        Frames(4);
        EXPECT_NEAR(o->GetTransform().GetAngle(), c.end, 1e-3);
    }
}

TEST_F(MovtTest, SpriteFramesCycleNumRepeatTimesAndHoldTheLastAtOne) {
    // Four frames twice round: eighths of the pass show 0,1,2,3,0,1,2,3.
    for (int k = 0; k < 8; ++k) EXPECT_EQ(MOVT_SprAnim::FrameFor((k + 0.5f) / 8, 4, 2), k % 4) << "eighth " << k;
    EXPECT_EQ(MOVT_SprAnim::FrameFor(0, 4, 2), 0);
    EXPECT_EQ(MOVT_SprAnim::FrameFor(0.999f, 4, 2), 3);
    // Plain cycling would give step 8 of 8 and wrap to frame 0, so a finished pass has to be held
    // on the last frame.
    EXPECT_EQ(MOVT_SprAnim::FrameFor(1, 4, 2), 3);
    EXPECT_EQ(MOVT_SprAnim::FrameFor(1.5f, 4, 2), 3);
    EXPECT_EQ(MOVT_SprAnim::FrameFor(-0.3f, 4, 2), 0) << "an undershooting curve shows the first frame";
    // Four frames times 2^30 rounds is 2^32 steps, too many for a 32-bit int. Half of that is a
    // multiple of 4, hence frame 0.
    EXPECT_EQ(MOVT_SprAnim::FrameFor(0.5f, 4, 1 << 30), 0) << "huge repeat counts stay in range";
    // With no frames there is no valid index, and -1 says so.
    EXPECT_EQ(MOVT_SprAnim::FrameFor(0.5f, 0, 1), -1);

    GameObject* o = GameObject::Create("Coin");
    auto* sr = o->AddComponent<SpriteRenderer>();
    std::vector<std::shared_ptr<Sprite>> frames;
    for (int i = 0; i < 4; ++i) {
        frames.push_back(std::make_shared<Sprite>());
        frames.back()->name = "Coin_" + std::to_string(i);
    }
    auto [a, anim] = Animate<MOVT_SprAnim>(o, [&](MOVT_SprAnim& s, MOVT_Animator&) {
        s.animSprites = frames;
        s.numRepeat = 2;
    });
    anim->Play();  // 0.25 -> frame 2 of the first round
    EXPECT_EQ(sr->sprite, frames[2]);
    Frames(1);  // 0.5 -> the second round begins
    EXPECT_EQ(sr->sprite, frames[0]);
    Frames(3);
    EXPECT_EQ(sr->sprite, frames[3]);

    // Without frames nothing is shown or touched.
    a->animSprites.clear();
    sr->sprite = frames[1];
    anim->Play();
    Frames(5);
    EXPECT_EQ(sr->sprite, frames[1]);
}

TEST_F(MovtTest, SpriteOpacityFadesAlphaOnly) {
    GameObject* o = GameObject::Create("Ghost");
    auto* sr = o->AddComponent<SpriteRenderer>();
    sr->color = {0.2f, 0.4f, 0.6f, 0.8f};
    auto [a, anim] = Animate<MOVT_SprOpacity>(o, [](MOVT_SprOpacity& s, MOVT_Animator& m) {
        s.targetOpacity = 0.2f;
        m.animCurve = Overshoot();
    });
    anim->Play();  // 0.75
    // Alpha runs from 0.8 to 0.2, so three quarters of the way is 0.8 - 0.6 * 0.75 = 0.35. Without
    // the clamp, 1.5 would give -0.1.
    EXPECT_NEAR(sr->color.a, 0.35f, 1e-5);
    Frames(1);  // 1.5, clamped
    EXPECT_NEAR(sr->color.a, 0.2f, 1e-5);
    EXPECT_FLOAT_EQ(sr->color.r, 0.2f);
    EXPECT_FLOAT_EQ(sr->color.g, 0.4f);
    EXPECT_FLOAT_EQ(sr->color.b, 0.6f);
}

}  // namespace
}  // namespace hh::test
