/*
 * Runs a round of the game scene from load to result and decides what the next load continues
 * from. Start creates the map and hidden characters, StartGame passes them to the map in start
 * order, and PlayersReady wakes them and starts the race clock. The first accepted Finish
 * schedules ShowEnd, which scores the round and then either loads scene 1 again through EndLevel
 * or stops at the match or trial result. Wins, characters, the current map and the start order are
 * static, so they outlive the manager of one scene. The static firstPlay decides whether the next
 * Start resets the match or carries it on, and CleanUpGame sets it for a fresh one.
 */
#include "game/match/Gamemanager.h"

#include <algorithm>
#include <string>

#include "game/core/GameTexts.h"
#include "game/controls/ButtonManager.h"
#include "game/core/MobileAdsManager.h"
#include "game/core/PlayerStats.h"
#include "game/core/CharacterItem.h"
#include "game/core/GamePoolManager.h"
#include "game/core/MatchSeats.h"
#include "game/core/PlayerInput.h"
#include "game/maps/Map.h"
#include "game/core/MapData.h"
#include "game/core/RoundTally.h"
#include "game/maps/MapManager.h"
#include "game/match/HudMarkers.h"
#include "game/match/NameTags.h"
#include "game/weapons/WeaponStats.h"
#include "game/match/MatchPanels.h"
#include "game/match/RoundRule.h"
#include "game/core/Settings.h"
#include "game/core/StaticObj.h"
#include "game/maps/TransportObj.h"
#include "game/race/WaypointManager.h"
#include "game/menus/PlayerSpriteManager.h"
#include "game/player/CameraMovement.h"
#include "game/player/ComputerInput.h"
#include "game/player/Player.h"
#include "game/player/PlayerMovement.h"
#include "game/player/PlayerPowerUp.h"
#include "game/presentation/UiAnimations.h"
#include "game/menus/MusicAndSound.h"
#include "game/timetrial/TimeTrialManager.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Resources.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace hh {

namespace {
// Clamped at zero because the result is cast to std::size_t for vector sizes, where -1 would
// become an enormous count.
int AmountOfPlayers() { return std::max(0, Settings::amountOfPlayers().value); }
// Humans in the match: two at most on one machine, up to four across machines.
int RealPlayers() { return std::clamp(Settings::realPlayers().value, 0, MatchSeats::kSlots); }
// Cameras that follow a player: each view's (this machine's humans), and in a time trial the
// one runner's, whoever drives.
int CameraPlayers() { return Settings::IsTimeTrial() ? 1 : MatchSeats::Views(); }
// The player camera `view` follows, and the camera that follows a player (-1 for none).
int ViewedPlayer(int view) { return Settings::IsTimeTrial() ? (view == 0 ? 0 : -1) : MatchSeats::ViewedSlot(view); }
int ViewOfPlayer(int id) { return Settings::IsTimeTrial() ? (id == 0 ? 0 : -1) : MatchSeats::ViewOf(id); }

// An index out of range and a handle with nothing behind it look the same to the caller: both give
// null.
template <class T>
T* At(const std::vector<Handle<T>>& v, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < v.size() ? v[static_cast<std::size_t>(i)].Get() : nullptr;
}

CameraMovement* CamMove(const Handle<Camera>& cam) {
    Camera* c = cam.Get();
    return c ? c->GetComponent<CameraMovement>() : nullptr;
}

// Takes null so that callers can pass the result of Transform::Find straight in; a template
// lacking that child then keeps whatever it shows.
void SetSprite(Transform* t, const std::shared_ptr<Sprite>& sprite) {
    if (!t) return;
    if (auto* r = t->GetGameObject()->GetComponent<SpriteRenderer>()) r->sprite = sprite;
}
}  // namespace

// ---- start-up ----

void Gamemanager::Start() {
    // The order of the steps below matters. SetTimeTrial adds the TimeTrialManager that is looked
    // up after the map is made, SetCharacters fills the list SpawnPlayer dresses the bodies from,
    // and CreateMap has to come before CreatePlayers, which needs the first waypoint and the
    // waypoint manager.
    RoundTally::Reset();
    if (Settings::IsTimeTrial()) SetTimeTrial();
    Input::SetPadPlayers(MatchSeats::Views());
    if (GameObject* canvas = gameCanvas.Get()) log = canvas->GetComponentInChildren<GameLog>(true);
    // Skipped in later rounds of a match and after RestartTimeTrial, so wins, characters and start
    // order stay as the previous scene left them.
    if (firstPlay) {
        ResetGame();
        SetCharacters();
        if (!Settings::IsTimeTrial())
            if (GameObject* r = readyUpMenu.Get()) r->SetActive(true);
    }
    CreateMap();
    if (TimeTrialManager* trial = GetComponent<TimeTrialManager>()) {
        trial->curMap = curMap;
        if (Map* m = curMapObj.Get()) trial->mapObject = m->GetGameObject();
    }
    // CreateMap leaves this empty when it fails, and then no characters are made and the round
    // does not start.
    if (!curMapObj) return;
    if (auto* sounds = GetComponent<SoundManager>())
        sounds->SetupRound(firstPlay || Settings::IsTimeTrial(), curMap, curMapObj.Get(), MapManager::Instance.Get());
    CreatePlayers();
    SetCamera();
    // A match's first round waits here until the ready-up panel calls StartGame. Later rounds and
    // time trials have no such panel and begin at once.
    if (!firstPlay || Settings::IsTimeTrial()) StartGame();
}

