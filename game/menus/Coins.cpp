/*
 * Works out what a finished match pays, holds the coin balance and its on-screen counters, and
 * runs the draw that turns coins into a character. The live balance is a static shared by the
 * counters, with a stored copy in Prefs; a counter's Start loads the static from the store.
 * Changes through updateCoins are clamped, written and flagged, and the next counter to update
 * sees the flag and counts up to the new balance. A draw first checks the price and what is left
 * to win, then stores the unlock, takes the coins and fills the result panel, in that order.
 */
#include "game/menus/Coins.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/core/GameTexts.h"
#include "game/core/CharacterItem.h"
#include "game/core/Settings.h"
#include "game/menus/PlayerSpriteManager.h"
#include "game/presentation/UiAnimations.h"
#include "game/presentation/UiBuild.h"
#include "platform/audio/Audio.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Time.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace hh {

// ---- the payout ----

int HumanPlacing(const std::vector<int>& playerRoundWins) {
    // An empty tally counts as first place, so the caller still gets a valid table index.
    if (playerRoundWins.empty()) return 0;
    int p = 0;
    // Starts at 1 because entry 0 is the human, and ties do not push the human down: wins of {2,
    // 3, 2, 1} give p = 1, second place.
    for (std::size_t i = 1; i < playerRoundWins.size(); ++i)
        if (playerRoundWins[i] > playerRoundWins[0]) ++p;
    // A match has at most four players; the clamp keeps a malformed tally inside the tables.
    return std::min(p, 3);
}

int KillDeathRatio(int kills, int deaths) {
    // Whole-number division drops the fraction: 3 kills and 2 deaths give 1, 2 kills and 3 deaths
    // give 0, and equal counts already give 1. Testing the deaths first also keeps a zero out of
    // the divisor.
    if (deaths >= 1) return kills / deaths;
    return kills >= 1 ? 1 : 0;
}

int SumRows(const std::vector<CoinRow>& rows) {
    int s = 0;
    for (const CoinRow& r : rows) s += r.amount;
    return s;
}

std::vector<CoinRow> CountCoinRows(const MatchTally& m) {
    std::vector<CoinRow> rows;
    // Returning no rows makes the sum 0, so a match between several humans pays nothing.
    if (m.realPlayers > 1) return rows;
    using C = Settings::Coins;
    const int p = HumanPlacing(m.playerRoundWins);
    const auto k = static_cast<std::size_t>(p);
    // TRANSLATORS: the payout's rows at the end of a match, each beside the coins it paid. The
    // <size=20> markup makes the English ordinal's letters small; keep or drop it.
    static constexpr const char* kPlacings[] = {
        TrNoopC("coins", "1<size=20>st</size> Place"), TrNoopC("coins", "2<size=20>nd</size> Place"),
        TrNoopC("coins", "3<size=20>rd</size> Place"), TrNoopC("coins", "4<size=20>th</size> Place")};
    // The placing row is added for every place, the last included, so a one-human payout has at
    // least one row. The index is already within 0..3 from HumanPlacing.
    rows.emplace_back(C::placingAmounts[k], TrC("coins", kPlacings[std::min<std::size_t>(k, 3)]));
    if (m.kills != 0) rows.emplace_back(m.kills * C::coinsPerKill, TrC("coins", "Kills x{0}", m.kills));
    if (m.getaways != 0) rows.emplace_back(m.getaways * C::coinsPerGetaways, TrC("coins", "Getaways x{0}", m.getaways));
    // This row and the next can both appear: 2 kills without a death are deathless, and
    // KillDeathRatio returns 1 for them. No kills and no deaths earn this row alone.
    if (m.deaths <= 0) rows.emplace_back(C::deathlessCoins, TrC("coins", "Deathless"));
    // TRANSLATORS: more kills than deaths (kill/death ratio); short.
    if (KillDeathRatio(m.kills, m.deaths) >= 1) rows.emplace_back(C::positiveKD, TrC("coins", "Positive KD"));
    // Summed before the difficulty row is added, so the bonus is a share of the other rows and not
    // of itself.
    const int s = SumRows(rows);
    // The clamp keeps d - 1 inside the two bonus texts below; 0 adds no row.
    const int d = std::clamp(m.difficulty, 0, 2);
    if (d != 0) {
        // TRANSLATORS: the extra a harder difficulty pays, a quarter or a half more; write the
        // numbers as your language does (1,25).
        static constexpr const char* kDifficulty[] = {TrNoopC("coins", "Difficulty x1.25"), TrNoopC("coins", "Difficulty x1.5")};
        // Quarters of the sum, rounded down but at least 1: a sum of 50 adds 12 at difficulty 1
        // and 25 at difficulty 2, while a sum of 3 at difficulty 1 would round to 0 and adds 1.
        rows.emplace_back(std::max(1, (s * d) / 4), TrC("coins", kDifficulty[d - 1]));
    }
    return rows;
}

