/*
 * Plays the main menu through scene 0, one simulated frame at a time, and checks what it leaves in
 * Prefs, Settings, the event system's focus and the active scene index. A test opens the scene,
 * feeds input through the engine's input hook or calls MainMenu directly, then runs enough frames
 * for flights, delays and scene changes to take effect. The frame counts are therefore part of
 * what is tested. Statics such as Settings and CoinUpdate outlive a scene, so the tests reset or
 * reload them. Link handling and the curve arithmetic are checked mostly without a scene.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "game/menus/Coins.h"
#include "game/menus/MainMenu.h"
#include "platform/app/Application.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenNotice.h"
#include "tests/game/match/MatchFixture.h"

namespace hh::test {
namespace {

// The real menu scene on a fresh store, driven by keys as a player would.
class MainMenuTest : public MatchTest {
protected:
    // Maps and scenes must be registered before a test can load a scene by index. The
    // fatal-failure guard ends the set-up here if the maps do not load, instead of letting the
    // scenes run without them.
    void SetUp() override {
        MatchTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(LoadTestMaps());
        RegisterGameScenes();
        // These are statics that no scene load resets, so without this the counter could start
        // from an earlier test's coins.
        CoinUpdate::coins = 0;
        CoinUpdate::changed = false;
    }
    // The single frame lets the scene's first update run, so objects are started and placed before
    // a test looks at them.
    void OpenMenu() {
        Engine::Get().LoadSceneNow(0);
        Frames(1);
    }
    // Looks the menu up afresh on each call, because loading the scene again replaces the object.
    // It dereferences the result unchecked, so the menu scene must be the active one.
    static MainMenu* Menu() { return GameObject::Find("MainMenu")->GetComponent<MainMenu>(); }
    static GameObject* Selected() { return EventSystem::Current()->CurrentSelectedGameObject(); }
    // Runs one frame in which the key changes state, then installs a hook that changes nothing, so
    // later frames do not repeat the event. A key pressed this way needs a second call with false
    // to release it.
    static void Key(KeyCode k, bool down) {
        Engine::Get().SetInputHook([k, down] {
            Input::BeginFrame();
            Input::SetKey(k, down);
        });
        Frames(1);
        Engine::Get().SetInputHook([] { Input::BeginFrame(); });
    }
    // Costs two frames, one for the press and one for the release, which counts towards any timing
    // a test measures.
    static void Tap(KeyCode k) {
        Key(k, true);
        Key(k, false);
    }
};

TEST_F(MainMenuTest, FirstStartGivesTheGiftOnceAndRecordsBothVersions) {
    MainMenu::CheckFirstStart("1.0");
    EXPECT_EQ(Prefs::GetString("startVersion"), "1.0");
    EXPECT_EQ(Prefs::GetString("gameVersion"), "1.0");
    EXPECT_EQ(Prefs::GetInt("NewUser"), 1);
    EXPECT_EQ(Prefs::GetInt("Coins"), 75);
    // A second start under another version moves gameVersion on but leaves startVersion and the 75
    // coins alone, so an update does not pay the gift again.
    MainMenu::CheckFirstStart("1.1");
    EXPECT_EQ(Prefs::GetString("startVersion"), "1.0");
    EXPECT_EQ(Prefs::GetString("gameVersion"), "1.1");
    EXPECT_EQ(Prefs::GetInt("Coins"), 75);
    // The scene runs the same check at every start.
    OpenMenu();
    Frames(60);
    EXPECT_EQ(Prefs::GetInt("Coins"), 75);
    EXPECT_EQ(Prefs::GetString("gameVersion"), Application::Version());
    EXPECT_EQ(Prefs::GetString("startVersion"), "1.0");
    Text* shown = GameObject::Find("CoinCount")->GetComponent<Text>();
    EXPECT_EQ(shown->text, "75");
}

TEST_F(MainMenuTest, AFreshStartShowsTheGiftOnTheCounter) {
    // CheckFirstStart is not called here, so the coins can come only from the scene's own check on
    // an empty store.
    OpenMenu();
    Frames(90);
    EXPECT_EQ(Prefs::GetInt("Coins"), 75);
    EXPECT_EQ(GameObject::Find("CoinCount")->GetComponent<Text>()->text, "75");
    // Find does not return inactive objects, so a null result means that the button is absent or
    // hidden.
    EXPECT_EQ(GameObject::Find("Unlock"), nullptr) << "75 coins do not buy a draw";
}

TEST_F(MainMenuTest, ChoicesBecomeSettingsThatTheNextStartReads) {
    struct Case {
        const char* what;
        // For the time trial this is just the expected realPlayers value, since SetPlayers is not
        // called in that case.
        int humans;
        int bots;  // -1: not touched, 0 off, 1 on
        bool timeTrial;
        int players;
    };
    // The first row has bots off and still expects 1 + 3 = 4 players, whereas two humans get 2 or
    // 4 depending on the switch.
    const Case cases[] = {{"one human always has three computer players", 1, 0, false, 4},
                          {"two humans without computer players", 2, 0, false, 2},
                          {"two humans with them", 2, 1, false, 4},
                          {"the time trial is one player", 1, -1, true, 1}};
    for (const Case& c : cases) {
        OpenMenu();
        MainMenu* m = Menu();
        if (c.timeTrial)
            m->SetTimeTrial();
        else
            m->SetPlayers(c.humans);
        if (c.bots >= 0) m->SetBots(c.bots == 1);
        m->PlayGame();
        // The new scene becomes active during the next frame, not inside PlayGame.
        Frames(1);
        EXPECT_EQ(Engine::Get().ActiveSceneIndex(), 1) << c.what;
        EXPECT_EQ(Settings::amountOfPlayers().value, c.players) << c.what;
        // Reading the settings back from the store drops whatever was set in memory alone, so the
        // checks below prove that the choices were saved.
        Settings::Reload();
        EXPECT_EQ(Settings::amountOfPlayers().value, c.players) << c.what << ", after a restart";
        EXPECT_EQ(Settings::realPlayers().value, c.humans) << c.what << ", after a restart";
        if (c.timeTrial) {
            EXPECT_NE(Settings::timeTrialMap, nullptr) << "a map to race until the map screen picks one";
        }
        // The map is static and would otherwise still be set for the next case, where a time trial
        // that chose no map could pass.
        Settings::timeTrialMap.reset();
    }
}

// "Follow us" and "Website" have no pages yet: they say so rather than open a placeholder, and a
// page the system cannot open says that, instead of nothing happening.
TEST_F(MainMenuTest, WebButtonsSayWhenThereIsNoPageOrNoBrowser) {
    struct Case {
        const char* what;
        std::string url;
        const char* notice;
    };
    // The last row needs an address that is present but refused, to reach the other message. A
    // file address does that without starting a browser.
    const Case cases[] = {{"the follow button", URLManager::profileURL, "Coming soon"},
                          {"the website button", URLManager::websiteURL, "Coming soon"},
                          {"a page that cannot be opened", "file:///etc/passwd", "No web browser could open the page"}};
    for (const Case& c : cases) {
        EXPECT_FALSE(URLManager::OpenLink(c.url)) << c.what;
        EXPECT_EQ(ScreenNotice::Current(), c.notice) << c.what;
    }
}

TEST_F(MainMenuTest, KeysWalkTheStagesAndStartAOnePlayerMatch) {
    OpenMenu();
    // Brackets the title's delayed focus: nothing is selected after 100 further frames, and Play
    // is selected 60 frames later.
    Frames(100);
    EXPECT_EQ(Selected(), nullptr) << "the title takes the focus once it has flown in";
    Frames(60);
    ASSERT_NE(Selected(), nullptr);
    EXPECT_EQ(Selected()->name, "Play");
    Tap(KeyCode::Return);
    EXPECT_EQ(Menu()->CurrentStage(), 1);
    EXPECT_EQ(Selected()->name, "OnePlayer");
    Frames(60);
    Tap(KeyCode::Escape);
    EXPECT_EQ(Menu()->CurrentStage(), 0) << "Escape is the way back";
    EXPECT_EQ(Selected()->name, "Play");
    Frames(60);
    Tap(KeyCode::Return);
    Frames(40);
    Tap(KeyCode::DownArrow);
    EXPECT_EQ(Selected()->name, "TwoPlayers");
    // Moves back up to OnePlayer, so the Return that follows chooses one player and not two.
    Tap(KeyCode::UpArrow);
    Tap(KeyCode::Return);
    Frames(1);
    EXPECT_EQ(Engine::Get().ActiveSceneIndex(), 0) << "the character comes first";
    ASSERT_NE(Selected(), nullptr);
    EXPECT_EQ(Selected()->name, "CharacterCarousel");
    // One step right takes the carousel from character 0 to 1, and Return confirms it and starts
    // the match. That index is what playerCharacters holds below.
    Tap(KeyCode::RightArrow);
    Tap(KeyCode::Return);
    Frames(1);
    EXPECT_EQ(Engine::Get().ActiveSceneIndex(), 1);
    EXPECT_EQ(Settings::playerCharacters()[0].value, 1) << "the second Standard character was confirmed";
    EXPECT_EQ(Settings::realPlayers().value, 1);
    EXPECT_EQ(Settings::amountOfPlayers().value, 4);
}

TEST_F(MainMenuTest, MouseOrTouchAloneStartsAMatch) {
    // Gives the screen point at the middle of a named object. The panels move, so a point is
    // measured after the wait for a flight and not kept from before it.
    auto centre = [](const char* name) {
        RectTransform* rt = GameObject::Find(name)->GetComponent<RectTransform>();
        rt->ApplyChain();
        return rt->GetScreenRect().Center();
    };
    // Runs one frame with the given input and then goes back to a hook that adds none. Moving,
    // pressing and releasing each get a frame of their own, as the interface sees them from a real
    // pointer.
    auto input = [](std::function<void()> f) {
        Engine::Get().SetInputHook([f] {
            Input::BeginFrame();
            f();
        });
        Frames(1);
        Engine::Get().SetInputHook([] { Input::BeginFrame(); });
    };
    OpenMenu();
    // Clicks while the title's focus may still be pending, since the key test sees it arrive
    // between 100 and 160 frames. The 60 frames after the click run past that point and would
    // expose a late jump back to Play.
    Frames(130);
    const Vector2 play = centre("Play");
    input([play] { Input::SetMousePosition(play); });
    input([play] { Input::SetMouseButton(0, true); });
    input([play] { Input::SetMouseButton(0, false); });
    ASSERT_EQ(Menu()->CurrentStage(), 1) << "a click on Play";
    Frames(60);
    EXPECT_EQ(Selected()->name, "OnePlayer") << "the title's late focus does not pull it back to Play";
    const Vector2 one = centre("OnePlayer");
    // Down and up use the same finger number, 0, so that they count as one tap.
    input([one] { Input::TouchDown(0, one); });
    input([one] { Input::TouchUp(0, one); });
    Frames(30);
    const Vector2 next = centre("Next");
    input([next] { Input::TouchDown(0, next); });
    input([next] { Input::TouchUp(0, next); });
    Frames(1);
    EXPECT_EQ(Engine::Get().ActiveSceneIndex(), 1) << "a tap on 1 Player, then on PLAY";
}

TEST_F(MainMenuTest, ForwardExplodesAndHidesTheRocketBackImplodesAndReturnsIt) {
    OpenMenu();
    Frames(300);
    MainMenu* m = Menu();
    GameObject* rocket = GameObject::Find("Bullet");
    ASSERT_NE(rocket, nullptr) << "the second backdrop character's launcher is loaded";
    // The handle is taken while the rocket is active, because Find would not return it once it is
    // hidden.
    Handle<GameObject> r(rocket);
    ParticleSystem* boom = m->explosions[0].Get();
    ParticleSystem* implode = m->explosions[1].Get();
    // Goes straight from stage 0 to stage 2. No frame runs before the checks, so the explosion,
    // the hiding and the new focus must happen inside the call.
    m->SetMenuStage(2);
    EXPECT_TRUE(boom->IsPlaying());
    EXPECT_FALSE(implode->IsPlaying());
    EXPECT_FALSE(r->ActiveSelf());
    EXPECT_EQ(Selected()->name, "Bots");
    Frames(90);
    EXPECT_FALSE(GameObject::Find("MainPanel")) << "the panel left behind hides once it has slid out";
    m->SetMenuStage(1);
    EXPECT_TRUE(implode->IsPlaying());
    // Brackets the one-second delay: the rocket is still hidden after 30 frames and is back after
    // 65.
    Frames(30);
    EXPECT_FALSE(r->ActiveSelf());
    Frames(35);
    EXPECT_TRUE(r->ActiveSelf()) << "back after a second";
    // Asking for the stage already shown must leave the menu on it.
    m->SetMenuStage(1);
    EXPECT_EQ(m->CurrentStage(), 1);
}

// Spot 2 moves left by (8 - h) / 1.5 for a view half-width h, and drops to depth 0.
TEST_F(MainMenuTest, TheSecondStageSpotFitsTheViewWidth) {
    struct Case {
        float halfWidth, shift;
    };
    // Half-width 8 gives (8 - 8) / 1.5 = 0, and half-width 5 gives (8 - 5) / 1.5 = 2 units to the
    // left, hence -2.
    for (Case c : {Case{8, 0}, Case{5, -2}}) {
        // OpenMenu is not used because its frame would already move the spot. The old position has
        // to be read, and the camera sized, before the first frame.
        Engine::Get().LoadSceneNow(0);
        Transform& spot = GameObject::Find("TwoPlayers")->GetTransform();
        const Vector3 before = spot.GetPosition();
        Camera* cam = Camera::Main();
        // An orthographic size is half the view's height, so the wanted half-width is divided by
        // the aspect ratio.
        cam->orthographicSize = c.halfWidth / cam->Aspect();
        Frames(1);
        EXPECT_NEAR(spot.GetPosition().x, before.x + c.shift, 1e-3f) << "half-width " << c.halfWidth;
        EXPECT_EQ(spot.GetPosition().y, before.y);
        EXPECT_EQ(spot.GetPosition().z, 0);
    }
}

// The control point sits beside the midpoint by (-f, f / (dy/dx)): at right angles to the path,
// and further out the shallower the flight. The shipped Title -> Players flight (dx -2.8,
// dy 0.4, factor 1.5) bulges about 10.6 units; a level flight bends up by the factor.
TEST_F(MainMenuTest, CurvedFlightsBulgeByTheFactorOverTheSlope) {
    struct Case {
        const char* what;
        Vector3 from, to;
        float factor;
        Vector2 offset;  // from the midpoint
    };
    // For the steep path, (3, 4) with factor 2 has slope 4/3, which gives the offset (-2, 2 /
    // (4/3)) = (-2, 1.5). The last three rows are where the plain formula breaks down or
    // degenerates: an infinite slope, a division by zero, and 0/0 when both ends coincide.
    const Case cases[] = {
        {"title to players", {-1.6f, 2.3f, 0}, {1.2f, 1.9f, 0}, 1.5f, {-1.5f, 1.5f / (0.4f / -2.8f)}},
        {"steep", {0, 0, 0}, {3, 4, 0}, 2, {-2, 2 / (-4.0f / -3.0f)}},
        {"straight down", {0, 5, 0}, {0, -1, 0}, 2, {-2, 0}},
        {"level", {-4, 2, 0}, {4, 2, 0}, 2, {0, 2}},
        {"no path", {1, 1, 0}, {1, 1, 0}, 2, {0, 0}},
    };
    for (const Case& c : cases) {
        const Vector3 p = MainMenu::CurvePoint(c.from, c.to, c.factor);
        const Vector2 mid{(c.from.x + c.to.x) / 2, (c.from.y + c.to.y) / 2};
        EXPECT_NEAR(p.x - mid.x, c.offset.x, 1e-4f) << c.what;
        EXPECT_NEAR(p.y - mid.y, c.offset.y, 1e-4f) << c.what;
        EXPECT_EQ(p.z, 0) << c.what;
        const Vector2 path{c.to.x - c.from.x, c.to.y - c.from.y};
        // The dot product of the offset and the path is zero when they are at right angles. For
        // the steep row it is -2 * 3 + 1.5 * 4 = 0.
        EXPECT_NEAR((p.x - mid.x) * path.x + (p.y - mid.y) * path.y, 0, 1e-3f) << c.what << ": at right angles";
    }
    const Vector3 shipped = MainMenu::CurvePoint({-1.6f, 2.3f, 0}, {1.2f, 1.9f, 0}, 1.5f);
    // The midpoint of this flight is (-0.2, 2.1), and the offset (-1.5, -10.5) has length
    // sqrt(112.5), about 10.6.
    EXPECT_NEAR(std::hypot(shipped.x + 0.2f, shipped.y - 2.1f), 10.6f, 0.05f);

    // A flight along one height stays finite all the way.
    OpenMenu();
    MenuCamera* spot1 = GameObject::Find("Players")->GetComponent<MenuCamera>();
    // Puts the spot at height 2.3, the title's own height in the first row above, so the flight to
    // it has slope zero.
    spot1->GetTransform().SetPosition({-2.2f, 2.3f, 0});
    Frames(200);
    Menu()->SetMenuStage(1);
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        const Vector3 p = Camera::Main()->GetTransform().GetPosition();
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << "frame " << i;
    }
}

}  // namespace
}  // namespace hh::test