// Every list is indexed by player id, so all get one entry per player. The first start order is
// simply the ids, for four players 0, 1, 2, 3.
void Gamemanager::ResetGame() {
    const std::size_t n = static_cast<std::size_t>(AmountOfPlayers());
    playerRoundWins.assign(n, 0);
    totalPlayerRoundWins.assign(n, 0);
    characters.assign(n, nullptr);
    playerFinshOrder.clear();
    for (std::size_t i = 0; i < n; ++i) playerFinshOrder.push_back(static_cast<int>(i));
    PlayerStats::Reset();
}

// Has to run before the map and characters exist, because Start and PlayersReady recognise a trial
// by finding this component on the object.
void Gamemanager::SetTimeTrial() {
    auto* trial = GetGameObject()->AddComponent<TimeTrialManager>();
    trial->gameCanvas = gameCanvas;
    // The callback below keeps its own copy of the handle instead of capturing this, and looks up
    // the follower on each call, so a camera that is gone is simply skipped.
    Handle<Camera> cam = cameras[0];
    trial->followGhost = [cam](GameObject* target) {
        if (CameraMovement* cm = CamMove(cam)) cm->targetPlayer = target;
    };
    if (GameObject* canvas = gameCanvas.Get())
        if (Transform* restart = canvas->GetTransform().Find("PauseMenu/Restart")) {
            restart->GetGameObject()->SetActive(true);
            // The panel grows by one button's row to make room for it.
            if (auto* panel = restart->GetParent()->GetGameObject()->GetComponent<RectTransform>()) panel->sizeDelta.y += 90;
        }
}

// Gives each player id a character: humans get the one chosen for their seat, computer players a
// random one that nobody has yet. With an empty roster the list is left alone, and SpawnPlayer
// copes with missing entries by keeping the template's own sprites.
void Gamemanager::SetCharacters() {
    PlayerSpriteManager* roster = PlayerSpriteManager::Instance.Get();
    if (!roster || roster->characters.empty()) {
        Log::Error("No character found: the roster is empty");
        return;
    }
    const int n = AmountOfPlayers();
    const int count = static_cast<int>(roster->characters.size());
    const int humans = RealPlayers();
    characters.assign(static_cast<std::size_t>(n), nullptr);
    // Ascending and free of repeats: two humans on the same character take one place, so the
    // draw below stays uniform over every character nobody has.
    std::vector<int> taken;
    // Humans hold the lowest ids, so all their choices are in taken before the first draw for a
    // computer player.
    for (int i = 0; i < n; ++i) {
        int index = 0;
        if (i < humans) {
            index = MatchSeats::HumanCharacter(i);
            // While a ghost is being watched, the runner wears the ghost's character. An index
            // outside the roster is ignored and the seat's own choice stands.
            const bool watching = i == 0 && Settings::IsTimeTrial() && Settings::viewGhost;
            if (watching && Settings::ghostViewCharacter >= 0 && Settings::ghostViewCharacter < count)
                index = Settings::ghostViewCharacter;
        } else {
            // Counts characters, not players: with a roster of 6 and two humans both on character
            // 1, taken is {1} and 5 are free.
            const int free = count - static_cast<int>(taken.size());
            if (free <= 0) {
                Log::Error("The roster has fewer characters than the match has players; characters repeat");
                index = Random::Range(0, count);
            } else {
                // b counts among the free characters only, and the loop turns it into a roster
                // index by stepping over the taken ones. With 6 characters and taken {1, 3}, the
                // free ones are 0, 2, 4 and 5. b = 0 stops at once with index 0, b = 1 passes the
                // 1 and stops at 2, and b = 2 passes both and keeps the preset 2 + 2 = 4.
                const int b = Random::Range(0, free);
                index = b + static_cast<int>(taken.size());
                for (std::size_t j = 0; j < taken.size(); ++j)
                    if (b + static_cast<int>(j) < taken[j]) {
                        index = b + static_cast<int>(j);
                        break;
                    }
            }
        }
        characters[static_cast<std::size_t>(i)] = roster->getCharacter(index);
        // Both the search and the draw above need taken sorted, and a repeated index would make
        // free too small.
        if (!std::binary_search(taken.begin(), taken.end(), index)) InsertSorted(taken, index);
    }
}

// The list must already be in ascending order, since the position is found by binary search: 2
// goes into {1, 3} between the two.
void Gamemanager::InsertSorted(std::vector<int>& l, int i) {
    l.insert(std::upper_bound(l.begin(), l.end(), i), i);
}

