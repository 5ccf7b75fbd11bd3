/*
 * Runs the screen where each human picks a character, together with its category bar. Setup makes
 * the tiles and lock flags from the roster, and Show points the carousel at the current human's
 * stored character. The carousel's change callback leads to CharacterChanged, which brings the
 * name, summary, button, hint and bar into line. Next saves the choice, then passes the screen on
 * or starts the match. curPlayer counts down from the number of humans to 1, and lock flags and
 * tiles are looked up by roster index.
 */
#include "game/menus/CharacterSelect.h"

#include <cstdlib>

#include "game/core/GameTexts.h"
#include "game/controls/ItemSelectUI.h"
#include "game/controls/MenuButtons.h"
#include "game/core/CharacterItem.h"
#include "game/core/Settings.h"
#include "game/menus/Coins.h"
#include "game/menus/MainMenu.h"
#include "game/menus/PlayerSpriteManager.h"
#include "game/presentation/UiAnimations.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Resources.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace hh {

namespace {
// Every image directly under the tile's first child: the body, the arm and any others.
void TintTile(Transform* tile, Color c) {
    // The tint goes to the figure's children, so a tile without a first child has nothing to
    // colour.
    if (!tile || tile->ChildCount() == 0) return;
    Transform* figure = tile->GetChild(0);
    for (int i = 0; i < figure->ChildCount(); ++i)
        if (auto* img = figure->GetChild(i)->GetGameObject()->GetComponent<Image>()) img->color = c;
}

// Body and arm stand as they do on a character: each at its sprite's own pivot, the arm at the
// shoulder, both at scale k so the arm stays on the shoulder.
void ShowSprite(Transform* figure, const char* name, const std::shared_ptr<Sprite>& s, Vector2 at, float k) {
    Transform* t = figure->Find(name);
    auto* img = t ? t->GetGameObject()->GetComponent<Image>() : nullptr;
    auto* rt = t ? t->GetGameObject()->GetComponent<RectTransform>() : nullptr;
    if (!img || !rt) return;
    // Set before the size checks, so a placeholder, or a sprite with no usable height, is still
    // assigned but keeps the layout its template gave it.
    img->sprite = s;
    if (!s || s->placeholder || s->rect.height <= 0 || k <= 0) return;
    // The rect below takes the sprite's own width and height, so no aspect correction is wanted.
    img->preserveAspect = false;
    rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
    // With the sprite's pivot as the rect's pivot, the anchored position is where that pivot
    // lands.
    rt->pivot = s->pivot;
    rt->sizeDelta = {s->rect.width, s->rect.height};
    // A sprite that gives no density counts as 100 pixels per unit. With k at 0.5, a shoulder
    // offset of 0.02 then becomes 0.02 * 100 * 0.5 = 1 to the right of the figure's middle.
    const float pixelsPerUnit = s->pixelsPerUnit > 0 ? s->pixelsPerUnit : 100;
    rt->anchoredPosition = {at.x * pixelsPerUnit * k, at.y * pixelsPerUnit * k};
    rt->GetTransform().SetLocalScale({k, k, 1});
}

// Where the body and the shoulder sit on a character, in world units from the figure's middle.
constexpr Vector2 kBodyAt{0, -0.12f};
constexpr Vector2 kShoulderAt{0.02f, 0.02f};
// Of the tile's height, what the body fills.
constexpr float kBodyFill = 0.85f;

// Looks at the object itself and then at its first child only, so a label template must hold its
// text in one of those two places.
Text* FirstText(GameObject* o) {
    if (!o) return nullptr;
    if (auto* t = o->GetComponent<Text>()) return t;
    Transform& tr = o->GetTransform();
    return tr.ChildCount() > 0 ? tr.GetChild(0)->GetGameObject()->GetComponent<Text>() : nullptr;
}

// Callers use this after changing a text's caption, size or colour; an object without a TextShadow
// is left alone.
void ReapplyShadow(GameObject* o) {
    if (!o) return;
    if (auto* s = o->GetComponent<TextShadow>()) s->ApplyShadow();
}

}  // namespace

// --- the category bar ---

