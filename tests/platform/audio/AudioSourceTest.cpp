/*
 * Steps a headless engine in sixtieths of a second and checks sound positions, play state and log
 * lines against times worked out by hand. The first fixture installs audio without a device and
 * builds sources. The second adds a temporary folder of small sound files for the loading,
 * recording and data-reading tests. Listener, music and the resource registry are reached through
 * static calls and so are shared between tests, which is why the fixtures stop music and clear
 * resources on the way out. Log captures bracket the calls under test, so a line count covers
 * those calls alone.
 */
#include <filesystem>
#include <fstream>
#include <limits>
#include <unistd.h>

#include "platform/audio/Audio.h"
#include "platform/core/Resources.h"
#include "tests/platform/anim/TestContentContext.h"
#include "tests/platform/audio/AudioTestClips.h"
#include "tests/platform/core/EngineFixture.h"

namespace hh::test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class AudioTest : public EngineTest {
protected:
    // The capture surrounds Install alone, so a line logged by the engine start cannot fail the
    // silence check. Install returns false in a headless start, and that is the expected result
    // here.
    void SetUp() override {
        EngineTest::SetUp();
        Log::BeginCapture();
        EXPECT_FALSE(Audio::Install(true));
        EXPECT_TRUE(Log::EndCapture().empty()) << "a headless start says nothing";
    }
    // Undoes SetUp in reverse: music stops and the clips are dropped while the engine is still up,
    // and the engine goes last.
    void TearDown() override {
        Music::Stop();
        Resources::Clear();
        EngineTest::TearDown();
    }
    // The object is already active when the component is added, and the clip is assigned only
    // afterwards. The source therefore stays silent until a test calls Play. A test of playOnAwake
    // has to create its object inactive instead of using this helper.
    AudioSource* Source(std::shared_ptr<AudioClip> clip, bool loop = false, const char* name = "speaker") {
        GameObject* o = GameObject::Create(name);
        auto* s = o->AddComponent<AudioSource>();
        s->clip = std::move(clip);
        s->loop = loop;
        return s;
    }
};

TEST_F(AudioTest, PlayRunsForTheClipsLengthThenStops) {
    AudioSource* s = Source(SineClip("beep", 1.0));
    EXPECT_FALSE(s->IsPlaying());
    s->Play();
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_EQ(s->GetTime(), 0);
    Frames(30);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_NEAR(s->GetTime(), 30 * kFrame, 1e-4f);
    // 59 frames are 0.983 s, just inside the 1.0 s clip. The next two frames bring it to 1.017 s.
    // The checks step over frame 60, where rounding would decide whether the clip has ended.
    Frames(29);
    EXPECT_TRUE(s->IsPlaying());
    Frames(2);
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(s->GetTime(), 0);
}

TEST_F(AudioTest, LoopWrapsAndPlayRestartsFromTheTop) {
    AudioSource* s = Source(SineClip("hum", 0.5), true);
    s->Play();
    // 45 frames are 0.75 s, so a 0.5 s loop is 0.25 s into its second pass.
    Frames(45);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_NEAR(s->GetTime(), 0.25f, 1e-4f);
    s->loop = false;  // the current pass plays out
    // From 0.25 s, 14 frames reach 0.483 s and two more reach 0.517 s, past the end. With loop now
    // off, the source stops there and does not wrap.
    Frames(14);
    EXPECT_TRUE(s->IsPlaying());
    Frames(2);
    EXPECT_FALSE(s->IsPlaying());
    s->loop = true;
    s->Play();
    Frames(6);
    // Play on a source that is already 0.1 s in starts it over; it does not carry on or ignore the
    // call.
    s->Play();
    EXPECT_EQ(s->GetTime(), 0);
}

TEST_F(AudioTest, PauseHoldsThePositionAndUnPauseGoesOn) {
    AudioSource* s = Source(SineClip("speech", 2.0));
    s->Play();
    Frames(15);
    s->Pause();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_TRUE(s->IsPaused());
    // From 0.25 s, another 2.0 s would run past the end of the clip, so an unchanged position
    // shows that the pause holds the clock and not only the output.
    Frames(120);  // longer than the clip
    EXPECT_NEAR(s->GetTime(), 15 * kFrame, 1e-4f);
    s->UnPause();
    EXPECT_TRUE(s->IsPlaying());
    Frames(15);
    EXPECT_NEAR(s->GetTime(), 30 * kFrame, 1e-4f);
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(s->GetTime(), 0);
    // Stop also ends a pause, so UnPause has no position to return to, and Pause on a stopped
    // source does not mark it paused.
    s->UnPause();  // nothing to resume
    EXPECT_FALSE(s->IsPlaying());
    s->Pause();  // nothing to pause
    EXPECT_FALSE(s->IsPaused());
}

