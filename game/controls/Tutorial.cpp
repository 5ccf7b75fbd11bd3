/*
 * Builds and runs a how-to-play panel: three columns that loop small demonstrations until the
 * player dismisses it. BuildTutorial lays out an inactive tree whose child names and order are
 * what Column, Character and Button search by, and the loops repeat those searches as they go.
 * Once shown, Start launches the loops half a second apart and then lets input through.
 * ShowNextMenu accepts one dismissal and slides everything out, and EnableReadyUp later switches
 * on the waiting component, hides the panel and runs the callback.
 */
#include "game/controls/Tutorial.h"

#include <algorithm>

#include "game/core/KeyNames.h"
#include "game/core/Settings.h"
#include "game/presentation/UiAnimations.h"
#include "game/presentation/UiBuild.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace hh {

namespace {
constexpr float kStepDelay = 0.5f;
constexpr float kReadyUpDelay = 0.75f;

float Clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }
// Turns a direction into a button index: -1 becomes 0 and 1 stays 1.
int ClampDir(int d) { return std::clamp(d, 0, 1); }

RectTransform* RectOf(GameObject* o) { return o ? o->GetComponent<RectTransform>() : nullptr; }
}  // namespace

bool Tutorial::Seen() { return Settings::LoadInt(kSeenKey, 0, Settings::Allowed::OneOf({0, 1}), true) == 1; }
void Tutorial::MarkSeen() { Prefs::SetInt(kSeenKey, 1); }

GameObject* Tutorial::Column(int i) const {
    // Columns are found by position, so they must remain the first three children of the root.
    // BuildTutorial adds Title after them for that reason.
    Transform& t = GetTransform();
    return i < t.ChildCount() ? t.GetChild(i)->GetGameObject() : nullptr;
}

GameObject* Tutorial::Character(int column) const {
    GameObject* c = Column(column);
    Transform* holder = c ? c->GetTransform().Find("PlayerHolder") : nullptr;
    // Only the holder's first child is the character. A missing column, holder or child gives
    // null, which the loops skip over.
    return holder && holder->ChildCount() > 0 ? holder->GetChild(0)->GetGameObject() : nullptr;
}

GameObject* Tutorial::Button(int column, int index) const {
    GameObject* c = Column(column);
    Transform* buttons = c ? c->GetTransform().Find("PlayerButton") : nullptr;
    // The index is the order of creation: in the first two columns 0 is Left and 1 is Right.
    return buttons && index < buttons->ChildCount() ? buttons->GetChild(index)->GetGameObject() : nullptr;
}

// A demonstration button shows its "Down" child while held and its "Up" child otherwise, and
// clicks on release as a real button would.
void Tutorial::Press(GameObject* button, bool down) {
    if (!button) return;
    Transform& t = button->GetTransform();
    Transform* up = t.Find("Up");
    Transform* dn = t.Find("Down");
    // Read before the children are switched, because afterwards the "Down" child no longer tells
    // whether this is a release. Releasing a button that is already up therefore makes no sound.
    const bool wasDown = dn && dn->GetGameObject()->ActiveSelf();
    if (up) up->GetGameObject()->SetActive(!down);
    if (dn) dn->GetGameObject()->SetActive(down);
    if (wasDown && !down)
        if (auto* s = button->GetComponent<AudioSource>(); s && s->IsActiveAndEnabled()) s->Play();
}

void Tutorial::Start() {
    // Content that places the panel names no ready-up: it is the one on the parent.
    if (!readyUp)
        if (Transform* parent = GetTransform().GetParent())
            for (Component* c : parent->GetGameObject()->GetComponents<Component>())
                if (ComponentRegistry::NameOf(*c) == "ReadyUp") readyUp = c;
    if (Settings::IsMobile())
        if (Transform* r = GetTransform().Find("Title/ReadyText"))
            if (auto* text = r->GetGameObject()->GetComponent<Text>()) text->SetText(Tr("Tap to continue"));
    StartCoroutine(StartAnimations());
}

