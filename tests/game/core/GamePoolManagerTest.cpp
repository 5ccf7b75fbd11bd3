/*
 * Exercises the pools of reusable effect copies and the timer component that hands copies back.
 * One holder object outlives scene loads and has a child for each pool key, and the copies hang
 * below that child. Their order there matters: a released copy goes to the front and is the next
 * one handed out, while a copy in use moves to the back. The holder is reached through a static
 * handle, so the fixture tears the pools down before and after each test to keep one test's copies
 * out of the next.
 */
#include "game/core/GamePoolManager.h"

#include "game/core/HelperBehaviours.h"
#include "game/core/ScriptObj.h"
#include "platform/core/Resources.h"
#include "tests/platform/core/EngineFixture.h"

namespace hh::test {
namespace {

// An effect template like the scene's: built inactive, with a pooled DestoryObj.
std::shared_ptr<Template> Effect(std::string name, bool pooled = true, float destroyTime = 1) {
    auto t = std::make_shared<Template>();
    t->name = name;
    // The closure holds its own copies of the name and the settings, because it runs long after
    // Effect has returned.
    t->build = [name, pooled, destroyTime](Transform* parent) {
        GameObject* o = GameObject::Create(name, parent);
        // Switched off before the component is added, so that poolObj and destroyTime are set by
        // the time DestoryObj first runs.
        o->SetActive(false);
        auto* d = o->AddComponent<DestoryObj>();
        d->poolObj = pooled;
        d->destroyTime = destroyTime;
        return o;
    };
    return t;
}

// Lists the children in sibling order, so comparing two lists checks both which copies there are
// and the order they will be reused in.
std::vector<GameObject*> Children(GameObject* parent) {
    std::vector<GameObject*> out;
    for (int i = 0; i < parent->GetTransform().ChildCount(); ++i)
        out.push_back(parent->GetTransform().GetChild(i)->GetGameObject());
    return out;
}

class PoolTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The static holder may still point to pools from before this test, and a manager that
        // finds pools standing keeps them and ignores its own definitions.
        GamePoolManager::DestroyPools();
        engine().RegisterScene(0, "Menu", [] {});
        // Reads defs each time the scene loads, not when it is registered. A test can therefore
        // change defs before a load to give that load other pools.
        engine().RegisterScene(1, "Game", [this] {
            ++builds;
            GameObject* holder = GameObject::Create("ScriptHolder");
            holder->AddComponent<ScriptObj>();
            holder->AddComponent<GamePoolManager>()->pools = defs;
        });
        defs = {{"Blood", Effect("BloodSplat"), 2, {}}, {"Explosion", Effect("Boom"), 1, {}}};
    }
    void TearDown() override {
        // Done before the base class shuts down, while the engine that owns the pooled objects is
        // still there.
        GamePoolManager::DestroyPools();
        EngineTest::TearDown();
    }
    // Loads the game scene and lets its pool manager start.
    void StartGameScene() {
        engine().LoadSceneNow(1);
        Frames(1);
    }
    // Gives null both when there are no pools at all and when this key has none.
    GameObject* PoolParent(const char* key) {
        GameObject* holder = GamePoolManager::poolHolder.Get();
        Transform* t = holder ? holder->GetTransform().Find(key) : nullptr;
        return t ? t->GetGameObject() : nullptr;
    }
    // Adding a half before the cut rounds to the nearest frame: 0.9 s gives 54 and 0.2 s gives 12.
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

    std::vector<GamePoolManager::ObjectPool> defs;
    int builds = 0;
};

