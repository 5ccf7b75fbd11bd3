#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Translation.h"
#include "platform/core/Math.h"
#include "platform/core/Translation.h"
#include "game/timetrial/PlayerPathHistory.h"

namespace hh {

class ButtonManager;
class MapData;
class PlayerGhost;
class Text;

// One time-trial run: the clock in the top bar, the path recorded every frame, the ghost of the
// stored best run, and at the getaway the record decision and the trial-over panel. The match
// manager attaches it in a time-trial game scene and drives it; it goes with the scene.
//
// Characters live in a higher layer than this one, so the run knows player 0's character as a
// scene object (the one with the graphics as child 0), handed over on release and on respawn.
class TimeTrialManager : public Component {
public:
    // Wiring, set by the match manager before the first frame.
    std::shared_ptr<MapData> curMap;
    Handle<GameObject> mapObject;
    // The game scene's interface root; found by its "GameCanvas" tag when not set.
    Handle<GameObject> gameCanvas;
    // Makes camera 0 follow the ghost (view-ghost mode).
    std::function<void(GameObject*)> followGhost;

    // Run state.
    bool incTime = false;
    float curTime = 0;
    float lastUpdateTime = -1;
    bool playerRespawned = false;
    float recordTime = 0;
    bool newRecord = false;
    // A new record whose record table or path could not be written to disk.
    bool notSaved = false;
    // The share of real time the run is played at, in per cent (the player's game speed, read
    // as the run is set up). Only a run at full speed can set a record.
    int gameSpeed = 100;
    bool RecordsKept() const { return gameSpeed == 100; }
    // "Game speed 75 %: records are not kept", shown at the start and at the end of a slower run.
    static LocalText SlowRunNotice(int gameSpeed);
    PlayerPathHistory history;
    Handle<GameObject> player;
    Vector2 mapOffset{20, 20};
    Handle<PlayerGhost> ghost;
    Handle<Text> timeText;

    // Set-up: map offset, the top bar's clock, the stored record and path, the hidden ghost.
    void Start() override;
    void Update() override;

    // The characters are released: the clock runs and the ghost appears.
    void StartTime(GameObject* player0);
    // Player 0 came back as character; the next sample is flagged so the ghost jumps there.
    void PlayerRespawn(GameObject* character);
    // Player 0 reached the getaway: decides and stores a new record.
    void StopTime();
    // Fills in and shows the trial-over panel.
    void ShowGameOver();

    // A run played again from a replay: it races the record it raced then, shows the stored
    // ghost only while that is still the ghost it raced, and stores nothing. Process-wide, set
    // by the replay for the runs it plays.
    struct Replayed {
        float recordTime = 0;
        std::uint32_t ghostIdentity = 0;
    };
    static inline std::optional<Replayed> replayed;
    // Which stored path a run races: a CRC-32 of its file form, 0 for none.
    static std::uint32_t GhostIdentity(const PlayerPathHistory& h);
    // The ghost this run races (0: none), known once the run is set up.
    std::uint32_t ghostIdentity = 0;

    // "9.500", "1:05.250", "10:00.000".
    static std::string GetFormatTime(float time);
    // The trial-over panel's line on how a finished run compares with the record (0: none):
    // slower by how much, level with it, or the map's first record; nothing for a run that beat
    // a record (the panel's own line says by how much) or while watching the best run.
    static LocalText GapToRecord(float run, float record, bool newRecord, bool watching);
    // Is run a new record against record (0: none)? Compared in whole hundredths, ties are not.
    static bool IsNewRecord(float run, float record);
    // The sample of a character: world position plus offset, rotation in [0, 360], facing.
    static PlayerHistory Sample(const GameObject& character, Vector2 offset, float time, bool respawn);

    // "Docks" etc. for messages; empty without a map.
    std::string MapName() const;

private:
    void UpdateGhost();
    void DressGhost(const GameObject& character);
    GameObject* Canvas();
    bool setUp = false;
};

}  // namespace hh