// Keys do nothing while deactive is set: StartAnimations clears it 1.5 seconds in, after three
// delays of 0.5, and ShowNextMenu sets it again. The mouse test reads buttons that are held, so a
// key pressed during a held click is ignored as well.
void Tutorial::Update() {
    if (deactive || !Input::AnyKeyDown()) return;
    // Clicks and taps are left to the tap target; Escape belongs to the menus.
    for (int b = 0; b < 3; ++b)
        if (Input::GetMouseButton(b)) return;
    if (Input::GetKeyDown(KeyCode::Escape)) return;
    ShowNextMenu();
}

void Tutorial::ShowNextMenu() {
    if (deactive) return;
    // Set before anything else, so a key and a tap close together start one exit and schedule one
    // EnableReadyUp.
    deactive = true;
    dismissed = true;
    // The panel counts as seen when it is dismissed, not when it appears.
    MarkSeen();
    if (Transform* title = GetTransform().Find("Title"))
        if (auto* a = title->GetGameObject()->GetComponent<Anim_RectPos>()) a->ReverseMovement(0);
    for (int i = 0; i < 3; ++i)
        if (GameObject* c = Column(i))
            if (auto* a = c->GetComponent<Anim_RectPos>()) a->MoveWithDeactivate(0.25f * static_cast<float>(i));
    // The columns are sent off with 0, 0.25 and 0.5, and the root stays active until 0.75. Hiding
    // it sooner would cut their movement short, since they are its children.
    Invoke("EnableReadyUp", kReadyUpDelay, [this] { EnableReadyUp(); });
}

void Tutorial::EnableReadyUp() {
    if (Component* r = readyUp.Get()) r->SetEnabled(true);
    // The callback is moved out before it runs because it may destroy this panel, as the one from
    // ShowHowToPlay does, and would otherwise be destroyed while executing. Clearing the member
    // also keeps a second call from running it again.
    auto done = std::move(onDismissed);
    onDismissed = nullptr;
    GetGameObject()->SetActive(false);
    if (done) done();
}

Task Tutorial::StartAnimations() {
    co_await WaitForSeconds(kStepDelay);
    StartCoroutine(TurnAnimation());
    co_await WaitForSeconds(kStepDelay);
    StartCoroutine(JumpAnimation());
    co_await WaitForSeconds(kStepDelay);
    StartCoroutine(PowerupAnimation());
    // Comes after the last delay, so a key still being pressed from the previous menu does not
    // close the panel at once.
    deactive = false;
}

// Leans the character to 45 degrees over one second, then turns it round and swaps the held
// button. After a lean with turnDir 1 the direction becomes -1, so i is 0: Left is released and
// Right is pressed for the lean the other way.
Task Tutorial::TurnAnimation() {
    float& t = animationTimes[0];
    Press(Button(0, 0), true);
    for (;;) {
        t += Time::DeltaTime();
        GameObject* c = Character(0);
        if (t <= 1) {
            if (c) c->GetTransform().SetLocalAngle(static_cast<float>(turnDir) * 45.0f * Clamp01(t));
            co_await NextFrame();
            continue;
        }
        t = 0;
        turnDir = -turnDir;
        co_await WaitForSeconds(0.25f);
        // Looked up again because the character may have gone during the wait.
        if ((c = Character(0))) {
            c->GetTransform().SetLocalScale({static_cast<float>(turnDir), 1, 1});
            c->GetTransform().SetLocalAngle(0);
        }
        const int i = ClampDir(turnDir);
        Press(Button(0, i), false);
        Press(Button(0, (i + 1) % 2), true);
        co_await WaitForSeconds(0.25f);
    }
}