TEST_F(PoolTest, BuildsEveryPoolUnderOneSurvivingHolderWithFreeCopies) {
    StartGameScene();
    GameObject* holder = GamePoolManager::poolHolder.Get();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->name, "PoolHolder");
    EXPECT_TRUE(holder->SurvivesSceneLoad());
    ASSERT_NE(PoolParent("Blood"), nullptr);
    ASSERT_NE(PoolParent("Explosion"), nullptr);
    auto blood = Children(PoolParent("Blood"));
    ASSERT_EQ(blood.size(), 2u);
    for (GameObject* c : blood) {
        EXPECT_FALSE(c->ActiveSelf());
        // Each copy remembers its pool from the start. That is how it finds its way back after
        // being moved under some other object.
        EXPECT_EQ(c->GetComponent<DestoryObj>()->GetPoolParent(), &PoolParent("Blood")->GetTransform());
    }
}

TEST_F(PoolTest, GrowsWhenEveryCopyIsInUseAndReusesTheLastReleasedFirst) {
    StartGameScene();
    GameObject* a = GamePoolManager::ActivateObject("Blood");
    GameObject* b = GamePoolManager::ActivateObject("Blood");
    // The pool starts with two copies, so this third request finds none free and has to make one.
    GameObject* c = GamePoolManager::ActivateObject("Blood");
    ASSERT_TRUE(a && b && c);
    EXPECT_NE(a, b);
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    EXPECT_TRUE(c->ActiveSelf()) << "a grown copy is handed out as the template makes it";
    EXPECT_EQ(c->GetComponent<DestoryObj>()->GetPoolParent(), &PoolParent("Blood")->GetTransform());
    EXPECT_EQ(Children(PoolParent("Blood")).size(), 3u);

    GamePoolManager::ReleaseObject(a);
    GamePoolManager::ReleaseObject(c);
    GamePoolManager::ReleaseObject(b);
    // Each release puts its copy at the front, so releasing a, c, b leaves the order b, c, a.
    auto kids = Children(PoolParent("Blood"));
    ASSERT_EQ(kids.size(), 3u);
    EXPECT_EQ(kids[0], b);
    EXPECT_EQ(kids[1], c);
    EXPECT_EQ(kids[2], a);
    for (GameObject* k : kids) EXPECT_FALSE(k->ActiveSelf());

    EXPECT_EQ(GamePoolManager::ActivateObject("Blood"), b) << "the copy released last is reused at once";
    // Handing out b turns b, c, a into c, a, b, which leaves c in front for the next request. The
    // count stays at 3 because free copies are used before new ones are made.
    EXPECT_EQ(Children(PoolParent("Blood")).back(), b) << "copies in use move to the back";
    EXPECT_EQ(GamePoolManager::ActivateObject("Blood"), c);
    EXPECT_EQ(Children(PoolParent("Blood")).size(), 3u);
}

TEST_F(PoolTest, PlacesTheCopyWhereAsked) {
    StartGameScene();
    GameObject* e = GamePoolManager::ActivateObject("Explosion", {3, -2, 0}, Quaternion::AngleZ(90));
    ASSERT_NE(e, nullptr);
    EXPECT_FLOAT_EQ(e->GetTransform().GetPosition().x, 3);
    EXPECT_FLOAT_EQ(e->GetTransform().GetPosition().y, -2);
    EXPECT_NEAR(e->GetTransform().GetAngle(), 90, 1e-3);
}

TEST_F(PoolTest, UnknownKeyLogsAndYieldsNone) {
    StartGameScene();
    Log::BeginCapture();
    EXPECT_EQ(GamePoolManager::ActivateObject("Confetti"), nullptr);
    EXPECT_EQ(GamePoolManager::ActivateObject("Confetti", {1, 1, 0}, Quaternion::Identity()), nullptr);
    auto lines = Log::EndCapture();
    // One line for each call: the form with a position reports an unknown key just as the plain
    // one does.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_EQ(lines[0].text, "Pool key not found: Confetti");
}

