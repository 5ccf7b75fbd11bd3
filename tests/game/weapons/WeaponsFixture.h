#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/core/GamePoolManager.h"
#include "game/GameMain.h"
#include "game/core/PowerUpItem.h"
#include "game/core/RoundHost.h"
#include "game/core/ScriptObj.h"
#include "game/core/Settings.h"
#include "game/race/WaypointManager.h"
#include "game/player/CameraMovement.h"
#include "game/player/Player.h"
#include "game/player/PlayerPowerUp.h"
#include "game/weapons/WeaponStats.h"
#include "platform/anim/Animator.h"
#include "platform/render/NullRenderDevice.h"
#include "platform/render/Sprite.h"
#include "tests/game/player/CharacterFixture.h"

namespace hh::test {

// Stands in for the match manager: the characters by player ID, who has finished, the race
// path, and every kill-log line asked for.
class FakeHost : public Component, public RoundHost {
public:
    std::vector<Handle<Player>> players;
    std::set<int> finished;
    Handle<WaypointManager> wm;
    std::vector<KillEvent> logs;
    // Also hands every kill-log event on, as the match manager does to its log.
    std::function<void(const KillEvent&)> forwardLog;
    std::vector<std::string> weaponKills;

    bool IsPlayerFinished(int id) const override { return finished.count(id) > 0; }
    void Finish(Player&, GameObject&) override {}
    void Respawn(Player&) override {}
    WaypointManager* GetWaypointManager() const override { return wm.Get(); }
    float GetGravityMultiplier() const override { return 1; }
    void StartCountdown(float) override {}
    void PlayersReady() override {}
    void LogKill(const KillEvent& event) override {
        logs.push_back(event);
        if (forwardLog) forwardLog(event);
    }
    Player* GetPlayer(int id) const override {
        return id >= 0 && static_cast<std::size_t>(id) < players.size() ? players[static_cast<std::size_t>(id)].Get() : nullptr;
    }
    void AddWeaponKill(const std::string& weaponName) override {
        weaponKills.push_back(weaponName);
        if (auto* stats = GetComponent<WeaponStats>()) stats->addWeaponKill(weaponName);
    }
    void DressWeapon(GameObject& held, const std::string& itemName, bool human) override {
        Camo* camo = held.GetComponentInChildren<Camo>(true);
        WeaponStats* stats = GetComponent<WeaponStats>();
        if (camo && stats) camo->SetCamo(human ? stats->getWeaponCamo(itemName) : stats->getRandomCamo());
    }
};

// The character fixture with the shipped items and effects, a script holder whose host, pool,
// item manager and weapon statistics the weapons reach, and a camera shake.
class WeaponsTest : public CharacterTest {
protected:
    FakeHost* host = nullptr;
    CameraShake* shake = nullptr;

