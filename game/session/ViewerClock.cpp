/*
 * Turns display ticks into counts of recorded frames and works out seek targets. Tick says how
 * many frames are due but does not move the position, and the seek methods only return a frame;
 * the position changes through SetFrame alone. The fraction of a frame owed at slow speeds is
 * carried from tick to tick, and dropped on a pause, a speed change or at the end.
 */
#include "game/session/ViewerClock.h"

#include <algorithm>
#include <cmath>

namespace hh {

ViewerClock::ViewerClock(std::uint32_t length, std::vector<std::uint32_t> roundStarts)
    : length_(length), starts_(std::move(roundStarts)) {
    // unique drops only neighbouring duplicates, so the sort comes first: {600, 0, 600} becomes
    // {0, 600}.
    std::sort(starts_.begin(), starts_.end());
    starts_.erase(std::unique(starts_.begin(), starts_.end()), starts_.end());
    std::erase_if(starts_, [length](std::uint32_t f) { return f > length; });
    // A replay always has a first round; one whose markers were lost starts it at frame 0.
    if (starts_.empty() || starts_.front() != 0) starts_.insert(starts_.begin(), 0);
}

int ViewerClock::Tick() {
    if (paused_ || AtEnd()) {
        owed_ = 0;
        return 0;
    }
    owed_ += Speed();
    int due = static_cast<int>(owed_);
    // At 0.25x owed_ goes 0.25, 0.5, 0.75, 1: the fourth tick runs a frame and leaves 0.
    owed_ -= due;
    // At 4x with 2 frames left, 2 are due. The AtEnd test above keeps the subtraction from
    // wrapping.
    due = static_cast<int>(std::min<std::uint32_t>(static_cast<std::uint32_t>(due), length_ - frame_));
    return due;
}

float ViewerClock::Alpha(float loopAlpha) const {
    // Paused, and after a seek or a step, the draw shows the frame it stands on.
    if (paused_ || AtEnd()) return 1.0f;
    // At 0.25x with 0.5 owed and the loop halfway through its tick, this gives 0.625.
    const double a = owed_ + std::clamp(static_cast<double>(loopAlpha), 0.0, 1.0) * Speed();
    return static_cast<float>(std::clamp(a, 0.0, 1.0));
}

void ViewerClock::SetFrame(std::uint32_t frame) { frame_ = std::min(frame, length_); }

void ViewerClock::SetPaused(bool paused) {
    paused_ = paused;
    owed_ = 0;
}

bool ViewerClock::Faster() {
    if (speedIndex_ + 1 >= static_cast<int>(kSpeeds.size())) return false;
    ++speedIndex_;
    owed_ = 0;
    return true;
}

bool ViewerClock::Slower() {
    if (speedIndex_ == 0) return false;
    --speedIndex_;
    owed_ = 0;
    return true;
}

std::uint32_t ViewerClock::Clamp(double frame) const {
    // Negated so that NaN gives 0 too. Both ends are settled before the cast, which is undefined
    // for values out of range.
    if (!(frame > 0)) return 0;
    if (frame >= static_cast<double>(length_)) return length_;
    return static_cast<std::uint32_t>(frame);
}

std::uint32_t ViewerClock::SeekBy(double seconds) const {
    return Clamp(static_cast<double>(frame_) + std::round(seconds * kFramesPerSecond));
}

std::uint32_t ViewerClock::StepForward() const { return Clamp(static_cast<double>(frame_) + 1); }
std::uint32_t ViewerClock::StepBack() const { return Clamp(static_cast<double>(frame_) - 1); }

std::uint32_t ViewerClock::RoundStart(std::size_t index) const {
    return index < starts_.size() ? starts_[index] : starts_.back();
}

std::size_t ViewerClock::RoundAt(std::uint32_t frame) const {
    // With starts 0 and 600, frame 599 lies in round 0 and frame 600 in round 1.
    const auto it = std::upper_bound(starts_.begin(), starts_.end(), frame);
    return it == starts_.begin() ? 0 : static_cast<std::size_t>(it - starts_.begin()) - 1;
}

std::uint32_t ViewerClock::PreviousRoundStart() const {
    const std::size_t r = RoundAt(frame_);
    // With starts 0 and 600, frame 660 goes back to 0, but frame 661 to 600.
    if (frame_ - starts_[r] > kRoundBackGrace || r == 0) return starts_[r];
    return starts_[r - 1];
}

std::uint32_t ViewerClock::NextRoundStart() const {
    const std::size_t r = RoundAt(frame_);
    return r + 1 < starts_.size() ? starts_[r + 1] : length_;
}

double ViewerClock::BarFraction(std::uint32_t frame) const {
    if (length_ == 0) return 0;
    return std::clamp(static_cast<double>(frame) / static_cast<double>(length_), 0.0, 1.0);
}

std::uint32_t ViewerClock::FrameAtBar(double fraction) const {
    if (!(fraction > 0)) return 0;
    return Clamp(std::round(std::min(fraction, 1.0) * static_cast<double>(length_)));
}

std::string ViewerClock::FormatTime(std::uint32_t frames) {
    const std::uint32_t s = frames / kFramesPerSecond;
    const std::uint32_t sec = s % 60;
    return std::to_string(s / 60) + ":" + (sec < 10 ? "0" : "") + std::to_string(sec);
}

}  // namespace hh