// ---- the balance ----

// The store writes once a frame and keeps retrying a failed write; it logs the failure itself.
bool CoinUpdate::SaveFailed() { return Prefs::LastWriteFailed(); }

int CoinUpdate::AddCoins(int balance, int change) {
    // Added as long long so two large ints cannot overflow before the clamp. A balance of
    // 999,999,950 plus 100 stops at 999,999,999, and 30 minus 100 stops at 0 with no debt carried
    // on.
    const long long sum = static_cast<long long>(balance) + change;
    return static_cast<int>(std::clamp<long long>(sum, 0, maxCoins));
}

int CoinUpdate::StoredCoins() { return Settings::LoadClampedInt(kCoinsKey, 0, 0, maxCoins); }

void CoinUpdate::updateCoins(int change) {
    coins = AddCoins(coins, change);
    Prefs::SetInt(kCoinsKey, coins);
    changed = true;
}

// The amount is in memory alone until something writes it; a counter starting later reloads the
// stored balance over it, so the caller must have the same amount in the store.
void CoinUpdate::updateCoinsLate(int change) {
    coins = AddCoins(coins, change);
    changed = true;
}

// Leaves the live balance and the changed flag alone, so counters already on screen do not move.
void CoinUpdate::AddToStored(int change) { Prefs::SetInt(kCoinsKey, AddCoins(StoredCoins(), change)); }

void CoinUpdate::Awake() { FitToDigits(); }

void CoinUpdate::Start() {
    coins = StoredCoins();
    // Starting the shown number at the balance avoids a count-up from 0 each time a counter
    // appears.
    curCoins = coins;
    if (!coinsText) coinsText = GetComponent<Text>();
    ShowValue();
    CheckBuyButton();
}

void CoinUpdate::ShowValue() {
    const std::string s = std::to_string(curCoins);
    if (Text* t = coinsText.Get()) t->text = s;
    FitToDigits();
    if (GameObject* w = saveWarning.Get()) w->SetActive(SaveFailed());
}

void CoinUpdate::FitToDigits() {
    // As wide as its digits at the text size in force, which the player may change while the
    // counter is on screen.
    const float digits = static_cast<float>(std::to_string(curCoins).size());
    // For example 1250 has four digits, which makes the box 120 wide at a text scale of 1.
    if (auto* rt = GetComponent<RectTransform>()) rt->sizeDelta.x = 30.0f * digits * Text::TextScale();
}

void CoinUpdate::CheckBuyButton() {
    // Tests the real balance and not the number still counting up, so the button is right as soon
    // as the balance changes.
    if (GameObject* b = buyCharacterButton.Get()) b->SetActive(coins >= drawCost);
}

void CoinUpdate::Update() {
    FitToDigits();
    // The flag is shared between counters, so the first one to get here takes the count-up;
    // clearing it keeps the next frame from starting another.
    if (changed) {
        StartCoroutine(CountUp());
        changed = false;
        CheckBuyButton();
    }
    // Compares before switching, so the warning object is touched only when the save state has
    // changed.
    if (GameObject* w = saveWarning.Get(); w && w->ActiveSelf() != SaveFailed()) w->SetActive(SaveFailed());
}

Task CoinUpdate::CountUp() {
    const int start = curCoins;
    float progress = 0;
    if (auto* a = GetComponent<AudioSource>()) a->Play();
    // The target is read again each frame, so a balance that changes during the count is still the
    // one it ends on. From 40 to 140 with a length of 0.75, the counter shows 90 after 0.375
    // seconds. Capping progress at 1 makes the last step land exactly on the balance, which ends
    // the loop.
    while (curCoins != coins) {
        progress += Time::DeltaTime() / updateLength;
        // In double: the distance between two balances need not fit an int, and the value
        // always lies between them. nearbyint rounds halves to the even neighbour.
        const double to = static_cast<double>(coins);
        curCoins = static_cast<int>(std::nearbyint(start + (to - start) * std::min(progress, 1.0f)));
        ShowValue();
        co_await NextFrame();
    }
}