// Picks the map, then creates it. A time trial plays its set map, a later round the one after
// curMap in the registry, and a first round a random one. Success shows in curMapObj, which is set
// only once the created object proves to have a Map component.
void Gamemanager::CreateMap() {
    std::shared_ptr<MapData> map;
    MapManager* registry = MapManager::Instance.Get();
    if (Settings::IsTimeTrial()) {
        map = Settings::timeTrialMap;
    } else if (registry) {
        if (!firstPlay) map = registry->GetNextMap(curMap);
        // A first round, or a map that left the list since the last round.
        if (!map) map = registry->GetRandomMap();
    } else {
        Log::Error("No map registry in the scene");
    }
    // The shared pointer to the template and the template itself can each be empty, so both are
    // tested before Instantiate dereferences them.
    if (!map || !map->mapObj || !*map->mapObj) {
        Log::Error("No map to play");
        return;
    }
    // Static, so the next round's GetNextMap continues from this map.
    curMap = map;
    GameObject* obj = Instantiate(*map->mapObj);
    Map* m = obj ? obj->GetComponent<Map>() : nullptr;
    if (!m) {
        Log::Error("Map '" + map->mapName + "' has no Map component on its root");
        return;
    }
    curMapObj = m;
    m->Init();
}

Transform* Gamemanager::GetFirstWaypoint() const {
    Map* m = curMapObj.Get();
    return m ? m->GetFirstWaypoint() : nullptr;
}

// Creates all bodies at the first waypoint, or at the origin if the map has none, and switches
// them off straight away. They stay without control or physics movement until PlayersReady.
void Gamemanager::CreatePlayers() {
    const int n = AmountOfPlayers();
    // The two settings are read separately, so the number of humans is held to the number of
    // players.
    const int humans = std::min(RealPlayers(), n);
    // Sized before the loop because SpawnPlayer stores a body only where the list already has a
    // place for its id.
    players.assign(static_cast<std::size_t>(n), Handle<Player>());
    finishedPlayers.assign(static_cast<std::size_t>(n), false);
    Transform* first = GetFirstWaypoint();
    const Vector3 pos = first ? first->GetPosition() : Vector3{};
    for (int id = 0; id < n; ++id) {
        // A human's slot handed to the computer stays the computer's in every later round.
        SpawnPlayer(id >= humans || MatchSeats::HandedOver(id), id, pos);
        // True only when a second view follows somebody. The second camera, the bar and the second
        // canvas are then switched on, and the first camera shrinks from the full width to half of
        // it.
        if (ViewOfPlayer(id) == 1) {
            if (Camera* c = cameras[1].Get()) c->GetGameObject()->SetActive(true);
            if (Camera* c = cameras[0].Get()) c->rect = Rect{0, 0, 0.5f, 1};
            if (GameObject* bar = splitScreenBar.Get()) bar->SetActive(true);
            if (GameObject* canvas = playerTwoCanvas.Get()) canvas->SetActive(true);
        }
        if (Player* p = GetPlayer(id)) DisablePlayer(p->GetGameObject(), false, true, false);
    }
}

void Gamemanager::SetCamera() {
    Map* m = curMapObj.Get();
    if (!m) return;
    // The loop index goes straight into the array of two cameras, so CameraPlayers must not exceed
    // two.
    for (int i = 0; i < CameraPlayers(); ++i) m->SetStartCamPos(CamMove(cameras[static_cast<std::size_t>(i)]));
}

// Creates the body for an id both at round start and on a respawn. Besides placing it, this points
// everything that refers to the player at the new body: the camera of its view, the waypoint
// manager's entry and the players list. The parameter c selects the computer template.
void Gamemanager::SpawnPlayer(bool c, int id, Vector3 pos) {
    // Player 1's template for the first human, player 2's for every other: they are the same body.
    const std::size_t slot = c ? 2 : static_cast<std::size_t>(std::clamp(id, 0, 1));
    const std::shared_ptr<Template>& t = playerObjs[slot];
    if (!t || !*t) {
        Log::Error("No character template for player " + std::to_string(id + 1));
        return;
    }
    GameObject* obj = Instantiate(*t, pos, 0);
    if (!obj) return;
    // Each view follows its player; in a time trial the one runner is followed whoever drives it.
    if (const int view = ViewOfPlayer(id); view >= 0)
        if (CameraMovement* cm = CamMove(cameras[static_cast<std::size_t>(view)])) cm->targetPlayer = obj;
    const std::shared_ptr<CharacterItem> character =
        static_cast<std::size_t>(id) < characters.size() ? characters[static_cast<std::size_t>(id)] : nullptr;
    Transform& root = obj->GetTransform();
    // The graphics are found by position, as the root's first child, and the sprites below it by
    // name. A character template must keep that layout to be dressed.
    if (character && root.ChildCount() > 0) {
        Transform* graphics = root.GetChild(0);
        SetSprite(graphics->Find("CharacterBody"), character->playerBody);
        SetSprite(graphics->Find("ArmPivot/CharacterArm"), character->playerArm);
    }
    Player* player = obj->GetComponent<Player>();
    if (!player) {
        Log::Error("Character template '" + t->name + "' has no Player component");
        return;
    }
    player->playerID = id;
    // Replacing the entry matters on a respawn, as the waypoint manager would otherwise keep
    // pointing at the body being thrown away.
    WaypointManager* wm = curMapObj ? curMapObj->waypointManager.Get() : nullptr;
    if (wm && id >= 0 && static_cast<std::size_t>(id) < wm->players.size())
        wm->players[static_cast<std::size_t>(id)] = obj;
    // A map without a waypoint manager gets the same direction as a positive spawn direction.
    if (PlayerMovement* pm = obj->GetComponent<PlayerMovement>()) pm->SetDirection(!wm || wm->GetSpawnDirection(id) > 0);
    // From here on GetPlayer(id) returns the new body, which Respawn relies on for the time trial.
    if (static_cast<std::size_t>(id) < players.size()) players[static_cast<std::size_t>(id)] = player;
}