// Holds a button for half a second, then lets go and jumps, changing sides each time. With jumpDir
// 1 the index a is 0, so Left is held, the character leans 45 degrees, and the jump goes to -20
// across and 40 up.
Task Tutorial::JumpAnimation() {
    float& t = animationTimes[1];
    for (;;) {
        const int a = (ClampDir(jumpDir) + 1) % 2;
        Press(Button(1, a), true);
        if (GameObject* c = Character(1)) {
            c->GetTransform().SetLocalScale({static_cast<float>(jumpDir), 1, 1});
            c->GetTransform().SetLocalAngle(static_cast<float>(jumpDir) * 45.0f);
            // Back to the ground, since the previous jump left the character at its highest point.
            if (RectTransform* r = RectOf(c)) r->anchoredPosition = {0, 0};
        }
        co_await WaitForSeconds(0.5f);
        Press(Button(1, a), false);
        while (t < 1) {
            // Four times the frame time makes the jump last a quarter of a second. The clamp below
            // lands it on exactly 40 even when the last frame overshoots, and that last step does
            // not wait for another frame.
            t += 4 * Time::DeltaTime();
            const float k = Clamp01(t);
            if (RectTransform* r = RectOf(Character(1))) r->anchoredPosition = {-static_cast<float>(jumpDir) * 20 * k, 40 * k};
            if (t < 1) co_await NextFrame();
        }
        t = 0;
        jumpDir = -jumpDir;
        co_await WaitForSeconds(0.25f);
    }
}

// Each round takes 1.125 seconds: 0.75 of rest, then the button is held for 0.375, with the flash
// showing for the first 0.125 of it.
Task Tutorial::PowerupAnimation() {
    for (;;) {
        co_await WaitForSeconds(0.75f);
        GameObject* c = Character(2);
        // The flash is the character's first child, the "Shot" that BuildTutorial puts there.
        GameObject* shot = c && c->GetTransform().ChildCount() > 0 ? c->GetTransform().GetChild(0)->GetGameObject() : nullptr;
        Press(Button(2, 0), true);
        if (shot) shot->SetActive(true);
        co_await WaitForSeconds(0.125f);
        if (shot) shot->SetActive(false);
        co_await WaitForSeconds(0.25f);
        Press(Button(2, 0), false);
    }
}

// ---- building ----

namespace {

GameObject* DemoButton(Transform* parent, const std::string& name, const char* sprite, Vector2 pos,
                       const std::shared_ptr<AudioClip>& click) {
    GameObject* b = Element(name, parent, Centered({110, 110}, pos));
    // "Up" and "Down" are the names Press searches for. The pressed picture uses the same sprite
    // name with "_pressed" added, and starts hidden.
    AddImage(Element("Up", &b->GetTransform(), Fill()), sprite);
    GameObject* down = Element("Down", &b->GetTransform(), Fill());
    AddImage(down, (std::string(sprite) + "_pressed").c_str());
    down->SetActive(false);
    if (click) {
        auto* s = b->AddComponent<AudioSource>();
        s->clip = click;
        // Keeps the click from sounding when the panel appears. Without a clip there is no source
        // at all, and Press stays silent.
        s->playOnAwake = false;
    }
    return b;
}

// A human plays with a controller once one has claimed their player; alone, any claimed
// controller is theirs (it steers for player 1 whichever slot it claimed).
bool PlaysWithController(int player, int humans) {
    if (humans <= 1) {
        for (int slot = 0; slot < kPadSlots; ++slot)
            if (Input::PadSlotConnected(slot)) return true;
        return false;
    }
    return Input::PadSlotConnected(player);
}

bool AnyoneOnController(int humans) {
    for (int p = 0; p < humans; ++p)
        if (PlaysWithController(p, humans)) return true;
    return false;
}

// The controller button shown for each demonstration button: the shoulders lean, A uses the
// item (the README's controls table lists the other buttons that do the same).
const char* PadGlyph(int slot) {
    static const char* const glyphs[3] = {"pad_lb", "pad_rb", "pad_a"};
    // The clamp keeps an out-of-range slot inside the three names.
    return glyphs[std::clamp(slot, 0, 2)];
}

// Under a demonstration button: what each human presses for it, one line per human in their
// colour: the key chosen in the settings, or the controller's button for one who plays with a
// controller.
void KeyCaption(GameObject* button, int slot) {
    const int humans = std::clamp(Settings::realPlayers().value, 1, 2);
    for (int p = 0; p < humans; ++p) {
        // The first line is centred at -84 and the second at -132. The button is 110 high and ends
        // at -55, so a row 44 high starts at -62, just below it, and the second starts 4 under the
        // first.
        const float y = -84 - 48 * static_cast<float>(p);
        const Color colour = humans > 1 ? Settings::playerColors[static_cast<std::size_t>(p)] : UiStyle::kGold;
        GameObject* row = Element("Keys" + std::to_string(p + 1), &button->GetTransform(), Centered({200, 44}, {0, y}));
        if (PlaysWithController(p, humans)) {
            // With two humans the picture moves 18 to the right to make room for the player's tag
            // on its left.
            const float glyphX = humans > 1 ? 18 : 0;
            Image* glyph = AddImage(Element("Pad", &row->GetTransform(), Centered({80, 44}, {glyphX, 0})), PadGlyph(slot));
            glyph->preserveAspect = true;
            glyph->raycastTarget = false;
            if (humans > 1)
                ShadowedText(Element("Who", &row->GetTransform(), Centered({60, 40}, {-44, 0})), TrC("tag", "P{0}", p + 1),
                             24, TextAnchor::MiddleRight, colour);
            continue;
        }
        // The slot picks from the player's keys in the order the captions are made: 0 under Left,
        // 1 under Right, 2 under Power.
        const KeyCode k = Settings::keyBindings().PlayerKeys(p)[static_cast<std::size_t>(slot)];
        ShadowedText(row, KeyText(k), 26, TextAnchor::MiddleCenter, colour);
    }
}

GameObject* DemoCharacter(Transform* holder) {
    GameObject* c = Element("Character", holder, Centered({90, 120}, {0, 0}));
    AddImage(c, "0_body");
    return c;
}

}  // namespace