TEST_F(AudioTest, PlayDelayedCountsAsPlayingWhileItWaits) {
    AudioSource* s = Source(SineClip("tie", 0.5));
    // The wait and the clip add up: 0.3 s of silence and 0.5 s of sound end at 0.8 s. GetTime
    // stays 0 during the wait and counts from the moment the sound starts.
    s->PlayDelayed(0.3f);
    EXPECT_TRUE(s->IsPlaying());
    Frames(12);  // 0.2 s
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_EQ(s->GetTime(), 0);
    Frames(12);  // 0.4 s: 0.1 s in
    EXPECT_NEAR(s->GetTime(), 0.1f, 1e-4f);
    Frames(23);  // 0.783 s; it ends at 0.8
    EXPECT_TRUE(s->IsPlaying());
    // 49 frames are 0.817 s, past the end at 0.8 s.
    Frames(2);
    EXPECT_FALSE(s->IsPlaying());

    // Pausing during the wait holds the wait too.
    s->PlayDelayed(0.1f);
    s->Pause();
    // 0.5 s passes, five times the delay. Had the wait run on, the position after UnPause would
    // not be 0. The 9 frames that follow are 0.15 s, which puts the sound 0.05 s in.
    Frames(30);
    s->UnPause();
    EXPECT_EQ(s->GetTime(), 0);
    Frames(9);
    EXPECT_NEAR(s->GetTime(), 9 * kFrame - 0.1f, 1e-4f);

    Log::BeginCapture();
    // A negative delay is reported in a line that names the method, and the source is playing
    // afterwards.
    s->PlayDelayed(-1);
    EXPECT_TRUE(Log::Contains("PlayDelayed"));
    Log::EndCapture();
    EXPECT_TRUE(s->IsPlaying());
}

TEST_F(AudioTest, PlayPositionSetBeforePlayOrWhilePlaying) {
    // The music controller: 8.5 s into a looping track, then play.
    AudioSource* music = Source(SineClip("track", 10.0), true);
    // A time set on a stopped source is kept for the next Play and can be read back at once,
    // without starting the sound.
    music->SetTime(8.5f);
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_FLOAT_EQ(music->GetTime(), 8.5f);
    music->Play();
    Frames(120);
    EXPECT_NEAR(music->GetTime(), 0.5f, 1e-3f);  // 10.5 s wrapped
    EXPECT_TRUE(music->IsPlaying());
    music->SetTime(3);
    EXPECT_FLOAT_EQ(music->GetTime(), 3);
    // 23 s in a 10 s loop is two whole passes and 3 s.
    music->SetTime(23);  // looping clips wrap
    EXPECT_NEAR(music->GetTime(), 3, 1e-5f);
    music->Stop();
    music->Play();
    EXPECT_EQ(music->GetTime(), 0) << "a set time is used by one Play only";

    AudioSource* once = Source(SineClip("once", 1.0), false, "once");
    once->Play();
    Frames(6);
    const float before = once->GetTime();
    Log::BeginCapture();
    // A clip that does not loop has nowhere to wrap to, so 1.5 s in a 1.0 s clip is refused, as
    // are a negative time and NaN. Each refusal logs one line and leaves both position and
    // playback as they were.
    once->SetTime(1.5f);
    once->SetTime(-2);
    once->SetTime(std::numeric_limits<float>::quiet_NaN());
    auto lines = Log::EndCapture();
    EXPECT_EQ(lines.size(), 3u);
    EXPECT_FLOAT_EQ(once->GetTime(), before);
    EXPECT_TRUE(once->IsPlaying());
}