// Works in the middle of a round as well as before the release. The seat is marked first, and
// CreatePlayers and this method together make it last: the mark covers bodies made in later
// rounds, the added ComputerInput the one that exists now.
void Gamemanager::HandOverToComputer(int id) {
    if (!PlayerInputs::ValidSlot(id)) return;
    MatchSeats::HandOver(id);
    // Its hands let go first: the computer starts from empty ones, as a fresh computer player does.
    PlayerInputs::Set(id, {});
    PlayerInputs::SetSource(id, InputSource::Computer);
    Player* p = GetPlayer(id);
    // A body that already has a ComputerInput is left alone, so a repeated call does not add a
    // second one.
    if (!p || p->GetComponent<ComputerInput>()) return;
    ComputerInput* brain = p->GetGameObject()->AddComponent<ComputerInput>();
    // Before the release it waits with the rest of the character.
    if (brain && !p->IsEnabled()) brain->SetEnabled(false);
}

// Works in both directions despite its name: active true turns the scripts on. Visibility goes one
// way only, since visable false deactivates the object while true leaves it as it is. Components
// the body lacks are skipped, so human and computer bodies can share this.
void Gamemanager::DisablePlayer(GameObject* player, bool active, bool staticRigidbody, bool visable) {
    if (!player) return;
    if (auto* c = player->GetComponent<Player>()) c->SetEnabled(active);
    if (auto* c = player->GetComponent<PlayerMovement>()) c->SetEnabled(active);
    if (auto* c = player->GetComponent<PlayerPowerUp>()) c->SetEnabled(active);
    if (auto* c = player->GetComponent<ComputerInput>()) c->SetEnabled(active);
    if (auto* rb = player->GetComponent<Rigidbody2D>())
        rb->SetBodyType(staticRigidbody ? RigidbodyType2D::Static : RigidbodyType2D::Dynamic);
    if (!visable) player->SetActive(false);
}

// ---- the round ----

std::vector<Player*> Gamemanager::GetOrderedPlayers() const {
    // The stored order first, then anyone it misses (a restarted time trial lists only 0).
    std::vector<Player*> out;
    // Guards against ids listed twice, as well as making the second loop possible. With four
    // players and a stored order of 2, 0, 2 the result is 2, 0, 1, 3. An entry is null where no
    // body could be made.
    std::vector<bool> seen(players.size(), false);
    for (int id : playerFinshOrder) {
        if (id < 0 || static_cast<std::size_t>(id) >= players.size() || seen[static_cast<std::size_t>(id)]) continue;
        seen[static_cast<std::size_t>(id)] = true;
        out.push_back(players[static_cast<std::size_t>(id)].Get());
    }
    for (std::size_t id = 0; id < players.size(); ++id)
        if (!seen[id]) out.push_back(players[id].Get());
    return out;
}

// Safe order inside: the map receives the start order before the list is cleared, and firstPlay is
// tested before it is reset. A second call in the same round does nothing, so a repeated button
// press cannot restart the sequence.
void Gamemanager::StartGame() {
    Map* m = curMapObj.Get();
    if (!m) return;
    if (roundStarted) return;
    roundStarted = true;
    m->StartGame(GetOrderedPlayers());
    if ((!firstPlay || Settings::IsTimeTrial()) && Settings::IsMobile())
        if (ButtonManager* b = buttonManager.Get()) b->ShowButtons(false);
    // From here the list collects this round's finishers, in the order Finish accepts them.
    playerFinshOrder.clear();
    // The next load of the scene now counts as a later round, unless CleanUpGame runs first.
    firstPlay = false;
}

void Gamemanager::StartCountdown(float delay) { StartCoroutine(CountdownLoop(delay)); }

// With a delay of 1 the announcement appears after 1 second and goes after 4.5. Handles are
// resolved again after each wait, because the objects may have gone in the meantime.
Task Gamemanager::CountdownLoop(float delay) {
    co_await WaitForSeconds(delay);
    if (GameObject* s = soundStartMenu.Get()) s->SetActive(true);
    co_await WaitForSeconds(3.5f);
    if (GameObject* s = soundStartMenu.Get()) s->SetActive(false);
    if (GameObject* bar = topBar.Get())
        if (auto* anim = bar->GetComponent<Anim_RectPos>()) anim->SetEnabled(true);
}

