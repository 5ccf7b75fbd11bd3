/*
 * Plays synthesized clips through the mixer backend and checks voice counts, playback times and
 * logged errors. The fixture starts the engine and captures the log; each test then installs a
 * backend itself, creates sources and advances the engine by frames. Tests that need the mixer
 * skip themselves when it cannot open. Audio state is global, so tear-down stops the music and
 * shuts audio down before the engine goes.
 */
#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/audio/Audio.h"
#include "tests/platform/audio/AudioTestClips.h"
#include "tests/platform/core/EngineFixture.h"

namespace hh::test {
namespace {

// The audible path on SDL's dummy driver (tests have no sound card): decoding, channels,
// offsets and streaming run for real, only the output goes nowhere.
class MixerTest : public EngineTest {
protected:
    // Capture begins after the engine is up, so lines from its start-up do not enter the counts
    // the tests check.
    void SetUp() override {
        EngineTest::SetUp();
        Log::BeginCapture();
    }
    void TearDown() override {
        Music::Stop();
        Audio::Shutdown();
        Log::EndCapture();
        EngineTest::TearDown();
    }
    static int Errors() {
        int n = 0;
        for (auto& l : Log::Captured())
            if (l.level == LogLevel::Error) ++n;
        return n;
    }
};

TEST_F(MixerTest, DummyDriverCountsAsNoDeviceWithOneInfoLine) {
    EXPECT_FALSE(Audio::Install(false));
    EXPECT_FALSE(Audio::IsAudible());
    ASSERT_EQ(Log::Captured().size(), 1u);
    EXPECT_EQ(Log::Captured()[0].level, LogLevel::Info);
}

TEST_F(MixerTest, SoundsPlaySeekLoopAndStreamOnTheMixer) {
    if (!Audio::InstallMixer(true)) GTEST_SKIP() << "SDL_mixer cannot open even the dummy driver here";
    EXPECT_STREQ(Audio::BackendName(), "SDL_mixer");

    GameObject* o = GameObject::Create("speaker");
    auto* s = o->AddComponent<AudioSource>();
    s->clip = SineClip("beep", 2.0);
    s->Play();
    EXPECT_EQ(Audio::SoundingVoices(), 1);
    s->SetTime(1.5f);  // restarts from a view into the decoded samples
    // Still one: seeking replaces the sounding voice instead of adding a second one.
    EXPECT_EQ(Audio::SoundingVoices(), 1);
    s->Pause();
    s->UnPause();
    s->volume = 0.3f;
    Frames(3);

    // More one-shots than the first channel allocation holds.
    auto knock = SineClip("knock", 1.0);
    auto* other = GameObject::Create("other")->AddComponent<AudioSource>();
    for (int i = 0; i < 20; ++i) {
        s->PlayOneShot(knock);
        other->PlayOneShot(knock);
    }
    // Twenty rounds over two sources make 40 one-shots, and the beep is the 41st. It is still
    // sounding because three frames of 1/60 s only bring it from 1.5 s to about 1.55 s of its 2 s.
    EXPECT_EQ(Audio::SoundingVoices(), 41);

    auto theme = SineClip("theme", 3.0, true);
    Music::Play(theme, true);
    Music::SetPosition(1.0f);
    EXPECT_EQ(Audio::SoundingVoices(), 42);
    AudioListener::SetPause(true);
    AudioListener::SetVolume(0.5f);
    Frames(2);
    AudioListener::SetPause(false);

    s->Stop();
    other->Stop();
    // Stopping a source also ends the one-shots it started, so 41 voices go and the music remains.
    EXPECT_EQ(Audio::SoundingVoices(), 1);
    Music::Stop();
    EXPECT_EQ(Audio::SoundingVoices(), 0);

    // A loop started part-way goes on as a whole loop.
    auto* looper = GameObject::Create("looper")->AddComponent<AudioSource>();
    looper->clip = SineClip("hum", 0.05);
    looper->loop = true;
    // 0.04 s into a 0.05 s clip leaves 0.01 s before the first wrap. The ten real delays below add
    // up to at least 0.1 s, enough to pass the end more than once.
    looper->SetTime(0.04f);
    looper->Play();
    for (int i = 0; i < 10; ++i) {
        SDL_Delay(10);
        Frames(1);
    }
    EXPECT_EQ(Audio::SoundingVoices(), 1);
    EXPECT_TRUE(looper->IsPlaying());
    EXPECT_EQ(Errors(), 0);
}

// Music from a folder is streamed from its file, so its bytes are not kept; sounds keep theirs.
TEST_F(MixerTest, FolderMusicStreamsFromItsFile) {
    if (!Audio::InstallMixer(true)) GTEST_SKIP() << "SDL_mixer cannot open even the dummy driver here";
    const auto dir = std::filesystem::temp_directory_path() / ("hh_mixer_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "music");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // folder is loaded.
    std::ofstream(dir / "music" / "Theme.wav", std::ios::binary) << SineWav(2.0);
    std::ofstream(dir / "Knock.wav", std::ios::binary) << SineWav(0.2);
    ASSERT_EQ(Audio::LoadFolder(dir.string()), 2);
    auto theme = Audio::Find("Theme");
    ASSERT_TRUE(theme);
    Music::Play(theme, true);
    Frames(2);
    EXPECT_EQ(Errors(), 0) << "the file streamed";
    EXPECT_EQ(Audio::SoundingVoices(), 1);
    Music::Stop();
    std::filesystem::remove_all(dir);
}

TEST_F(MixerTest, SwitchingBackendsKeepsVoicesWhereTheyAre) {
    Audio::Install(true);
    auto* s = GameObject::Create("speaker")->AddComponent<AudioSource>();
    s->clip = SineClip("long", 5.0);
    s->Play();
    // Thirty frames of 1/60 s make 0.5 s. The 1e-3 tolerance below is far smaller than one frame,
    // so a frame lost or repeated by the switch would fail the test.
    Frames(30);
    if (!Audio::InstallMixer(true)) GTEST_SKIP() << "SDL_mixer cannot open even the dummy driver here";
    EXPECT_EQ(Audio::SoundingVoices(), 1);
    EXPECT_NEAR(s->GetTime(), 0.5f, 1e-3f);
    Audio::Install(true);
    EXPECT_TRUE(s->IsPlaying());
    Frames(30);
    EXPECT_NEAR(s->GetTime(), 1.0f, 1e-3f);
    EXPECT_EQ(Errors(), 0);
}

TEST_F(MixerTest, UndecodableClipIsReportedOnceAndPlaysOnSilently) {
    if (!Audio::InstallMixer(true)) GTEST_SKIP() << "SDL_mixer cannot open even the dummy driver here";
    // A well-formed header over a format the decoder does not know (format tag 0x1234).
    std::string bytes = SineWav(0.5);
    // Bytes 20 and 21 hold the format tag, low byte first, so 0x34 then 0x12 reads as 0x1234.
    bytes[20] = 0x34;
    bytes[21] = 0x12;
    auto odd = AudioClip::FromMemory("odd", bytes);
    ASSERT_TRUE(odd);
    auto* s = GameObject::Create("speaker")->AddComponent<AudioSource>();
    s->clip = odd;
    s->Play();
    // The second Play meets the same undecodable clip again, which is what shows that the error is
    // not repeated.
    s->Play();
    EXPECT_EQ(Errors(), 1);
    EXPECT_TRUE(s->IsPlaying());
    // The source keeps its own playing state even though the mixer has no voice for it.
    EXPECT_EQ(Audio::SoundingVoices(), 0);
}

}  // namespace
}  // namespace hh::test