TEST_F(AudioTest, TimeScaleDoesNotStopSoundButTheListenerPauseDoes) {
    AudioSource* s = Source(SineClip("a", 2.0));
    AudioSource* ui = Source(SineClip("click", 2.0), false, "ui");
    ui->ignoreListenerPause = true;
    AudioSource* later = Source(SineClip("later", 2.0), false, "later");
    s->Play();
    ui->Play();
    later->PlayDelayed(0.25f);
    // Game time stands still here, yet the next 6 frames still move the sound by 0.1 s: audio
    // follows unscaled time, so a frozen game keeps its sound.
    Time::SetTimeScale(0);
    Frames(6);
    EXPECT_NEAR(s->GetTime(), 6 * kFrame, 1e-4f);

    AudioListener::SetPause(true);
    EXPECT_TRUE(AudioListener::GetPause());
    s->PlayOneShot(SineClip("shot", 0.05));
    // One second under the listener pause. The plain source stays at 0.1 s and the delayed one
    // keeps its remaining 0.15 s of wait, while the source with ignoreListenerPause runs on to 66
    // frames, 1.1 s.
    Frames(60);
    EXPECT_NEAR(s->GetTime(), 6 * kFrame, 1e-4f);
    EXPECT_TRUE(s->IsPlaying()) << "held by the listener, not stopped";
    EXPECT_TRUE(later->IsPlaying());
    EXPECT_EQ(later->GetTime(), 0);
    EXPECT_NEAR(ui->GetTime(), 66 * kFrame, 1e-4f);

    AudioListener::SetPause(false);
    // 18 unpaused frames are 0.3 s in total, so the delayed source is 0.05 s past its 0.25 s wait.
    Frames(12);
    EXPECT_NEAR(s->GetTime(), 18 * kFrame, 1e-4f);
    EXPECT_NEAR(later->GetTime(), 18 * kFrame - 0.25f, 1e-4f);
}

TEST_F(AudioTest, OneShotsPlayAlongsideAndStopWithTheSource) {
    // One-shots bring their own clip, so a source without one can still play them, and IsPlaying
    // counts them.
    AudioSource* s = Source(nullptr);
    auto knock = SineClip("knock", 0.2);
    s->PlayOneShot(knock, 0.5f);
    EXPECT_TRUE(s->IsPlaying());
    Frames(6);
    s->PlayOneShot(knock);
    // The clip lasts 12 frames. The first shot ends at frame 12 and the second, begun at frame 6,
    // at frame 18, so one is left at frame 15 and none at frame 19.
    Frames(9);  // the first has ended, the second not
    EXPECT_TRUE(s->IsPlaying());
    Frames(4);
    EXPECT_FALSE(s->IsPlaying());

    for (int i = 0; i < 100; ++i) s->PlayOneShot(knock);
    EXPECT_TRUE(s->IsPlaying());
    s->Pause();
    EXPECT_FALSE(s->IsPlaying());
    // 30 frames are 0.5 s, longer than the 0.2 s clip, so shots whose clocks ran on would be over
    // by the time UnPause is called.
    Frames(30);
    s->UnPause();
    EXPECT_TRUE(s->IsPlaying()) << "paused one-shots wait";
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());

    Log::BeginCapture();
    s->PlayOneShot(nullptr);
    EXPECT_EQ(Log::EndCapture().size(), 1u);
}

