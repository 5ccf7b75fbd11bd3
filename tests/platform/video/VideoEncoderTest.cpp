#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>
#include <vector>

#include "platform/video/EncoderThread.h"
#include "platform/video/VideoEncoder.h"
#include "tests/platform/video/VideoProbe.h"

namespace hh::test {
namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;
constexpr int kSoundPerFrame = kRate / 60;

// An RGBA picture of one colour, with a second colour on its right half when given.
std::vector<std::uint8_t> Picture(int w, int h, std::array<std::uint8_t, 3> left, std::array<std::uint8_t, 3> right) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto& c = x < w / 2 ? left : right;
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 255;
        }
    return px;
}

// A frame's worth of a 440 Hz tone, continuing from `frame`.
std::vector<std::int16_t> Tone(int frame) {
    std::vector<std::int16_t> s(2 * kSoundPerFrame);
    for (int i = 0; i < kSoundPerFrame; ++i) {
        const double t = static_cast<double>(frame * kSoundPerFrame + i) / kRate;
        s[2 * i] = s[2 * i + 1] = static_cast<std::int16_t>(8000 * std::sin(2 * std::numbers::pi * 440 * t));
    }
    return s;
}

void ExpectColour(const VideoProbe& p, int x, int y, int r, int g, int b) {
    int pr = 0, pg = 0, pb = 0;
    p.At(x, y, pr, pg, pb);
    EXPECT_NEAR(pr, r, 24) << "red at " << x << "," << y;
    EXPECT_NEAR(pg, g, 24) << "green at " << x << "," << y;
    EXPECT_NEAR(pb, b, 24) << "blue at " << x << "," << y;
}

class VideoEncoderTest : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        dir = (fs::temp_directory_path() / ("hh-video-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                  .string();
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::vector<std::string> FilesThere() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    static VideoFormat Small() {
        VideoFormat f;
        f.width = 320;
        f.height = 180;
        f.speed = "fastest";
        return f;
    }
};

// Both containers hold one picture stream and one sound stream of their codecs, at the size and
// rate asked for, as long as what was handed in, with the pictures' colours where they were.
TEST_F(VideoEncoderTest, WritesEachContainerWithItsCodecs) {
    struct Case {
        const char* name;
        AVCodecID video, sound;
        int soundRate;
    };
    const Case cases[] = {
        {"clip.mp4", AV_CODEC_ID_H264, AV_CODEC_ID_AAC, 44100},
        {"clip.webm", AV_CODEC_ID_VP9, AV_CODEC_ID_OPUS, 48000},
        {"CLIP.WEBM", AV_CODEC_ID_VP9, AV_CODEC_ID_OPUS, 48000},
        {"clip.mkv", AV_CODEC_ID_H264, AV_CODEC_ID_AAC, 44100},
    };
    const auto picture = Picture(320, 180, {230, 30, 30}, {30, 30, 230});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/" + c.name;
        std::string error;
        auto enc = VideoEncoder::Create(path, Small(), error);
        ASSERT_TRUE(enc) << error;
        constexpr int kFrames = 45;
        for (int f = 0; f < kFrames; ++f) {
            ASSERT_TRUE(enc->AddFrame(picture.data(), 320, 180, 320 * 4));
            const auto sound = Tone(f);
            ASSERT_TRUE(enc->AddSound(sound.data(), kSoundPerFrame));
        }
        ASSERT_TRUE(enc->Finish()) << enc->Error();
        EXPECT_EQ(FilesThere(), std::vector<std::string>{c.name}) << "no temporary file stays behind";
        const VideoProbe p = ProbeVideo(path);
        ASSERT_TRUE(p.opened);
        EXPECT_EQ(p.videoStreams, 1);
        EXPECT_EQ(p.soundStreams, 1);
        EXPECT_EQ(p.videoCodec, c.video);
        EXPECT_EQ(p.soundCodec, c.sound);
        EXPECT_EQ(p.width, 320);
        EXPECT_EQ(p.height, 180);
        EXPECT_EQ(av_cmp_q(p.frameRate, AVRational{60, 1}), 0) << p.frameRate.num << "/" << p.frameRate.den;
        EXPECT_EQ(p.soundRate, c.soundRate);
        EXPECT_EQ(p.soundChannels, 2);
        EXPECT_EQ(p.videoPackets, kFrames);
        EXPECT_NEAR(p.duration, kFrames / 60.0, 1 / 60.0);
        ASSERT_FALSE(p.firstPicture.empty());
        ExpectColour(p, 60, 90, 230, 30, 30);
        ExpectColour(p, 260, 90, 30, 30, 230);
        fs::remove(path);
    }
}

