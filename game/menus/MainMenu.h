#pragma once
// The menu scene's controller: panels in stages seen by a camera that flies between spots,
// four backdrop characters with weapons, the first-start gift, and the choices that become
// settings before a match or the unlock scene loads.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Task.h"

namespace hh {

class Animator;
class Camera;
class MOVT_Animator;
class ParticleSystem;
class PowerUpItem;
class Selectable;
struct Template;

// One spot the menu camera flies to.
class MenuCamera : public Component {
public:
    // Orthographic half-height at this spot.
    float cameraSize = 4.5f;
    // 0 flies straight here; otherwise how far a curved flight bulges to one side.
    float curveFactor = 0;
    // Seconds a flight leaving this spot takes.
    float moveSpeed = 3;
};

// Opens web addresses through the platform, which opens only http(s) and never via a shell.
class URLManager {
public:
    // The maker's pages; settings, not code, decide where they go. Empty until the studio has
    // pages to send players to: the buttons then say so instead of opening anything.
    static inline std::string profileURL;
    static inline std::string websiteURL;
    // False, with a short notice on screen, when there is no address yet or no browser opened it.
    static bool OpenLink(const std::string& s);
};

class MainMenu : public Component {
public:
    static constexpr int welcomeGift = 75;
    static constexpr float selectDelay = 2.5f;
    static constexpr float aimDelay = 2.8f;
    // Every flight ends at this depth.
    static constexpr float cameraDepth = -10;

    Handle<Animator> titleAnimator;
    // 0: played moving forward, 1: moving back; each with an audio source.
    std::vector<Handle<ParticleSystem>> explosions;
    std::shared_ptr<Template> player;
    Handle<GameObject> playerHolder;
    std::vector<std::shared_ptr<PowerUpItem>> playerGuns;
    std::vector<float> gunRotations;
    std::vector<Handle<MOVT_Animator>> stageUIAnimators;
    std::vector<Handle<Selectable>> stageUISelectables;
    Handle<GameObject> cameraSpots;
    float camSpeed = 3;
    Handle<GameObject> canvas;
    Handle<GameObject> characterScreen;
    // The time trial's map screen; the character screen follows it.
    Handle<GameObject> mapScreen;
    Handle<GameObject> replaysScreen;
    // The character screen was opened from the map screen, so its Back leads there again.
    bool backToMapScreen = false;
    // The online screens (host, join, the local network's games, the lobby).
    Handle<GameObject> onlineScreen;
    // The character screen was opened from the online screens, so its Back leads there again.
    bool backToOnline = false;

    void Start() override;
    void Update() override;

    void SetMenuStage(int stage);
    void SetPlayers(int amountOfPlayers);
    void SetTimeTrial();
    void SetBots(bool toggled);
    void PlayGame();
    // Shows the character screen before the match; without one the match starts at once.
    void ChooseCharacters();
    // Shows the map screen for the time trial; without one the trial starts at once.
    void ChooseMap();
    // The Replays screen over the current stage; Back from it is ReturnFromSelection.
    void ShowReplays();
    // Shows the online screens over the current stage.
    void OpenOnline();
    // Back from a selection screen: to the map screen or the online screens when the character
    // screen came after one, otherwise to the stage it was opened from.
    void ReturnFromSelection();
    void BuyCharacter();
    void OpenURL(const std::string& URL);
    // Desktop only: leaves the game.
    void Quit();

    int CurrentStage() const { return curStage; }
    bool IsTimeTrial() const { return timeTrial; }
    bool IsFlying() const { return animationTime < 1; }
    Vector3 InflationPoint() const { return inflationPoint; }

    // Writes "gameVersion", "startVersion" once, and gives the welcome gift once ("NewUser").
    static void CheckFirstStart(const std::string& version);
    // The control point of a curved flight from c to m: beside the midpoint, at right angles.
    static Vector3 CurvePoint(Vector3 c, Vector3 m, float curveFactor);

private:
    void PrepareFlight();
    void DressBackdrop();
    void FitSpotTwo();
    Task Aim();
    MenuCamera* Spot(int i) const;

    float gunTime = 0;
    Handle<GameObject> rocket;
    int curStage = 0;
    Vector3 inflationPoint{};
    Handle<MenuCamera> mc, lastMc;
    float animationTime = 1;
    Handle<Camera> cam;
    bool timeTrial = false;
};

// Content types "MainMenu" and "MenuCamera" with their button operations.
void RegisterMainMenuComponents();

}  // namespace hh
