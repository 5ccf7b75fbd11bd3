#include "game/match/MatchPanels.h"

#include <algorithm>
#include <utility>

#include "game/core/GameTexts.h"
#include "game/controls/ButtonManager.h"
#include "game/controls/TouchManager.h"
#include "game/core/CharacterItem.h"
#include "game/core/KillEvent.h"
#include "game/core/MatchEvents.h"
#include "game/match/Gamemanager.h"
#include "game/match/HudMarkers.h"
#include "game/match/NameTags.h"
#include "game/core/MapData.h"
#include "game/core/PowerUpItem.h"
#include "game/core/MatchSeats.h"
#include "game/core/Settings.h"
#include "game/race/WaypointManager.h"
#include "game/player/Player.h"
#include "platform/content/ContentRefs.h"
#include "game/presentation/UiAnimations.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Time.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace hh {

namespace {
// Gives null while there is no holder or it carries no Gamemanager, so callers check the result.
Gamemanager* FindGm() {
    GameObject* holder = ScriptObj::Instance.Get();
    return holder ? holder->GetComponent<Gamemanager>() : nullptr;
}

Text* TextAt(Transform* t) { return t ? t->GetGameObject()->GetComponent<Text>() : nullptr; }

void ApplyShadowOf(Transform* t) {
    if (t)
        if (auto* s = t->GetGameObject()->GetComponent<TextShadow>()) s->ApplyShadow();
}

int Humans() { return std::clamp(Settings::realPlayers().value, 0, 2); }

// On a desktop the panel still draws each human's on-screen buttons, captioned with their keys,
// so a player sees which key does what. Drawn buttons must work: a click on one is that human's
// "ready", as a tap is on a touch screen. The buttons note the pointer in the touch table even
// where the race itself never reads it.
bool DrawnButtonPressed(const std::string& name) {
    TouchManager* m = TouchManager::Instance.Get();
    if (!m) return false;
    auto it = m->buttonValues.find(name);
    return it != m->buttonValues.end() && (it->second.isDown || it->second.pressed);
}

// Any button of the controller a human claimed readies them, the press that claims it
// included: a player who picks up a controller and presses something means "I'm in", and
// should not have to learn that the first press did not count. Start pauses and the guide
// button belongs to the system, so neither says "ready".
bool PadReadyPressed(int slot) {
    for (int b = 0; b < kPadButtonCount; ++b) {
        const KeyCode button = PadButtonByIndex(b);
        if (button == KeyCode::PadStart || button == KeyCode::PadGuide) continue;
        if (Input::GetKeyDown(PadButton(slot, button))) return true;
    }
    return false;
}
}  // namespace

// ---- ReadyUp ----

void ReadyUp::Start() {
    if (Gamemanager* g = FindGm()) {
        gm = g;
        buttonManager = g->buttonManager;
    }
    // Each human readies up with any of the keys they race with, as chosen in the settings.
    playerOneButtons = Settings::keyBindings().PlayerKeys(0);
    playerTwoButtons = Settings::keyBindings().PlayerKeys(1);
    if (Transform* fin = GetTransform().Find("FinalMenu")) fin->GetGameObject()->SetActive(true);
    if (ButtonManager* b = buttonManager.Get()) b->ShowButtons(true);
    if (Text* t = objectiveText.Get()) {
        const int n = Settings::playUpTo().value;
        t->SetText(TwoLines(TrN("First to {0} Getaway wins", "First to {0} Getaways wins", n), Tr("Cannot win on a tie")));
    }
    // A match of computer players only (headless runs) has nobody to wait for, and the humans
    // of an online match got ready in its lobby.
    if (Humans() == 0 || MatchSeats::Online()) AllReady();
}

bool ReadyUp::Pressed(const std::array<KeyCode, 3>& keys, const std::array<std::string, 3>& touches) const {
    for (std::size_t i = 0; i < 3; ++i)
        if (Input::GetKeyDown(keys[i]) || TouchManager::IsDown(touches[i]) || DrawnButtonPressed(touches[i])) return true;
    return false;
}