// A window of another shape fills as much of the video as it can without being stretched.
TEST_F(VideoEncoderTest, APictureOfAnotherShapeIsFittedWithBlackBars) {
    struct Case {
        const char* what;
        int w, h;
        int barX, barY;      // a point in a bar
        int insideX, insideY;  // a point in the picture
    };
    const Case cases[] = {
        {"square: bars left and right", 120, 120, 20, 90, 160, 90},
        {"wider than the video: bars above and below", 400, 100, 160, 10, 160, 90},
        {"a quarter of the size: scaled up, no bars", 160, 90, -1, -1, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir + "/fit.mp4";
        std::string error;
        auto enc = VideoEncoder::Create(path, Small(), error);
        ASSERT_TRUE(enc) << error;
        const auto white = Picture(c.w, c.h, {255, 255, 255}, {255, 255, 255});
        ASSERT_TRUE(enc->AddFrame(white.data(), c.w, c.h, c.w * 4));
        ASSERT_TRUE(enc->Finish()) << enc->Error();
        const VideoProbe p = ProbeVideo(path);
        ASSERT_FALSE(p.firstPicture.empty());
        if (c.barX >= 0) ExpectColour(p, c.barX, c.barY, 0, 0, 0);
        ExpectColour(p, c.insideX, c.insideY, 255, 255, 255);
    }
}

// Repeats are frames of their own: a slow frame in a window covers several video frames.
TEST_F(VideoEncoderTest, ARepeatIsAFrameAndBeforeAnyPictureItIsBlack) {
    const std::string path = dir + "/repeat.webm";
    std::string error;
    auto enc = VideoEncoder::Create(path, Small(), error);
    ASSERT_TRUE(enc) << error;
    for (int i = 0; i < 12; ++i) ASSERT_TRUE(enc->RepeatFrame());
    const auto green = Picture(320, 180, {30, 200, 30}, {30, 200, 30});
    ASSERT_TRUE(enc->AddFrame(green.data(), 320, 180, 320 * 4));
    for (int i = 0; i < 11; ++i) ASSERT_TRUE(enc->RepeatFrame());
    EXPECT_EQ(enc->FramesWritten(), 24u);
    EXPECT_DOUBLE_EQ(enc->SecondsWritten(), 0.4);
    ASSERT_TRUE(enc->Finish()) << enc->Error();
    const VideoProbe p = ProbeVideo(path);
    EXPECT_EQ(p.videoPackets, 24);
    EXPECT_NEAR(p.duration, 0.4, 1 / 60.0);
    ExpectColour(p, 160, 90, 0, 0, 0);
}

// Nothing is started, and nothing is left, when the file cannot be made as asked.
TEST_F(VideoEncoderTest, RefusesWhatItCannotMakeWithOneReason) {
    struct Case {
        const char* what;
        std::string path;
        int w, h;
        std::string videoEncoder, soundEncoder;
        const char* reason;
    };
    const Case cases[] = {
        {"odd width", "/a.mp4", 321, 180, "", "", "is not an even size"},
        {"too small", "/a.mp4", 64, 36, "", "", "is not an even size"},
        {"too big", "/a.mp4", 7680, 4320, "", "", "is not an even size"},
        {"no such folder", "/missing/a.mp4", 320, 180, "", "", "no such folder"},
        {"a folder's name", "", 320, 180, "", "", "is a folder"},
        {"no such video encoder", "/a.mp4", 320, 180, "hh-no-such-encoder", "", "no hh-no-such-encoder video encoder"},
        {"a sound encoder for pictures", "/a.mp4", 320, 180, "aac", "", "no aac video encoder"},
        {"no such sound encoder", "/a.webm", 320, 180, "", "hh-none", "no hh-none audio encoder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VideoFormat f = Small();
        f.width = c.w;
        f.height = c.h;
        f.videoEncoder = c.videoEncoder;
        f.soundEncoder = c.soundEncoder;
        const std::string path = dir + c.path;
        std::string error;
        EXPECT_FALSE(VideoEncoder::Create(path, f, error));
        EXPECT_NE(error.find("Cannot write the video " + path + ": "), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
        EXPECT_TRUE(FilesThere().empty());
    }
}

// A file being written never stands under its name: an earlier one stays until the new one is
// whole, and an encoder given up on takes its temporary file with it.
TEST_F(VideoEncoderTest, TheOldFileStaysUntilTheNewOneIsWhole) {
    const std::string path = dir + "/clip.mp4";
    std::ofstream(path) << "the earlier clip";
    const auto picture = Picture(320, 180, {200, 200, 0}, {0, 200, 200});
    std::string error;
    {
        auto enc = VideoEncoder::Create(path, Small(), error);
        ASSERT_TRUE(enc) << error;
        for (int f = 0; f < 20; ++f) ASSERT_TRUE(enc->AddFrame(picture.data(), 320, 180, 320 * 4));
        EXPECT_EQ(FilesThere().size(), 2u) << "the earlier clip and the one being written";
    }
    EXPECT_EQ(FilesThere(), std::vector<std::string>{"clip.mp4"});
    EXPECT_EQ(fs::file_size(path), std::string("the earlier clip").size());

    auto enc = VideoEncoder::Create(path, Small(), error);
    ASSERT_TRUE(enc) << error;
    for (int f = 0; f < 20; ++f) ASSERT_TRUE(enc->AddFrame(picture.data(), 320, 180, 320 * 4));
    ASSERT_TRUE(enc->Finish());
    EXPECT_EQ(FilesThere(), std::vector<std::string>{"clip.mp4"});
    EXPECT_EQ(ProbeVideo(path).videoPackets, 20);
}

// Files may grow to `bytes` while it lives: the system then fails writes as a full disk does.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old_;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldSignal_);
    }

private:
    rlimit old_{};
    void (*oldSignal_)(int) = nullptr;
};

// Noise does not compress: every 640x360 frame of it costs many kilobytes.
std::vector<std::uint8_t> Noise(std::mt19937& random) {
    std::vector<std::uint8_t> noise(640 * 360 * 4);
    for (auto& b : noise) b = static_cast<std::uint8_t>(random());
    return noise;
}

// On its own thread the encoder keeps the order it was handed things in, and a failure there
// stops it without the game waiting on it: what follows is dropped, and no file is made.
TEST_F(VideoEncoderTest, OnItsOwnThreadItKeepsOrderAndFailsWithoutBlocking) {
    const std::string path = dir + "/threaded.mp4";
    std::string error;
    {
        auto enc = VideoEncoder::Create(path, Small(), error);
        ASSERT_TRUE(enc) << error;
        EncoderThread thread(std::move(enc));
        const auto red = Picture(320, 180, {230, 30, 30}, {230, 30, 30});
        const auto blue = Picture(320, 180, {30, 30, 230}, {30, 30, 230});
        for (int f = 0; f < 30; ++f) {
            std::vector<std::uint8_t> buffer = thread.TakeBuffer(red.size());
            std::copy(f == 0 ? red.begin() : blue.begin(), f == 0 ? red.end() : blue.end(), buffer.begin());
            thread.Picture(std::move(buffer), 320, 180, f == 29 ? 2 : 1);
            const auto sound = Tone(f);
            thread.Sound(sound.data(), kSoundPerFrame);
        }
        ASSERT_TRUE(thread.Finish()) << thread.Encoder().Error();
    }
    const VideoProbe p = ProbeVideo(path);
    EXPECT_EQ(p.videoPackets, 31);
    ExpectColour(p, 160, 90, 230, 30, 30);

    std::mt19937 random(3);
    FileSizeLimit limit(96 * 1024);
    VideoFormat f = Small();
    f.width = 640;
    f.height = 360;
    auto enc = VideoEncoder::Create(dir + "/full.mp4", f, error);
    ASSERT_TRUE(enc) << error;
    EncoderThread thread(std::move(enc));
    // With sound beside the pictures, the writer cannot hold packets back for it.
    for (int frame = 0; frame < 300 && !thread.Failed(); ++frame) {
        thread.Picture(Noise(random), 640, 360, 1);
        const auto sound = Tone(frame);
        thread.Sound(sound.data(), kSoundPerFrame);
    }
    ASSERT_TRUE(thread.Failed());
    for (int frame = 0; frame < 10; ++frame) thread.Picture(Noise(random), 640, 360, 1);
    EXPECT_FALSE(thread.Finish());
    EXPECT_NE(thread.Encoder().Error().find("File too large"), std::string::npos) << thread.Encoder().Error();
    EXPECT_EQ(FilesThere(), std::vector<std::string>{"threaded.mp4"});
}

// A disk that fills up (here: a file-size limit the system enforces) fails the video with the
// system's reason, and leaves neither the file nor its temporary one.
TEST_F(VideoEncoderTest, AFullDiskFailsAndLeavesNothing) {
    FileSizeLimit limit(96 * 1024);

    const std::string path = dir + "/full.mp4";
    VideoFormat f = Small();
    f.width = 640;
    f.height = 360;
    std::string error;
    auto enc = VideoEncoder::Create(path, f, error);
    bool failed = !enc;
    if (enc) {
        std::mt19937 random(7);
        for (int frame = 0; frame < 300 && !failed; ++frame) failed = !enc->AddFrame(Noise(random).data(), 640, 360, 640 * 4);
        if (!failed) failed = !enc->Finish();
        else EXPECT_FALSE(enc->Finish()) << "a failure stays a failure";
        error = enc->Error();
    }

    EXPECT_TRUE(failed);
    EXPECT_NE(error.find("File too large"), std::string::npos) << error;
    EXPECT_TRUE(FilesThere().empty());
}

}  // namespace
}  // namespace hh::test