int CategorySelect::CategoryOf(const std::vector<int>& categoryCounts, int curChar) {
    // Takes each category's size off the index until it goes below zero. With counts {8, 5},
    // character 9 leaves 1 after the first category and -4 after the second, so it is in category
    // 1. An index past the last category falls back to 0.
    int rest = curChar;
    for (std::size_t k = 0; k < categoryCounts.size(); ++k) {
        rest -= categoryCounts[k];
        if (rest < 0) return static_cast<int>(k);
    }
    return 0;
}

LocalText CategorySelect::CategoryLabel(int category) { return CategoryText(category); }

void CategorySelect::Start() { Setup(); }

void CategorySelect::Setup() {
    // Start and UpdateCategory both come here, since a character change may arrive before the
    // bar's own Start; the labels must be made only once. The flag is set before the checks, so a
    // failed set-up is logged once and not tried again.
    if (built) return;
    built = true;
    Transform& t = GetTransform();
    if (t.ChildCount() > 1) categoryHolder = t.GetChild(1)->GetGameObject()->GetComponent<RectTransform>();
    RectTransform* holder = categoryHolder.Get();
    if (!holder || !categoryObj || !*categoryObj) {
        Log::Error("The category bar needs a holder and a label");
        return;
    }
    const int count = CharacterItem::catsCount;
    // There is a gap between labels but none after the last: three labels of width 220 with
    // padding 10 need 230 * 3 - 10 = 680.
    holder->SetSizeWithCurrentAnchors(RectAxis::Horizontal, (categoryWidth + padding) * static_cast<float>(count) - padding);
    for (int k = 0; k < count; ++k) {
        GameObject* label = Instantiate(*categoryObj, &holder->GetTransform());
        if (!label) continue;
        if (auto* rt = label->GetComponent<RectTransform>())
            rt->anchoredPosition = {static_cast<float>(k) * (categoryWidth + padding), rt->anchoredPosition.y};
        if (Text* text = FirstText(label)) {
            text->SetText(CategoryLabel(k));
            text->color = textColors.empty() ? Color::White() : textColors[0];
        }
    }
}

void CategorySelect::characterChanged(int curChar) {
    PlayerSpriteManager* roster = PlayerSpriteManager::Instance.Get();
    const int k = roster ? CategoryOf(roster->categoryCounts, curChar) : 0;
    // Moves within one category leave the bar as it is.
    if (k != curCategory) UpdateCategory(k);
}

void CategorySelect::UpdateCategory(int k) {
    Setup();
    RectTransform* holder = categoryHolder.Get();
    // Recorded even when there is no holder, so the same category is not handled again at the next
    // change.
    curCategory = k;
    if (!holder) return;
    // Slides the whole row left so that label k comes to the bar's left edge: for k = 2 with width
    // 220 and padding 10, the row goes to -460.
    holder->anchoredPosition = {-static_cast<float>(k) * (categoryWidth + padding), 0};
    Transform& h = holder->GetTransform();
    for (int i = 0; i < h.ChildCount(); ++i) {
        GameObject* label = h.GetChild(i)->GetGameObject();
        Text* text = FirstText(label);
        if (!text) continue;
        const bool current = i == k;
        text->fontSize = current ? 30 : 20;
        // A long category name shrinks to the bar's width rather than being cut by its edges.
        text->resizeTextForBestFit = true;
        text->resizeTextMaxSize = text->fontSize;
        // Best fit may go down to two thirds of the full size, so the current label shrinks from
        // 30 to 20 at the least.
        text->resizeTextMinSize = text->fontSize * 2 / 3;
        const std::size_t c = current ? 1 : 0;
        // With fewer than two colours set, a label that has no colour of its own here keeps the
        // one it had.
        if (c < textColors.size()) text->color = textColors[c];
        ReapplyShadow(text->GetGameObject());
    }
}

// --- the character screen ---

std::shared_ptr<CharacterItem> CharacterSelect::Character(int i) const {
    // Null stands for no roster or an index outside it, and callers take it as nothing to show.
    PlayerSpriteManager* roster = PlayerSpriteManager::Instance.Get();
    if (!roster || i < 0 || i >= static_cast<int>(roster->characters.size())) return nullptr;
    return roster->characters[static_cast<std::size_t>(i)];
}