// Undoes what CreatePlayers did through DisablePlayer: scripts on and bodies dynamic again.
void Gamemanager::PlayersReady() {
    for (std::size_t i = 0; i < players.size(); ++i)
        if (Player* p = players[i].Get()) DisablePlayer(p->GetGameObject(), true, false, true);
    for (int i = 0; i < CameraPlayers(); ++i)
        if (CameraMovement* cm = CamMove(cameras[static_cast<std::size_t>(i)]))
            if (Player* p = GetPlayer(ViewedPlayer(i))) cm->targetPlayer = p->GetGameObject();
    // Leaving the initial -1 is what makes IsRacing true and lets GetRaceTime count.
    raceStartTime = Time::GetTimeDouble();
    if (TimeTrialManager* trial = GetComponent<TimeTrialManager>()) {
        Player* p = GetPlayer(0);
        trial->StartTime(p ? p->GetGameObject() : nullptr);
    }
}

// Makes a new body for the player and leaves the old one behind as a wreck. The id and position
// are taken from the old body first. Whether the new one is computer-driven depends on the old one
// having a ComputerInput, so a human handed over in mid-round comes back under the computer too.
void Gamemanager::Respawn(Player* player) {
    if (!player) return;
    const int id = player->playerID;
    Map* m = curMapObj.Get();
    WaypointManager* wm = m ? m->waypointManager.Get() : nullptr;
    const Vector3 pos = wm ? wm->getSpawnPos(id) : player->GetTransform().GetPosition();
    GameObject* old = player->GetGameObject();
    if (ComputerInput* ci = old->GetComponent<ComputerInput>()) {
        SpawnPlayer(true, id, pos);
        Destroy(ci);
    } else {
        SpawnPlayer(false, id, pos);
    }
    // Comes after the spawn, because GetPlayer(0) has to return the new body by now.
    if (TimeTrialManager* trial = GetComponent<TimeTrialManager>(); trial && id == 0)
        if (Player* p = GetPlayer(0)) trial->PlayerRespawn(p->GetGameObject());
    // The old body tumbles on as scenery for a while.
    if (auto* rb = old->GetComponent<Rigidbody2D>()) rb->RemoveAllConstraints();
    if (auto* pu = old->GetComponent<PlayerPowerUp>()) Destroy(pu);
    // The control scripts go without the delay, so the wreck no longer acts as a player during the
    // 5 seconds its body remains.
    Destroy(player);
    Destroy(old, 5);
}

// Counts a player as having got away. The cheap checks come first, and the transport is asked last
// because it may still refuse; nothing has been changed up to that point. An accepted player is
// deactivated and attached to the getaway so that it travels along.
void Gamemanager::Finish(Player* player, TransportObj* transport) {
    if (!player) return;
    if (!transport) {
        Log::Error("A \"Finish\" area without a getaway; the finish does not count");
        return;
    }
    const int id = player->playerID;
    if (id < 0 || static_cast<std::size_t>(id) >= finishedPlayers.size()) {
        Log::Error("Finish of unknown player " + std::to_string(id));
        return;
    }
    // Each player counts once, and nobody counts after ShowEnd has run.
    if (finishedPlayers[static_cast<std::size_t>(id)] || roundEnded) return;
    if (!transport->PlayerFinished(&player->GetTransform())) return;
    if (TimeTrialManager* trial = GetComponent<TimeTrialManager>(); trial && id == 0) trial->StopTime();
    if (GameLog* l = log.Get()) l->LogFinish(id);
    player->DeactivatePlayer();
    Transform* holder = transport->targetTransform ? &transport->targetTransform->GetTransform() : &transport->GetTransform();
    player->GetTransform().SetParent(holder, true);
    // Must be tested before this player is marked below, or the first finisher would not be
    // recognised. The first one fixes the race time and starts the transport's safeTimeZone,
    // during which others can still finish. If that is 3 seconds, an arrival 2 seconds later
    // shares the round, while one after 4 seconds is turned away by roundEnded.
    if (!HasPlayerFinished()) {
        firstFinishTime = Time::GetTimeDouble();
        endTransport = transport;
        Invoke("ShowEnd", transport->safeTimeZone, [this] { ShowEnd(); });
    }
    playerFinshOrder.push_back(id);
    finishedPlayers[static_cast<std::size_t>(id)] = true;
}

bool Gamemanager::HasPlayerFinished() const {
    return std::find(finishedPlayers.begin(), finishedPlayers.end(), true) != finishedPlayers.end();
}

// An id outside the list counts as not finished.
bool Gamemanager::IsPlayerFinished(int i) const {
    return i >= 0 && static_cast<std::size_t>(i) < finishedPlayers.size() && finishedPlayers[static_cast<std::size_t>(i)];
}

Player* Gamemanager::GetPlayer(int i) const { return At(players, i); }

CameraMovement* Gamemanager::GetCameraFollower(int i) const {
    return i >= 0 && static_cast<std::size_t>(i) < cameras.size() ? CamMove(cameras[static_cast<std::size_t>(i)]) : nullptr;
}

