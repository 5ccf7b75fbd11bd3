/*
 * Handles items from the box to the last use. A manager keeps the item lists, boxes draw from
 * them, and a character touching a box takes the item through TryPickUp and TakeItem. From then on
 * ApplyControls fires it on input, while Update aims the arm, runs the cool-down and sets off
 * broken items; both fire through UsePowerUp. curPowerUpItem, curUse and holdingItem describe the
 * held item together, but holdingItem can outlast curPowerUpItem while a used object waits to be
 * removed. Boxes need PowerUpManager::Instance in place when they draw.
 */
#include "game/player/PlayerPowerUp.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/core/PowerUpItem.h"
#include "game/core/RoundHost.h"
#include "game/core/RoundTally.h"
#include "game/core/Settings.h"
#include "game/race/WaypointManager.h"
#include "game/player/ComputerInput.h"
#include "game/player/Player.h"
#include "game/player/PowerUpMenu.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Resources.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"

namespace hh {

namespace {

// Undoes the rotation freeze that TakeItem puts on the arm for aiming items.
void FreeArm(GameObject* pivot) {
    if (!pivot) return;
    if (Rigidbody2D* rb = pivot->GetComponent<Rigidbody2D>()) rb->RemoveAllConstraints();
}

// Uniform over a list; none for an empty one (there is no index to draw).
std::shared_ptr<PowerUpItem> Pick(const std::vector<std::shared_ptr<PowerUpItem>>& list) {
    if (list.empty()) return nullptr;
    // The list size is passed as the upper bound, so this relies on Range never returning that
    // bound.
    return list[static_cast<std::size_t>(Random::Range(0, static_cast<int>(list.size())))];
}

// Characters without an arm pivot are aimed at by their root position.
Vector2 ArmPivotOf(Player& p) {
    Transform& root = p.GetTransform();
    if (root.ChildCount() > 0)
        if (Transform* pivot = root.GetChild(0)->Find("ArmPivot")) return pivot->GetPosition();
    return root.GetPosition();
}

// The angle to give the arm pivot so that the arm, as drawn, hangs along drawnAngle. A character
// facing left is mirrored, and under a mirrored parent a child drawn at angle a has the bare
// angle 2 * parent - a.
float PivotAngleFor(const GameObject& pivot, float drawnAngle) {
    // A negative determinant means the parent is mirrored. With the parent at 10 degrees and a
    // wanted drawn angle of 90, the pivot gets 2 * 10 - 90 = -70.
    const Transform* parent = pivot.GetTransform().GetParent();
    if (!parent || parent->WorldMatrix().Determinant() >= 0) return drawnAngle;
    return 2 * parent->GetAngle() - drawnAngle;
}

}  // namespace

// ---- PlayerTarget ----

float PlayerTarget::CalcDistance(Vector2 playerPos) const {
    // An infinite distance loses each comparison in SearchTarget, so a switched-off target is
    // passed over even while a character still remembers it.
    if (!GetGameObject()->ActiveInHierarchy()) return std::numeric_limits<float>::infinity();
    // The result is a squared distance divided by the priority. A target 20 units away with
    // priority 4 gives 400 / 4 = 100, as much as one 10 units away with priority 1.
    const Vector2 d = playerPos - Vector2(GetTransform().GetPosition());
    // A target without a positive priority never wins over anything.
    return priority > 0 ? d.SqrMagnitude() / priority : std::numeric_limits<float>::infinity();
}

void PlayerTarget::Start() {
    // The circle sits on the target's own object, where PlayerPowerUp's trigger handlers look for
    // the PlayerTarget component.
    auto* circle = GetGameObject()->AddComponent<CircleCollider2D>();
    circle->SetIsTrigger(true);
    circle->SetRadius(range);
}

// ---- PowerUpManager ----

void PowerUpManager::Awake() {
    // The first manager stays in charge; a second one loads nothing.
    if (Instance) return;
    Instance = this;
    LoadItems(Resources::LoadAll<PowerUpItem>("PowerUps"));
    if (!squareSprite) squareSprite = Sprite::TryFind("square");
}

void PowerUpManager::OnDestroy() {
    // The destruction of a second manager must not take away the one in use.
    if (Instance.Get() == this) Instance.Reset();
}

// Rebuilds the lists from nothing. Each record goes into exactly one of weapons and powerUps,
// which getRandomItem needs for its even draw.
void PowerUpManager::LoadItems(const std::vector<std::shared_ptr<PowerUpItem>>& items) {
    powerUps.clear();
    weapons.clear();
    logPowerUps.clear();
    for (const auto& item : items) {
        if (!item) continue;
        (item->weapon ? weapons : powerUps).push_back(item);
        if (!item->logIcon) continue;
        // emplace keeps the existing entry when the name is already there.
        if (!logPowerUps.emplace(item->name, item->logIcon).second)
            Log::Error("Two item records with a log icon are named '" + item->name + "'; the first one is kept");
    }
    if (weapons.empty() && powerUps.empty()) Log::Error("No item records in PowerUps; boxes stay empty");
}

std::shared_ptr<PowerUpItem> PowerUpManager::getRandomItem() const {
    const int total = static_cast<int>(weapons.size() + powerUps.size());
    if (total == 0) return nullptr;
    // One draw over both lists gives each item the same chance, whatever the list sizes. With 3
    // weapons and 5 others, 0 to 2 pick a weapon, 3 picks powerUps[0] and 7 picks powerUps[4].
    const int k = Random::Range(0, total);
    if (k < static_cast<int>(weapons.size())) return weapons[static_cast<std::size_t>(k)];
    return powerUps[static_cast<std::size_t>(k) - weapons.size()];
}

std::shared_ptr<PowerUpItem> PowerUpManager::getRandomWeapon() const { return Pick(weapons); }
std::shared_ptr<PowerUpItem> PowerUpManager::getRandomPowerUp() const { return Pick(powerUps); }

// A miss is logged and returns null, so callers have to cope with having no icon.
std::shared_ptr<Sprite> PowerUpManager::getPowerUpLogIcon(std::string_view powerUpName) const {
    auto it = logPowerUps.find(powerUpName);
    if (it != logPowerUps.end()) return it->second;
    Log::Error("No log icon for item '" + std::string(powerUpName) + "'");
    return nullptr;
}

// ---- PowerUpBox ----

void PowerUpBox::Start() {
    // Time trials have no boxes; returning here also skips the draw.
    if (Settings::IsTimeTrial()) {
        GetGameObject()->SetActive(false);
        return;
    }
    if (!overrideItem) PickNewItem();
}

void PowerUpBox::PickNewItem() {
    PowerUpManager* m = PowerUpManager::Instance.Get();
    // Without a manager or any items pu is null. GetPowerUp then returns before Deactivate, so the
    // box stays in place and gives nothing.
    pu = m ? m->getRandomItem() : nullptr;
    // The first child carries the icon, the second is the spinner that Update turns.
    if (GetTransform().ChildCount() > 0)
        if (auto* icon = GetTransform().GetChild(0)->GetGameObject()->GetComponent<SpriteRenderer>())
            icon->sprite = pu ? pu->logIcon : nullptr;
}

void PowerUpBox::Update() {
    if (GetTransform().ChildCount() > 1) GetTransform().GetChild(1)->Rotate(rotateSpeed);
}

std::shared_ptr<PowerUpItem> PowerUpBox::GetPowerUp() {
    if (deactive) return nullptr;
    // Copied before Deactivate, which already draws the next item into pu. Reading pu afterwards
    // would hand out the wrong one.
    std::shared_ptr<PowerUpItem> given = overrideItem ? overrideItem : pu;
    if (!given) return nullptr;
    Deactivate();
    if (AudioSource* s = GetComponent<AudioSource>()) s->Play();
    return given;
}

void PowerUpBox::ShowSprites(bool show) {
    // Decorations hung below the icon or the spinner go with them.
    for (int i = 0; i < 2 && i < GetTransform().ChildCount(); ++i)
        for (SpriteRenderer* r : GetTransform().GetChild(i)->GetGameObject()->GetComponentsInChildren<SpriteRenderer>(true))
            r->SetEnabled(show);
}

void PowerUpBox::Deactivate() {
    // The flag makes GetPowerUp refuse a second taker, even if another contact is reported before
    // the disabled collider takes effect.
    deactive = true;
    if (Collider2D* c = GetComponent<Collider2D>()) c->SetEnabled(false);
    ShowSprites(false);
    Invoke("Reappear", respawnTime, [this] { Reappear(); });
    // The next item is drawn now; its icon stays hidden until the box is back.
    if (!overrideItem) PickNewItem();
}

void PowerUpBox::Reappear() {
    deactive = false;
    if (Collider2D* c = GetComponent<Collider2D>()) c->SetEnabled(true);
    ShowSprites(true);
}

// ---- NoItemZone ----

void NoItemZone::PlayerEntered(Player* player) {
    if (!player) return;
    PlayerPowerUp* holder = player->GetComponent<PlayerPowerUp>();
    if (!holder) return;
    std::shared_ptr<PowerUpItem> item = holder->GetCurPowerUp();
    if (!item) return;
    // With ignoreNonWeapons set, other items may be carried through the zone, and itemRemoved is
    // not raised for them.
    if (ignoreNonWeapons && !item->weapon) return;
    holder->ClearCurPowerUp();
    itemRemoved.Invoke();
}

// ---- PlayerPowerUp ----

void PlayerPowerUp::Start() { player = GetComponent<Player>(); }

bool PlayerPowerUp::IsHuman() const { return GetComponent<ComputerInput>() == nullptr; }

int PlayerPowerUp::PlayerID() const {
    // The handle is filled in Start, so an earlier call looks the component up directly. -1 means
    // there is no Player.
    const Player* p = player.Get();
    if (!p) p = GetComponent<Player>();
    return p ? p->playerID : -1;
}

void PlayerPowerUp::OnTriggerEnter2D(Collider2D* other) {
    if (!other) return;
    // The target entered last replaces the one before it.
    if (PlayerTarget* t = other->GetGameObject()->GetComponent<PlayerTarget>()) targetObj = t;
    TryPickUp(other);
}

// Trying again during contact lets a character standing in a box take it as soon as its hands are
// free or it is alive again.
void PlayerPowerUp::OnTriggerStay2D(Collider2D* other) { TryPickUp(other); }

void PlayerPowerUp::OnTriggerExit2D(Collider2D* other) {
    if (!other) return;
    // Only the target being left is forgotten; overlapping circles keep the other one.
    if (PlayerTarget* t = other->GetGameObject()->GetComponent<PlayerTarget>(); t && targetObj.Get() == t)
        targetObj.Reset();
}

void PlayerPowerUp::TryPickUp(Collider2D* other) {
    if (!other || holdingItem || !IsEnabled()) return;
    GameObject* area = other->GetGameObject();
    if (!area->CompareTag("PowerUp")) return;
    Player* p = player.Get();
    if (!p || p->IsDead()) return;
    PowerUpBox* box = area->GetComponent<PowerUpBox>();
    if (!box) return;
    // GetPowerUp uses up the box, so the checks on the character have to come before it; otherwise
    // a box would vanish without anyone getting the item.
    std::shared_ptr<PowerUpItem> item = box->GetPowerUp();
    if (!item) return;
    TakeItem(item);
}

void PlayerPowerUp::TakeItem(const std::shared_ptr<PowerUpItem>& item) {
    curPowerUpItem = item;
    if (!item) return;
    holdingItem = true;
    RoundTally::items += 1;
    GameObject* pivot = armPivot.Get();
    targetRot = item->lookAtTarget;
    // With its rotation frozen, physics leaves the arm to Update. Starting curRot at the present
    // rotation keeps the arm still until SearchTarget finds something.
    if (targetRot && pivot) {
        if (Rigidbody2D* rb = pivot->GetComponent<Rigidbody2D>()) rb->SetFreezeRotation(true);
        curRot = pivot->GetTransform().GetRotation();
    }
    curUse = item->amountOfUses;
    // Starts with the cool-down already served, so the first use can come at once.
    curCoolDown = item->coolDown;

    // Cleared first, so that an item without a held object does not fire or watch the previous
    // one.
    powerUpObj.Reset();
    curPowerHealth.Reset();
    GameObject* holder = powerUpHolder.Get();
    GameObject* held = nullptr;
    if (!item->powerUpObj || !*item->powerUpObj) {
        Log::Error("Item '" + item->name + "' has no held object");
    } else if (holder) {
        Transform& h = holder->GetTransform();
        held = Instantiate(*item->powerUpObj, h.GetPosition(), h.GetAngle(), &h);
        if (held) {
            held->GetTransform().SetLocalPosition(held->GetTransform().GetLocalPosition() + item->offset);
            // The removal code destroys the holder's first child, so the held object has to be
            // that child.
            held->GetTransform().SetAsFirstSibling();
            held->name = item->name;
            powerUpObj = held->GetComponent<PowerUp>();
            if (PowerUp* use = powerUpObj.Get()) use->item = item;
            curPowerHealth = held->GetComponent<Health>();
            // The health may sit on a part below the root; the search includes inactive parts.
            if (!curPowerHealth) curPowerHealth = held->GetComponentInChildren<Health>(true);
            if (!powerUpObj) Log::Error("Held object of '" + item->name + "' has no usable item on its root");
        }
    }
    const bool human = IsHuman();
    if (human)
        if (PowerUpMenu* menu = PowerUpMenu::Current()) menu->SetUpPowerUp(PlayerID(), *item);
    if (held)
        if (RoundHost* host = RoundHost::Current()) host->DressWeapon(*held, item->name, human);
}

void PlayerPowerUp::ApplyControls(PlayerInput now, PlayerInput before) {
    if (!IsActiveAndEnabled() || !HasStarted() || !curPowerUpItem || curUse <= 0) return;
    // Automatic items ask for a use in each frame the button is down, the others only on a fresh
    // press. UsePowerUp applies the cool-down to both.
    const bool wanted = curPowerUpItem->automatic ? now.UseItem() : now.Pressed(PlayerInput::kUseItem, before);
    if (wanted) UsePowerUp();
}

bool PlayerPowerUp::SearchTarget() {
    GameObject* pivot = armPivot.Get();
    if (!pivot || !curPowerUpItem) return false;
    const Vector2 own = pivot->GetTransform().GetPosition();
    const int self = PlayerID();
    RoundHost* host = RoundHost::Current();
    WaypointManager* wm = host ? host->GetWaypointManager() : nullptr;
    const bool forward = curPowerUpItem->targetPlayersForward;

    Vector2 best{};
    bool found = false;
    int bestPriority = -10;
    // Squared, so players beyond about 24.5 units are ignored. It shrinks to the best distance
    // found so far.
    float bestD = 600;
    const int n = Settings::amountOfPlayers().value;
    for (int i = 0; host && i < n; ++i) {
        if (i == self) continue;
        Player* other = host->GetPlayer(i);
        if (!other) continue;
        const Vector2 d = ArmPivotOf(*other) - own;
        const float c = d.SqrMagnitude();
        int priority = -10;
        // Forward items give 1 to players with a positive difference and -1 to the others, or to
        // everyone without a waypoint manager. Other items leave all at -10, so the nearest player
        // wins.
        if (forward) priority = wm && wm->getPlayerDifference(self, i) > 0 ? 1 : -1;
        // A later player has to be nearer and of no lower priority to replace the current choice.
        if (c < bestD && priority >= bestPriority) {
            best = d;
            found = true;
            bestPriority = priority;
            bestD = c;
        }
    }
    // Items that hunt the leaders never turn to a map target.
    if (!forward)
        if (PlayerTarget* t = targetObj.Get(); t && t->CalcDistance(own) < bestD) {
            // The map target's weighted distance was compared with the player's squared one, so a
            // high priority can beat a nearer player: 400 / 4 = 100 wins against 200.
            best = Vector2(t->GetTransform().GetPosition()) - own;
            found = true;
        }
    // A target right on the pivot gives no direction, so curRot keeps its last value.
    if (!found || best.SqrMagnitude() < 1e-10f) return false;
    // The arm hangs straight down at angle 0, hence the added 90: a target to the right gives 0 +
    // 90 = 90, one directly below gives -90 + 90 = 0.
    curRot = Quaternion::AngleZ(PivotAngleFor(*pivot, std::atan2(best.y, best.x) * Mathf::Rad2Deg + 90.0f));
    return true;
}

void PlayerPowerUp::Update() {
    if (!curPowerUpItem) return;
    if (targetRot) {
        // The counter runs from 0 to 4, so the search runs in one of five updates, while the arm
        // is eased towards curRot in each of them.
        if (curTargetCheck == 4) {
            SearchTarget();
            curTargetCheck = 0;
        } else {
            curTargetCheck += 1;
        }
        if (GameObject* pivot = armPivot.Get()) {
            Transform& t = pivot->GetTransform();
            t.SetRotation(Quaternion::Lerp(t.GetRotation(), curRot, Time::DeltaTime() * 5));
        }
    }
    // A breakable item that was shot to pieces goes off by itself.
    if (curPowerUpItem->destroyable)
        if (Health* h = curPowerHealth.Get(); h && !h->Alive()) UsePowerUp();
    // Asked again because UsePowerUp above may have cleared the item.
    if (!curPowerUpItem) return;
    curCoolDown += Time::DeltaTime();
}

void PlayerPowerUp::UsePowerUp() {
    if (!curPowerUpItem) return;
    Player* p = player.Get();
    if (p && p->IsDead()) return;
    // curCoolDown counts up from the last use and has to reach the item's coolDown. This also
    // holds for the automatic use of a broken item.
    if (curCoolDown < curPowerUpItem->coolDown || curUse <= 0) return;
    // Keeps the record alive in this method after curPowerUpItem is reset below.
    std::shared_ptr<PowerUpItem> item = curPowerUpItem;
    curUse -= 1;
    curCoolDown = 0;
    if (IsHuman())
        if (PowerUpMenu* menu = PowerUpMenu::Current()) menu->UsedPowerUp(curUse, PlayerID(), *item);
    if (curUse == 0) {
        if (targetRot) FreeArm(armPivot.Get());
        if (item->deactivateOut)
            if (PowerUp* held = powerUpObj.Get()) {
                if (Transform* bullet = held->GetTransform().Find("Bullet")) bullet->GetGameObject()->SetActive(false);
                if (Transform* camo = held->GetTransform().Find("Camo")) camo->GetGameObject()->SetActive(false);
            }
        if (item->destroyable) {
            // The last shot still fires; the object goes half a second later.
            Invoke("RemoveUsedObject", 0.5f, [this] {
                if (GameObject* holder = powerUpHolder.Get())
                    if (holder->GetTransform().ChildCount() > 0)
                        Destroy(holder->GetTransform().GetChild(0)->GetGameObject());
                holdingItem = false;
            });
            // holdingItem stays true until the delayed removal has run. Otherwise a new item could
            // be picked up meanwhile, and its held object might be destroyed in place of the old
            // one.
            curPowerUpItem.reset();
        }
    }
    // Fires after the count is settled. powerUpObj is still set even when curPowerUpItem was just
    // cleared, which is what lets the last shot go off.
    if (PowerUp* held = powerUpObj.Get()) held->Use();
}

// Removes the held object without the half-second wait and frees the hands for the next pick-up.
void PlayerPowerUp::ResetObj() {
    if (GameObject* holder = powerUpHolder.Get())
        if (holder->GetTransform().ChildCount() > 0) Destroy(holder->GetTransform().GetChild(0)->GetGameObject());
    curPowerUpItem.reset();
    powerUpObj.Reset();
    holdingItem = false;
}

void PlayerPowerUp::ClearCurPowerUp() {
    // An item with no uses left is not cleared again, and the menu is not told twice.
    if (!curPowerUpItem || curUse <= 0) return;
    curUse = 0;
    FreeArm(armPivot.Get());
    if (IsHuman())
        if (PowerUpMenu* menu = PowerUpMenu::Current()) menu->UsedPowerUp(0, PlayerID(), *curPowerUpItem);
    // Must come last, as the menu call above still reads the record behind curPowerUpItem.
    ResetObj();
}

void PlayerPowerUp::DisablePowerUp() {
    // May be called before Start has filled the handle.
    if (!player) player = GetComponent<Player>();
    if (!player) {
        Log::Error("Cannot find our player");
        return;
    }
    if (IsHuman() && curPowerUpItem)
        if (PowerUpMenu* menu = PowerUpMenu::Current()) menu->DeactivatePowerUp(PlayerID());
    // A disabled component takes no new items, since TryPickUp checks IsEnabled, and ApplyControls
    // ignores input.
    SetEnabled(false);
}

}  // namespace hh
