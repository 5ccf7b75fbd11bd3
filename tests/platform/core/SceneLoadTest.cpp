/*
 * Exercises scene changes: what a load destroys, what survives it, and what happens when the index
 * is unknown. Builders registered per index create the objects, and weak handles observe whether
 * they are still alive afterwards. LoadSceneNow acts within the call, while LoadScene waits for a
 * frame to finish.
 */
#include "tests/platform/core/EngineFixture.h"

namespace hh::test {
namespace {

struct Ticker : Component {
    int ticks = 0;
    Task Run() {
        for (;;) {
            ++ticks;
            co_await NextFrame();
        }
    }
};

using SceneLoad = EngineTest;

TEST_F(SceneLoad, ReloadKeepsSurvivorsAndDropsTheRestWithTheirSequences) {
    int builds = 0;
    Handle<GameObject> sceneObj;
    engine().RegisterScene(1, "Game", [&] {
        // Runs again on every load of scene 1 and points sceneObj at the newest object.
        ++builds;
        sceneObj = GameObject::Create("SceneThing");
    });
    int loaded = -1;
    engine().AddSceneLoadedListener([&](int index) { loaded = index; });
    engine().LoadSceneNow(1);
    EXPECT_EQ(loaded, 1);

    GameObject* keep = GameObject::Create("Pool");
    DontDestroyOnLoad(keep);
    auto* keepTicker = keep->AddComponent<Ticker>();
    keepTicker->StartCoroutine(keepTicker->Run());
    // Copied before the reload because the builder overwrites sceneObj; this handle keeps tracking
    // the object from the first load.
    Handle<GameObject> first = sceneObj;
    auto* dropTicker = first->AddComponent<Ticker>();
    dropTicker->StartCoroutine(dropTicker->Run());
    Handle<Ticker> dropHandle(dropTicker);

    engine().LoadScene(1);
    EXPECT_TRUE(first) << "loading waits for the end of the frame";
    Frames(1);
    EXPECT_EQ(builds, 2);
    EXPECT_FALSE(first);
    EXPECT_FALSE(dropHandle);
    EXPECT_TRUE(sceneObj);
    ASSERT_TRUE(Handle<GameObject>(keep));
    // Sampled after the reload, so the next two frames must add exactly two ticks.
    int before = keepTicker->ticks;
    Frames(2);
    EXPECT_EQ(keepTicker->ticks, before + 2);
    // The one remaining sequence belongs to the surviving object; the dropped ticker's must not
    // linger in the scheduler.
    EXPECT_EQ(engine().RunningRoutineCount(), 1u);
}

// A failed load must be rejected before anything is torn down: the index stays 0 and the Menu
// object is still found.
TEST_F(SceneLoad, UnknownSceneLogsAndKeepsCurrent) {
    engine().RegisterScene(0, "Menu", [] { GameObject::Create("Menu"); });
    engine().LoadSceneNow(0);
    Log::BeginCapture();
    engine().LoadSceneNow(7);
    EXPECT_TRUE(Log::Contains("Scene 7"));
    Log::EndCapture();
    EXPECT_EQ(engine().ActiveSceneIndex(), 0);
    EXPECT_NE(GameObject::Find("Menu"), nullptr);
}

}  // namespace
}  // namespace hh::test