    void SetUp() override {
        CharacterTest::SetUp();
        RegisterAnimationComponents();
        RegisterGameComponents();
        // Static, so the device outlives the single test. The atlases load only when the pistol
        // sprite is missing, which means once for the whole run.
        static NullRenderDevice device;
        if (!Sprite::TryFind("pistol")) LoadSpriteAtlases(device, HH_CONTENT_DIR);
        std::vector<std::string> files{std::string(HH_SOURCE_DIR) + "/content/characters/characters.json"};
        for (const char* folder : {"/content/items", "/content/effects"})
            for (const auto& e : std::filesystem::directory_iterator(std::string(HH_SOURCE_DIR) + folder))
                if (e.path().extension() == ".json") files.push_back(e.path().string());
        // The content is emptied and read afresh for each test, so no template changed by an
        // earlier one is carried over.
        ContentLoader::Clear();
        loaded = ContentLoader::LoadFiles(files);
        EXPECT_TRUE(loaded.Ok());
        Settings::amountOfPlayers().value = 4;
        Settings::realPlayers().value = 1;

        GameObject* holder = GameObject::Create("ScriptObj");
        // Kept inactive while components are added and filled, so none of them starts before the
        // pools, patterns and host are in place.
        holder->SetActive(false);
        holder->AddComponent<ScriptObj>();
        auto* pool = holder->AddComponent<GamePoolManager>();
        for (const char* key : {"Blood", "ShootLine", "ShotHitParticles", "Bullet", "Explosion"})
            pool->pools.push_back({key, Resources::Load<Template>(std::string("Effects/") + key), 1, {}});
        holder->AddComponent<PowerUpManager>();
        auto* stats = holder->AddComponent<WeaponStats>();
        // The index is the rank, one for every five kills. Rank 0 is null, so a weapon with fewer
        // than five kills has no pattern.
        stats->Camos = {nullptr, Sprite::TryFind("camo_1"), Sprite::TryFind("camo_2"), Sprite::TryFind("camo_3")};
        stats->upgradeCamoObj = Resources::Load<Template>("Effects/CamoPopup");
        host = holder->AddComponent<FakeHost>();
        holder->SetActive(true);
        shake = GameObject::Create("CameraShake")->AddComponent<CameraShake>();
        Frames(1);
    }
    void TearDown() override {
        // The pools are shared through a static call, not held by this fixture, so they are
        // emptied here between tests.
        GamePoolManager::DestroyPools();
        CharacterTest::TearDown();
    }

    // The name of the item a logged event credits; "" for none.
    static std::string ItemOf(const KillEvent& e) { return e.item ? e.item->name : ""; }
    static std::shared_ptr<PowerUpItem> Item(const std::string& name) {
        auto item = Resources::Load<PowerUpItem>("PowerUps/" + name);
        EXPECT_TRUE(item) << name;
        return item;
    }
    // A character registered with the host under its ID, standing still in the air (no gravity).
    Player* Character(const char* templatePath, Vector2 at, int id) {
        GameObject* o = Spawn(templatePath, at, id);
        if (auto* rb = o->GetComponent<Rigidbody2D>()) rb->SetGravityScale(0);
        Player* p = o->GetComponent<Player>();
        if (host->players.size() <= static_cast<std::size_t>(id)) host->players.resize(static_cast<std::size_t>(id) + 1);
        host->players[static_cast<std::size_t>(id)] = p;
        return p;
    }
    // Turns the character's arm so that its held item points along a world angle (0 = right).
    static void Aim(Player* p, float degrees) {
        Transform* pivot = p->GetTransform().GetChild(0)->Find("ArmPivot");
        // Drawn angle: a mirrored character's arm turns the other way.
        const Transform* parent = pivot->GetParent();
        const float drawn = degrees + 90;
        pivot->SetAngle(parent->WorldMatrix().Determinant() < 0 ? 2 * parent->GetAngle() - drawn : drawn);
        if (auto* hand = p->GetComponent<PlayerPowerUp>()) hand->curRot = pivot->GetRotation();
        if (auto* rb = pivot->GetGameObject()->GetComponent<Rigidbody2D>()) {
            rb->SetFreezeRotation(true);
            rb->SetAngularVelocity(0);
        }
    }
    static PowerUp* Held(Player* p) {
        auto* hand = p->GetComponent<PlayerPowerUp>();
        return hand ? hand->powerUpObj.Get() : nullptr;
    }
    // A damageable block (a crate or a door) that takes damage without breaking.
    static Health* Target(Vector2 at, Vector2 size = {0.6f, 0.6f}, int health = 1000) {
        GameObject* g = GameObject::Create("Target");
        g->SetActive(false);
        g->GetTransform().SetPosition({at.x, at.y, 0});
        g->AddComponent<BoxCollider2D>()->SetSize(size);
        auto* h = g->AddComponent<Health>();
        h->startHealth = health;
        h->curHealth = health;
        h->destroyOnDead = false;
        g->SetActive(true);
        return h;
    }
    static int Lost(const Health* h) { return h->startHealth - h->curHealth; }
};

}  // namespace hh::test