bool CharacterSelect::IsLocked(int i) const {
    // Outside the roster counts as locked: nothing there can be started.
    if (i < 0 || i >= static_cast<int>(characterLocks.size())) return true;
    return characterLocks[static_cast<std::size_t>(i)];
}

void CharacterSelect::Start() {
    // Must come before Show, which checks the stored character against the lock flags made here.
    Setup();
    Show();
}

void CharacterSelect::OnEnable() {
    // The first showing waits for Start, which builds the tiles first.
    if (built) Show();
}

void CharacterSelect::Setup() {
    if (built) return;
    built = true;
    Transform& t = GetTransform();
    // The carousel is the own child 1, or the first child of a clipping viewport there; its row
    // holds the tiles.
    if (t.ChildCount() > 1) {
        Transform* c = t.GetChild(1);
        selectUI = c->GetGameObject()->GetComponent<ItemSelectUI>();
        if (!selectUI && c->ChildCount() > 0) selectUI = c->GetChild(0)->GetGameObject()->GetComponent<ItemSelectUI>();
    }
    ItemSelectUI* carousel = selectUI.Get();
    if (!carousel) {
        Log::Error("The character screen has no carousel");
        return;
    }
    // A handle is captured instead of this, so a carousel that outlives the screen calls nothing.
    carousel->SetOnChangeCallback([h = Handle<CharacterSelect>(this)](int c) {
        if (CharacterSelect* s = h.Get()) s->CharacterChanged(c);
    });
    Transform& ct = carousel->GetTransform();
    if (ct.ChildCount() > 1) characterHolder = ct.GetChild(1)->GetGameObject()->GetComponent<RectTransform>();
    // A match of two humans has computer players unless the two-player panel's switch turns
    // them off afterwards (the menu sets this screen up as it starts, before any choice).
    Settings::amountOfPlayers().SetValue(4);
    PlayerSpriteManager* roster = PlayerSpriteManager::Instance.Get();
    RectTransform* holder = characterHolder.Get();
    // Leaving here keeps characterLocks empty, so IsLocked holds for each index and Next refuses
    // to go on.
    if (!roster || !holder || !characterObj || !*characterObj) {
        Log::Error("The character screen needs the roster, a tile and a row to put them in");
        return;
    }
    // The first category is open to everyone. If it holds 8 characters, indexes 0 to 7 are never
    // locked, and from 8 on the stored unlock decides.
    const int standard = roster->categoryCounts.empty() ? 0 : roster->categoryCounts[0];
    for (int i = 0; i < static_cast<int>(roster->characters.size()); ++i) {
        const CharacterItem& c = *roster->characters[static_cast<std::size_t>(i)];
        const bool locked = !CharacterUnlock::IsUnlocked(c.playerID) && i >= standard;
        // Added before the tile can be skipped, so the flags keep the roster's indexes.
        characterLocks.push_back(locked);
        GameObject* tile = Instantiate(*characterObj, &holder->GetTransform());
        if (!tile || tile->GetTransform().ChildCount() == 0) continue;
        Transform* figure = tile->GetTransform().GetChild(0);
        // The scale that makes the body fill its share of the box: for a box 150 high and a sprite
        // 300 high, 150 * 0.85 / 300 = 0.425. The arm takes the same scale. Without a usable body
        // it stays 0, and ShowSprite then leaves the layout alone.
        float k = 0;
        if (c.playerBody && c.playerBody->rect.height > 0)
            if (auto* box = figure->GetGameObject()->GetComponent<RectTransform>())
                k = box->Height() * kBodyFill / c.playerBody->rect.height;
        ShowSprite(figure, "Character", c.playerBody, kBodyAt, k);
        ShowSprite(figure, "CharacterArm", c.playerArm, kShoulderAt, k);
        if (locked) TintTile(&tile->GetTransform(), lockedColor);
    }
    // Has to follow the loop, when the row holds its tiles.
    carousel->RefreshItems();
}

