/*
 * Checks how background layers follow a camera, from the bare position formula up to what is drawn
 * on screen. The table test calls LayerPosition alone; the others run Paralax components against
 * real camera followers. A travelling map adds its distance to each follower's mapMoveDist, which
 * the formula then takes as travel. In split screen a moving layer is copied for the second player
 * and each copy is bound to one follower and one render layer. The last test compares the poses
 * held during drawing with those left by the physics step.
 */
#include <algorithm>
#include <cmath>

#include "game/match/Gamemanager.h"
#include "game/player/CameraMovement.h"
#include "game/scenery/Paralax.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "tests/game/match/MatchFixture.h"
#include "tests/game/player/CharacterFixture.h"

namespace hh::test {
namespace {

// Leaving repeats aside, the rows agree with start + amount * (cam - start - target) + (1 -
// amount) * travel. An amount of 1 thus ties the layer to the camera and cancels the travel, and
// an amount of 0 leaves it in place but for the travel.
TEST(ParalaxPosition, RepeatAndFollowAsAuthored) {
    struct Case {
        const char* what;
        Vector2 start, target;
        // The target is an offset from the layer's start, not a world position: the layer shows at
        // its authored place when the camera is at start + target, as in the last row, where (10,
        // 4) + (-2, 1) = (8, 5). A repeatX of 0 turns repeating off.
        float amount, repeatX;
        Vector2 cam, travel, want;
    };
    // The repeat rows move the layer by whole multiples of repeatX, choosing the one nearest to
    // the camera: 26 / 10 = 2.6 rounds to 3, so the jump is 30, and -14 / 10 = -1.4 rounds to -1.
    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Only x repeats; the
    // camera's y of 3 changes nothing.
    const Case cases[] = {
        {"amount 1, target (0, 0): sits on the camera wherever it goes", {3, 2}, {0, 0}, 1, 0, {40, -7}, {0, 0}, {40, -7}},
        {"amount 1 keeps the offset the target gives", {3, 2}, {-3, -2}, 1, 0, {40, -7}, {0, 0}, {43, -5}},
        {"amount 1 ignores travel", {3, 2}, {-3, -2}, 1, 0, {40, -7}, {25, 0}, {43, -5}},
        {"amount 0 never moves", {3, 2}, {0, 0}, 0, 0, {40, -7}, {0, 0}, {3, 2}},
        {"amount 0 slides by the whole travel", {3, 2}, {0, 0}, 0, 0, {0, 0}, {10, 0}, {13, 2}},
        {"half-way layer after 10 units of travel", {0, 0}, {0, 0}, 0.5f, 0, {0, 0}, {10, 0}, {5, 0}},
        {"camera 26 right: jumps by 30", {0, 0}, {0, 0}, 0, 10, {26, 0}, {0, 0}, {30, 0}},
        {"camera 25 right: 2.5 rounds to even, jumps by 20", {0, 0}, {0, 0}, 0, 10, {25, 0}, {0, 0}, {20, 0}},
        {"camera 35 right: 3.5 rounds to even, jumps by 40", {0, 0}, {0, 0}, 0, 10, {35, 0}, {0, 0}, {40, 0}},
        {"camera left repeats left", {0, 0}, {0, 0}, 0, 10, {-14, 3}, {0, 0}, {-10, 0}},
        {"shows at its authored place at the target camera", {10, 4}, {-2, 1}, 0.3f, 0, {8, 5}, {0, 0}, {10, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vector2 p = Paralax::LayerPosition(c.start, c.target, c.amount, c.repeatX, c.cam, c.travel);
        EXPECT_NEAR(p.x, c.want.x, 1e-4);
        EXPECT_NEAR(p.y, c.want.y, 1e-4);
    }
}

using Travel = CharacterTest;

TEST_F(Travel, MovingMapAddsItsTravelToEveryCameraAndLayersSlideByTheirShare) {
    GameObject* camObj = GameObject::Create("Camera1");
    camObj->SetTag("MainCamera");
    camObj->AddComponent<Camera>();
    auto* follower = camObj->AddComponent<CameraMovement>();
    GameObject* second = GameObject::Create("Camera2");
    auto* follower2 = second->AddComponent<CameraMovement>();
    // Switched off before the map's first frame, so the map has to look for inactive cameras as
    // well to find both.
    second->SetActive(false);

    GameObject* quay = GameObject::Create("Quay");
    GameObject* mapObj = GameObject::Create("Ship");
    auto* travel = mapObj->AddComponent<MovingMap>();
    travel->moveSpeed = 5;
    travel->deactivateStartObjs = {quay};
    Frames(1);
    EXPECT_EQ(travel->cams.size(), 2u) << "inactive cameras travel too";
    travel->StartGame();
    // Two seconds at 5 units a second make 10 units. The tolerance of 0.1 leaves room for about
    // one frame's travel, 5 / 60 = 0.083.
    Seconds(2);
    EXPECT_NEAR(follower->mapMoveDist.x, 10, 0.1f);
    EXPECT_NEAR(follower2->mapMoveDist.x, 10, 0.1f);
    EXPECT_NEAR(follower->mapMoveDist.y, 0, 1e-6);
    EXPECT_TRUE(quay->ActiveSelf());
    // This brings the time since StartGame to 4.1 s, just past the 4 s after which the start
    // objects are switched off; at 2 s the quay was still there.
    Seconds(2.1f);
    EXPECT_FALSE(quay->ActiveSelf()) << "start objects go 4 s after the start";

    // The layer formula with this travel, through the component.
    GameObject* layer = GameObject::Create("Hills");
    auto* p = layer->AddComponent<Paralax>();
    p->amount = 0.5f;
    p->repeatX = 0;
    p->Initialize();
    // The travel handed in counts, not the follower's own, which has passed 20 by now. From a
    // start at 0, with the camera at 0, the layer moves by (1 - 0.5) * 10 = 5.
    p->UpdatePosition(camObj, {10, 0});
    EXPECT_NEAR(layer->GetTransform().GetPosition().x, 5, 1e-4);
    EXPECT_EQ(layer->GetLayer(), 9) << "outside a game a layer follows the main camera on player 1's layer";
}

class SplitScreen : public MatchTest {};

TEST_F(SplitScreen, EachHumanGetsItsOwnCopyOfEveryMovingLayer) {
    // A fatal assertion inside a helper only leaves the helper, so this wrapper is needed to stop
    // the test when the maps fail to load.
    ASSERT_NO_FATAL_FAILURE(LoadTestMaps());
    Settings::realPlayers().value = 2;
    StartMatch();
    Frames(1);
    Gamemanager* gm = Gm();
    ASSERT_NE(gm, nullptr);

    // A layer of the map: a parent with a drawn child, as the maps author them.
    GameObject* backdrop = GameObject::Create("Backdrop");
    GameObject* hills = GameObject::Create("Hills", &backdrop->GetTransform());
    // Held inactive until the amount and the drawn child are set, so that the copy made once it is
    // active includes the art.
    hills->SetActive(false);
    hills->GetTransform().SetPosition({4, 1, 0});
    auto* p = hills->AddComponent<Paralax>();
    p->amount = 0.6f;
    GameObject* art = GameObject::Create("Art", &hills->GetTransform());
    art->AddComponent<SpriteRenderer>()->sprite = Sprite::Missing("hills");
    GameObject* fixed = GameObject::Create("Fixed", &backdrop->GetTransform());
    fixed->SetLayer(3);
    // With an amount of 0 the layer's place doesn't depend on the camera, so one object can serve
    // both players and no copy is wanted.
    fixed->AddComponent<Paralax>()->amount = 0;
    hills->SetActive(true);
    Frames(2);

    // Two of the three are the hills, one for each player, and the third is the fixed layer.
    ASSERT_EQ(backdrop->GetTransform().ChildCount(), 3) << "one copy of the moving layer, none of the fixed one";
    std::vector<Paralax*> copies;
    for (int i = 0; i < backdrop->GetTransform().ChildCount(); ++i)
        if (backdrop->GetTransform().GetChild(i)->GetGameObject()->name == "Hills")
            copies.push_back(backdrop->GetTransform().GetChild(i)->GetGameObject()->GetComponent<Paralax>());
    ASSERT_EQ(copies.size(), 2u);
    for (int id = 0; id < 2; ++id) {
        // The children's order carries the player: the first object named Hills must belong to
        // player 0 and the second to player 1.
        Paralax* c = copies[static_cast<std::size_t>(id)];
        EXPECT_EQ(c->playerID, id);
        EXPECT_EQ(c->cam.Get(), gm->GetCameraFollower(id));
        EXPECT_EQ(c->GetGameObject()->GetLayer(), 9 + id);
        Transform* artCopy = c->GetTransform().Find("Art");
        ASSERT_NE(artCopy, nullptr);
        // The render layer has to reach the drawn child too, since the renderer sits there and not
        // on the object with the Paralax.
        EXPECT_EQ(artCopy->GetGameObject()->GetLayer(), 9 + id);
        EXPECT_NE(artCopy->GetGameObject()->GetComponent<SpriteRenderer>(), nullptr);
    }
    EXPECT_EQ(fixed->GetLayer(), 3) << "a fixed layer keeps its authored render layer";

    Camera* cam1 = gm->cameras[0].Get();
    Camera* cam2 = gm->cameras[1].Get();
    ASSERT_TRUE(cam1 && cam2);
    // Each camera shows its own player's backdrop layer, 9 or 10, and hides the other's. Without
    // that, both copies would appear in both halves of the screen. Layers 0 and 8 are shared and
    // must stay visible to both.
    EXPECT_TRUE(cam1->ShowsLayer(9));
    EXPECT_FALSE(cam1->ShowsLayer(10));
    EXPECT_TRUE(cam2->ShowsLayer(10));
    EXPECT_FALSE(cam2->ShowsLayer(9));
    EXPECT_TRUE(cam1->ShowsLayer(0) && cam2->ShowsLayer(0) && cam1->ShowsLayer(8) && cam2->ShowsLayer(8));
}


// Layers nested in a moving layer (a skyline with its own drifting parts) come along in that
// layer's copy; none copies itself on top, so split screen doubles the hierarchy exactly once.
TEST_F(SplitScreen, NestedLayersAreCopiedOnceWithTheirOuterLayer) {
    ASSERT_NO_FATAL_FAILURE(LoadTestMaps());
    Settings::realPlayers().value = 2;
    StartMatch();
    Frames(1);
    GameObject* backdrop = GameObject::Create("Backdrop");
    GameObject* city = GameObject::Create("City", &backdrop->GetTransform());
    city->SetActive(false);
    city->AddComponent<Paralax>()->amount = 0.7f;
    GameObject* parent = city;
    // Builds a chain, City > Towers > Cranes > Lights, with each layer inside the one before. If
    // every layer copied itself as well, the counts could double at each level, 2, 4, 8 and 16,
    // instead of staying at 2.
    for (const char* name : {"Towers", "Cranes", "Lights"}) {
        GameObject* inner = GameObject::Create(name, &parent->GetTransform());
        inner->AddComponent<Paralax>()->amount = 0.5f;
        GameObject::Create("Art", &inner->GetTransform())->AddComponent<SpriteRenderer>();
        parent = inner;
    }
    city->SetActive(true);
    Frames(3);

    for (const char* name : {"City", "Towers", "Cranes", "Lights"}) {
        int n = 0;
        // Objects on their way out may still be listed, so they are left out of the count.
        for (GameObject* o : Engine::Get().Objects()) n += o->name == name && !o->IsDestroying();
        EXPECT_EQ(n, 2) << name;
    }
    ASSERT_EQ(backdrop->GetTransform().ChildCount(), 2);
    for (int id = 0; id < 2; ++id) {
        GameObject* copy = backdrop->GetTransform().GetChild(id)->GetGameObject();
        // The inner layers must carry the same player and render layer as the outer copy they came
        // with, or part of a skyline would follow the wrong camera.
        for (Paralax* p : copy->GetComponentsInChildren<Paralax>(true)) {
            SCOPED_TRACE(p->GetGameObject()->name);
            EXPECT_EQ(p->playerID, id);
            EXPECT_EQ(p->GetGameObject()->GetLayer(), 9 + id);
        }
    }
}

// Reads a layer and the camera with the game frame's drawn poses in place, as the renderer keeps them.
struct LayerProbe : EngineSystem {
    const Transform* layer = nullptr;
    const Transform* camera = nullptr;
    Vector2 layerDrawn, cameraDrawn;
    // Called while the drawn poses are in place. Once Frames returns, the transforms read as the
    // physics step left them, so the drawn values have to be kept here.
    void CaptureFramePoses() override {
        layerDrawn = layer->GetPosition();
        cameraDrawn = camera->GetPosition();
    }
    const char* Name() const override { return "LayerProbe"; }
};

// The camera is drawn following its character between physics steps; a layer placed from the
// stepped camera must move its share with it, or far layers would shake against the sky.
TEST_F(Travel, LayersAreDrawnWhereTheDrawnCameraWouldPutThem) {
    Physics2D::SetDrawInterpolation(true);
    Physics2D::SetGravity({0, 0});
    GameObject* runner = GameObject::Create("Runner");
    auto* rb = runner->AddComponent<Rigidbody2D>();
    // A kinematic body without gravity keeps a constant velocity, giving the camera a steady
    // target that moves on both axes.
    rb->SetKinematic(true);
    rb->SetVelocity({6, 1.5f});
    GameObject* camObj = GameObject::Create("Camera1");
    camObj->AddComponent<Camera>();
    auto* follow = camObj->AddComponent<CameraMovement>();
    follow->targetPlayer = runner;
    GameObject* hills = GameObject::Create("Hills");
    auto* layer = hills->AddComponent<Paralax>();
    layer->amount = 0.5f;
    layer->repeatX = 0;
    layer->cam = follow;
    // The engine takes ownership of the probe; the plain pointer is only for filling in its
    // targets and reading its results.
    auto* probe = static_cast<LayerProbe*>(Engine::Get().AddSystem(std::make_unique<LayerProbe>()));
    probe->layer = &hills->GetTransform();
    probe->camera = &camObj->GetTransform();
    Frames(3);
    float moved = 0;
    for (int i = 0; i < 12; ++i) {
        Frames(1);
        SCOPED_TRACE("frame " + std::to_string(i));
        const Vector3 cam = camObj->GetTransform().GetPosition();
        const Vector3 at = hills->GetTransform().GetPosition();
        // The expected place comes from the same formula, fed with the drawn camera. If the camera
        // is drawn 0.04 behind its stepped place, a layer with amount 0.5 has to be drawn 0.02
        // behind its own.
        const Vector2 want = Paralax::LayerPosition(layer->startPos, layer->targetCamPos, 0.5f, 0, probe->cameraDrawn,
                                                    follow->mapMoveDist);
        EXPECT_NEAR(probe->layerDrawn.x, want.x, 1e-4f);
        EXPECT_NEAR(probe->layerDrawn.y, want.y, 1e-4f);
        moved = std::max(moved, std::fabs(probe->cameraDrawn.x - cam.x));
        // Outside drawing the layer reads where the stepped camera put it.
        const Vector2 stepped = Paralax::LayerPosition(layer->startPos, layer->targetCamPos, 0.5f, 0, {cam.x, cam.y},
                                                       follow->mapMoveDist);
        EXPECT_NEAR(at.x, stepped.x, 1e-4f);
    }
    // Guards the loop above: if the drawn and stepped cameras were the same, its checks would pass
    // without showing that the layer follows the drawn one.
    EXPECT_GT(moved, 1e-3f) << "the fixture must draw the camera off its stepped pose";
    // Interpolation is a static setting that outlives this test, so it is switched off again for
    // those that follow.
    Physics2D::SetDrawInterpolation(false);
}

}  // namespace
}  // namespace hh::test