Tutorial* BuildTutorial(Transform* parent, Component* readyUp) {
    // The whole reference canvas, over whatever its parent panel shows.
    GameObject* root = Element("Tutorial", parent, Centered({1280, 720}));
    // The panel is handed back inactive, so the caller can finish setting it up before showing it,
    // as ShowHowToPlay does with onDismissed.
    root->SetActive(false);
    AddImage(root, nullptr, Color{0.08f, 0.1f, 0.16f, 0.97f});
    auto click = Audio::Find("ButtonSound");
    struct ColumnDef {
        const char* name;
        const char* caption;
        float x;
    };
    // TrNoop only marks the captions for translation; the Tr call in the loop is what translates
    // them.
    const ColumnDef cols[3] = {{"Turn", TrNoop("Hold to lean"), -400},
                               {"Jump", TrNoop("Let go to jump"), 0},
                               {"PowerUp", TrNoop("Use your item"), 400}};
    for (int i = 0; i < 3; ++i) {
        const float x = cols[i].x;
        // Each column rises into place, one after the other.
        GameObject* col = Element(cols[i].name, &root->GetTransform(), Centered({360, 460}, {x, -700}));
        auto* slide = col->AddComponent<Anim_RectPos>();
        // From -700, where a column 460 high has its top at -470 and lies below the canvas edge at
        // -360, up to -30. The waits are 0.1, 0.25 and 0.4 seconds.
        slide->targetPos = {x, -30};
        slide->animationTime = 0.35f;
        slide->waitTime = 0.1f + 0.15f * static_cast<float>(i);
        // A long translation takes two smaller lines rather than running into the next column.
        Text* caption = ShadowedText(Element("Caption", &col->GetTransform(), Centered({340, 80}, {0, 190})),
                                     Tr(cols[i].caption), 34, TextAnchor::MiddleCenter);
        caption->horizontalOverflow = HorizontalWrapMode::Wrap;
        ShrinkToFit(caption, 34);
        // Into the gap between the columns with larger text, before it shrinks.
        caption->GetGameObject()->AddComponent<TextRoom>()->share = 0.15f;
        GameObject* holder = Element("PlayerHolder", &col->GetTransform(), Centered({200, 200}, {0, 40}));
        GameObject* character = DemoCharacter(&holder->GetTransform());
        GameObject* buttons = Element("PlayerButton", &col->GetTransform(), Centered({340, 120}, {0, -150}));
        const bool keyboard = !Settings::IsMobile();
        if (i < 2) {
            // Left has to be made before Right, since Tutorial::Button goes by child order.
            GameObject* left = DemoButton(&buttons->GetTransform(), "Left", "touch_left", {-65, 0}, click);
            GameObject* right = DemoButton(&buttons->GetTransform(), "Right", "touch_right", {65, 0}, click);
            if (keyboard) {
                KeyCaption(left, 0);
                KeyCaption(right, 1);
            }
        } else {
            GameObject* power = DemoButton(&buttons->GetTransform(), "Power", "touch_item", {0, 0}, click);
            if (keyboard) KeyCaption(power, 2);
            // Made as a child of the character, so it follows it, and hidden until
            // PowerupAnimation flashes it.
            GameObject* shot = Element("Shot", &character->GetTransform(), Centered({60, 60}, {70, 10}));
            AddImage(shot, "muzzle_flash");
            shot->SetActive(false);
        }
    }
    // Starts above the canvas: at 500 with a height of 140 its lower edge is at 430, past the top
    // edge at 360.
    GameObject* title = Element("Title", &root->GetTransform(), Centered({1100, 140}, {0, 500}));
    auto* titleSlide = title->AddComponent<Anim_RectPos>();
    titleSlide->targetPos = {0, 270};
    titleSlide->animationTime = 0.35f;
    ShadowedText(Element("HowTo", &title->GetTransform(), Centered({1100, 70}, {0, 25})), Tr("How to play"), 52,
                 TextAnchor::MiddleCenter);
    const int humans = std::clamp(Settings::realPlayers().value, 1, 2);
    // TRANSLATORS: the how-to-play panel's last line, for a player at the keyboard and mouse.
    LocalText ready = Tr("Press any key or click to continue");
    // TRANSLATORS: the same for a player holding a game controller.
    if (!Settings::IsMobile() && AnyoneOnController(humans)) ready = Tr("Press any button to continue");
    ShrinkToFit(ShadowedText(Element("ReadyText", &title->GetTransform(), Centered({1100, 50}, {0, -40})), ready, 30,
                             TextAnchor::MiddleCenter),
                30);
    auto* tutorial = root->AddComponent<Tutorial>();
    // A tap or a click anywhere on the panel dismisses it too (from the same moment a key may):
    // a player who came through the menus by mouse has no key in hand.
    auto* tap = root->AddComponent<hh::Button>();
    // The button covers the whole panel, so it shows no change of look when pressed, and the
    // arrows and the stick cannot move the focus onto it.
    tap->transition = SelectableTransition::None;
    tap->navigation.mode = NavigationMode::None;
    Handle<Tutorial> self(tutorial);
    tap->onClick.AddListener([self] {
        if (Tutorial* t = self.Get()) t->ShowNextMenu();
    });
    if (readyUp) {
        // Switched off here and back on in EnableReadyUp, so it does not act behind the panel.
        // When none is given, Start searches the parent for one.
        readyUp->SetEnabled(false);
        tutorial->readyUp = readyUp;
    }
    return tutorial;
}

