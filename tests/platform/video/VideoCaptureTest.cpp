#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/NullRenderDevice.h"
#include "platform/render/Renderer.h"
#include "platform/render/SdlRenderDevice.h"
#include "platform/video/VideoCapture.h"
#include "tests/platform/video/VideoProbe.h"

namespace hh::test {
namespace {

namespace fs = std::filesystem;

// An engine whose frames take the time each test gives them, drawing off screen, with the
// silent audio backend mixing for the recording. The picture is one colour a frame: red on
// the first, then blue.
class VideoCaptureTest : public ::testing::Test {
protected:
    std::string dir, path;

    void SetUp() override {
        dir = (fs::temp_directory_path() / ("hh-capture-video-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                  .string();
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = dir + "/run.mp4";
        EngineConfig c;
        c.fixedFrameTime = 0;
        c.seed = 1;
        c.seeded = true;
        Engine::Init(c);
        Input::Reset();
        Audio::Install(true, true);
    }
    void TearDown() override {
        if (VideoCapture::IsRecording()) VideoCapture::Stop();
        Engine::Shutdown();
        Audio::Shutdown();
        fs::remove_all(dir);
    }

    void DrawOffscreen(int w, int h) {
        Renderer* r = Renderer::Install(SdlRenderDevice::CreateOffscreen(w, h));
        ASSERT_TRUE(r);
        r->AddOverlayDrawer([](RenderDevice& d) {
            const Color c = Time::FrameCount() <= 1 ? Color{0.9f, 0.1f, 0.1f, 1} : Color{0.1f, 0.1f, 0.9f, 1};
            d.FillRect({0, 0, static_cast<float>(d.Width()), static_cast<float>(d.Height())}, c);
        });
    }

    bool Start(int w = 320, int h = 180) {
        VideoCapture::Options o;
        o.path = path;
        o.width = w;
        o.height = h;
        o.speed = "fastest";
        return VideoCapture::Start(o);
    }
};

// A headless run: each 1/60 s frame is one video frame and exactly its 735 samples of sound.
TEST_F(VideoCaptureTest, EachFixedFrameIsOneVideoFrameWithItsSound) {
    DrawOffscreen(320, 180);
    ASSERT_TRUE(Start());
    for (int i = 0; i < 90; ++i) Engine::Get().Frame();
    EXPECT_EQ(VideoCapture::FramesWritten(), 90u);
    EXPECT_NEAR(static_cast<double>(VideoCapture::SoundFramesWritten()), 90 * 735, 1);
    ASSERT_TRUE(VideoCapture::Stop());
    EXPECT_FALSE(VideoCapture::IsRecording());
    const VideoProbe p = ProbeVideo(path);
    EXPECT_EQ(p.videoStreams, 1);
    EXPECT_EQ(p.soundStreams, 1);
    EXPECT_EQ(p.videoPackets, 90);
    EXPECT_NEAR(p.duration, 1.5, 1 / 60.0);
    ASSERT_FALSE(p.firstPicture.empty());
    int r = 0, g = 0, b = 0;
    p.At(160, 90, r, g, b);
    EXPECT_GT(r, 180) << "the first frame as drawn, the interface's last drawer included";
    EXPECT_LT(b, 60);
}

// In a window the display draws at its own rate between game frames: a draw may follow two game
// frames or none. The video keeps 60 frames a second of the game's clock, repeating a picture
// when a draw stood for two game frames, so picture and sound end together.
TEST_F(VideoCaptureTest, VideoFramesFollowTheGameClockAtAnyDrawRate) {
    struct Case {
        const char* what;
        std::vector<double> drawTimes;  // repeated until two seconds have passed
    };
    const Case cases[] = {
        {"30 draws a second", {1 / 30.0}},
        {"144 draws a second", {1 / 144.0}},
        {"uneven draws", {1 / 20.0, 1 / 100.0, 1 / 61.0, 1 / 240.0}},
    };
    DrawOffscreen(320, 180);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Start());
        double shown = 0;
        long long gameFrames = 0;
        for (std::size_t i = 0; shown < 2.0; ++i) {
            shown += c.drawTimes[i % c.drawTimes.size()];
            for (; gameFrames < static_cast<long long>(shown * 60 + 1e-9); ++gameFrames) Engine::Get().GameFrame();
            Engine::Get().Draw(1.0f);
        }
        const double seconds = static_cast<double>(gameFrames) / 60;
        EXPECT_NEAR(static_cast<double>(VideoCapture::FramesWritten()), seconds * 60, 1.0);
        EXPECT_NEAR(static_cast<double>(VideoCapture::SoundFramesWritten()), seconds * 44100, 1.0);
        ASSERT_TRUE(VideoCapture::Stop());
        const VideoProbe p = ProbeVideo(path);
        EXPECT_NEAR(p.duration, seconds, 1 / 60.0);
        EXPECT_NEAR(static_cast<double>(p.videoPackets), seconds * 60, 1.0);
    }
}

// A window of another shape than the video is fitted into it, not stretched.
TEST_F(VideoCaptureTest, AWindowOfAnotherShapeIsFitted) {
    DrawOffscreen(240, 180);
    ASSERT_TRUE(Start(320, 180));
    Engine::Get().Frame();
    ASSERT_TRUE(VideoCapture::Stop());
    const VideoProbe p = ProbeVideo(path);
    ASSERT_EQ(p.width, 320);
    ASSERT_FALSE(p.firstPicture.empty());
    int r = 0, g = 0, b = 0;
    p.At(10, 90, r, g, b);
    EXPECT_LT(r + g + b, 40) << "a bar beside the 4:3 picture";
    p.At(160, 90, r, g, b);
    EXPECT_GT(r, 180);
}

// A run that draws nothing cannot make a video, and says so in one line; nothing is written.
TEST_F(VideoCaptureTest, ARunThatDrawsNothingIsRefused) {
    Renderer::Install(std::make_unique<NullRenderDevice>(320, 180));
    Log::BeginCapture();
    EXPECT_FALSE(Start());
    const auto lines = Log::EndCapture();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_NE(lines[0].text.find("Cannot write the video " + path), std::string::npos) << lines[0].text;
    EXPECT_FALSE(VideoCapture::IsRecording());
    EXPECT_FALSE(VideoCapture::Stop());
    EXPECT_TRUE(fs::is_empty(dir));
}

// A run refused before it began leaves no file, not even an empty one.
TEST_F(VideoCaptureTest, AnAbandonedRecordingLeavesNoFile) {
    DrawOffscreen(320, 180);
    ASSERT_TRUE(Start());
    for (int i = 0; i < 5; ++i) Engine::Get().Frame();
    VideoCapture::Abandon();
    EXPECT_FALSE(VideoCapture::IsRecording());
    Engine::Get().Frame();
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST(VideoProgress, SaysWhatIsWrittenAndOfWhatLength) {
    struct Case {
        double seconds, expected;
        const char* line;
    };
    const Case cases[] = {
        {12.3, 95.0, "video 12.3 s / 95.0 s (13%)"},
        {0, 95.0, "video 0.0 s / 95.0 s (0%)"},
        {95.0, 95.0, "video 95.0 s / 95.0 s (100%)"},
        {96.0, 95.0, "video 96.0 s / 95.0 s (100%)"},
        {12.34, 0, "video 12.3 s"},
    };
    for (const Case& c : cases) EXPECT_EQ(VideoCapture::ProgressLine(c.seconds, c.expected), c.line);
}

}  // namespace
}  // namespace hh::test
