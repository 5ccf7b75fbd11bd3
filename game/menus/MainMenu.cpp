/*
 * Runs the title menu: it flies the camera between spots as the stage changes, dresses the
 * backdrop with armed figures, and turns the player's choices into match settings. A stage change
 * swaps the panels, then records the old spot and the new stage before PrepareFlight, and Update
 * moves the camera along the prepared path frame by frame. The character, map, replay and online
 * screens open over the current stage panel, which is made unresponsive meanwhile;
 * ReturnFromSelection brings it back, or reopens the online or map screen when a flag asks for it.
 * PlayGame settles the player counts before loading the match.
 */
#include "game/menus/MainMenu.h"

#include <cmath>

#include "game/controls/Navigation.h"
#include "game/core/CharacterItem.h"
#include "game/core/MapData.h"
#include "game/core/PowerUpItem.h"
#include "game/core/Settings.h"
#include "game/maps/MapManager.h"
#include "game/menus/CharacterSelect.h"
#include "game/menus/Coins.h"
#include "game/menus/OnlineMenu.h"
#include "game/menus/PlayerSpriteManager.h"
#include "game/presentation/MOVT_Animator.h"
#include "platform/anim/Animator.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Resources.h"
#include "platform/core/Time.h"
#include "platform/core/Translation.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ScreenNotice.h"
#include "platform/ui/Selectable.h"