TEST_F(PoolTest, DuplicateKeyIsReportedAndTheFirstDefinitionKept) {
    defs.push_back({"Blood", Effect("OtherBlood"), 4, {}});
    // Capturing starts before the scene does, because the duplicate is reported while the pools
    // are being built.
    Log::BeginCapture();
    StartGameScene();
    EXPECT_TRUE(Log::Contains("Duplicate pool key: Blood"));
    Log::EndCapture();
    auto blood = Children(PoolParent("Blood"));
    // The second definition asked for four copies. Two copies named BloodSplat show that it
    // neither replaced the first nor added to it, and the holder still has just the two pools.
    ASSERT_EQ(blood.size(), 2u);
    EXPECT_EQ(blood[0]->name, "BloodSplat");
    EXPECT_EQ(Children(GamePoolManager::poolHolder.Get()).size(), 2u);
}

TEST_F(PoolTest, NextRoundReusesThePoolsAndANewMatchRebuildsThem) {
    StartGameScene();
    // Handles are kept beside the plain pointers because they can tell later whether the objects
    // still exist.
    Handle<GameObject> holder = GamePoolManager::poolHolder;
    GameObject* inUse = GamePoolManager::ActivateObject("Blood");
    Handle<GameObject> inUseHandle(inUse);
    auto before = Children(PoolParent("Blood"));

    // The next round's scene defines its pools differently; they must be ignored.
    defs = {{"Blood", Effect("BloodSplat"), 5, {}}};
    engine().LoadScene(1);
    // LoadScene does not build the scene on the spot, so one frame covers the load and another
    // lets the new manager start.
    Frames(2);
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(GamePoolManager::poolHolder, holder);
    EXPECT_TRUE(holder);
    // The same copies in the same order, the one in use included. The new definition's five copies
    // were not made, and Explosion is still there although that definition leaves it out.
    EXPECT_EQ(Children(PoolParent("Blood")), before);
    EXPECT_TRUE(inUseHandle) << "a copy in use survives the reload with its pool";
    ASSERT_NE(PoolParent("Explosion"), nullptr);

    // Back to the menu: the match clean-up tears the pools down; a new match builds fresh ones.
    GamePoolManager::DestroyPools();
    // The handle is empty at once, even before a frame has run, so a request made right after the
    // tear-down already finds no pools.
    EXPECT_FALSE(GamePoolManager::poolHolder);
    engine().LoadScene(0);
    Frames(1);
    EXPECT_FALSE(holder);
    EXPECT_FALSE(inUseHandle);
    engine().LoadScene(1);
    Frames(2);
    ASSERT_TRUE(GamePoolManager::poolHolder);
    EXPECT_NE(GamePoolManager::poolHolder, holder);
    // With the old pools gone the changed definition finally counts: five copies of Blood, and no
    // Explosion.
    EXPECT_EQ(Children(PoolParent("Blood")).size(), 5u);
    EXPECT_EQ(PoolParent("Explosion"), nullptr);
}

TEST_F(PoolTest, RequestsAfterTheCleanUpLogInsteadOfCopyingIntoNowhere) {
    StartGameScene();
    GamePoolManager::DestroyPools();
    // Lets the destroyed copies disappear first. They carry the same name as the stray copy
    // searched for below.
    Frames(1);
    Log::BeginCapture();
    EXPECT_EQ(GamePoolManager::ActivateObject("Blood"), nullptr);
    EXPECT_TRUE(Log::Contains("Pool key not found: Blood"));
    Log::EndCapture();
    // Looks through all the engine's objects, since a copy made without a pool to put it in would
    // not show up under any holder.
    for (GameObject* o : engine().Objects()) EXPECT_NE(o->name, "BloodSplat");
}

TEST_F(PoolTest, ACopyLostWithItsNewParentMakesThePoolGrow) {
    StartGameScene();
    GameObject* boom = GamePoolManager::ActivateObject("Explosion");
    GameObject* crate = GameObject::Create("Crate");
    boom->GetTransform().SetParent(&crate->GetTransform());
    Destroy(crate);
    Frames(1);
    // Explosion has a single copy, and it went down with the crate. The pool must not hold on to
    // it, so the next request makes a new one under the pool.
    EXPECT_TRUE(Children(PoolParent("Explosion")).empty());
    GameObject* next = GamePoolManager::ActivateObject("Explosion");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetTransform().GetParent(), &PoolParent("Explosion")->GetTransform());
}