void ReadyUp::Update() {
    if (done) return;
    // Played from a replay: the players get ready when they did then, whatever is pressed now.
    if (MatchEvents::Supplied()) {
        while (std::optional<int> id = MatchEvents::TakeReady())
            if (*id >= 0 && *id < 2 && !ready[static_cast<std::size_t>(*id)] && !done) PlayerReadyUp(*id);
        return;
    }
    for (int id = 0; id < std::max(Humans(), 1) && !done; ++id) {
        if (ready[static_cast<std::size_t>(id)]) continue;
        const bool keys = id == 0 ? Pressed(playerOneButtons, playerOneTouches) : Pressed(playerTwoButtons, playerTwoTouches);
        if (!keys && !PadReadyPressed(id)) continue;
        // Player 1 on the keyboard beside player 2 on a controller: that controller's first
        // press must not make it player 1's.
        if (keys && Humans() >= 2 && !Input::PadSlotClaimed(id)) {
            Input::KeepPadSlotForKeys(id, true);
            keptForKeys[static_cast<std::size_t>(id)] = true;
        }
        PlayerReadyUp(id);
    }
}

void ReadyUp::OnDestroy() { ReleaseKeptSlots(); }

void ReadyUp::ReleaseKeptSlots() {
    // Once the race is on, a controller picked up later may claim any free player again.
    for (int id = 0; id < 2; ++id)
        if (keptForKeys[static_cast<std::size_t>(id)]) Input::KeepPadSlotForKeys(id, false);
    keptForKeys = {false, false};
}

void ReadyUp::PlayerReadyUp(int id) {
    ready[static_cast<std::size_t>(id)] = true;
    MatchEvents::Ready(id);
    Log::Info("Player " + std::to_string(id + 1) + " is ready");
    if (ButtonManager* b = buttonManager.Get()) b->ShowReady(id);
    CheckReady();
}

// With one human, player one's flag alone decides; with two, both must be set, in either order.
void ReadyUp::CheckReady() {
    const bool all = Humans() <= 1 ? ready[0] : ready[0] && ready[1];
    if (all) AllReady();
}

void ReadyUp::AllReady() {
    done = true;
    ReleaseKeptSlots();
    if (ButtonManager* b = buttonManager.Get()) b->AllReady();
    if (Gamemanager* g = gm.Get()) g->StartGame();
    GetGameObject()->SetActive(false);
}

// ---- CountdownMenu ----

void CountdownMenu::OnEnable() {
    // The announcement runs once per instance; enabling the panel again does not replay it.
    if (ran) return;
    ran = true;
    StartCoroutine(Announce());
}

Task CountdownMenu::Announce() {
    if (Transform* g = GetTransform().Find("General"); g && g->ChildCount() > 0)
        general = g->GetChild(0)->GetGameObject()->GetComponent<Animator>();
    std::shared_ptr<MapData> map = Gamemanager::GetCurMap();
    // TRANSLATORS: the getaway's name under "Get to the", shouted; {0} is the name.
    if (Text* t = TextAt(GetTransform().Find("GetAway"))) t->SetText(Tr("{0}!!!", GetawayName(map ? map->getawayName : std::string())));
    if (AudioSource* s = getawaySound.Get()) s->clip = map ? map->getawayNameSound : nullptr;
    co_await WaitForSeconds(0.5f);
    if (AudioSource* s = gettotheSound.Get()) s->Play();
    if (Animator* a = general.Get()) a->SetTrigger("GetToThe");
    co_await WaitForSeconds(1.125f);
    if (AudioSource* s = getawaySound.Get(); s && s->clip) s->Play();
    if (Animator* a = general.Get()) a->SetTrigger("Long");
}

// ---- Scoreboard ----

void Scoreboard::Start() {
    if (built) return;
    built = true;
    if (!scoreObj || !*scoreObj) {
        Log::Error("Scoreboard '" + GetName() + "' has no row template");
        return;
    }
    if (GetTransform().ChildCount() < 2) {
        Log::Error("Scoreboard '" + GetName() + "' needs two columns");
        return;
    }
    const int n = std::max(static_cast<int>(Gamemanager::playerRoundWins.size()), 0);
    for (int i = 0; i < n; ++i) {
        GameObject* row = Instantiate(*scoreObj, GetTransform().GetChild(i % 2));
        if (!row) continue;
        Transform& r = row->GetTransform();
        if (r.ChildCount() < 2) continue;
        Transform* headHolder = r.GetChild(0);
        Transform* head = headHolder->GetGameObject()->name == "CharacterHead" ? headHolder : headHolder->Find("CharacterHead");
        const std::size_t k = static_cast<std::size_t>(i);
        if (head && k < Gamemanager::characters.size() && Gamemanager::characters[k])
            if (auto* img = head->GetGameObject()->GetComponent<Image>()) img->sprite = Gamemanager::characters[k]->playerHead;
        // A holder around the head is its disc: the player's colour, however alike two heads look.
        if (head != headHolder)
            if (auto* disc = headHolder->GetGameObject()->GetComponent<Image>()) ColourHeadDisc(*disc, i);
        if (Text* t = TextAt(r.GetChild(1))) {
            t->text = std::to_string(Gamemanager::playerRoundWins[k]);
            t->color = Settings::PlayerColor(i);
        }
        ApplyShadowOf(r.GetChild(1));
    }
}

