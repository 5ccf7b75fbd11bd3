#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace hh {

// The replay viewer's clock: where the watched replay stands, whether it runs, how fast, and
// where each control takes it. It decides only how many recorded game frames run per tick of
// the display's clock (one tick is 1/60 s of real time); every game frame stays 1/60 s of game
// time, so what is seen at any speed is the match exactly as it was.
class ViewerClock {
public:
    static constexpr std::array<double, 5> kSpeeds{0.25, 0.5, 1, 2, 4};
    static constexpr int kNormalSpeed = 2;
    static constexpr std::uint32_t kFramesPerSecond = 60;
    // "Back to this round's start" goes to the round before when pressed this soon after a
    // round's start, as a music player's "previous" does.
    static constexpr std::uint32_t kRoundBackGrace = kFramesPerSecond;

    ViewerClock(std::uint32_t length, std::vector<std::uint32_t> roundStarts);

    // Recorded frames to run in this tick: none while paused or at the end, otherwise the
    // speed's share, the fractions carried over (0.25x: one frame every fourth tick).
    int Tick();
    // The share of the way from the last frame but one to the last the draw shows, given the
    // display clock's own share of its tick: slow motion moves smoothly between frames.
    float Alpha(float loopAlpha) const;

    // Where the replay stands now: the next frame to run, 0 to Length().
    void SetFrame(std::uint32_t frame);
    std::uint32_t Frame() const { return frame_; }
    std::uint32_t Length() const { return length_; }
    bool AtEnd() const { return frame_ >= length_; }

    bool Paused() const { return paused_; }
    void SetPaused(bool paused);
    void TogglePause() { SetPaused(!paused_); }

    double Speed() const { return kSpeeds[static_cast<std::size_t>(speedIndex_)]; }
    int SpeedIndex() const { return speedIndex_; }
    // One step along kSpeeds; false at either end.
    bool Faster();
    bool Slower();
    // Sound plays as it comes from half to twice the speed; beyond, effects are muted (a
    // blur of shots at 4x, and drawn-out thuds at a quarter, help nobody).
    bool EffectsAudible() const { return Speed() >= 0.5 && Speed() <= 2; }

    // Seek targets, each clamped to the replay: seconds from here, one frame on or back, the
    // start of round `index` (0-based), the round before (or this round's start, see
    // kRoundBackGrace) and the next.
    std::uint32_t SeekBy(double seconds) const;
    std::uint32_t StepForward() const;
    std::uint32_t StepBack() const;
    std::uint32_t RoundStart(std::size_t index) const;
    std::uint32_t PreviousRoundStart() const;
    std::uint32_t NextRoundStart() const;
    // The round (0-based) a frame lies in.
    std::size_t RoundAt(std::uint32_t frame) const;
    std::size_t Rounds() const { return starts_.size(); }
    const std::vector<std::uint32_t>& RoundStarts() const { return starts_; }

    // The scrub bar: the share of its width a frame sits at, and the frame at a share (both
    // clamped; the bar's right end is the replay's end).
    double BarFraction(std::uint32_t frame) const;
    std::uint32_t FrameAtBar(double fraction) const;

    // "1:23" (minutes and seconds of game time, rounded down).
    static std::string FormatTime(std::uint32_t frames);

private:
    std::uint32_t Clamp(double frame) const;

    std::uint32_t length_;
    std::vector<std::uint32_t> starts_;
    std::uint32_t frame_ = 0;
    bool paused_ = false;
    int speedIndex_ = kNormalSpeed;
    double owed_ = 0;
};

}  // namespace hh
