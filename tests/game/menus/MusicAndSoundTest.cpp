/*
 * Checks the game's sound on simulated time: the music controller, the stored switches and
 * volumes, the collision knock, the overlay that fades with distance, and the getaway sounds that
 * pass between rounds. The first fixture steps a bare engine with sources built by hand. The
 * second plays a match on test maps whose getaways each hum under their own name, so a sound can
 * be traced by its object. SoundManager holds a start and an end sound in static handles; at a
 * reload the end sound becomes the next round's start sound.
 */
#include <cmath>

#include "game/maps/Map.h"
#include "game/maps/MapManager.h"
#include "game/maps/StartPlayers.h"
#include "game/maps/TransportObj.h"
#include "game/menus/MusicAndSound.h"
#include "game/presentation/UiBuild.h"
#include "tests/game/match/MatchFixture.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "tests/platform/audio/AudioTestClips.h"
#include "tests/TestEngine.h"

namespace hh::test {
namespace {

// ---- music, the stored switches and the collision knock, on a bare engine ----

class MusicTest : public ::testing::Test {
protected:
    std::string dir;

    void SetUp() override {
        dir = UseFreshDataDir("music");
        Settings::Reload();
        StartTestEngine();
        Audio::Install(true);
        // The time scale is global; at 1, the steps counted by Seconds add up to game seconds.
        Time::SetTimeScale(1);
    }
    void TearDown() override {
        // The engine goes first, so the sources are gone before the audio they play through is
        // shut down.
        Engine::Shutdown();
        Audio::Shutdown();
        Prefs::Reload();
        std::filesystem::remove_all(dir);
        Settings::Reload();
    }
    // Counts 60 steps to a second. Rounding keeps a product such as 2.7 times 60 from losing a
    // step when the float falls just short of 162.
    static void Seconds(float s) { Engine::Get().Step(static_cast<int>(std::lround(s * 60.0f))); }
    // A controller for a 20 s track, as a scene builder makes one.
    static MusicContrroller* Controller() {
        GameObject* o = GameObject::Create("Music");
        // Held inactive until the clip is set, so the controller already has its track when it
        // wakes.
        o->SetActive(false);
        auto* m = o->AddComponent<MusicContrroller>();
        m->musicClip = SineClip("track", 20.0);
        o->SetActive(true);
        return m;
    }
    // Stored values as a previous run left them, read by a fresh process.
    static void Stored(const char* key, int value) {
        Prefs::SetInt(key, value);
        Settings::Reload();
    }
};

TEST_F(MusicTest, StartsAfterTwoAndThreeQuarterSecondsEightAndAHalfSecondsInAndLoops) {
    MusicContrroller* m = Controller();
    // The start is due at 2.75 s, so 2.7 s is still silent. At 2.8 s the track has played for 0.05
    // s from its 8.5 s mark, which gives 8.55.
    Seconds(2.7f);
    AudioSource* s = m->GetSource();
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->IsPlaying());
    Seconds(0.1f);
    ASSERT_TRUE(s->IsPlaying());
    EXPECT_NEAR(s->GetTime(), 8.5f + 0.05f, 0.03f);
    EXPECT_TRUE(s->loop);
    EXPECT_FLOAT_EQ(s->volume, 0.206f);
    Seconds(14.0f);  // past the track's end
    EXPECT_TRUE(s->IsPlaying());
    // 8.55 plus 14 is 22.55, and the 20 s loop brings that to 2.55.
    EXPECT_NEAR(s->GetTime(), std::fmod(8.55f + 14.0f, 20.0f), 0.05f);
}

TEST_F(MusicTest, SwitchingOffAndOnContinuesFromWhereItWas) {
    MusicContrroller* m = Controller();
    Seconds(3.0f);
    MusicContrroller::EnableMusic(false);
    // Read after switching off, so the later checks compare with the held position and not with a
    // computed one.
    const float at = m->GetSource()->GetTime();
    Seconds(2.0f);
    EXPECT_FALSE(m->GetSource()->IsPlaying());
    EXPECT_FLOAT_EQ(m->GetSource()->GetTime(), at);
    MusicContrroller::EnableMusic(true);
    Seconds(0.5f);
    EXPECT_TRUE(m->GetSource()->IsPlaying());
    EXPECT_NEAR(m->GetSource()->GetTime(), at + 0.5f, 0.03f);
}

// A muted game used to make sound after a restart: the stored choices are applied at start-up.
TEST_F(MusicTest, StoredMusicOffHoldsTheMusicFromTheStartUntilSwitchedOn) {
    Stored("settings-music", 0);
    // Applied before the controller exists, as at start-up, so the controller itself has to
    // respect the stored switch.
    ApplySoundSettings();
    MusicContrroller* m = Controller();
    Seconds(4.0f);
    EXPECT_FALSE(m->GetSource()->IsPlaying());
    MusicContrroller::EnableMusic(true);
    Seconds(0.5f);
    EXPECT_TRUE(m->GetSource()->IsPlaying());
    // Half a second after the 8.5 s mark. The four seconds held silent do not count.
    EXPECT_NEAR(m->GetSource()->GetTime(), 9.0f, 0.03f) << "from the start position";
}

TEST_F(MusicTest, StoredSoundOffAndVolumesReachTheMixerAtStartUp) {
    // Both volumes are written before Stored, whose reload then picks up all three values
    // together.
    Prefs::SetFloat("settings-musicVolume", 0.5f);
    Prefs::SetFloat("settings-soundEffectsVolume", 0.25f);
    Stored("settings-soundEffects", 0);
    ApplySoundSettings();
    EXPECT_EQ(AudioListener::GetVolume(), 0.0f) << "sound off silences everything, music too";
    EXPECT_FLOAT_EQ(AudioListener::GetMusicVolume(), 0.5f);
    // The effects level is checked as a range, above 0 and at most the stored 0.25, while the
    // music level has to match exactly.
    EXPECT_LT(AudioListener::GetEffectsVolume(), 0.25f + 1e-6f);
    EXPECT_GT(AudioListener::GetEffectsVolume(), 0.0f);
    Stored("settings-soundEffects", 1);
    ApplySoundSettings();
    EXPECT_EQ(AudioListener::GetVolume(), 1.0f);
}

TEST_F(MusicTest, SwitchingMusicInASceneWithoutMusicIsHarmless) {
    // Captures the log around the calls, which find no controller to act on.
    Log::BeginCapture();
    MusicContrroller::EnableMusic(false);
    MusicContrroller::EnableMusic(true);
    Log::EndCapture();
    // The next controller still starts as stored, not as the call without a controller said.
    MusicContrroller* m = Controller();
    // Past the 2.75 s start delay, so silence here would mean the music was held.
    Seconds(3.0f);
    EXPECT_TRUE(m->GetSource()->IsPlaying());
}

TEST_F(MusicTest, AControllerWithoutATrackPlaysNothing) {
    // Active from the start and without a clip; neither the delayed start nor a later switch-on
    // may play anything.
    GameObject* o = GameObject::Create("Music");
    auto* m = o->AddComponent<MusicContrroller>();
    Seconds(3.0f);
    EXPECT_FALSE(m->GetSource()->IsPlaying());
    MusicContrroller::EnableMusic(true);
    EXPECT_FALSE(m->GetSource()->IsPlaying());
}

TEST_F(MusicTest, CollisionKnocksWaitOutTheirCoolDown) {
    struct Case {
        float gap;
        int knocks;
    };
    // The cool-down lies between the two gaps: a second contact after 0.2 s stays silent, one
    // after 0.4 s knocks again.
    for (Case c : {Case{0.2f, 1}, Case{0.4f, 2}}) {
        SCOPED_TRACE(c.gap);
        GameObject* o = GameObject::Create("Crate");
        auto* source = o->AddComponent<AudioSource>();
        // Otherwise the source could sound by itself and be counted as a knock.
        source->playOnAwake = false;
        source->clip = SineClip("knock", 0.1);
        auto* knock = o->AddComponent<CollisionSound>();
        Engine::Get().Step(1);
        int heard = 0;
        for (int hit = 0; hit < 2; ++hit) {
            if (hit > 0) Seconds(c.gap);
            ASSERT_FALSE(source->IsPlaying()) << "the 0.1 s knock has ended before the next contact";
            // Calls the handler directly with an empty contact, so no bodies have to collide.
            knock->OnCollisionEnter2D(Collision2D{});
            // The source was silent just before the contact, so if it plays now, this contact
            // started it.
            heard += source->IsPlaying() ? 1 : 0;
        }
        EXPECT_EQ(heard, c.knocks);
        Destroy(o);
        Engine::Get().Step(1);
    }
}

TEST_F(MusicTest, AnOverlayFadesWithItsDistanceFromTheNearestCamera) {
    GameObject* cam = GameObject::Create("Camera");
    cam->GetTransform().SetPosition({0, 0, -10});
    cam->AddComponent<Camera>();
    // A camera far off to the left; an overlay that measured from it would be silent at each of
    // the positions below.
    GameObject* far = GameObject::Create("FarCamera");
    far->GetTransform().SetPosition({-100, 0, -10});
    far->AddComponent<Camera>();
    GameObject* o = GameObject::Create("Hum");
    // Inactive until the volume and distances are set, so the overlay wakes with 0.5 as its full
    // volume.
    o->SetActive(false);
    auto* s = o->AddComponent<AudioSource>();
    s->clip = SineClip("hum", 5.0);
    s->loop = true;
    s->volume = 0.5f;
    auto* overlay = o->AddComponent<SoundOverlay>();
    overlay->fullVolumeDistance = 5;
    overlay->silentDistance = 15;
    o->SetActive(true);
    GameObject* target = GameObject::Create("Getaway");
    overlay->SetTarget(target);
    struct Case {
        Vector3 at;
        float volume;
    };
    // Full volume up to 5 units, silent from 15, linear between: at 10 units half of 0.5 is left,
    // 0.25. Depth does not count, since the camera's z of -10 would otherwise put the first point
    // over 10 units away. The last point is about 4.1 units off and follows a silent one, so the
    // full volume has to be remembered and not taken from the faded source.
    for (Case c : {Case{{3, 0, 0}, 0.5f}, Case{{0, 10, 0}, 0.25f}, Case{{20, 0, 0}, 0.0f}, Case{{-1, 4, 0}, 0.5f}}) {
        target->GetTransform().SetPosition(c.at);
        Engine::Get().Step(1);
        EXPECT_NEAR(s->volume, c.volume, 1e-4f) << c.at.x << "," << c.at.y;
        EXPECT_EQ(o->GetTransform().GetPosition(), c.at) << "it follows its target";
    }
}

// ---- the getaway's sound across the reload between rounds ----

class SoundManagerTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        // A fatal failure inside a helper only leaves that helper; this wrapper stops the set-up
        // as well.
        ASSERT_NO_FATAL_FAILURE(LoadTestMaps());
        // Each map's getaway hums a looping sound of its own name.
        for (const char* name : {"Alpha", "Bravo", "Charlie"}) {
            auto map = Resources::Load<MapData>(std::string("Maps/") + name);
            ASSERT_TRUE(map);
            const std::string soundName = std::string("GetawaySound") + name;
            // The name is captured by value because the template's function can run after this
            // loop has ended.
            map->levelEndSoundObj = CodeTemplate(soundName, [soundName](GameObject* o) {
                auto* s = o->AddComponent<AudioSource>();
                s->clip = SineClip(soundName.c_str(), 30.0);
                s->loop = true;
                o->AddComponent<SoundOverlay>();
            });
        }
        // High enough that two won rounds do not end the match.
        Settings::playUpTo().value = 5;
    }
    // Null when there is no such sound or its object has been destroyed.
    static SoundOverlay* Start() { return SoundManager::startSoundOverlay.Get(); }
    static SoundOverlay* End() { return SoundManager::endSoundOverlay.Get(); }
    static Vector3 Where(GameObject* o) { return o->GetTransform().GetPosition(); }
    void NextRound() {
        ASSERT_NO_FATAL_FAILURE(Finish(0));
        // Taken before the reload, so the wait has this round's Gamemanager to watch.
        Handle<Gamemanager> h(Gm());
        ASSERT_TRUE(RunUntilReloaded(h, 260));
        ASSERT_TRUE(RunUntilRacing());
    }
};

