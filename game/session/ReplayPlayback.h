#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/replay/ReplayFormat.h"
#include "game/session/MatchSession.h"

namespace hh {

// A replay file as this build reads it.
struct OpenedReplay {
    ReplayData data;
    bool cutShort = false;
    std::string cutShortLine;  // "cut short at 1:23"
    bool sameBuild = true;
};
// Nothing, with the reader's one line in error, for a file this game cannot play (damaged,
// another file format, game version or content, or not a replay at all).
std::optional<OpenedReplay> OpenReplayFile(const std::string& path, std::string& error);

// One replay being watched: started from its first frame, stepped, run at a speed, and sought
// to any frame by re-simulating with drawing and sound off. A seek back restarts the round that
// holds the target from what was kept when that round began, so it re-simulates one round at
// most. Needs a running engine with the game's content and scenes; one at a time.
class ReplayPlayback {
public:
    // Starts it: the game scene loads as the match began, and the next game frame is its first.
    // Nothing, with the reason in error, when it cannot be played.
    static std::unique_ptr<ReplayPlayback> Start(OpenedReplay replay, std::string& error,
                                                 std::function<void(const std::string&)> print = {});
    ~ReplayPlayback();
    ReplayPlayback(const ReplayPlayback&) = delete;
    ReplayPlayback& operator=(const ReplayPlayback&) = delete;

    // The next game frame to run (0 before the first), the length in game frames, and the
    // recorded first frame of every round.
    std::uint32_t CurrentFrame() const;
    std::uint32_t Length() const;
    std::vector<std::uint32_t> RoundStarts() const;
    // Which round (0-based) frame lies in.
    std::size_t RoundAt(std::uint32_t frame) const;
    bool Ended() const;

    // One game frame, drawn or not as the engine's loop goes (this runs only the game frame).
    void Step();
    // Runs quietly (no drawing, no sound, no lines) up to `frame` (clamped to the length), so the
    // next game frame is that one.
    void Seek(std::uint32_t frame);
    // Real time runs the replay at this factor (0.25 to 4 in the viewer; any factor above 0).
    void SetSpeed(double factor);
    double Speed() const { return speed; }
    // Game frames due after `seconds` of real time at the speed; the viewer runs that many.
    int FramesDue(double seconds);

    std::optional<MatchSession::Mismatch> FirstMismatch() const;
    const OpenedReplay& File() const { return opened; }

private:
    ReplayPlayback() = default;
    OpenedReplay opened;
    double speed = 1;
    double owed = 0;
};

// hopheist replay FILE --headless: re-simulates at full speed, prints the round or trial lines
// as they come, checks every stored state hash and line. 0 when all matched (a replay cut short
// says so), 1 at the first mismatch ("replay differs at game frame 4212 (70.2 s)"), 2 for a file
// refused, 128 + the signal when stopped.
int RunReplayHeadless(const std::string& path, std::function<void(const std::string&)> print = {});

}  // namespace hh
