#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/replay/ReplayFormat.h"
#include "game/replay/ReplayStore.h"
#include "game/replay/ReplayWriter.h"
#include "game/session/MatchSetup.h"
#include "platform/core/Engine.h"
#include "platform/core/Handle.h"
#include "platform/core/Random.h"

namespace hh {

class Gamemanager;
class CharacterItem;
class MapData;

// Where a match meets its recording or its replay. Installed once per engine; it hears the game
// scene being built (a match or a round begins), every game frame's input records (the input
// table's frame hook), the ready-up, and every frame's end.
//
// Recording: each match from its first game frame to its end, with its starting state
// (MatchSetup), every player's records, the clock pausing and the humans getting ready, a state
// hash after every second of game time, round markers and each round's line.
//
// Playing: the match is started again from the recorded state, the recorded records are
// supplied to every slot, the recorded events happen at their frames, and the state hashes and
// lines are checked as they come.
class MatchSession final : public EngineSystem {
public:
    // A replay playing and where it stands.
    struct Mismatch {
        std::uint32_t frame = 0;
        std::string what;  // "state hash" or "round line"
    };

    // The running engine's, installed on first use. Every match start then begins with a fresh
    // physics world, recorded or not, so a recording changes nothing about the match.
    static MatchSession& Get();
    ~MatchSession() override;

    // ---- recording ----
    // Every match into the store (a windowed game: Replays/).
    void RecordMatchesTo(const ReplayStore& store);
    // The run into one file: its first match for a run of the game, everything the headless
    // runners play for theirs (`extras` gives the runner's options).
    void RecordRunTo(std::string path, const MatchSetup& extras);
    // What a run being recorded into one file turned out to be, once it is known (an online
    // match learns its rounds from the host): before the match's first scene is built.
    void SetRunExtras(const MatchSetup& extras);
    // Ends any recording as it stands (the run is over): the match's end if it ended (or the run
    // `completed` what it set out to play, as a headless runner does), otherwise its last frame,
    // which reads as cut short. True when what was recorded is on disk (or nothing was).
    bool EndRecording(bool completed = false);
    // The writer's notice of a failed write, once.
    std::optional<std::string> TakeNotice();
    bool Recording() const { return recorder_ != nullptr; }
    // The computer took over a human's slot in this game frame (an online match): the replay
    // hands it over at the same frame.
    void NoteHandOver(int slot);

    // ---- playing ----
    // Plays `replay` from its first frame: call between frames; the next game frame is its
    // first. `print` gets each round's line as the replay plays it.
    bool Play(ReplayData replay, std::function<void(const std::string&)> print, std::string* error = nullptr);
    // Back to the game's own: devices steer again, settings as before the replay.
    void StopPlaying();
    bool Playing() const { return player_ != nullptr; }
    // The replay's next frame to run, its length, and whether it has played all of it.
    std::uint32_t Frame() const;
    std::uint32_t Length() const;
    bool PlayedOut() const;
    // The first stored hash or line the replay did not give again; nothing while all agree.
    std::optional<Mismatch> FirstMismatch();
    std::uint32_t HashesChecked() const;
    // The first frame of every round the replay has begun so far.
    std::vector<std::uint32_t> RoundStartsSoFar() const;
    const ReplayData* Replay() const;
    const MatchSetup* Setup() const;
    // Goes back to the start of a round already begun: its scene is loaded again from what was
    // kept when it began, and the next game frame is its first. False for a round not begun.
    bool RestartRound(std::size_t roundIndex);
    // For a viewer: `everyFrame` runs as each game frame of the replay begins, before its records
    // are supplied, and ends the replay by returning true; once it is played out or so ended,
    // the replay stops (StopPlaying) and `onEnd` runs, told whether it was left before its end.
    void SetPlaybackCallbacks(std::function<bool()> everyFrame, std::function<void(bool left)> onEnd);
    // Quiet: no line printed and no mismatch reported (a seek re-simulating what was seen).
    void SetQuiet(bool quiet);

    void AfterInput() override;
    void AfterLateUpdate() override;
    void AfterSceneLoad() override;
    const char* Name() const override { return "MatchSession"; }

    struct Recorder;
    struct Player;

private:
    MatchSession();
    void OnSceneBuild();
    void OnControls();
    void OnReady(int slot);

    std::unique_ptr<Recorder> recorder_;
    std::unique_ptr<Player> player_;
    std::optional<ReplayStore> autoStore_;
};

// "replay differs at game frame 4212 (70.2 s)"
std::string DescribeMismatch(const MatchSession::Mismatch& m);

// The header's players and their characters, the game and build identities, from the match as
// it started (its first frame has run).
ReplayHeader MatchHeader(const MatchSetup& setup);

}  // namespace hh