TEST_F(SoundManagerTest, TheGetawaySoundCarriesOverTwoReloads) {
    StartMatch();
    ASSERT_TRUE(RunUntilRacing());
    MapManager* registry = MapManager::Instance.Get();
    std::shared_ptr<MapData> first = Gamemanager::GetCurMap();
    // Round 1: the start sounds like a fresh copy of the previous map's getaway.
    ASSERT_NE(Start(), nullptr);
    // No round came before the first, so the start sound is taken from the map that precedes this
    // one in the registry.
    EXPECT_EQ(Start()->GetGameObject()->name, "GetawaySound" + registry->GetPreviousMap(first)->mapName);
    Map* map = Gm()->GetCurMapObj();
    EXPECT_EQ(Where(Start()->GetGameObject()), Where(map->startPlayers.Get()->soundParent.Get()));
    ASSERT_NE(End(), nullptr);
    EXPECT_EQ(End()->GetGameObject()->name, "GetawaySound" + first->mapName);
    EXPECT_EQ(Where(End()->GetGameObject()), Where(map->endTransport.Get()->GetGameObject()));
    // Handles rather than pointers, because they turn false once their object is destroyed, which
    // the later rounds check.
    Handle<SoundOverlay> firstStart(Start()), firstEnd(End());
    AudioSource* hum = End()->GetComponent<AudioSource>();
    ASSERT_TRUE(hum->IsPlaying());

    ASSERT_NO_FATAL_FAILURE(NextRound());
    // Round 2: the very object that sounded at the getaway, still sounding, now at the start.
    EXPECT_FALSE(firstStart) << "round 1's start sound is gone";
    // Has to stop the test on failure: hum is a plain pointer into this object and is read below.
    ASSERT_TRUE(firstEnd);
    EXPECT_EQ(Start(), firstEnd.Get());
    EXPECT_TRUE(hum->IsPlaying());
    // A source started afresh for the new round would be back near 0.
    EXPECT_GT(hum->GetTime(), 3.0f) << "it played on through the reload";
    // Fetched again, since the reload brings a new map object and the sound must have moved to its
    // start.
    map = Gm()->GetCurMapObj();
    EXPECT_EQ(Where(Start()->GetGameObject()), Where(map->startPlayers.Get()->soundParent.Get()));
    ASSERT_NE(End(), nullptr);
    // The new round's getaway has a sound of its own, not the one that moved to the start.
    EXPECT_NE(End(), firstEnd.Get());
    Handle<SoundOverlay> secondEnd(End());

    ASSERT_NO_FATAL_FAILURE(NextRound());
    // Round 3: round 1's getaway sound is gone; round 2's takes the start.
    EXPECT_FALSE(firstEnd);
    EXPECT_EQ(Start(), secondEnd.Get());

    // Leaving the match takes both along.
    Handle<SoundOverlay> thirdEnd(End());
    Gm()->Menu();
    // Gives the destroyed sounds time to go before the handles are checked.
    Frames(2);
    EXPECT_FALSE(secondEnd);
    EXPECT_FALSE(thirdEnd);
    EXPECT_EQ(Start(), nullptr);
    EXPECT_EQ(End(), nullptr);
}

TEST_F(SoundManagerTest, AMapWithoutAGetawaySoundLeavesTheNextRoundWithoutAStartSound) {
    // Takes away the templates that the set-up gave each map, before the match reads them.
    for (const char* name : {"Alpha", "Bravo", "Charlie"}) Resources::Load<MapData>(std::string("Maps/") + name)->levelEndSoundObj.reset();
    StartMatch();
    ASSERT_TRUE(RunUntilRacing());
    // Round 1 is silent at the start too, because the preceding map in the registry has no sound
    // to copy.
    EXPECT_EQ(Start(), nullptr);
    EXPECT_EQ(End(), nullptr);
    ASSERT_NO_FATAL_FAILURE(NextRound());
    EXPECT_EQ(Start(), nullptr);
}

}  // namespace
}  // namespace hh::test
