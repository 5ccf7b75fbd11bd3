#pragma once
#include <array>
#include <memory>
#include <vector>

#include "game/core/RoundHost.h"
#include "game/core/ScriptObj.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Task.h"

namespace hh {

class ButtonManager;
class Camera;
class CharacterItem;
class Map;
class MapData;
class Player;
class GameLog;
class GameoverMenu;
class TransportObj;
class WaypointManager;
struct Template;

// Runs one round in the game scene and carries the match from round to round. Each round is a
// fresh load of the game scene; the statics below are what a new manager continues from.
class Gamemanager : public Component, public RoundHost {
public:
    // True when the next load of the game scene starts a new match.
    static inline bool firstPlay = true;
    // Wins that count toward the play-up-to number.
    static inline std::vector<int> playerRoundWins;
    // Every round won, also the ones a tie at match point did not count; coins pay for these.
    static inline std::vector<int> totalPlayerRoundWins;
    // This round's finishers in order, then the rest by race progress: next round's start order.
    static inline std::vector<int> playerFinshOrder;
    static inline std::vector<std::shared_ptr<CharacterItem>> characters;
    static inline std::shared_ptr<MapData> curMap;

    // Scene wiring.
    Handle<GameObject> gameCanvas;
    // 0: human player 1, 1: human player 2, 2: every computer player.
    std::array<std::shared_ptr<Template>, 3> playerObjs;
    std::array<Handle<Camera>, 2> cameras;
    Handle<GameObject> splitScreenBar;
    Handle<GameObject> playerTwoCanvas;
    Handle<GameObject> roundWinner;
    // A text shown with the round-winner panel, saying what its names did.
    Handle<GameObject> roundWinnerCaption;
    // One line of the round-winner panel: a UI text with a text shadow.
    std::shared_ptr<Template> winnerText;
    Handle<GameoverMenu> goMenu;
    Handle<GameObject> readyUpMenu;
    Handle<GameObject> soundStartMenu;
    // Carries the slide-in animation of the interface's top bar.
    Handle<GameObject> topBar;
    // The tie notice, with its sound.
    Handle<GameObject> tieText;
    Handle<ButtonManager> buttonManager;

    // Round state.
    std::vector<Handle<Player>> players;
    std::vector<bool> finishedPlayers;
    Handle<Map> curMapObj;
    Handle<GameLog> log;
    Handle<TransportObj> endTransport;

    // Runs the start-up of a round: a new match when firstPlay, the map, the hidden characters.
    void Start() override;

    // The round's start sequence; from the ready-up panel in a match's first round.
    void StartGame();
    void StartCountdown(float delay) override;
    // The announcement: after delay, shown for 3.5 s, then the top bar slides in.
    Task CountdownLoop(float delay);
    // The start sequence has ended: characters on, bodies dynamic, cameras follow.
    void PlayersReady() override;
    void Respawn(Player* player);
    // A player entered a "Finish" area belonging to transport.
    void Finish(Player* player, TransportObj* transport);
    bool IsPlayerFinished(int i) const override;

    // What the round's characters and race path ask of the manager.
    void Finish(Player& player, GameObject& finishArea) override;
    void Respawn(Player& player) override { Respawn(&player); }
    WaypointManager* GetWaypointManager() const override;
    float GetGravityMultiplier() const override;
    void LogKill(const KillEvent& event) override;
    Player* GetPlayer(int i) const override;
    CameraMovement* GetCameraFollower(int i) const override;
    // Weapon kill counts and camouflage, through the weapon statistics on this object.
    void AddWeaponKill(const std::string& weaponName) override;
    void DressWeapon(GameObject& heldObject, const std::string& itemName, bool human) override;
    static std::shared_ptr<MapData> GetCurMap() { return curMap; }
    Map* GetCurMapObj() const;

    // Button actions. p is 0 to pause, 1 to resume.
    void Pause(int p);
    void Menu();
    void PlayAgain();
    // From now on, this round and every later one, the computer steers player `id` (a human who
    // left an online match). Done at the same point of the same game frame on every machine.
    void HandOverToComputer(int id);
    void RestartTimeTrial();

    // Round progress for drivers outside the scene (the headless round runner).
    bool IsRacing() const { return raceStartTime >= 0; }
    bool IsRoundOver() const { return roundEnded; }
    bool IsMatchOver() const { return matchOver; }
    // The end-of-match or end-of-trial panel is up, with buttons of its own.
    bool ResultShowing() const;
    // Simulated seconds from the release to the first finish; up to now while nobody has.
    float GetRaceTime() const;

    // Inserts before the first greater element, after equal ones.
    static void InsertSorted(std::vector<int>& l, int i);

    // Content type "Gamemanager" and its named operations for buttons and event lists.
    static void RegisterComponent();

private:
    friend struct GamemanagerTestAccess;

    void ResetGame();
    void SetTimeTrial();
    void SetCharacters();
    void CreateMap();
    void CreatePlayers();
    void SetCamera();
    void SpawnPlayer(bool c, int id, Vector3 pos);
    static void DisablePlayer(GameObject* player, bool active, bool staticRigidbody, bool visable);
    bool HasPlayerFinished() const;
    void ShowEnd();
    void FollowGetaway();
    void ShowTie();
    void RankNonFinishers(const std::vector<int>& nonFinishers);
    void MoveTopBarBack();
    void ShowRoundWinner();
    void Gameover(int winnerID);
    void EndLevel();
    std::vector<Player*> GetOrderedPlayers() const;
    Transform* GetFirstWaypoint() const;
    void CleanUpGame();
    void UpdateScoreboard();

    bool roundStarted = false;
    bool roundEnded = false;
    bool matchOver = false;
    double raceStartTime = -1;
    double firstFinishTime = -1;
};

}  // namespace hh