void Gamemanager::AddWeaponKill(const std::string& weaponName) {
    if (WeaponStats* stats = GetComponent<WeaponStats>()) stats->addWeaponKill(weaponName);
}

// A human's weapon gets the camouflage stored for that item, a computer player's a random one.
// Without a Camo on the object or statistics on the manager, the weapon keeps its look.
void Gamemanager::DressWeapon(GameObject& heldObject, const std::string& itemName, bool human) {
    Camo* camo = heldObject.GetComponentInChildren<Camo>(true);
    WeaponStats* stats = GetComponent<WeaponStats>();
    if (!camo || !stats) return;
    camo->SetCamo(human ? stats->getWeaponCamo(itemName) : stats->getRandomCamo());
}

Map* Gamemanager::GetCurMapObj() const { return curMapObj.Get(); }

// The area itself carries no getaway; it is searched for upwards through the area's parents.
void Gamemanager::Finish(Player& player, GameObject& finishArea) {
    TransportObj* transport = finishArea.GetComponentInParent<TransportObj>();
    if (!transport) {
        Log::Error("Finish area '" + finishArea.name + "' belongs to no getaway");
        return;
    }
    Finish(&player, transport);
}

WaypointManager* Gamemanager::GetWaypointManager() const {
    Map* m = curMapObj.Get();
    return m ? m->waypointManager.Get() : nullptr;
}

// Without a map the factor is 1, which leaves gravity unscaled.
float Gamemanager::GetGravityMultiplier() const {
    Map* m = curMapObj.Get();
    return m ? m->gravityMultiplier : 1.0f;
}

void Gamemanager::LogKill(const KillEvent& event) {
    if (GameLog* l = log.Get()) l->LogKill(event);
}

// Zero before the release, running during the race, then frozen at the first finish: released at
// 10.0 and first finished at 52.5 gives 42.5 from then on. The subtraction is done in double and
// only the small difference becomes a float, so precision does not suffer as the game clock grows.
float Gamemanager::GetRaceTime() const {
    if (raceStartTime < 0) return 0;
    const double end = firstFinishTime >= 0 ? firstFinishTime : Time::GetTimeDouble();
    return static_cast<float>(end - raceStartTime);
}

// Closes the round once the safe time after the first finish is over. A time trial shows its own
// result and is not scored. A decided match goes to Gameover and stays there, and any other round
// shows its winners and loads the next one.
void Gamemanager::ShowEnd() {
    if (roundEnded) return;
    roundEnded = true;
    if (ButtonManager* b = buttonManager.Get()) b->HideButtons();
    FollowGetaway();
    // Finishers were already deactivated in Finish, so only those left behind remain to be
    // stopped.
    for (int i = 0; i < static_cast<int>(finishedPlayers.size()); ++i)
        if (!finishedPlayers[static_cast<std::size_t>(i)])
            if (Player* p = GetPlayer(i)) p->DeactivatePlayer();

    if (Settings::IsTimeTrial()) {
        MoveTopBarBack();
        if (TimeTrialManager* trial = GetComponent<TimeTrialManager>()) trial->ShowGameOver();
        return;
    }

    // The result holds complete new win lists, not increments, so they replace the static ones as
    // a whole. This has to happen before the scoreboard is refreshed, here or in Gameover.
    RoundResult result = DecideRound({playerRoundWins, totalPlayerRoundWins}, finishedPlayers, Settings::playUpTo().value);
    playerRoundWins = std::move(result.wins.counted);
    totalPlayerRoundWins = std::move(result.wins.total);
    if (result.matchWinner >= 0) {
        Gameover(result.matchWinner);
        return;
    }
    if (result.tie) ShowTie();
    // Has to precede ShowRoundWinner, which passes the completed order on to the round summary.
    RankNonFinishers(result.nonFinishers);
    UpdateScoreboard();
    if (GameObject* canvas = gameCanvas.Get())
        if (HealthUI* h = canvas->GetComponentInChildren<HealthUI>(true)) h->Deactivate();
    ShowRoundWinner();
    // Leaves the winners on screen for 2 seconds before the next round loads.
    Invoke("EndLevel", 2, [this] { EndLevel(); });
}

// Moves the cameras from the players to the getaway's target. Without a target they keep what they
// follow, but are still released later.
void Gamemanager::FollowGetaway() {
    TransportObj* transport = endTransport.Get();
    Transform* target = transport ? transport->GetTargetTransform() : nullptr;
    for (int i = 0; i < CameraPlayers(); ++i)
        if (CameraMovement* cm = CamMove(cameras[static_cast<std::size_t>(i)])) {
            if (target) cm->targetPlayer = target->GetGameObject();
            // The view rides along for a while, then stays where the getaway left it.
            Handle<CameraMovement> h(cm);
            // The call is scheduled on the camera follower itself, and the handle makes it
            // harmless if that has gone. Between rounds EndLevel loads a new scene after 2
            // seconds, so the full 7.5 only pass at the end of a match or a trial.
            cm->Invoke("CreateNullTarget", 7.5f, [h] {
                if (CameraMovement* c = h.Get()) c->CreateNullTarget();
            });
        }
}