void CharacterSelect::Show() {
    // Each showing starts again from the first human, whatever was left from an earlier visit.
    curPlayer = Settings::realPlayers().value;
    if (Text* p = playerText.Get()) p->GetGameObject()->SetActive(curPlayer != 1);
    UpdateCaptions();
    // Each human starts on the character they played last.
    if (ItemSelectUI* carousel = selectUI.Get()) {
        // Turns the countdown into a slot of playerCharacters: with two humans, 2 % 2 = 0 is the
        // first and 1 % 2 = 1 the second, while a single human gets 1 % 1 = 0. The max keeps the
        // remainder from dividing by zero.
        const int human = curPlayer % std::max(1, Settings::realPlayers().value);
        const int stored = Settings::playerCharacters()[static_cast<std::size_t>(human)].value;
        // When the cursor is already there, or the stored index has no lock flag, the carousel is
        // not moved, so the panel is refreshed directly instead.
        if (stored != carousel->curItem && stored >= 0 && stored < static_cast<int>(characterLocks.size()))
            carousel->MoveToItem(stored);
        else
            CharacterChanged(carousel->curItem);
    }
}

void CharacterSelect::SetCaption(const LocalText& s) {
    GameObject* b = nextButton.Get();
    if (!b || b->GetTransform().ChildCount() == 0) return;
    GameObject* caption = b->GetTransform().GetChild(0)->GetGameObject();
    if (auto* t = caption->GetComponent<Text>()) t->SetText(s);
    ReapplyShadow(caption);
}

void CharacterSelect::UpdateCaptions() {
    // TRANSLATORS: the character screen's big button: the last human's choice starts the match,
    // an earlier one's passes the screen to the next human. Capitals, as on the art.
    SetCaption(curPlayer == 1 ? TrC("button", "PLAY") : TrC("button", "NEXT"));
    // Maps the countdown to a name index: 2 gives |2 - 3| - 1 = 0 and 1 gives |1 - 3| - 1 = 1. A
    // lone human would also get 1, but Show hides the label then.
    if (Text* p = playerText.Get()) p->SetText(PlayerName(std::abs(curPlayer - 3) - 1));
}

void CharacterSelect::CharacterChanged(int c) {
    std::shared_ptr<CharacterItem> ch = Character(c);
    if (!ch) return;
    if (Text* t = characterText.Get()) t->SetText(CharacterName(ch->playerName));
    const bool locked = IsLocked(c);
    GameObject* b = nextButton.Get();
    // Entry 0 of buttonColors is for an open character and entry 1 for a locked one.
    const std::size_t colour = locked ? 1 : 0;
    if (b) {
        if (auto* img = b->GetComponent<Image>(); img && colour < buttonColors.size()) img->color = buttonColors[colour];
        if (auto* push = b->GetComponent<PushButton>()) push->SetEnabled(!locked);
        if (auto* button = b->GetComponent<Button>()) button->interactable = !locked;
    }
    if (locked) {
        SetCaption(TrC("button", "LOCKED"));
        if (Text* s = summaryText.Get()) s->SetText("");
    } else {
        // Brings back PLAY or NEXT after a locked character had put LOCKED on the button.
        UpdateCaptions();
        if (Text* s = summaryText.Get()) s->SetText(CharacterSummary(ch->summary));
    }
    // A locked character shows either the follow button or the general hint, never both; an open
    // one shows neither.
    const bool follow = locked && ch->specialUnlocks == CharacterItem::special::Twitter;
    if (!specialButtons.empty())
        if (GameObject* f = specialButtons[0].Get()) f->SetActive(follow);
    if (GameObject* hint = lockedHint.Get()) hint->SetActive(locked && !follow);
    // The summary of a follow-unlock character says how to win it.
    if (follow)
        if (Text* s = summaryText.Get()) s->SetText(CharacterSummary(ch->summary));
    if (CategorySelect* bar = cs.Get()) bar->characterChanged(c);
}