Tutorial* ShowHowToPlay(Transform* canvas, std::function<void()> onClosed) {
    if (!canvas) {
        Log::Error("How to play needs a canvas to show on");
        return nullptr;
    }
    Tutorial* t = BuildTutorial(canvas);
    Handle<GameObject> root(t->GetGameObject());
    // The lambda destroys the panel that stores it, so it depends on EnableReadyUp having moved it
    // out first. onClosed runs after the destroy request, and may be empty.
    t->onDismissed = [root, onClosed = std::move(onClosed)] {
        Destroy(root.Get());
        if (onClosed) onClosed();
    };
    // Shown only once onDismissed is in place.
    t->GetGameObject()->SetActive(true);
    return t;
}

void RegisterTutorialComponents() {
    ComponentRegistry::Register<Tutorial>("Tutorial");
    // Lets content call these two methods by name. Neither takes arguments, so the JSON passed
    // along is ignored.
    ComponentRegistry::Method<Tutorial>("Tutorial", "ShowNextMenu", [](Tutorial& t, const nlohmann::json&) { t.ShowNextMenu(); });
    ComponentRegistry::Method<Tutorial>("Tutorial", "EnableReadyUp", [](Tutorial& t, const nlohmann::json&) { t.EnableReadyUp(); });
}

}  // namespace hh