void Gamemanager::ShowTie() {
    GameObject* tie = tieText.Get();
    if (!tie) return;
    tie->SetActive(true);
    if (auto* s = tie->GetComponent<AudioSource>()) s->PlayDelayed(0.3f);
}

// Behind the finishers, the rest start the next round furthest first.
void Gamemanager::RankNonFinishers(const std::vector<int>& nonFinishers) {
    if (nonFinishers.empty()) return;
    WaypointManager* wm = GetWaypointManager();
    // Finishers are already in the list, so the others are added behind them. With finisher 2 and
    // the rest ranked 0, 3, 1, the next start order is 2, 0, 3, 1. Without a waypoint manager they
    // keep the order they came in.
    const std::vector<int> ordered = wm ? wm->getOrderPlayers(nonFinishers) : nonFinishers;
    playerFinshOrder.insert(playerFinshOrder.end(), ordered.begin(), ordered.end());
}

void Gamemanager::MoveTopBarBack() {
    if (GameObject* bar = topBar.Get())
        if (auto* anim = bar->GetComponent<Anim_RectPos>()) anim->ReverseMovement(0);
}

void Gamemanager::ShowRoundWinner() {
    GameObject* panel = roundWinner.Get();
    if (!panel) return;
    // The panel still opens without its names, so the round's end stays visible.
    if (!winnerText || !*winnerText) {
        Log::Error("No round-winner text template");
        panel->SetActive(true);
        return;
    }
    // playerID below 0: the "+" between two names.
    auto add = [&](const LocalText& s, int playerID) {
        GameObject* o = Instantiate(*winnerText, &panel->GetTransform());
        if (!o) return;
        Text* t = o->GetComponentInChildren<Text>(true);
        if (t) {
            t->SetText(s);
            if (playerID >= 0) t->color = Settings::PlayerColor(playerID);
        }
        if (TextShadow* sh = o->GetComponentInChildren<TextShadow>(true)) sh->ApplyShadow();
        if (t) FitNameAndTag(*t, playerID);
        // Each new line goes in front of the earlier ones, so the children end up in reverse:
        // winners 0 and 2 are added as 0, +, 2 and stand as 2, +, 0.
        o->GetTransform().SetAsFirstSibling();
    };
    // Decides both whether a "+" is needed before a name and whether the caption speaks of one
    // winner or several; with none the caption is hidden.
    int listed = 0;
    for (std::size_t id = 0; id < finishedPlayers.size(); ++id) {
        if (!finishedPlayers[id]) continue;
        if (listed > 0) add("+", -1);
        add(PlayerName(static_cast<int>(id)), static_cast<int>(id));
        ++listed;
    }
    panel->SetActive(true);
    if (GameObject* caption = roundWinnerCaption.Get()) {
        // TRANSLATORS: under the names of the round's winners, "Player 2 [+ Player 3]".
        if (Text* t = caption->GetComponent<Text>()) t->SetText(listed > 1 ? Tr("got away together!") : Tr("got away!"));
        caption->SetActive(listed > 0);
    }
    if (GameObject* canvas = gameCanvas.Get())
        if (RoundSummary* s = canvas->GetComponentInChildren<RoundSummary>(true)) s->Show(playerFinshOrder, finishedPlayers);
}

// Schedules no scene load, so the result stays up until Menu or PlayAgain is called.
void Gamemanager::Gameover(int winnerID) {
    matchOver = true;
    if (MobileAdsManager* ads = MobileAdsManager::Instance.Get()) {
        ads->GamePlayed();
        ads->ShowBanner();
    }
    if (GameoverMenu* menu = goMenu.Get()) menu->Gameover(winnerID);
    MoveTopBarBack();
    UpdateScoreboard();
}

void Gamemanager::UpdateScoreboard() {
    if (GameObject* canvas = gameCanvas.Get())
        if (Scoreboard* s = canvas->GetComponentInChildren<Scoreboard>(true)) s->UpdateScore();
}

// CleanUpGame is deliberately not part of this path: firstPlay stays false, and the next manager
// continues the match.
void Gamemanager::EndLevel() { Engine::Get().LoadScene(1); }

// ---- buttons ----

bool Gamemanager::ResultShowing() const {
    if (matchOver) return true;
    GameObject* canvas = gameCanvas.Get();
    // The trial panel is found by its name directly under the canvas, so renaming it in the
    // content would make a finished trial look as if no result were showing.
    Transform* trial = canvas ? canvas->GetTransform().Find("TrialOver") : nullptr;
    return trial && trial->GetGameObject()->ActiveSelf();
}

// Zero pauses and every other value resumes. Time and sound are switched together, and a call that
// would not change the time scale returns early.
void Gamemanager::Pause(int p) {
    const float scale = p == 0 ? 0.0f : 1.0f;
    if (Time::TimeScale() == scale) return;
    Time::SetTimeScale(scale);
    AudioListener::SetPause(p == 0);
}