// What DestoryObj does when its time is up, by where its object came from and went.
TEST_F(PoolTest, DestoryObjReleasesPooledCopiesAndDestroysEverythingElse) {
    enum class From { Pool, Scene };
    enum class Then { Stays, Reparented, ReparentedThenPoolsDestroyed };
    struct Case {
        const char* what;
        From from;
        // Used only for objects made in the scene; copies from the pool are pool-marked by the
        // fixture's own template.
        bool poolObj;
        Then then;
        bool destroyed;
    };
    const Case cases[] = {
        {"plain object", From::Scene, false, Then::Stays, true},
        {"pooled copy", From::Pool, true, Then::Stays, false},
        {"pooled copy stuck to a character", From::Pool, true, Then::Reparented, false},
        {"pooled copy whose pools were torn down", From::Pool, true, Then::ReparentedThenPoolsDestroyed, true},
        {"pool-marked object with no pools around", From::Scene, true, Then::Stays, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case without pools. Otherwise the ones from an earlier case would live on,
        // and the case that needs none would find a pool.
        GamePoolManager::DestroyPools();
        if (c.from == From::Pool) StartGameScene();
        else engine().LoadSceneNow(0);
        GameObject* obj = nullptr;
        if (c.from == From::Pool) {
            obj = GamePoolManager::ActivateObject("Explosion");
        } else {
            obj = Instantiate(*Effect("Debris", c.poolObj, 1));
        }
        ASSERT_NE(obj, nullptr);
        Handle<GameObject> h(obj);
        GameObject* character = GameObject::Create("Character");
        if (c.then != Then::Stays) obj->GetTransform().SetParent(&character->GetTransform());
        // The copy has already been moved under the character, so it outlives its pool. With
        // nowhere left to return to, it has to be destroyed.
        if (c.then == Then::ReparentedThenPoolsDestroyed) GamePoolManager::DestroyPools();

        // destroyTime is 1 s. The two waits of 54 and 12 frames look at the object at 0.9 s and
        // again at 1.1 s, on either side of it.
        Seconds(0.9f);
        ASSERT_TRUE(h);
        EXPECT_TRUE(obj->ActiveSelf()) << "nothing happens before destroyTime";
        Seconds(0.2f);
        EXPECT_EQ(!h, c.destroyed);
        if (!c.destroyed) {
            EXPECT_FALSE(obj->ActiveSelf());
            GameObject* parent = PoolParent("Explosion");
            ASSERT_NE(parent, nullptr);
            EXPECT_EQ(obj->GetTransform().GetParent(), &parent->GetTransform()) << "back under its pool";
            // Index 0 is the front of the pool, so the copy that has just come back is the next
            // one handed out.
            EXPECT_EQ(obj->GetTransform().GetSiblingIndex(), 0);
            EXPECT_EQ(GamePoolManager::ActivateObject("Explosion"), obj);
        }
    }
}

TEST_F(PoolTest, AReissuedCopyGetsItsFullTimeAgain) {
    StartGameScene();
    GameObject* blood = GamePoolManager::ActivateObject("Blood");
    Seconds(0.5f);
    GamePoolManager::ReleaseObject(blood);  // its user was done early
    Seconds(0.3f);
    // Given back at 0.5 s and handed out again at 0.8 s. It is the same copy, although the pool
    // has two, because the last one released comes first.
    ASSERT_EQ(GamePoolManager::ActivateObject("Blood"), blood);
    Seconds(0.4f);  // 1.2 s after the first hand-out
    EXPECT_TRUE(blood->ActiveSelf()) << "the first countdown must not cut the second use short";
    // Now at 1.9 s. The second use began at 0.8 s and ran out at 1.8 s, so the countdown did start
    // afresh and was not dropped altogether.
    Seconds(0.7f);
    EXPECT_FALSE(blood->ActiveSelf());
}

}  // namespace
}  // namespace hh::test