// Undoes the layout made in Start: id 5 is column 5 % 2 = 1, row 5 / 2 = 2. The columns must
// therefore hold nothing ahead of the rows. Gives null when there is no such row.
Text* Scoreboard::WinsText(int id) const {
    if (GetTransform().ChildCount() < 2) return nullptr;
    Transform* column = GetTransform().GetChild(id % 2);
    const int row = id / 2;
    if (row >= column->ChildCount()) return nullptr;
    Transform* r = column->GetChild(row);
    return r->ChildCount() > 1 ? TextAt(r->GetChild(1)) : nullptr;
}

// Makes sure the rows exist, then rewrites only the numbers; heads and colours stay as built.
void Scoreboard::UpdateScore() {
    Start();
    for (std::size_t i = 0; i < Gamemanager::playerRoundWins.size(); ++i)
        if (Text* t = WinsText(static_cast<int>(i))) t->text = std::to_string(Gamemanager::playerRoundWins[i]);
}

// ---- GameLog ----

void GameLog::Start() { CreateEntries(); }

// Makes all the lines up front, hidden, and createLog then reuses them. Called from both Start and
// createLog, with the flag letting only the first call build.
void GameLog::CreateEntries() {
    if (created) return;
    created = true;
    if (!logObj || !*logObj) {
        Log::Error("Game log '" + GetName() + "' has no entry template");
        return;
    }
    for (int i = 0; i < poolSize; ++i)
        if (GameObject* e = Instantiate(*logObj, &GetTransform())) e->SetActive(false);
}

Transform* GameLog::NextLine() {
    CreateEntries();
    if (GetTransform().ChildCount() == 0) return nullptr;
    Transform* entry = GetTransform().GetChild(0);
    GameObject* line = entry->GetGameObject();
    // A reused line may still be showing an old kill; showing it afresh restarts whatever the
    // template times from its enable (how long it stays up), so the new line gets its full time.
    if (line->ActiveSelf()) line->SetActive(false);
    line->SetActive(true);
    entry->SetAsLastSibling();
    return entry->ChildCount() < 3 ? nullptr : entry;
}

void GameLog::LogKill(const KillEvent& event) {
    Transform* line = NextLine();
    if (!line) return;
    if (event.HasKiller())
        FillLine(*line, event.killer, event.victim, ItemIcon(*event.item));
    else
        FillLine(*line, event.victim, -1, DefaultIcon(0));
}

void GameLog::LogFinish(int playerID) {
    if (Transform* line = NextLine()) FillLine(*line, playerID, -1, DefaultIcon(1));
}

void GameLog::FillLine(Transform& line, int who, int whom, const std::shared_ptr<Sprite>& icon) {
    const auto colourOf = [](int id) { return id >= 0 ? Settings::PlayerColor(id) : Color::White(); };
    Text* first = TextAt(line.GetChild(0));
    if (first) {
        first->SetText(PlayerName(who));
        first->color = colourOf(who);
    }
    ApplyShadowOf(line.GetChild(0));
    const bool two = whom >= 0;
    Text* second = TextAt(line.GetChild(1));
    if (second) {
        if (two) {
            second->SetText(PlayerName(whom));
            second->color = colourOf(whom);
        } else {
            second->SetText("");
        }
    }
    if (two) ApplyShadowOf(line.GetChild(1));
    if (Image* image = line.GetChild(2)->GetGameObject()->GetComponent<Image>()) {
        image->sprite = icon;
        image->SetEnabled(icon != nullptr);
    }
    // Kill lines read "killer [icon] victim". A death without a killer or a finish has only one
    // player, who belongs after the icon ("[skull] Player 3"): left of it the name would read
    // as a killer with nobody killed.
    PutNameAfterIcon(line, !two);
    // Tags go on once the names are in their places: each sits on the outer side of its name.
    if (first) ShowComputerTag(*first, who);
    if (second) ShowComputerTag(*second, two ? whom : -1);
}

