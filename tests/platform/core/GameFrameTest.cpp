// The split between game frames (all of the game, at a fixed step) and draws (as often as the
// display shows a picture): nothing the game can see depends on how many draws there are.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "tests/platform/core/EngineFixture.h"

namespace hh::test {
namespace {

// Notes every kind of wait it comes back from, with the game frame it came back on.
struct Waiter : Component {
    std::vector<std::string> log;
    void Start() override {
        StartCoroutine(EndOfFrames());
        StartCoroutine(RealTime());
        StartCoroutine(Scaled());
    }
    Task EndOfFrames() {
        for (;;) {
            co_await WaitForEndOfFrame();
            log.push_back("end " + std::to_string(Time::FrameCount()));
        }
    }
    Task RealTime() {
        co_await WaitForSecondsRealtime(0.5f);
        log.push_back("real " + std::to_string(Time::FrameCount()));
    }
    Task Scaled() {
        co_await WaitForSeconds(0.25f);
        log.push_back("scaled " + std::to_string(Time::FrameCount()));
    }
};

// Counts the systems' hooks of each kind.
struct Hooks : EngineSystem {
    int input = 0, capture = 0, render = 0;
    std::vector<float> alphas;
    void AfterInput() override { ++input; }
    void CaptureFramePoses() override { ++capture; }
    void Render() override {
        ++render;
        alphas.push_back(Engine::Get().DrawAlpha());
    }
    const char* Name() const override { return "Hooks"; }
};

class GameFrames : public EngineTest {};

// The same 40 game frames, once with a draw after each and once with three draws after every
// frame and a stretch of draws with no frame at all: the sequences come back on the same frames,
// real-time waits included, and the end of a frame is the end of a game frame.
TEST_F(GameFrames, DrawsChangeNothingTheGameSees) {
    auto run = [this](int drawsPerFrame, int idleDraws) {
        Engine::Shutdown();
        Engine::Init(EngineConfig{});
        auto* w = GameObject::Create("W")->AddComponent<Waiter>();
        for (int f = 0; f < 40; ++f) {
            engine().GameFrame();
            for (int d = 0; d < drawsPerFrame; ++d) engine().Draw(static_cast<float>(d) / 3);
            if (f == 10)
                for (int d = 0; d < idleDraws; ++d) engine().Draw(0.5f);
        }
        EXPECT_EQ(Time::FrameCount(), 40u);
        EXPECT_NEAR(Time::UnscaledTimeDouble(), 40.0 / 60.0, 1e-6);
        return w->log;
    };
    const std::vector<std::string> one = run(1, 0);
    EXPECT_EQ(run(3, 100), one);
    EXPECT_EQ(run(0, 0), one);
    // 0.5 s of real-time wait is 30 game frames after the first, 0.25 s of game time 15.
    EXPECT_NE(std::find(one.begin(), one.end(), "real 31"), one.end());
    EXPECT_NE(std::find(one.begin(), one.end(), "scaled 16"), one.end());
    EXPECT_EQ(std::count_if(one.begin(), one.end(), [](const std::string& s) { return s.starts_with("end "); }), 40);
}

TEST_F(GameFrames, InputAndPoseHooksRunOnceAGameFrameAndRenderOnceADraw) {
    auto* hooks = static_cast<Hooks*>(engine().AddSystem(std::make_unique<Hooks>()));
    engine().GameFrame();
    engine().Draw(0.25f);
    engine().Draw(0.75f);
    EXPECT_EQ(hooks->input, 1);
    EXPECT_EQ(hooks->capture, 0) << "no poses are kept while drawing between frames is off";
    EXPECT_EQ(hooks->render, 2);
    EXPECT_EQ(hooks->alphas, (std::vector<float>{0.25f, 0.75f}));
    EXPECT_FLOAT_EQ(engine().DrawAlpha(), 1.0f) << "outside a draw";
    engine().SetDrawInterpolation(true);
    engine().Frame();
    engine().Frame();
    EXPECT_EQ(hooks->input, 3);
    EXPECT_EQ(hooks->capture, 2);
    EXPECT_EQ(engine().DrawCount(), 4u);
    // Out-of-range shares are clamped for the drawers.
    engine().Draw(7);
    EXPECT_FLOAT_EQ(hooks->alphas.back(), 1.0f);
}

}  // namespace
}  // namespace hh::test