void Gamemanager::Menu() {
    if (MobileAdsManager* ads = MobileAdsManager::Instance.Get()) ads->HideBanner();
    // Time scale and audio pause belong to the engine, not the scene, so leaving from the pause
    // menu would otherwise carry them into the main menu.
    if (Time::TimeScale() < 1) {
        Time::SetTimeScale(1);
        AudioListener::SetPause(false);
    }
    CleanUpGame();
    Engine::Get().LoadScene(0);
}

// CleanUpGame sets firstPlay, so the reloaded scene clears the wins and assigns characters anew.
void Gamemanager::PlayAgain() {
    if (MobileAdsManager* ads = MobileAdsManager::Instance.Get()) ads->HideBanner();
    CleanUpGame();
    Engine::Get().LoadScene(1);
}

void Gamemanager::RestartTimeTrial() {
    Time::SetTimeScale(1);
    AudioListener::SetPause(false);
    CleanUpGame();
    // Must follow CleanUpGame, which sets this to true. With false, Start skips the reset and
    // keeps the runner's character.
    firstPlay = false;
    // After a finished trial the list already holds 0 and now holds it twice; GetOrderedPlayers
    // drops the repeat.
    playerFinshOrder.push_back(0);
    Engine::Get().LoadScene(1);
}

// Clears what would outlast the scene and restores gravity. The win lists are not touched here;
// ResetGame clears them in the next Start because firstPlay is set.
void Gamemanager::CleanUpGame() {
    firstPlay = true;
    SoundManager::DestroyOverlay();
    GamePoolManager::DestroyPools();
    Physics2D::SetGravity(StaticObj::created ? StaticObj::defaultGravity : Physics2D::DefaultGravity());
}

// ---- content ----

void Gamemanager::RegisterComponent() {
    using nlohmann::json;
    using G = Gamemanager;
    ComponentRegistry::Register<Gamemanager>("Gamemanager", {
        Field("playerObjs", [](G& g, const json& f, std::string_view k, ContentContext& ctx) {
            auto list = ctx.TemplateRefs(f, k);
            // A wrong count is reported, but the templates that fit are still taken, and the loop
            // bound keeps extra ones out of the array of three.
            if (list.size() != 3) ctx.Error(k, "needs three templates: player 1, player 2, computer");
            for (std::size_t i = 0; i < list.size() && i < 3; ++i) g.playerObjs[i] = list[i];
        }),
        Field("winnerText", &G::winnerText),
        Field("gameCanvas", &G::gameCanvas),
        Field("splitScreenBar", &G::splitScreenBar),
        Field("playerTwoCanvas", &G::playerTwoCanvas),
        Field("roundWinner", &G::roundWinner),
        Field("roundWinnerCaption", &G::roundWinnerCaption),
        Field("readyUpMenu", &G::readyUpMenu),
        Field("soundStartMenu", &G::soundStartMenu),
        Field("topBar", &G::topBar),
        Field("tieText", &G::tieText),
        Field("goMenu", &G::goMenu),
        Field("buttonManager", &G::buttonManager),
        // The two game cameras, player 1's then player 2's.
        Field("cameras", [](G& g, const json& f, std::string_view k, ContentContext& ctx) {
            // The references are delivered through a callback, so it holds a handle and checks
            // that the manager still exists. The context is captured by reference and must still
            // be alive when the callback runs.
            Handle<G> self(&g);
            ctx.ObjectRefs(f, k, [self, &ctx](std::vector<GameObject*> objs) {
                G* g2 = self.Get();
                if (!g2) return;
                for (std::size_t i = 0; i < objs.size() && i < 2; ++i) {
                    // An empty entry clears its own slot without moving the next one up, so the
                    // second camera stays at index 1.
                    Camera* c = objs[i] ? objs[i]->GetComponent<Camera>() : nullptr;
                    if (objs[i] && !c) ctx.Error("cameras", "object '" + objs[i]->name + "' has no Camera");
                    g2->cameras[i] = c;
                }
            });
        }),
    });
    // Content calls these operations by their names, so renaming one here breaks the buttons and
    // event lists that use it.
    const char* t = "Gamemanager";
    ComponentRegistry::Method<Gamemanager>(t, "StartGame", [](Gamemanager& g, const json&) { g.StartGame(); });
    ComponentRegistry::Method<Gamemanager>(t, "PlayersReady", [](Gamemanager& g, const json&) { g.PlayersReady(); });
    ComponentRegistry::Method<Gamemanager>(t, "Pause", [](Gamemanager& g, const json& arg) {
        // A call without a numeric argument pauses.
        g.Pause(arg.is_number() ? arg.get<int>() : 0);
    });
    ComponentRegistry::Method<Gamemanager>(t, "Menu", [](Gamemanager& g, const json&) { g.Menu(); });
    ComponentRegistry::Method<Gamemanager>(t, "PlayAgain", [](Gamemanager& g, const json&) { g.PlayAgain(); });
    ComponentRegistry::Method<Gamemanager>(t, "RestartTimeTrial", [](Gamemanager& g, const json&) { g.RestartTimeTrial(); });
}

}  // namespace hh