std::shared_ptr<Sprite> GameLog::ItemIcon(const PowerUpItem& item) const {
    if (item.logIcon) return item.logIcon;
    Log::Error("No log icon for item '" + item.name + "'");
    return defualtIcons.empty() ? nullptr : defualtIcons[0];
}

std::shared_ptr<Sprite> GameLog::DefaultIcon(int icon) const {
    if (icon >= 0 && static_cast<std::size_t>(icon) < defualtIcons.size()) return defualtIcons[static_cast<std::size_t>(icon)];
    Log::Error("No default log icon " + std::to_string(icon));
    return nullptr;
}

void GameLog::PutNameAfterIcon(Transform& entry, bool afterIcon) {
    auto* who = entry.GetChild(0)->GetGameObject()->GetComponent<RectTransform>();
    auto* whom = entry.GetChild(1)->GetGameObject()->GetComponent<RectTransform>();
    if (!who || !whom) return;
    // The template places the two names; a line that needs them the other way round swaps their
    // places (and alignments), and a reused line swaps back.
    const bool nameIsAfter = who->anchoredPosition.x > whom->anchoredPosition.x;
    if (nameIsAfter == afterIcon) return;
    std::swap(who->anchoredPosition, whom->anchoredPosition);
    std::swap(who->sizeDelta, whom->sizeDelta);
    Text* a = TextAt(entry.GetChild(0));
    Text* b = TextAt(entry.GetChild(1));
    if (a && b) std::swap(a->alignment, b->alignment);
}

// ---- PlayerPosUI ----

void PlayerPosUI::Start() {
    if (built) return;
    built = true;
    Gamemanager* g = FindGm();
    if (g) wm = g->GetWaypointManager();
    GameObject* holderObj = playerUIHolder.Get();
    if (!holderObj) {
        Log::Error("Progress bar '" + GetName() + "' has no head holder");
        return;
    }
    Transform& holder = holderObj->GetTransform();
    RectTransform* barRect = nullptr;
    if (Transform* parent = holder.GetParent()) barRect = parent->GetGameObject()->GetComponent<RectTransform>();
    if (barRect) barRect->ApplyChain();
    distanceBarSize = barRect ? std::max(barRect->Width() - 30, 0.0f) : 0.0f;
    if (!mapPlayerObj || !*mapPlayerObj) {
        Log::Error("Progress bar '" + GetName() + "' has no head template");
        return;
    }
    const int n = std::max(Settings::amountOfPlayers().value, 0);
    playerHeads.assign(static_cast<std::size_t>(n), Handle<RectTransform>());
    for (int p = 0; p < n; ++p) {
        GameObject* head = Instantiate(*mapPlayerObj, &holder);
        if (!head) continue;
        head->name = "Player " + std::to_string(p);
        Transform& t = head->GetTransform();
        const std::size_t k = static_cast<std::size_t>(p);
        if (t.ChildCount() > 0 && k < Gamemanager::characters.size() && Gamemanager::characters[k])
            if (auto* img = t.GetChild(0)->GetGameObject()->GetComponent<Image>())
                img->sprite = Gamemanager::characters[k]->playerHead;
        // Tells the heads apart at a glance where two characters look alike: by colour, and by
        // the plate's shape for players who cannot tell the colours apart.
        if (auto* disc = head->GetComponent<Image>()) ColourHeadDisc(*disc, p);
        RectTransform* rt = head->GetComponent<RectTransform>();
        if (rt) rt->anchoredPosition = {0, 0};
        playerHeads[k] = rt;
    }
}

// An id out of range, or one whose head was not made or is gone, gives null.
RectTransform* PlayerPosUI::GetHead(int playerID) const {
    return playerID >= 0 && static_cast<std::size_t>(playerID) < playerHeads.size()
               ? playerHeads[static_cast<std::size_t>(playerID)].Get()
               : nullptr;
}

