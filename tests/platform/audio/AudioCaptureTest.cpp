/*
 * Records the game's mix to a WAV file and reads the samples back to see what was played. A test
 * starts a capture, plays clips of one constant level, runs game frames and stops the capture;
 * only then is there a file for Read to parse. Because a clip's level never changes, a recorded
 * sample is simply the sum of level times gain over the voices heard at that moment. Time passes
 * only through Frames, at 1/60 s each, so positions in the recording are exact.
 */
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "platform/audio/Audio.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "tests/platform/core/EngineFixture.h"

namespace hh::test {
namespace {

// Divides evenly by 60: each game frame is 735 samples, and 30 frames are exactly 22050.
constexpr int kRate = 44100;

// A mono clip holding one level throughout, so the recording's samples say the gain applied.
std::shared_ptr<AudioClip> LevelClip(const char* name, double seconds, float level) {
    const auto frames = static_cast<std::size_t>(seconds * kRate);
    // A level of 0.5 becomes 16384. The level must stay below 1, since 1.0 would give 32768, one
    // more than a 16-bit sample holds.
    std::vector<std::int16_t> s(frames, static_cast<std::int16_t>(level * 32768.0f));
    return AudioClip::FromMemory(name, AudioClip::EncodeWav(s.data(), frames, 1, kRate));
}

struct Recording {
    std::vector<std::int16_t> left;
    // The left channel's sample at a time, as a fraction of full scale.
    float At(double seconds) const {
        auto i = static_cast<std::size_t>(seconds * kRate);
        // Past the end the answer is a level no sample can have, so a recording that is too short
        // fails a check for silence too.
        return i < left.size() ? left[i] / 32768.0f : -99.0f;
    }
};

Recording Read(const std::string& path) {
    Recording r;
    auto bytes = Files::ReadAll(path);
    // A missing file or one shorter than the 44-byte header gives an empty recording, which the
    // callers' checks on size or level then catch.
    if (!bytes || bytes->size() < 44) return r;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes->data());
    EXPECT_EQ(std::memcmp(b, "RIFF", 4), 0);
    EXPECT_EQ(b[22], 2) << "stereo";
    // The data size is stored low byte first. The top byte is widened before its shift because a
    // value of 128 or more shifted by 24 does not fit in a signed int.
    const std::uint32_t data = b[40] | (b[41] << 8) | (b[42] << 16) | (std::uint32_t(b[43]) << 24);
    EXPECT_EQ(data + 44, bytes->size()) << "the header says the whole file";
    // Each step is one stereo pair of 16-bit samples, left first; the right one is skipped.
    for (std::size_t i = 44; i + 3 < bytes->size(); i += 4) r.left.push_back(static_cast<std::int16_t>(b[i] | (b[i + 1] << 8)));
    return r;
}

class AudioCaptureTest : public EngineTest {
protected:
    std::string dir;
    std::string path;