void CharacterSelect::Next() {
    ItemSelectUI* carousel = selectUI.Get();
    if (!carousel) return;
    const int c = carousel->curItem;
    // The carousel's submit leads here as well as the button, so disabling the button is not
    // enough to stop a locked choice.
    if (IsLocked(c)) return;
    const int humans = std::max(1, Settings::realPlayers().value);
    Settings::playerCharacters()[static_cast<std::size_t>(curPlayer % humans)].SetValue(c);
    // Taken before the countdown moves. With two humans the first press finds 2 and passes the
    // screen on, and the second finds 1 and starts the match.
    const bool last = curPlayer <= 1;
    --curPlayer;
    if (last) {
        // When onPlay is set it takes the place of the menu's own start.
        if (onPlay) {
            onPlay();
        } else if (MainMenu* m = mainMenu.Get()) {
            m->PlayGame();
        }
        return;
    }
    UpdateCaptions();
    if (Text* p = playerText.Get()) p->GetGameObject()->SetActive(true);
    carousel->ResetUI();
    // curPlayer has already gone down, so this is the next human's slot and not the one just
    // saved.
    const int stored = Settings::playerCharacters()[static_cast<std::size_t>(curPlayer % humans)].value;
    carousel->MoveToItem(stored);
}

void CharacterSelect::ExitMenu() {
    // Only the carousel is reset; choices that Next has saved stay saved.
    if (ItemSelectUI* carousel = selectUI.Get()) carousel->ResetUI();
}

void CharacterSelect::TwitterUnlock() {
    ItemSelectUI* carousel = selectUI.Get();
    std::shared_ptr<CharacterItem> ch = carousel ? Character(carousel->curItem) : nullptr;
    if (!ch) return;
    URLManager::OpenLink(URLManager::profileURL);
    // The character under the cursor now, even if the cursor moves during the wait.
    StartCoroutine(DelayedUnlock(ch->playerID));
}

// The ID is passed by value, so the coroutine keeps its own copy across the wait.
Task CharacterSelect::DelayedUnlock(int playerID) {
    co_await WaitForSeconds(followUnlockDelay);
    UnlockCharacter(playerID);
}

void CharacterSelect::UnlockCharacter(int playerID) {
    PlayerSpriteManager* roster = PlayerSpriteManager::Instance.Get();
    if (!roster) return;
    // Two numberings meet here: the store is keyed by playerID, while the lock flags and tiles go
    // by roster index.
    const int i = roster->PlayerIDToCharacterID(playerID);
    Prefs::SetInt(CharacterUnlock::UnlockKey(playerID), 1);
    // Written out at once rather than left for a later save. A failure is only logged, and the
    // character still opens for this session.
    if (!Prefs::Save()) Log::Error("Could not save the unlock of character " + std::to_string(playerID));
    // Must be cleared before CharacterChanged below, which reads it through IsLocked and would
    // otherwise keep showing LOCKED.
    if (i >= 0 && i < static_cast<int>(characterLocks.size())) characterLocks[static_cast<std::size_t>(i)] = false;
    if (ItemSelectUI* carousel = selectUI.Get()) CharacterChanged(carousel->curItem);
    // White takes away the lockedColor tint that Setup gave the tile.
    if (RectTransform* holder = characterHolder.Get(); holder && i >= 0 && i < holder->GetTransform().ChildCount())
        TintTile(holder->GetTransform().GetChild(i), Color{1, 1, 1, 1});
}

// Makes both components and the screen's actions available by name. The first three methods ignore
// their JSON argument.
void RegisterCharacterSelectComponents() {
    using nlohmann::json;
    ComponentRegistry::Register<CharacterSelect>("CharacterSelect");
    ComponentRegistry::Register<CategorySelect>("CategorySelect", {
        Field("categoryWidth", &CategorySelect::categoryWidth),
        Field("padding", &CategorySelect::padding),
    });
    const char* t = "CharacterSelect";
    ComponentRegistry::Method<CharacterSelect>(t, "Next", [](CharacterSelect& c, const json&) { c.Next(); });
    ComponentRegistry::Method<CharacterSelect>(t, "ExitMenu", [](CharacterSelect& c, const json&) { c.ExitMenu(); });
    ComponentRegistry::Method<CharacterSelect>(t, "TwitterUnlock", [](CharacterSelect& c, const json&) { c.TwitterUnlock(); });
    ComponentRegistry::Method<CharacterSelect>(t, "UnlockCharacter", [](CharacterSelect& c, const json& a) {
        // An argument that is not an integer is ignored, so no unlock is stored for it.
        if (a.is_number_integer()) c.UnlockCharacter(a.get<int>());
    });
}

}  // namespace hh