// Eases each head towards its player's progress, then puts the holder's children in order of
// position.
void PlayerPosUI::Update() {
    WaypointManager* w = wm.Get();
    GameObject* holderObj = playerUIHolder.Get();
    if (!w || !holderObj) return;
    // The share of the remaining gap closed this frame: 0.02 s gives 0.015. The clamp stops a very
    // long frame from carrying a head past its target.
    const float k = Mathf::Clamp01(Time::DeltaTime() * 0.75f);
    for (std::size_t id = 0; id < playerHeads.size(); ++id) {
        RectTransform* rt = playerHeads[id].Get();
        if (!rt) continue;
        const float progress = Mathf::Clamp01(w->GetPlayerDistToEnd(static_cast<int>(id)));
        const float x = rt->anchoredPosition.x;
        // On a travel of 600 with progress 0.5 the target is 300; a head at 100 with k at 0.015
        // moves to 103.
        rt->anchoredPosition = {x + (distanceBarSize * progress - x) * k, 0};
    }
    Transform& holder = holderObj->GetTransform();
    const auto xOf = [](Transform* t) {
        RectTransform* rt = t->GetGameObject()->GetComponent<RectTransform>();
        return rt ? rt->anchoredPosition.x : t->GetLocalPosition().x;
    };
    // One bubble pass per frame towards left-to-right order. A head that is moved up becomes child
    // j + 1 and is compared again in the next step, so it can pass several others in one frame.
    // The margin stops heads that are nearly level from trading places back and forth: at 5,
    // positions 106 and 100 swap, but 104 and 100 do not.
    for (int j = 0; j + 1 < holder.ChildCount(); ++j) {
        Transform* a = holder.GetChild(j);
        if (xOf(a) > xOf(holder.GetChild(j + 1)) + switchOrderMargin) a->SetSiblingIndex(j + 1);
    }
}

// ---- HealthUI ----

void HealthUI::Start() {
    for (int i = 0; i < Humans() && static_cast<std::size_t>(i) < healthImages.size(); ++i)
        if (Image* img = healthImages[static_cast<std::size_t>(i)].Get()) {
            // Made transparent before it is activated, so the overlay does not flash up at the
            // start.
            img->color.a = 0;
            img->GetGameObject()->SetActive(true);
        }
}

void HealthUI::Update() {
    if (!active) return;
    Gamemanager* gm = FindGm();
    // Reduced flashes: a third of the strength, reached over a second or so rather than at once.
    const bool reduced = Settings::reducedFlashes().value;
    const float strength = reduced ? kReducedFlashStrength : 1.0f;
    const float k = Mathf::Clamp01(Time::DeltaTime() * (reduced ? 1.5f : 5.0f));
    for (int i = 0; i < Humans() && static_cast<std::size_t>(i) < healthImages.size(); ++i) {
        Image* img = healthImages[static_cast<std::size_t>(i)].Get();
        if (!img) continue;
        Player* p = gm ? gm->GetPlayer(i) : nullptr;
        const float h = p ? static_cast<float>(p->GetHealth()) : 100.0f;
        float a = img->color.a;
        a += ((100 - h) / 100 * strength - a) * k;
        if (h > 0) a *= heartBeatMult;
        img->color = Color(1, 1, 1, a);
    }
}

// Clears the overlays at once. The flag must drop as well, or the next Update would ease them back
// towards the players' lost health.
void HealthUI::Deactivate() {
    for (const Handle<Image>& h : healthImages)
        if (Image* img = h.Get()) img->color.a = 0;
    active = false;
}

// ---- content ----

void RegisterMatchPanels() {
    using nlohmann::json;
    ComponentRegistry::Register<ReadyUp>("ReadyUp", {Field("objectiveText", &ReadyUp::objectiveText)});
    ComponentRegistry::Register<CountdownMenu>("CountdownMenu", {
        Field("gettotheSound", &CountdownMenu::gettotheSound),
        Field("getawaySound", &CountdownMenu::getawaySound),
    });
    ComponentRegistry::Register<Scoreboard>("Scoreboard", {Field("scoreObj", &Scoreboard::scoreObj)});
    ComponentRegistry::Register<GameLog>("GameLog", {
        Field("logObj", &GameLog::logObj),
        Field("defualtIcons", &GameLog::defualtIcons),
    });
    ComponentRegistry::Register<PlayerPosUI>("PlayerPosUI", {
        Field("playerUIHolder", &PlayerPosUI::playerUIHolder),
        Field("mapPlayerObj", &PlayerPosUI::mapPlayerObj),
        Field("switchOrderMargin", &PlayerPosUI::switchOrderMargin),
    });
    ComponentRegistry::Register<HealthUI>("HealthUI", {
        Field("healthImages", &HealthUI::healthImages),
        Field("heartBeatMult", &HealthUI::heartBeatMult),
    });
    ComponentRegistry::Register<GameoverMenu>("GameoverMenu");
    RegisterHudMarkers();
}

}  // namespace hh