CoinUpdate* BuildCoinCounter(Transform* parent, const RectDef& where) {
    GameObject* box = Element("Coins", parent, where);
    Image* back = AddImage(box, "panel_dark");
    back->type = ImageType::Sliced;
    back->borderLeft = back->borderRight = back->borderTop = back->borderBottom = 28;
    AddImage(Element("CoinIcon", &box->GetTransform(), {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {14, 0}, {44, 44}}), "icon_coin")
        ->preserveAspect = true;
    GameObject* count = Element("CoinCount", &box->GetTransform(), {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {66, 2}, {30, 50}});
    // Kept inactive while its sound, counter and warning are attached, and switched on at the end,
    // so the counter comes up fully wired. Its coinsText is not set here; Start looks for the Text
    // on the same object.
    count->SetActive(false);
    ShadowedText(count, "0", 36, TextAnchor::MiddleLeft, UiStyle::kGold);
    auto* sound = count->AddComponent<AudioSource>();
    sound->clip = Audio::Find("Coin");
    sound->playOnAwake = false;
    sound->volume = 0.5f;
    auto* counter = count->AddComponent<CoinUpdate>();
    GameObject* warn = Element("NotSaved", &box->GetTransform(), {{0.5f, 0}, {0.5f, 0}, {0.5f, 1}, {0, -4}, {320, 28}});
    ShadowedText(warn, Tr("Not saved yet - retrying"), 20, TextAnchor::UpperCenter, Color(1, 0.55f, 0.45f, 1));
    warn->SetActive(false);
    counter->saveWarning = warn;
    count->SetActive(true);
    return counter;
}

// ---- the unlock ----

namespace {
// Null when the child or its Text is missing; callers test for that, so a panel may leave out any
// of these labels.
Text* ChildText(Transform& t, std::string_view path) {
    Transform* c = t.Find(path);
    return c ? c->GetGameObject()->GetComponent<Text>() : nullptr;
}

// Sets the sprite on a UI image, a world sprite or both, whichever the object has, and ignores a
// missing transform.
void SetSpriteAt(Transform* t, const std::shared_ptr<Sprite>& s) {
    if (!t) return;
    if (auto* img = t->GetGameObject()->GetComponent<Image>()) img->sprite = s;
    if (auto* r = t->GetGameObject()->GetComponent<SpriteRenderer>()) r->sprite = s;
}

LocalText CategoryName(CharacterItem::cats c) {
    // A category outside the known range falls back to the first one's name instead of indexing
    // past the texts.
    const int i = static_cast<int>(c);
    return CategoryText(i >= 0 && i < CharacterItem::catsCount ? i : 0);
}
}  // namespace

LocalText CharacterUnlock::DrawNote(const CharacterItem& drawn, bool already) {
    // TRANSLATORS: {0} is the character's name, {1} the draw's price in coins (100).
    if (already) return Tr("You already had {0}:\nthe {1} coins are spent", CharacterName(drawn.playerName), CoinUpdate::drawCost);
    // TRANSLATORS: {0} is the character's name.
    return Tr("New! Pick {0} on the character screen", CharacterName(drawn.playerName));
}

bool CharacterUnlock::AllUnlocked() {
    PlayerSpriteManager* roster = PlayerSpriteManager::Instance.Get();
    // Without a roster there is nothing to draw, so this reads as all unlocked and getCharacter
    // ends without taking coins.
    if (!roster) return true;
    int skip = 0;
    // Adds up the sizes of the categories before categoryUnlockStart, whose characters lie first
    // in the roster. With counts {4, 6, 5} and a start of 2 the skip is 10, so the check below
    // begins at index 10.
    for (int k = 0; k < roster->categoryUnlockStart && k < static_cast<int>(roster->categoryCounts.size()); ++k)
        skip += roster->categoryCounts[static_cast<std::size_t>(k)];
    for (std::size_t i = static_cast<std::size_t>(std::max(skip, 0)); i < roster->characters.size(); ++i)
        if (roster->characters[i] && !IsUnlocked(roster->characters[i]->playerID)) return false;
    return true;
}

bool CharacterUnlock::IsUnlocked(int playerID) {
    return Settings::LoadInt(UnlockKey(playerID), 0, Settings::Allowed::OneOf({0, 1}), true) == 1;
}