namespace hh {

// Returns true only when the system accepted the address. An empty address and a failed open each
// put a notice on screen, so a press does not go unanswered.
bool URLManager::OpenLink(const std::string& s) {
    if (s.empty()) {
        Log::Info("No web address for this button yet");
        // TRANSLATORS: a short notice for the "Follow us" and "Website" buttons, whose pages do not exist yet.
        ScreenNotice::Show(Tr("Coming soon").Str());
        return false;
    }
    const bool ok = Application::OpenURL(s);
    if (!ok) {
        Log::Error("Could not open " + s);
        // TRANSLATORS: a short notice when the system has no web browser to open a page with.
        ScreenNotice::Show(Tr("No web browser could open the page").Str());
    }
    return ok;
}

namespace {
float Angle360(float a) {
    // fmod keeps the sign of its input, so negative angles need the extra turn: 450 becomes 90,
    // and -90 becomes 270.
    a = std::fmod(a, 360.0f);
    return a < 0 ? a + 360.0f : a;
}

void SetSprite(Transform* t, const std::shared_ptr<Sprite>& s) {
    if (!t) return;
    if (auto* r = t->GetGameObject()->GetComponent<SpriteRenderer>()) r->sprite = s;
}
}  // namespace

void MainMenu::CheckFirstStart(const std::string& version) {
    Prefs::SetString("gameVersion", version);
    // Written only when absent, so it keeps the first version recorded here while gameVersion
    // follows the running one.
    if (!Prefs::HasKey("startVersion")) Prefs::SetString("startVersion", version);
    // Any stored NewUser means the gift was given once: a value other than 1 is a hand edit,
    // not a new player, and is only logged (once: the menu checks at every visit).
    if (Prefs::HasKey("NewUser")) {
        Settings::LoadInt("NewUser", 1, Settings::Allowed::OneOf({1}), true);
        return;
    }
    Prefs::SetInt("NewUser", 1);
    // A counter may not have loaded the live balance yet. updateCoins adds to that balance and
    // writes the result, so without this read it could overwrite the stored coins with a total
    // that leaves them out.
    CoinUpdate::coins = CoinUpdate::StoredCoins();
    CoinUpdate::updateCoins(welcomeGift);
}

Vector3 MainMenu::CurvePoint(Vector3 c, Vector3 m, float curveFactor) {
    const float dx = c.x - m.x;
    const float dy = c.y - m.y;
    const float midX = (c.x + m.x) / 2;
    const float midY = (c.y + m.y) / 2;
    // Beside the midpoint at right angles to the path: (-f, f / (dy/dx)) is perpendicular to
    // (dx, dy), so the bulge grows with how shallow the flight is.
    if (dy != 0) {
        // From (0, 0) to (4, 2) with a factor of 1, the midpoint is (2, 1) and the slope 0.5, so
        // up is 2 and the point is (1, 3). A vertical flight has no slope to divide by and bends
        // straight sideways by the factor.
        const float up = dx != 0 ? curveFactor / (dy / dx) : 0;
        return {midX - curveFactor, midY + up, 0};
    }
    // A level flight would bulge without end: it bends straight up by the factor instead
    // (and two spots in one place have no path to bend).
    if (dx == 0) return {midX, midY, 0};
    return {midX, midY + curveFactor, 0};
}

MenuCamera* MainMenu::Spot(int i) const {
    GameObject* spots = cameraSpots.Get();
    // Null for an index outside the children, and also for a child without a MenuCamera, so
    // callers must test the result.
    if (!spots || i < 0 || i >= spots->GetTransform().ChildCount()) return nullptr;
    return spots->GetTransform().GetChild(i)->GetGameObject()->GetComponent<MenuCamera>();
}

void MainMenu::Start() {
    // Falls back to the first camera found when none is marked as main; with no camera at all
    // Update does nothing.
    cam = Camera::Main();
    if (!cam) {
        auto all = Camera::AllCameras();
        if (!all.empty()) cam = all.front();
    }
    // The opening flight runs from the fourth spot to the first. Both ends must be set before
    // PrepareFlight, which reads lastMc for the speed and curStage for the target.
    lastMc = Spot(3);
    if (!lastMc) Log::Error("The menu needs four camera spots");
    curStage = 0;
    PrepareFlight();
    // Creates the figures whose arms Aim turns, so it comes before that coroutine is started.
    DressBackdrop();
    FitSpotTwo();
    StartCoroutine(Aim());
    CheckFirstStart(Application::Version());
    // The character screen sets itself up with the menu, so what it settles (the player
    // count of a two-human match) is in place before the panels show any choice.
    if (GameObject* screen = characterScreen.Get())
        if (auto* select = screen->GetComponent<CharacterSelect>()) select->Setup();
    // A press before the title has the focus takes it to Play, and counts.
    if (NavigationManager* nav = NavigationManager::Instance.Get())
        if (GameObject* c = canvas.Get(); c && c->GetTransform().ChildCount() > 0)
            if (Transform* play = c->GetTransform().GetChild(0)->Find("Play"))
                nav->firstFocus = play->GetGameObject()->GetComponent<Selectable>();
    // A match still running when the menu is built was left for the menu: the others hear it
    // now rather than after a silence.
    if (NetSession* s = OnlineLink::Session(); s && s->Phase() == NetPhase::Running) {
        Log::Info("Left the online match for the menu");
        OnlineLink::Leave();
    }
    // Back from an online match, or from a game that ended while away: the Online screen says how.
    if (OnlineLink::Session() || !OnlineLink::LastEnd().Empty()) OpenOnline();
    // The checks inside run when the delay is over, not now, so they see a stage change or an
    // online screen opened in the meantime and leave the focus alone.
    Invoke("SelectPlay", selectDelay, [this] {
        GameObject* c = canvas.Get();
        if (!c || c->GetTransform().ChildCount() == 0) return;
        Transform* first = c->GetTransform().GetChild(0);
        if (auto* a = first->GetGameObject()->GetComponent<MOVT_Animator>()) a->waitTime = 1;
        // A mouse or a finger may have moved on already; the focus stays where the player is.
        if (curStage != 0) return;
        if (GameObject* online = onlineScreen.Get(); online && online->ActiveSelf()) return;
        if (Transform* play = first->Find("Play"))
            if (auto* s = play->GetGameObject()->GetComponent<Selectable>()) s->Select();
    });
}

void MainMenu::DressBackdrop() {
    GameObject* holder = playerHolder.Get();
    PlayerSpriteManager* roster = PlayerSpriteManager::Instance.Get();
    if (!holder || !player || !*player) return;
    // Dresses at most four places, fewer if the holder has fewer children.
    for (int i = 0; i < 4 && i < holder->GetTransform().ChildCount(); ++i) {
        Transform* spot = holder->GetTransform().GetChild(i);
        GameObject* fig = Instantiate(*player, spot->GetPosition(), 0, spot);
        if (!fig || fig->GetTransform().ChildCount() == 0) continue;
        Transform* graphics = fig->GetTransform().GetChild(0);
        // Without a roster or a character the figure keeps the sprites it was created with.
        if (std::shared_ptr<CharacterItem> c = roster ? roster->getRandomCharacter(true) : nullptr) {
            SetSprite(graphics->Find("CharacterBody"), c->playerBody);
            SetSprite(graphics->Find("ArmPivot/CharacterArm"), c->playerArm);
        }
        Transform* hold = graphics->Find("ArmPivot/HoldingSpot");
        const auto k = static_cast<std::size_t>(i);
        // Guns are matched to figures by index; a figure with no hold spot, or with no gun in its
        // slot, stays empty-handed while the loop goes on to the next.
        if (!hold || k >= playerGuns.size() || !playerGuns[k] || !playerGuns[k]->powerUpObj || !*playerGuns[k]->powerUpObj)
            continue;
        GameObject* gun = Instantiate(*playerGuns[k]->powerUpObj, hold->GetPosition(), hold->GetAngle(), hold);
        if (!gun) continue;
        // Added to the local position after parenting, so the offset is measured from the hand and
        // turns with the arm.
        gun->GetTransform().SetLocalPosition(gun->GetTransform().GetLocalPosition() + playerGuns[k]->offset);
        // The second figure's projectile is remembered so that SetMenuStage can hide it on the way
        // forward and bring it back on the way back.
        if (i == 1)
            if (Transform* b = gun->GetTransform().Find("Bullet")) rocket = b->GetGameObject();
    }
}

void MainMenu::FitSpotTwo() {
    Camera* c = cam.Get();
    GameObject* spots = cameraSpots.Get();
    if (!c || !spots || spots->GetTransform().ChildCount() < 3) return;
    // Half the visible width in world units: the camera's centre minus the left edge of the
    // screen.
    const float h = c->GetTransform().GetPosition().x - c->ScreenToWorldPoint({0, 0, 0}).x;
    Transform* s = spots->GetTransform().GetChild(2);
    const Vector3 p = s->GetPosition();
    // A half width of 8 leaves the third spot where it was. A narrower view moves it left, so 6.5
    // shifts it by (8 - 6.5) / 1.5 = 1 unit, and a wider one moves it right.
    s->SetPosition({p.x - (8 - h) / 1.5f, p.y, 0});
}

Task MainMenu::Aim() {
    co_await WaitForSeconds(aimDelay);
    // gunTime grows by 2 a second, so from 0 the turn takes half a second.
    while (gunTime < 1) {
        if (GameObject* holder = playerHolder.Get())
            for (int i = 0; i < 4 && i < holder->GetTransform().ChildCount(); ++i) {
                Transform* spot = holder->GetTransform().GetChild(i);
                if (spot->ChildCount() == 0 || spot->GetChild(0)->ChildCount() == 0) continue;
                Transform* arm = spot->GetChild(0)->GetChild(0)->Find("ArmPivot");
                const auto k = static_cast<std::size_t>(i);
                if (!arm || k >= gunRotations.size()) continue;
                // The local angle is brought into one turn first, so an arm at -10 reads as 350
                // and reaches a target of 340 by turning 10 degrees instead of 350 the other way.
                // The targets in gunRotations need to be in the same range.
                const float a = Angle360(arm->GetLocalAngle());
                // Each frame covers the gunTime share of the gap that remains, measured from where
                // the arm is now: at 0.5 an arm at 30 aiming for 90 moves to 60. The turn starts
                // gently and closes in as gunTime nears 1.
                arm->SetLocalAngle(a + (gunRotations[k] - a) * gunTime);
            }
        gunTime += 2 * Time::DeltaTime();
        co_await NextFrame();
    }
}

// Expects lastMc and curStage to be set already: the spot being left gives the speed and the one
// ahead decides the curve.
void MainMenu::PrepareFlight() {
    mc = Spot(curStage);
    MenuCamera* to = mc.Get();
    if (MenuCamera* from = lastMc.Get()) camSpeed = from->moveSpeed;
    animationTime = 0;
    // Stays at zero for a straight flight, where Update's path does not depend on it.
    inflationPoint = {};
    Camera* c = cam.Get();
    if (to && c && to->curveFactor != 0)
        inflationPoint = CurvePoint(c->GetTransform().GetPosition(), to->GetTransform().GetPosition(), to->curveFactor);
}

void MainMenu::Update() {
    Camera* c = cam.Get();
    MenuCamera* to = mc.Get();
    MenuCamera* from = lastMc.Get();
    // Without a target spot both the flight and the zoom rest.
    if (!c || !to) return;
    const float dt = Time::DeltaTime();
    if (animationTime < 1 && from) {
        // camSpeed is the length of the flight in seconds, so a larger value is slower: at 2, one
        // second brings the camera halfway. Zero or less finishes the flight in a single frame.
        animationTime += camSpeed > 0 ? dt / camSpeed : 1;
        // The last frame can push animationTime past 1; clamping k keeps the camera from
        // overshooting the spot.
        const float k = Mathf::Clamp01(animationTime);
        const Vector3 L = from->GetTransform().GetPosition();
        const Vector3 M = to->GetTransform().GetPosition();
        const Vector3 I = inflationPoint;
        Vector3 p;
        if (to->curveFactor == 0) {
            // Depth runs to cameraDepth and not to the spot's own z, so a spot's z does not decide
            // where the camera ends up.
            p = {L.x + (M.x - L.x) * k, L.y + (M.y - L.y) * k, L.z + (cameraDepth - L.z) * k};
        } else {
            // A quadratic curve built from two blends: A runs from the start to the bend point, B
            // from the bend point to the end, and the camera sits between them. With L (0, 0), I
            // (1, 3) and M (4, 2), halfway gives A (0.5, 1.5), B (2.5, 2.5) and the camera at
            // (1.5, 2). It is pulled towards the bend point but does not pass through it.
            const Vector3 A = L + (I - L) * k;
            const Vector2 B{I.x + (M.x - I.x) * k, I.y + (M.y - I.y) * k};
            p = {A.x + (B.x - A.x) * k, A.y + (B.y - A.y) * k, A.z + (cameraDepth - A.z) * k};
        }
        c->GetTransform().SetPosition(p);
        const float a0 = from->GetTransform().GetAngle();
        const float a1 = to->GetTransform().GetAngle();
        // DeltaAngle gives the shorter way round, so going from 350 to 10 turns 20 degrees through
        // zero.
        c->GetTransform().SetAngle(a0 + Mathf::DeltaAngle(a0, a1) * k);
    }
    // Runs outside the flight, so the zoom keeps settling after the camera has arrived. Each frame
    // closes 3 * dt of the gap: from 5 towards 8 with a dt of 0.1 it goes to 5.9. The cap of 1
    // stops a frame longer than a third of a second from overshooting.
    c->orthographicSize += (to->cameraSize - c->orthographicSize) * std::min(3 * dt, 1.0f);
}

void MainMenu::SetMenuStage(int stage) {
    // Asking for the current stage again must not replay the effects or restart the flight.
    if (stage == curStage) return;
    if (stage > curStage) {
        if (Animator* a = titleAnimator.Get()) a->SetTrigger("Explosion");
        if (!explosions.empty())
            if (ParticleSystem* e = explosions[0].Get()) {
                e->Play();
                if (auto* s = e->GetComponent<AudioSource>()) s->Play();
            }
        if (GameObject* r = rocket.Get()) r->SetActive(false);
    } else {
        if (Animator* a = titleAnimator.Get()) a->SetTrigger("Reverse");
        if (explosions.size() > 1)
            if (ParticleSystem* e = explosions[1].Get()) {
                e->Play();
                if (auto* s = e->GetComponent<AudioSource>()) s->PlayDelayed(0.5f);
            }
        // The projectile hidden on the way forward comes back one second after the reverse effect
        // starts.
        Invoke("ShowRocket", 1, [this] {
            if (GameObject* r = rocket.Get()) r->SetActive(true);
        });
    }
    // Taken before curStage changes. As unsigned values, negative stages turn into huge indices
    // that fail the size checks below.
    const auto from = static_cast<std::size_t>(curStage);
    const auto to = static_cast<std::size_t>(stage);
    // The panel sliding out takes no more presses, so the arrows never wander back onto it.
    auto setInteractable = [](MOVT_Animator* a, bool on) {
        if (auto* g = a->GetComponent<CanvasGroup>()) g->interactable = on;
    };
    if (from < stageUIAnimators.size())
        if (MOVT_Animator* a = stageUIAnimators[from].Get()) {
            setInteractable(a, false);
            a->PlayReverse();
        }
    if (to < stageUIAnimators.size())
        if (MOVT_Animator* a = stageUIAnimators[to].Get()) {
            // The new panel is responsive and active before one of its controls is selected below.
            setInteractable(a, true);
            a->GetGameObject()->SetActive(true);
            a->Play();
        }
    if (to < stageUISelectables.size())
        if (Selectable* s = stageUISelectables[to].Get()) s->Select();
    // The old target becomes the start of the next flight. This has to happen before
    // PrepareFlight, which replaces mc with the spot of the new curStage.
    lastMc = mc;
    curStage = stage;
    PrepareFlight();
}

void MainMenu::SetPlayers(int amountOfPlayers) {
    Settings::realPlayers().SetValue(amountOfPlayers);
    // Clears an earlier time trial choice, which PlayGame would otherwise follow in place of the
    // player count.
    timeTrial = false;
}

void MainMenu::SetTimeTrial() {
    timeTrial = true;
    Settings::realPlayers().SetValue(1);
}

// Sets the total number of players, humans included. For a single human PlayGame overrides it with
// 4, so the switch matters when more than one plays.
void MainMenu::SetBots(bool toggled) { Settings::amountOfPlayers().SetValue(toggled ? 4 : 2); }

void MainMenu::PlayGame() {
    if (timeTrial) {
        // A time trial runs with one player whatever the bots switch last stored.
        Settings::amountOfPlayers().SetValue(1);
        // Started without the map screen (a scene that has none): the first map.
        if (!Settings::timeTrialMap)
            if (MapManager* maps = MapManager::Instance.Get(); maps && !maps->maps.empty())
                Settings::timeTrialMap = maps->maps.front();
    } else if (Settings::realPlayers().value == 1) {
        Settings::amountOfPlayers().SetValue(4);
    } else if (Settings::amountOfPlayers().value != 2) {
        // The switch reads "On" for anything but two players (a time trial's stored 1
        // included), so that is what two humans get.
        Settings::amountOfPlayers().SetValue(4);
    }
    Engine::Get().LoadScene(1);
}

namespace {
// The stage panel behind the character screen takes no presses while the screen is up.
void SetStageInteractable(const std::vector<Handle<MOVT_Animator>>& stages, int stage, bool on) {
    if (stage < 0 || static_cast<std::size_t>(stage) >= stages.size()) return;
    if (MOVT_Animator* a = stages[static_cast<std::size_t>(stage)].Get())
        if (auto* g = a->GetComponent<CanvasGroup>()) g->interactable = on;
}
}  // namespace

void MainMenu::ChooseCharacters() {
    GameObject* screen = characterScreen.Get();
    if (!screen) {
        // Without a character screen the match starts at once, so the button still leads
        // somewhere.
        PlayGame();
        return;
    }
    SetStageInteractable(stageUIAnimators, curStage, false);
    screen->SetActive(true);
}

void MainMenu::ChooseMap() {
    GameObject* screen = mapScreen.Get();
    if (!screen) {
        PlayGame();
        return;
    }
    // Cleared so that leaving the map screen goes back to the stage panel instead of opening the
    // map screen again.
    backToMapScreen = false;
    SetStageInteractable(stageUIAnimators, curStage, false);
    screen->SetActive(true);
}

void MainMenu::ShowReplays() {
    GameObject* screen = replaysScreen.Get();
    // Unlike the character and map choices, a missing replay screen leads to no match; the menu
    // stays as it is.
    if (!screen) return;
    backToMapScreen = false;
    SetStageInteractable(stageUIAnimators, curStage, false);
    screen->SetActive(true);
}

void MainMenu::OpenOnline() {
    GameObject* screen = onlineScreen.Get();
    auto* online = screen ? screen->GetComponent<OnlineMenu>() : nullptr;
    // Checked before the stage panel is switched off, or the player could be left with an
    // unresponsive panel and nothing open over it.
    if (!online) return;
    SetStageInteractable(stageUIAnimators, curStage, false);
    online->Open();
}

void MainMenu::ReturnFromSelection() {
    // The online screen takes precedence over the map screen. Each flag is cleared as it is used,
    // so it redirects one return; if the screen it names is missing, control falls through to the
    // next choice and at last to the stage panel.
    if (backToOnline) {
        backToOnline = false;
        // The next match from the players' panel starts as usual, not online.
        if (GameObject* cs = characterScreen.Get())
            if (auto* select = cs->GetComponent<CharacterSelect>()) select->onPlay = nullptr;
        if (GameObject* screen = onlineScreen.Get()) {
            screen->SetActive(true);
            return;
        }
    }
    if (backToMapScreen) {
        backToMapScreen = false;
        if (GameObject* screen = mapScreen.Get()) {
            screen->SetActive(true);
            return;
        }
    }
    // Undoes what opening a screen did to the panel, and comes before the selection so that the
    // focus lands on a panel that accepts presses.
    SetStageInteractable(stageUIAnimators, curStage, true);
    const auto s = static_cast<std::size_t>(curStage);
    if (s < stageUISelectables.size())
        if (Selectable* sel = stageUISelectables[s].Get()) sel->Select();
}

void MainMenu::BuyCharacter() { Engine::Get().LoadScene(2); }

void MainMenu::OpenURL(const std::string& URL) { URLManager::OpenLink(URL); }

void MainMenu::Quit() { Application::Quit(); }

void RegisterMainMenuComponents() {
    using nlohmann::json;
    ComponentRegistry::Register<MenuCamera>("MenuCamera", {
        Field("cameraSize", &MenuCamera::cameraSize),
        Field("curveFactor", &MenuCamera::curveFactor),
        Field("moveSpeed", &MenuCamera::moveSpeed),
    });
    ComponentRegistry::Register<MainMenu>("MainMenu");
    const char* t = "MainMenu";
    // Arguments come from content and may have the wrong type. Each operation then has a fallback:
    // stage 0, one player, bots on, and for a web address no action.
    ComponentRegistry::Method<MainMenu>(t, "SetMenuStage", [](MainMenu& m, const json& a) {
        m.SetMenuStage(a.is_number_integer() ? a.get<int>() : 0);
    });
    ComponentRegistry::Method<MainMenu>(t, "SetPlayers", [](MainMenu& m, const json& a) {
        m.SetPlayers(a.is_number_integer() ? a.get<int>() : 1);
    });
    ComponentRegistry::Method<MainMenu>(t, "SetTimeTrial", [](MainMenu& m, const json&) { m.SetTimeTrial(); });
    ComponentRegistry::Method<MainMenu>(t, "SetBots", [](MainMenu& m, const json& a) {
        m.SetBots(a.is_boolean() ? a.get<bool>() : true);
    });
    ComponentRegistry::Method<MainMenu>(t, "PlayGame", [](MainMenu& m, const json&) { m.PlayGame(); });
    ComponentRegistry::Method<MainMenu>(t, "ChooseCharacters", [](MainMenu& m, const json&) { m.ChooseCharacters(); });
    ComponentRegistry::Method<MainMenu>(t, "ChooseMap", [](MainMenu& m, const json&) { m.ChooseMap(); });
    ComponentRegistry::Method<MainMenu>(t, "OpenOnline", [](MainMenu& m, const json&) { m.OpenOnline(); });
    ComponentRegistry::Method<MainMenu>(t, "BuyCharacter", [](MainMenu& m, const json&) { m.BuyCharacter(); });
    ComponentRegistry::Method<MainMenu>(t, "OpenURL", [](MainMenu& m, const json& a) {
        if (a.is_string()) m.OpenURL(a.get<std::string>());
    });
}

}  // namespace hh