    void SetUp() override {
        EngineTest::SetUp();
        Audio::Install(true);
        dir = (std::filesystem::temp_directory_path() / ("hh-capture-" + std::to_string(getpid()) + "-" +
                                                         ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                  .string();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        path = dir + "/mix.wav";
    }
    void TearDown() override {
        // A failed ASSERT leaves a test in the middle of its recording, so it is ended here, while
        // its folder still exists.
        if (Audio::IsCapturing()) Audio::StopCapture();
        Music::Stop();
        EngineTest::TearDown();
        std::filesystem::remove_all(dir);
    }
    AudioSource* Source(std::shared_ptr<AudioClip> clip, float volume) {
        auto* s = GameObject::Create("speaker")->AddComponent<AudioSource>();
        // Nothing sounds until a test calls Play or PlayDelayed, which fixes the start time.
        s->playOnAwake = false;
        s->clip = std::move(clip);
        s->volume = volume;
        return s;
    }
};

// What reaches the recording is each voice at its gain under mute, pause, its bus and the listener.
TEST_F(AudioCaptureTest, RecordsEachVoiceAtTheGainThatPlays) {
    struct Case {
        const char* what;
        std::function<void(AudioSource&)> set;
        float expected;  // the level of a 0.5 clip, as recorded
    };
    const Case cases[] = {
        {"plain, at volume 0.5", [](AudioSource&) {}, 0.25f},
        {"listener at half", [](AudioSource&) { AudioListener::SetVolume(0.5f); }, 0.125f},
        {"effects bus at half", [](AudioSource&) { AudioListener::SetEffectsVolume(0.5f); }, 0.125f},
        {"music bus does not touch effects", [](AudioSource&) { AudioListener::SetMusicVolume(0.0f); }, 0.25f},
        {"on the music bus", [](AudioSource& s) { s.music = true; AudioListener::SetMusicVolume(0.5f); }, 0.125f},
        {"muted", [](AudioSource& s) { s.mute = true; }, 0.0f},
        {"paused", [](AudioSource& s) { s.Pause(); }, 0.0f},
        {"listener paused", [](AudioSource&) { AudioListener::SetPause(true); }, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // These settings belong to the listener and not to a source, so they would carry over from
        // the case before.
        AudioListener::SetVolume(1);
        AudioListener::SetPause(false);
        AudioListener::SetMusicVolume(1);
        AudioListener::SetEffectsVolume(1);
        ASSERT_TRUE(Audio::StartCapture(path));
        AudioSource* s = Source(LevelClip("level", 2.0, 0.5f), 0.5f);
        s->Play();
        // Applied after Play, so that Pause has a playing voice to act on, but before the first
        // frame, so the whole recording has the one gain.
        c.set(*s);
        Frames(30);
        ASSERT_TRUE(Audio::StopCapture());
        Recording r = Read(path);
        ASSERT_EQ(r.left.size(), static_cast<std::size_t>(kRate / 2)) << "30 frames of 1/60 s";
        EXPECT_NEAR(r.At(0.1), c.expected, 1e-3f);
        EXPECT_NEAR(r.At(0.45), c.expected, 1e-3f);
        // The clip lasts 2 s and the recording only 0.5 s, so the source would still be sounding
        // in the next case.
        Destroy(s->GetGameObject());
        Frames(1);
    }
}

TEST_F(AudioCaptureTest, SoundsStartAfterTheirDelayAndEndWithTheirClip) {
    ASSERT_TRUE(Audio::StartCapture(path));
    // Heard from 0.25 s to 0.5 s; the four times below fall before it, twice within it and after
    // it.
    Source(LevelClip("short", 0.25, 0.5f), 1.0f)->PlayDelayed(0.25f);
    Frames(60);
    ASSERT_TRUE(Audio::StopCapture());
    Recording r = Read(path);
    ASSERT_EQ(r.left.size(), static_cast<std::size_t>(kRate));
    EXPECT_EQ(r.At(0.2), 0.0f);
    EXPECT_NEAR(r.At(0.3), 0.5f, 1e-3f);
    EXPECT_NEAR(r.At(0.45), 0.5f, 1e-3f);
    EXPECT_EQ(r.At(0.55), 0.0f);
}

TEST_F(AudioCaptureTest, ALoopKeepsPlayingAcrossItsEnd) {
    ASSERT_TRUE(Audio::StartCapture(path));
    AudioSource* s = Source(LevelClip("hum", 0.1, 0.5f), 1.0f);
    s->loop = true;
    s->Play();
    Frames(60);
    ASSERT_TRUE(Audio::StopCapture());
    Recording r = Read(path);
    // With a clip of 0.1 s these times fall in the first, second, sixth and tenth pass.
    for (double t : {0.05, 0.15, 0.55, 0.95}) EXPECT_NEAR(r.At(t), 0.5f, 1e-3f) << t;
}

// The recording does not hide what the device would do: a sum past full scale is cut and counted.
TEST_F(AudioCaptureTest, ASumPastFullScaleIsCutAndCounted) {
    ASSERT_TRUE(Audio::StartCapture(path));
    Source(LevelClip("a", 1.0, 0.7f), 1.0f)->Play();
    Source(LevelClip("b", 1.0, 0.7f), 1.0f)->Play();
    Frames(6);
    EXPECT_GT(Audio::CaptureClippedSamples(), 0u);
    // The two add up to 1.4, and the peak is taken before the cut, so it can pass 1. In the file
    // the sample stops at 32767 instead of wrapping round to a negative value.
    EXPECT_GT(Audio::CapturePeak(), 1.3f);
    ASSERT_TRUE(Audio::StopCapture());
    EXPECT_EQ(Read(path).left.at(100), 32767);
}

// Two deaths from one blast start the same splat at once: the copies would only add up to one
// sound at twice the level, so a copy within a tenth of a second is not heard. A copy later
// on, or another clip, still adds.
TEST_F(AudioCaptureTest, TheSameClipStartedTwiceInOneFrameSoundsOnce) {
    auto splat = LevelClip("splat", 1.0, 0.3f);
    ASSERT_TRUE(Audio::StartCapture(path));
    Source(splat, 1.0f)->Play();
    Source(splat, 1.0f)->Play();
    Source(LevelClip("boom", 1.0, 0.2f), 1.0f)->Play();
    Frames(3);
    Source(splat, 1.0f)->Play();
    Frames(9);
    Source(splat, 1.0f)->Play();
    Frames(6);
    ASSERT_TRUE(Audio::StopCapture());
    Recording r = Read(path);
    // One splat and the boom make 0.3 + 0.2 = 0.5; a second splat would make it 0.8. The copy
    // started after 3 frames, at 50 ms, adds nothing either, and only the one after 12 frames, at
    // 200 ms, brings the sum to 0.8.
    EXPECT_NEAR(r.At(0.03), 0.5f, 1e-3f);
    EXPECT_NEAR(r.At(0.15), 0.5f, 1e-3f) << "50 ms after the first";
    EXPECT_NEAR(r.At(0.25), 0.8f, 1e-3f) << "200 ms after the first";
}

// A video hears the mix through a listener: the very samples the WAV file gets, and the mix
// goes on for it alone once the file is done.
TEST_F(AudioCaptureTest, AListenerHearsTheSamplesTheRecordingWrites) {
    std::vector<std::int16_t> heard;
    // The samples come as left and right in turn and the count is of pairs, hence twice as many
    // values.
    Audio::SetMixListener([&heard](const std::int16_t* s, std::size_t frames) { heard.insert(heard.end(), s, s + 2 * frames); });
    ASSERT_TRUE(Audio::StartCapture(path));
    Source(LevelClip("level", 2.0, 0.5f), 0.5f)->Play();
    Frames(30);
    ASSERT_TRUE(Audio::StopCapture());
    Recording r = Read(path);
    ASSERT_EQ(heard.size(), 2 * r.left.size());
    for (std::size_t i = 0; i < r.left.size(); ++i) ASSERT_EQ(heard[2 * i], r.left[i]) << i;
    Frames(30);
    // 22050 pairs from the recording and 22050 after it are 44100 pairs, or 88200 values.
    EXPECT_EQ(heard.size(), 2u * kRate) << "a second of sound: the recording's half and as much again";
    EXPECT_NEAR(heard.back() / 32768.0f, 0.25f, 1e-3f);
    // An empty function takes the listener off, so the three frames after it add nothing.
    Audio::SetMixListener({});
    Frames(3);
    EXPECT_EQ(heard.size(), 2u * kRate);
}

TEST_F(AudioCaptureTest, TheFileAppearsWholeOnlyWhenTheRecordingEnds) {
    ASSERT_TRUE(Audio::StartCapture(path));
    Frames(3);
    EXPECT_FALSE(Files::Exists(path));
    ASSERT_TRUE(Audio::StopCapture());
    EXPECT_TRUE(Files::Exists(path));
    int files = 0;
    // Counting the files as well catches a leftover whose name is not recognised as temporary.
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        ++files;
        EXPECT_FALSE(Files::IsTemporaryFileName(e.path().filename().string())) << "no temporary file is left";
    }
    EXPECT_EQ(files, 1);
    EXPECT_FALSE(Audio::StopCapture()) << "nothing to stop";
}

TEST_F(AudioCaptureTest, AFolderThatDoesNotExistIsRefused) {
    Log::BeginCapture();
    // Refused at the start, before any sound is mixed, and no capture is left running.
    EXPECT_FALSE(Audio::StartCapture(dir + "/missing/mix.wav"));
    EXPECT_TRUE(Log::Contains("no such folder"));
    Log::EndCapture();
    EXPECT_FALSE(Audio::IsCapturing());
}

}  // namespace
}  // namespace hh::test