void CharacterUnlock::getCharacter() {
    // One draw per visit: dropped is set further down and is not reset here, so a second press
    // cannot charge again. A balance below the price also stops here.
    if (dropped || CoinUpdate::coins < CoinUpdate::drawCost) return;
    PlayerSpriteManager* roster = PlayerSpriteManager::Instance.Get();
    // Nothing left to win: say so and keep the coins.
    if (AllUnlocked()) {
        ShowNothingLeft();
        return;
    }
    std::shared_ptr<CharacterItem> drawn = roster ? roster->getRandomCharacter(false) : nullptr;
    // The draw may still come back empty; this is handled like an empty pool, before dropped is
    // set or any coins are taken.
    if (!drawn) {
        ShowNothingLeft();
        return;
    }
    dropped = true;
    for (const Handle<GameObject>& h : deactivateObjects)
        if (GameObject* o = h.Get()) o->SetActive(false);
    for (const Handle<Animator>& h : animators)
        if (Animator* a = h.Get()) a->SetTrigger("Start");
    character = drawn;

    // Read before the unlock is written, since afterwards every draw would look like one the
    // player already had.
    const bool already = IsUnlocked(character->playerID);
    if (!already) Prefs::SetInt(UnlockKey(character->playerID), 1);

    if (GameObject* fig = characterObj.Get(); fig && fig->GetTransform().ChildCount() > 0) {
        fig->SetActive(true);
        Transform* first = fig->GetTransform().GetChild(0);
        SetSpriteAt(first->Find("CharacterBody"), character->playerBody);
        SetSpriteAt(first->Find("ArmPivot/CharacterArm"), character->playerArm);
    }
    // A repeated character costs the same as a new one. The balance drops here, so the button
    // choice further down sees what is left after paying.
    CoinUpdate::updateCoins(-CoinUpdate::drawCost);

    GameObject* menu = unlockMenu.Get();
    // The unlock and the charge are done by now; without a panel only the presentation is lost.
    if (!menu) return;
    menu->SetActive(true);
    Transform& m = menu->GetTransform();
    if (Text* title = ChildText(m, "Title")) title->SetText(already ? Tr("Try Again") : Tr("Unlocked"));
    if (Text* note = ChildText(m, "Note")) note->SetText(DrawNote(*character, already));
    if (auto* src = GetComponent<AudioSource>()) {
        src->clip = sounds[already ? 1 : 0];
        if (src->clip) src->PlayDelayed(2);
    }
    if (Text* t = ChildText(m, "CharacterName")) t->SetText(CharacterName(character->playerName));
    if (Text* t = ChildText(m, "Category")) t->SetText(CategoryName(character->category));
    if (Transform* holder = m.Find("ButtonHolder"); holder && holder->ChildCount() > 0) {
        GameObject* first = holder->GetChild(0)->GetGameObject();
        GameObject* second = holder->ChildCount() > 1 ? holder->GetChild(1)->GetGameObject() : nullptr;
        GameObject* pick = first;
        // Decides which button gets the focus. A balance of 150 before the draw leaves 50, so the
        // second button is hidden and the first selected; 250 leaves 150, and the second is
        // selected if there is one.
        if (CoinUpdate::coins < CoinUpdate::drawCost) {
            if (second) second->SetActive(false);
        } else if (second) {
            pick = second;
        }
        if (auto* s = pick->GetComponent<Selectable>()) s->Select();
    }
    if (GameObject* p = particles.Get()) {
        p->SetActive(true);
        if (auto* ps = p->GetComponent<ParticleSystem>()) ps->Play();
    }
}

void CharacterUnlock::ShowNothingLeft() {
    Log::Info("Nothing left to unlock; no coins spent");
    GameObject* menu = unlockMenu.Get();
    // Returns before hiding anything, so a scene without a result panel keeps its objects on
    // screen.
    if (!menu) return;
    for (const Handle<GameObject>& h : deactivateObjects)
        if (GameObject* o = h.Get()) o->SetActive(false);
    menu->SetActive(true);
    Transform& m = menu->GetTransform();
    if (Text* title = ChildText(m, "Title")) title->SetText(Tr(kNothingLeft));
    if (Text* note = ChildText(m, "Note")) note->SetText(Tr("Your coins are kept"));
    if (Text* t = ChildText(m, "CharacterName")) t->SetText(Tr("You have them all"));
    if (Text* t = ChildText(m, "Category")) t->SetText("");
    if (Transform* fig = characterObj.Get() ? &characterObj.Get()->GetTransform() : nullptr)
        fig->GetGameObject()->SetActive(false);
    if (Transform* holder = m.Find("ButtonHolder"); holder && holder->ChildCount() > 0) {
        // The second button is hidden whatever the balance, and the focus goes to the first, which
        // is still visible.
        if (holder->ChildCount() > 1) holder->GetChild(1)->GetGameObject()->SetActive(false);
        if (auto* s = holder->GetChild(0)->GetGameObject()->GetComponent<Selectable>()) s->Select();
    }
}

void CharacterUnlock::LoadScene(int s) { Engine::Get().LoadScene(s); }

void RegisterCoinComponents() {
    using nlohmann::json;
    ComponentRegistry::Register<CoinUpdate>("CoinUpdate", {Field("updateLength", &CoinUpdate::updateLength)});
    ComponentRegistry::Register<CharacterUnlock>("CharacterUnlock");
    ComponentRegistry::Method<CharacterUnlock>("CharacterUnlock", "getCharacter",
                                               [](CharacterUnlock& u, const json&) { u.getCharacter(); });
    ComponentRegistry::Method<CharacterUnlock>("CharacterUnlock", "LoadScene", [](CharacterUnlock& u, const json& a) {
        // An argument that is not a whole number loads scene 0.
        u.LoadScene(a.is_number_integer() ? a.get<int>() : 0);
    });
}

}  // namespace hh
