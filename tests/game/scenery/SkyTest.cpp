/*
 * Checks how the sky picks, places, copies and removes its drifting objects. A helper first loads
 * a game scene with a main camera and sets the number of viewers, then another builds a sky from
 * given categories, and a frame lets it start. Random draws are judged by their ratios over many
 * tries or by what must not turn up at all. Created objects are then found by name or through the
 * sky's holders, which stand in a fixed order of viewer first and parallax layer second.
 */
#include <map>
#include <string>

#include "game/scenery/Paralax.h"
#include "game/scenery/Sky.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "tests/game/player/CharacterFixture.h"

namespace hh::test {
namespace {

class SkyGenerator : public CharacterTest {
protected:
    // A game scene (index 1) with a main camera at (x, 0).
    void GameScene(int humans) {
        // Set before the scene loads and thus before a sky is made, because the sky builds one set
        // of holders per viewer.
        Settings::realPlayers().value = humans;
        Engine::Get().RegisterScene(1, "game", [] {
            GameObject* cam = GameObject::Create("Camera1");
            cam->SetTag("MainCamera");
            cam->GetTransform().SetPosition({0, 0, -10});
            cam->AddComponent<Camera>();
        });
        Engine::Get().LoadSceneNow(1);
    }
    // Gives the category one sprite named after it; without a sprite it would not take part in the
    // draws.
    static Sky::Category Cat(std::string name, int weight, float xSpeed, int layer = 0) {
        Sky::Category c;
        c.catName = std::move(name);
        c.weight = weight;
        c.xSpeed = xSpeed;
        c.paralaxLayer = layer;
        c.sprites = {Sprite::Missing(c.catName)};
        return c;
    }
    // The object stays inactive until categories and layers are filled in, so that start-up does
    // not add up the weights of an empty list. Scene and viewer count have to be ready before this
    // is called.
    static Sky* MakeSky(std::vector<Sky::Category> cats, std::vector<float> layers = {0.9f}) {
        GameObject* o = GameObject::Create("Sky");
        o->SetActive(false);
        auto* s = o->AddComponent<Sky>();
        s->skyCategories = std::move(cats);
        s->paralaxLayers = std::move(layers);
        o->SetActive(true);
        return s;
    }
    // Leaves out objects already marked for removal, which can still be listed.
    static int Count(const std::string& name) {
        int n = 0;
        for (GameObject* o : Engine::Get().Objects())
            if (o->name == name && !o->IsDestroying()) ++n;
        return n;
    }
};

TEST_F(SkyGenerator, CategoryDrawsFollowWeightsAndWeightOverSpeed) {
    GameScene(1);
    Sky* sky = MakeSky({Cat("Cloud", 3, 1), Cat("Plane", 1, 3)});
    Frames(1);
    std::map<std::string, int> edge, prefill;
    const int n = 8000;
    // The edge ratio is 3 / 1 = 3. For the pre-fill each weight is divided by speed, (3 / 1) / (1
    // / 3) = 9, because a slow object stays in view longer and so makes up more of the sky at a
    // given moment. With about 800 planes among the 8000 pre-fill draws that ratio scatters more,
    // hence the wider tolerance.
    for (int i = 0; i < n; ++i) {
        edge[sky->GetCategory()->catName]++;
        prefill[sky->GetCategoryVelocityWeighted()->catName]++;
    }
    EXPECT_NEAR(static_cast<double>(edge["Cloud"]) / edge["Plane"], 3.0, 0.3) << "edge draws go by weight";
    EXPECT_NEAR(static_cast<double>(prefill["Cloud"]) / prefill["Plane"], 9.0, 1.2) << "the pre-fill by weight over speed";
}

TEST_F(SkyGenerator, BrokenCategoriesNeverBreakTheDraws) {
    GameScene(1);
    // The last two fields are read together. With no name and prefills false, both draws must
    // return null. With no name but prefills true, the edge draw goes unchecked, as either Still
    // or Bird may come.
    struct Case {
        const char* what;
        std::vector<Sky::Category> cats;
        const char* onlyDrawn;  // nullptr: nothing can be drawn
        bool prefills;
    };
    // Its weight of 5 against 1 for Bird would win most draws if a category without sprites still
    // counted, so 200 tries would surely show it.
    Sky::Category noSprites = Cat("Bare", 5, 1);
    noSprites.sprites.clear();
    const Case cases[] = {
        {"no categories", {}, nullptr, false},
        {"a category that does not move", {Cat("Still", 2, 0), Cat("Bird", 1, 2)}, nullptr, true},
        {"only a category that does not move", {Cat("Still", 2, 0)}, "Still", false},
        {"a category without sprites", {noSprites, Cat("Bird", 1, 2)}, "Bird", true},
        {"weights of zero and below", {Cat("Zero", 0, 1), Cat("Minus", -3, 1)}, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Begins before the sky is made, so a report during its start-up is caught as well.
        Log::BeginCapture();
        Sky* sky = MakeSky(c.cats);
        Frames(1);
        for (int i = 0; i < 200; ++i) {
            const Sky::Category* edge = sky->GetCategory();
            if (c.onlyDrawn) {
                ASSERT_NE(edge, nullptr);
                // For Still it is enough that something with a sprite comes back: a motionless
                // category may enter at the edge but must stay out of the pre-fill.
                if (std::string(c.onlyDrawn) != "Still") {
                    EXPECT_EQ(edge->catName, c.onlyDrawn);
                }
                EXPECT_FALSE(edge->sprites.empty());
            } else if (!c.prefills) {
                EXPECT_EQ(edge, nullptr);
            }
            const Sky::Category* pre = sky->GetCategoryVelocityWeighted();
            if (pre) {
                EXPECT_GT(std::fabs(pre->xSpeed), 0) << "a still object would never drift away";
            } else {
                EXPECT_FALSE(c.prefills);
            }
        }
        // Goes through the full path of making an object, where an empty draw has to end in a
        // report and not in a null access.
        sky->GenerateObj();
        Seconds(1);
        bool reported = false;
        for (const auto& l : Log::EndCapture())
            if (l.text == "Found no sky objects") reported = true;
        if (!c.onlyDrawn && !c.prefills) {
            EXPECT_TRUE(reported);
        }
        for (GameObject* o : Engine::Get().Objects())
            if (auto* so = o->GetComponent<SkyObject>()) {
                // Weight over speed divides by zero for a category that stands still, so this
                // makes sure that no infinite or undefined value has reached an object.
                EXPECT_TRUE(std::isfinite(so->velocity.x));
            }
        Destroy(sky->GetGameObject());
        Frames(1);
    }
}

TEST_F(SkyGenerator, TwoViewersGetTheirOwnHoldersAndCopies) {
    GameScene(2);
    Sky::Category cloud = Cat("Cloud", 1, 1, 1);
    Sky* sky = MakeSky({cloud}, {0.9f, 0.5f});
    // The upper limit is exclusive: 3 and 4 always give three objects, which makes the count of 6
    // for two viewers exact.
    sky->preWarmMin = 3;
    sky->preWarmMax = 4;
    Frames(1);
    ASSERT_EQ(sky->HolderCount(), 4);
    struct Want {
        int player;
        float amount;
    };
    // Two viewers times two layers make four holders, all of one viewer's layers before the next
    // viewer's. The position of a holder is therefore viewer * 2 + layer.
    const Want order[] = {{0, 0.9f}, {0, 0.5f}, {1, 0.9f}, {1, 0.5f}};
    for (int i = 0; i < 4; ++i) {
        auto* p = sky->GetTransform().GetChild(i)->GetGameObject()->GetComponent<Paralax>();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->playerID, order[i].player) << i;
        EXPECT_FLOAT_EQ(p->amount, order[i].amount) << i;
        EXPECT_TRUE(p->ignoreDuplicate);
        EXPECT_FLOAT_EQ(p->repeatX, 0);
    }
    EXPECT_EQ(Count("Cloud"), 6) << "three pre-filled objects, once per viewer";
    // Each viewer's copy sits in layer 1 of its own set, on its own render layer.
    for (int viewer = 0; viewer < 2; ++viewer) {
        // The cloud belongs to layer 1, so its holders are children 1 and 3, and all three clouds
        // must be in each of them.
        Transform* holder = sky->GetTransform().GetChild(1 + viewer * 2);
        ASSERT_EQ(holder->ChildCount(), 3);
        for (int i = 0; i < holder->ChildCount(); ++i) {
            GameObject* o = holder->GetChild(i)->GetGameObject();
            EXPECT_EQ(o->GetLayer(), 9 + viewer);
            auto* sr = o->GetComponent<SpriteRenderer>();
            EXPECT_EQ(sr->sortingLayerID, SortingLayer::Background);
            EXPECT_EQ(sr->sortingOrder, -6);
        }
    }
    EXPECT_NEAR(sky->GetTransform().GetChild(1)->GetChild(0)->GetPosition().x,
                sky->GetTransform().GetChild(3)->GetChild(0)->GetPosition().x, 1e-4)
        << "both copies of one object share its place";
}

TEST_F(SkyGenerator, ObjectsLeaveOnceFarFromTheCameraAndOneDirectionFollowsTheWind) {
    GameScene(1);
    Sky::Category wind = Cat("Balloon", 1, 4);
    wind.oneDirection = true;
    Sky* sky = MakeSky({wind});
    // No pre-fill, so the balloons counted below are the six made by hand.
    sky->preWarmMin = sky->preWarmMax = 0;
    Frames(1);
    // Comes after the first frame, since the sky has to have started before it can make objects.
    for (int i = 0; i < 6; ++i) sky->GenerateObj();
    Frames(1);
    int right = 0, left = 0;
    for (GameObject* o : Engine::Get().Objects())
        if (auto* so = o->GetComponent<SkyObject>()) (so->velocity.x > 0 ? right : left)++;
    // Either direction is fine because the wind is drawn at random, but all six must share it and
    // agree with windDirection, where true means right.
    EXPECT_TRUE((right == 6 && left == 0) || (left == 6 && right == 0)) << right << " right, " << left << " left";
    EXPECT_EQ(right == 6, sky->windDirection);

    // Objects enter 20 units out and are gone once more than 22 away.
    Seconds(0.4f);
    EXPECT_EQ(Count("Balloon"), 6);
    // At a speed of 4, the way from 20 units on one side to 22 on the other is 42 units, or 10.5
    // s. The 13.4 s in total leave room for that.
    Seconds(13);
    EXPECT_EQ(Count("Balloon"), 0);
}

}  // namespace
}  // namespace hh::test
