#include <cmath>
#include <string>

#include "game/controls/Navigation.h"
#include "game/menus/Coins.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MenuBursts.h"
#include "game/menus/MenuBuild.h"
#include "game/menus/MenuScene.h"
#include "game/presentation/MOVT_Animation.h"
#include "game/presentation/MOVT_Animator.h"
#include "platform/anim/AnimationCurve.h"
#include "game/presentation/UiBuild.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace hh {

namespace {

// The listener keeps a handle and resolves it at the moment of the click, so a click that arrives
// after the controller is gone does nothing. A raw pointer would dangle there.
template <class F>
void OnClick(Button* b, Handle<CharacterUnlock> u, F f) {
    b->onClick.AddListener([u, f] {
        if (CharacterUnlock* x = u.Get()) f(*x);
    });
}

// The prize box hops on the spot while it waits to be opened: a world sprite, so it moves its
// transform (the interface's bobbing moves rectangles).
class PrizeHop : public Component {
public:
    float hopsPerSecond = 1.2f;
    float height = 0.14f;

    void Start() override { rest = GetTransform().GetLocalPosition(); }
    void Update() override {
        phase += Time::DeltaTime() * hopsPerSecond * 3.14159265f;
        const float lift = std::fabs(std::sin(phase)) * height;
        GetTransform().SetLocalPosition({rest.x, rest.y + lift, rest.z});
    }

private:
    Vector3 rest{};
    float phase = 0;
};

// The prize in the world: a box on the ground that gives way to the character drawn, and the
// confetti that greets it.
void BuildPrize(CharacterUnlock& unlock, GameObject*& box) {
    box = WorldSprite("powerup_box", nullptr, {3, 0.42f}, SortingLayer::Default, 5, 1.6f);
    box->AddComponent<PrizeHop>();
    GameObject* figure = Instantiate(*MenuFigureTemplate(), Vector3{3, 0.02f, 0}, 0, nullptr);
    // The prize stands at ease, and pops out of the box when it is shown.
    if (Transform* arm = figure->GetTransform().Find("PlayerGraphics/ArmPivot")) arm->SetLocalAngle(0);
    figure->SetActive(false);
    figure->GetTransform().SetLocalScale({0.2f, 0.2f, 1});
    figure->AddComponent<MOVT_Scale>()->targetScale = {1.8f, 1.8f};
    auto* pop = figure->AddComponent<MOVT_Animator>();
    pop->animationLength = 0.45f;
    pop->animCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    unlock.characterObj = figure;

    BurstLook confettiLook;
    confettiLook.sprite = "confetti_1";
    confettiLook.duration = 1.5f;
    confettiLook.rateOverTime = 60;
    confettiLook.burst = ParticleBurst{0, 40, 50, 1, 0.01f};
    confettiLook.startSpeed = FloatRange(2, 5);
    confettiLook.startLifetime = FloatRange(1.5f, 2.5f);
    confettiLook.startSize = FloatRange(0.12f, 0.25f);
    confettiLook.gravityModifier = 0.4f;
    GameObject* confetti = BuildBurst("Confetti", {3, 3.5f}, confettiLook)->GetGameObject();
    unlock.particles = confetti;
}

// Before the draw: what it costs, and the button once the balance pays for it.
GameObject* BuildOfferPanel(Transform* c, Handle<CharacterUnlock> u, CoinUpdate& coins) {
    GameObject* offer = Element("Offer", c, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {60, 0}, {460, 460}});
    PanelBack(offer);
    ShrinkToFit(ShadowedText(Element("Title", &offer->GetTransform(), {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -24}, {420, 60}}),
                             Tr("Unlock a character"), 38, TextAnchor::MiddleCenter, UiStyle::kGold),
                38);
    // TRANSLATORS: {0} is the price of a draw in coins (100).
    Text* pitch = ShadowedText(Element("Pitch", &offer->GetTransform(), Centered({400, 120}, {0, 80})),
                               Tr("{0} coins open the box and unlock a surprise character. It may be one you have "
                                  "already: the coins are spent either way.",
                                  CoinUpdate::drawCost),
                               22, TextAnchor::MiddleCenter);
    pitch->horizontalOverflow = HorizontalWrapMode::Wrap;
    ShrinkToFit(pitch, 22);
    GameObject* need = Element("NeedMore", &offer->GetTransform(), Centered({400, 70}, {0, -30}));
    ShadowedText(need, Tr("Win matches to earn coins"), 24, TextAnchor::MiddleCenter, Color(1, 0.7f, 0.6f, 1));
    // Shown only while the balance is short; the buy button takes its place otherwise.
    need->SetActive(CoinUpdate::StoredCoins() < CoinUpdate::drawCost);
    Button* buy = MenuButton(&offer->GetTransform(), "Buy", Tr("Open for {0}", CoinUpdate::drawCost), -40, "button_purple");
    OnClick(buy, u, [](CharacterUnlock& x) { x.getCharacter(); });
    coins.buyCharacterButton = buy->GetGameObject();
    Button* back = MenuButton(&offer->GetTransform(), "Back", Tr("Back"), -150, "button_grey");
    BackShortcut(back);
    OnClick(back, u, [](CharacterUnlock& x) { x.LoadScene(0); });
    // The buy button, when shown, takes the focus; the back button otherwise.
    offer->AddComponent<SelectFirstActive>()->candidates = {Handle<Selectable>(buy), Handle<Selectable>(back)};
    // Its title and pitch keep their size at the larger text sizes; the panel has room beside it.
    MakeRoomForText(offer, 0.4f);
    return offer;
}