TEST_F(AudioTest, HidingTheObjectStopsItAndShowingItPlaysOnAwake) {
    GameObject* o = GameObject::Create("sfx");
    // Inactive first, so the clip is in place before the component wakes; waking is what makes
    // playOnAwake start it.
    o->SetActive(false);
    auto* s = o->AddComponent<AudioSource>();
    s->clip = SineClip("whoosh", 1.0);
    o->SetActive(true);
    EXPECT_TRUE(s->IsPlaying()) << "playOnAwake";
    Frames(10);
    o->SetActive(false);
    EXPECT_FALSE(s->IsPlaying());
    Log::BeginCapture();
    // Playing on a hidden object is refused with an Info line, not an error, and the request is
    // not kept for later.
    s->Play();
    auto lines = Log::EndCapture();
    EXPECT_FALSE(s->IsPlaying());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Info);
    // With playOnAwake off, showing the object again starts nothing, which also shows that hiding
    // stopped the sound and did not merely pause it.
    s->playOnAwake = false;
    o->SetActive(true);
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioTest, ListenerVolumeIsClampedAndNanRefused) {
    AudioListener::SetVolume(0.25f);
    EXPECT_FLOAT_EQ(AudioListener::GetVolume(), 0.25f);
    AudioListener::SetVolume(3);
    EXPECT_FLOAT_EQ(AudioListener::GetVolume(), 1);
    AudioListener::SetVolume(-1);
    EXPECT_FLOAT_EQ(AudioListener::GetVolume(), 0);
    Log::BeginCapture();
    // NaN compares false with both ends of the 0 to 1 range, so it needs a refusal of its own. The
    // last good value, 0, stays and one line is logged.
    AudioListener::SetVolume(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(Log::EndCapture().size(), 1u);
    EXPECT_FLOAT_EQ(AudioListener::GetVolume(), 0);
}

TEST_F(AudioTest, ANewEngineStartsWithAnOpenListener) {
    AudioListener::SetVolume(0);
    AudioListener::SetPause(true);
    // The qualified calls bypass the overrides of AudioTest, so only the engine restarts. Volume
    // and pause were moved off their defaults first, so values carried over from the old engine
    // would show.
    EngineTest::TearDown();
    EngineTest::SetUp();
    Audio::Install(true);
    EXPECT_FLOAT_EQ(AudioListener::GetVolume(), 1);
    EXPECT_FALSE(AudioListener::GetPause());
}

TEST_F(AudioTest, MusicStreamsLoopsPausesAndSeeks) {
    auto theme = SineClip("theme", 4.0, true);
    Music::Play(theme, true);
    EXPECT_TRUE(Music::IsPlaying());
    EXPECT_EQ(Music::Current(), theme);
    // 4.5 s into a 4 s loop is 0.5 s. The seek to 3.5 s plus 60 frames wraps to the same place.
    Frames(270);  // 4.5 s
    EXPECT_NEAR(Music::GetPosition(), 0.5f, 1e-3f);
    Music::Pause();
    EXPECT_FALSE(Music::IsPlaying());
    Frames(60);
    Music::Resume();
    EXPECT_NEAR(Music::GetPosition(), 0.5f, 1e-3f);
    Music::SetPosition(3.5f);
    Frames(60);
    EXPECT_NEAR(Music::GetPosition(), 0.5f, 1e-3f);
    Music::SetVolume(0.5f);
    EXPECT_FLOAT_EQ(Music::GetVolume(), 0.5f);
    // Music has no exemption here: the listener pause holds its position too.
    AudioListener::SetPause(true);
    Frames(30);
    EXPECT_NEAR(Music::GetPosition(), 0.5f, 1e-3f);
    AudioListener::SetPause(false);
    Music::Stop();
    EXPECT_FALSE(Music::IsPlaying());
    EXPECT_EQ(Music::Current(), nullptr);

    Music::Play(theme, false);
    // 250 frames are 4.17 s, just past the 4 s theme, which now plays once.
    Frames(250);
    EXPECT_FALSE(Music::IsPlaying());

    Log::BeginCapture();
    EXPECT_FALSE(Music::Play("/nonexistent/theme.ogg"));
    EXPECT_EQ(Log::EndCapture().size(), 1u);
}

// A folder with three usable names, a junk file, a text file and a name used twice, so one load
// meets each outcome.
class AudioFolder : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        // The process id keeps test runs that share the temporary directory out of each other's
        // files.
        dir = std::filesystem::temp_directory_path() / ("hh_audio_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "sounds");
        std::filesystem::create_directories(dir / "music");
        std::filesystem::create_directories(dir / "extra");
        Write("sounds/ButtonSound.wav", SineWav(0.1));
        Write("sounds/Jump.WAV", SineWav(0.3));
        Write("music/Theme.wav", SineWav(2.0));
        Write("sounds/Broken.wav", "RIFF....WAVEjunk");
        Write("sounds/notes.txt", "not a sound");
        Write("extra/Jump.wav", SineWav(0.6));  // same name as sounds/Jump.WAV, which sorts later
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        AudioTest::TearDown();
    }
    // Binary mode keeps the sound bytes unchanged on every platform. The folder must exist
    // already, as the stream does not create it, and the file is closed on return, before a load
    // reads it.
    void Write(const char* rel, const std::string& bytes) {
        std::ofstream f(dir / rel, std::ios::binary);
        f << bytes;
    }
    std::filesystem::path dir;
};

TEST_F(AudioFolder, RegistersEveryClipByNameAndStreamsMusic) {
    Log::BeginCapture();
    // Six files give three clips: the junk file fails, the text file is passed over without a
    // line, and the second Jump is refused.
    EXPECT_EQ(Audio::LoadFolder(dir.string()), 3);
    auto lines = Log::EndCapture();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].text.find("Broken"), std::string::npos);
    EXPECT_NE(lines[1].text.find("sounds/Jump.WAV"), std::string::npos);  // extra/ sorts first

    auto button = Resources::Load<AudioClip>("ButtonSound");
    ASSERT_TRUE(button);
    EXPECT_EQ(Resources::Load<AudioClip>("Audio/ButtonSound"), button);
    EXPECT_EQ(Audio::Find("ButtonSound"), button);
    EXPECT_FALSE(button->IsStreamed());
    // 0.6 s is the length of the copy in extra, so the first file in sorted order kept the name.
    EXPECT_NEAR(Audio::Find("Jump")->Length(), 0.6f, 1e-4f);
    ASSERT_TRUE(Audio::Find("Theme"));
    EXPECT_TRUE(Audio::Find("Theme")->IsStreamed());
    EXPECT_EQ(Audio::Find("Broken"), nullptr);

    Log::BeginCapture();
    EXPECT_EQ(Audio::LoadFolder((dir / "nowhere").string()), 0);
    EXPECT_EQ(Log::EndCapture().size(), 1u);
}

