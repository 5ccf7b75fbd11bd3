#pragma once
// The game scene's match panels: the ready-up, the start announcement, the scoreboard, the kill
// and finish log, the progress bar, the damage overlay and the end-of-match screen. They answer
// the calls the match makes, with the texts the players read; how each looks is the scene's
// (HudBuild.h builds them in code, content files may describe them as data).
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game/match/GameoverMenu.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Input.h"
#include "platform/core/Task.h"

namespace hh {

class Animator;
class AudioSource;
class ButtonManager;
class Gamemanager;
class Image;
class PowerUpItem;
class RectTransform;
class Text;
class Transform;
class WaypointManager;
struct KillEvent;
struct Sprite;
struct Template;

// Shown before a match's first round: states the goal, waits for every human to press a button.
class ReadyUp : public Component {
public:
    Handle<Text> objectiveText;
    std::array<bool, 2> ready{false, false};
    std::array<KeyCode, 3> playerOneButtons{KeyCode::W, KeyCode::E, KeyCode::R};
    std::array<KeyCode, 3> playerTwoButtons{KeyCode::I, KeyCode::O, KeyCode::P};
    std::array<std::string, 3> playerOneTouches{"JL1", "JR1", "P1"};
    std::array<std::string, 3> playerTwoTouches{"JL2", "JR2", "P2"};

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void PlayerReadyUp(int id);
    void ReleaseKeptSlots();
    void CheckReady();
    void AllReady();
    bool Pressed(const std::array<KeyCode, 3>& keys, const std::array<std::string, 3>& touches) const;

    Handle<Gamemanager> gm;
    Handle<ButtonManager> buttonManager;
    bool done = false;
    std::array<bool, 2> keptForKeys{false, false};
};

// The start announcement: the first call, then the getaway's name.
class CountdownMenu : public Component {
public:
    Handle<AudioSource> gettotheSound;
    Handle<AudioSource> getawaySound;

    void OnEnable() override;

private:
    Task Announce();
    Handle<Animator> general;
    bool ran = false;
};

// Counted round wins per player: even IDs in column 0, odd IDs in column 1.
class Scoreboard : public Component {
public:
    // One row: child 0 holds the "CharacterHead" image, child 1 the wins text.
    std::shared_ptr<Template> scoreObj;

    void Start() override;
    void UpdateScore();

private:
    Text* WinsText(int id) const;
    bool built = false;
};

// A rolling list of the last five kills, deaths and finishes; the oldest entry is reused.
class GameLog : public Component {
public:
    static constexpr int poolSize = 5;
    // One entry: child 0 text, child 1 text, child 2 image.
    std::shared_ptr<Template> logObj;
    // 0: a death without a killer, 1: a finish.
    std::vector<std::shared_ptr<Sprite>> defualtIcons;

    void Start() override;
    // "killer [item's icon] victim"; a death nobody is credited with reads "[skull] victim".
    void LogKill(const KillEvent& event);
    // "[flag] Player N".
    void LogFinish(int playerID);

private:
    void CreateEntries();
    // The oldest line, moved to the bottom and shown afresh; none when it cannot show a line.
    Transform* NextLine();
    // A line with one player (who) or two (who, then whom when whom >= 0), and an icon.
    void FillLine(Transform& line, int who, int whom, const std::shared_ptr<Sprite>& icon);
    std::shared_ptr<Sprite> ItemIcon(const PowerUpItem& item) const;
    std::shared_ptr<Sprite> DefaultIcon(int icon) const;
    static void PutNameAfterIcon(Transform& entry, bool afterIcon);
    bool created = false;
};

// The progress bar: every player's head slides from the start (left) toward the getaway
// (right) with its race progress; a head that has clearly passed another is drawn over it.
class PlayerPosUI : public Component {
public:
    // Holder of the heads (an object with a rectangle); its parent's width is the bar.
    Handle<GameObject> playerUIHolder;
    // One head marker: child 0 is an image.
    std::shared_ptr<Template> mapPlayerObj;
    // Lead needed before a head is drawn above its neighbour, so close rivals do not flicker.
    float switchOrderMargin = 1;

    void Start() override;
    void Update() override;

    float DistanceBarSize() const { return distanceBarSize; }
    // The head of a player ID, or none.
    RectTransform* GetHead(int playerID) const;

private:
    float distanceBarSize = 0;
    Handle<WaypointManager> wm;
    std::vector<Handle<RectTransform>> playerHeads;
    bool built = false;
};

// A damage overlay per human that darkens as health drops.
class HealthUI : public Component {
public:
    // The overlay's strength with "settings-reducedFlashes" on, against 1.
    static constexpr float kReducedFlashStrength = 1.0f / 3.0f;

    std::vector<Handle<Image>> healthImages;
    float heartBeatMult = 1;

    void Start() override;
    void Update() override;
    void Deactivate();

private:
    bool active = true;
};

// Content types "ReadyUp", "CountdownMenu", "Scoreboard", "GameLog", "HealthUI", "GameoverMenu".
void RegisterMatchPanels();

}  // namespace hh