// After the draw: who it was, and where to go. The names are the ones the draw fills in.
GameObject* BuildResultPanel(Transform* c, Handle<CharacterUnlock> u) {
    GameObject* result = Element("UnlockMenu", c, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {60, 0}, {460, 460}});
    PanelBack(result);
    ShrinkToFit(ShadowedText(Element("Title", &result->GetTransform(), {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -20}, {420, 56}}),
                             "", 44, TextAnchor::MiddleCenter, UiStyle::kGold),
                44);
    ShrinkToFit(ShadowedText(Element("CharacterName", &result->GetTransform(), Centered({420, 48}, {0, 64})), "", 36,
                             TextAnchor::MiddleCenter),
                36);
    ShadowedText(Element("Category", &result->GetTransform(), Centered({420, 32}, {0, 24})), "", 24,
                 TextAnchor::MiddleCenter, Color(0.75f, 0.85f, 1, 1));
    // What the draw meant for the player: a new character to pick, or one they had, paid for.
    Text* note = ShadowedText(Element("Note", &result->GetTransform(), Centered({420, 52}, {0, 122})), "", 20,
                              TextAnchor::MiddleCenter);
    note->horizontalOverflow = HorizontalWrapMode::Wrap;
    ShrinkToFit(note, 20);
    // Position 0 leads back to the menu, position 1 to another draw.
    GameObject* buttons = Element("ButtonHolder", &result->GetTransform(), Centered({420, 200}, {0, -100}));
    Button* toMenu = MenuButton(&buttons->GetTransform(), "Menu", Tr("Menu"), -50, "button_blue");
    BackShortcut(toMenu);
    OnClick(toMenu, u, [](CharacterUnlock& x) { x.LoadScene(0); });
    Button* again = MenuButton(&buttons->GetTransform(), "Again", Tr("Open another"), 40, "button_purple");
    OnClick(again, u, [](CharacterUnlock& x) { x.LoadScene(2); });
    result->SetActive(false);
    return result;
}

}  // namespace

// The order counts: the controller must exist before the prize and panels, which store into it or
// keep a handle to it, and the coin counter must exist before the offer panel, which registers its
// buy button there.
void BuildUnlockScene(Color sky) {
    GameObject* camObj = GameObject::Create("UnlockCamera");
    camObj->SetTag("MainCamera");
    // The view is centred on x = 3, where the box, the figure and the confetti also stand. With a
    // half height of 3.2 around y = 2 it covers world heights from -1.2 to 5.2, so the confetti's
    // start at 3.5 is in view.
    camObj->GetTransform().SetPosition({3, 2.0f, MainMenu::cameraDepth});
    auto* cam = camObj->AddComponent<Camera>();
    cam->backgroundColor = sky;
    cam->orthographicSize = 3.2f;
    BuildLandscape(-10, 20);
    MakeEventSystem();

    GameObject* ctl = GameObject::Create("CharacterUnlock");
    // Keeps the controller from waking before its sounds, prize, panels and deactivation list are
    // filled in.
    ctl->SetActive(false);
    auto* unlock = ctl->AddComponent<CharacterUnlock>();
    auto* voice = ctl->AddComponent<AudioSource>();
    voice->playOnAwake = false;
    unlock->sounds = {Audio::Find("UnlockJingle"), Audio::Find("Tie")};
    Handle<CharacterUnlock> u(unlock);
    GameObject* box = nullptr;
    BuildPrize(*unlock, box);

    GameObject* canvas = MakeCanvas("UnlockCanvas", 0);
    canvas->SetTag("GameCanvas");
    Transform* c = &canvas->GetTransform();
    CoinUpdate* coins = BuildCoinCounter(c, {{1, 1}, {1, 1}, {1, 1}, {-24, -20}, {220, 64}});
    GameObject* offer = BuildOfferPanel(c, u, *coins);
    unlock->unlockMenu = BuildResultPanel(c, u);
    // These two make way for the result. Anything else that should vanish with the offer has to be
    // added to this list.
    unlock->deactivateObjects = {Handle<GameObject>(offer), Handle<GameObject>(box)};

    // The canvas comes first, so the panels are live by the time the controller wakes up.
    canvas->SetActive(true);
    ctl->SetActive(true);
}

}  // namespace hh