// A headless run only times its sounds, so it keeps no sound's bytes, only what the header said;
// one that records the mix keeps them for the recorder (long sounds are remade as streamed).
TEST_F(AudioFolder, AHeadlessRunKeepsTheBytesOnlyWhenItRecords) {
    Write("sounds/Siren.wav", SineWav(31.0));
    for (const bool recording : {false, true}) {
        SCOPED_TRACE(recording ? "recording" : "not recording");
        // Without this the second pass would meet the names of the first, and the clips under test
        // would be the ones loaded without recording.
        Resources::Clear();
        Audio::Install(true, recording);
        Log::BeginCapture();
        ASSERT_EQ(Audio::LoadFolder(dir.string()), 4);
        Log::EndCapture();
        for (const char* name : {"ButtonSound", "Jump", "Theme", "Siren"}) {
            ASSERT_TRUE(Audio::Find(name)) << name;
            EXPECT_EQ(Audio::Find(name)->Data().empty(), !recording) << name;
        }
        EXPECT_NEAR(Audio::Find("Jump")->Length(), 0.6f, 1e-4f);
        EXPECT_NEAR(Audio::Find("Theme")->Length(), 2.0f, 1e-4f);
        EXPECT_NEAR(Audio::Find("Siren")->Length(), 31.0f, 1e-4f);
        EXPECT_TRUE(Audio::Find("Siren")->IsStreamed());
        auto* s = Source(Audio::Find("Jump"));
        s->Play();
        EXPECT_TRUE(s->IsPlaying());
        Frames(2);
        s->Stop();
    }
}

// Recording after all in a run that dropped the bytes says which sounds the file lacks.
TEST_F(AudioFolder, ARecordingOfSoundsLoadedWithoutBytesNamesThem) {
    Log::BeginCapture();
    Audio::LoadFolder(dir.string());
    Log::EndCapture();
    const std::string wav = (dir / "mix.wav").string();
    // The fixture installed audio without recording, so the clips hold no bytes by the time the
    // capture starts.
    ASSERT_TRUE(Audio::StartCapture(wav));
    Log::BeginCapture();
    Source(Audio::Find("Jump"))->Play();
    Frames(2);
    const auto lines = Log::EndCapture();
    // Stopped before the assertion, because a failing ASSERT returns from the test at once.
    Audio::StopCapture();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].text.find("'Jump' was loaded without its bytes"), std::string::npos) << lines[0].text;
}

TEST_F(AudioFolder, DataReaderAndOperations) {
    Log::BeginCapture();
    Audio::LoadFolder(dir.string());
    Log::EndCapture();
    RegisterAudioComponents();
    TestContentContext ctx;
    GameObject* o = GameObject::Create("tieText");
    // Configured while inactive, as a built template would be, so every field is set before the
    // component wakes.
    o->SetActive(false);
    auto* s = static_cast<AudioSource*>(ctx.Configure(*o, "AudioSource", nlohmann::json::parse(
        R"({"clip": "ButtonSound", "volume": 0.5, "loop": true, "playOnAwake": false, "mute": true})")));
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(ctx.errors.empty());
    EXPECT_EQ(s->clip, Audio::Find("ButtonSound"));
    EXPECT_FLOAT_EQ(s->volume, 0.5f);
    EXPECT_TRUE(s->loop);
    EXPECT_TRUE(s->mute);
    o->SetActive(true);
    EXPECT_FALSE(s->IsPlaying());

    (*ComponentRegistry::FindMethod("AudioSource", "PlayDelayed"))(*s, 0.3);
    // A delayed start counts as playing. The source is muted throughout, so muting does not affect
    // IsPlaying.
    EXPECT_TRUE(s->IsPlaying());
    (*ComponentRegistry::FindMethod("AudioSource", "Stop"))(*s, nullptr);
    EXPECT_FALSE(s->IsPlaying());
    (*ComponentRegistry::FindMethod("AudioSource", "PlayOneShot"))(*s, "Jump");
    // The argument arrives as JSON text, and the method finds the clip by that name.
    EXPECT_TRUE(s->IsPlaying());

    // Two faults in one object give two errors: the unknown clip does not keep the volume from
    // being checked.
    ctx.Configure(*GameObject::Create("x"), "AudioSource", nlohmann::json::parse(R"({"clip": "Nope", "volume": 4})"));
    EXPECT_EQ(ctx.errors.size(), 2u);
}

}  // namespace
}  // namespace hh::test
