// A kill on its way from the weapon to the kill log: real weapons and characters make the event,
// the HUD's own kill log shows it, and a human's kill counts for the weapon's camouflage.
#include <string>

#include "game/core/KillEvent.h"
#include "game/match/HudBuild.h"
#include "game/match/MatchPanels.h"
#include "game/presentation/UiBuild.h"
#include "platform/core/Prefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/game/weapons/WeaponsFixture.h"

namespace hh::test {
namespace {

class KillLogTest : public WeaponsTest {
protected:
    GameLog* log = nullptr;

    void SetUp() override {
        WeaponsTest::SetUp();
        GameObject* canvas = MakeCanvas("GameCanvas", 0);
        log = BuildKillLog(canvas->GetTransform());
        canvas->SetActive(true);
        host->forwardLog = [this](const KillEvent& e) { log->LogKill(e); };
        Frames(1);
    }

    // Player 0, a human, holding the named item and aiming right.
    Player* Armed(const char* item) {
        Player* p = Character("PlayerObjs/Player1", {0, 0}, 0);
        Frames(1);
        p->GetComponent<PlayerPowerUp>()->TakeItem(Item(item));
        Frames(1);
        Aim(p, 0);
        return p;
    }
    Player* Victim(int id, Vector2 at) {
        Player* v = Character("PlayerObjs/Computer", at, id);
        Frames(1);
        return v;
    }
    static std::string TextOf(Transform* t) {
        Text* x = t->GetGameObject()->GetComponent<Text>();
        return x ? x->text : "<none>";
    }

    // One event came, it is the expected one, and the log's newest line reads as given.
    void ExpectLogged(int victim, int killer, const char* item, const char* who, const char* whom,
                      const std::shared_ptr<Sprite>& icon) {
        ASSERT_EQ(host->logs.size(), 1u);
        const KillEvent& e = host->logs[0];
        EXPECT_EQ(e.victim, victim);
        EXPECT_EQ(e.killer, killer);
        EXPECT_EQ(ItemOf(e), item);
        // The item's own record, not a copy or a lookalike of the same name.
        if (*item) {
            EXPECT_EQ(e.item.get(), Item(item).get());
        }
        Transform& lines = log->GetTransform();
        ASSERT_GT(lines.ChildCount(), 0);
        Transform* line = lines.GetChild(lines.ChildCount() - 1);
        EXPECT_TRUE(line->GetGameObject()->ActiveSelf());
        EXPECT_EQ(TextOf(line->GetChild(0)), who);
        EXPECT_EQ(TextOf(line->GetChild(1)), whom);
        EXPECT_EQ(line->GetChild(2)->GetGameObject()->GetComponent<Image>()->sprite, icon);
    }
};

TEST_F(KillLogTest, GunKill) {
    Player* p = Armed("Pistol");
    const Vector2 muzzle = Held(p)->GetTransform().GetChild(0)->GetPosition();
    Player* v = Victim(2, {muzzle.x + 3.25f, muzzle.y - 0.33f});
    Aim(p, 0);
    for (int i = 0; i < 3 && !v->IsDead(); ++i) Held(p)->Use();
    ASSERT_TRUE(v->IsDead());
    ExpectLogged(2, 0, "Pistol", "Player 1", "Player 3", Item("Pistol")->logIcon);
    EXPECT_EQ(Prefs::GetInt("Wea_Pistol", 0), 1);
}

TEST_F(KillLogTest, ExplosiveKill) {
    Player* p = Armed("RocketLauncher");
    Player* v = Victim(1, {6, 0});
    Held(p)->Use();
    Seconds(1.5f);
    ASSERT_TRUE(v->IsDead());
    ExpectLogged(1, 0, "RocketLauncher", "Player 1", "Player 2", Item("RocketLauncher")->logIcon);
    EXPECT_EQ(Prefs::GetInt("Wea_RocketLauncher", 0), 1);
}

TEST_F(KillLogTest, ThrownKnifeKill) {
    Player* p = Armed("TK");
    Player* v = Victim(1, {3, -0.2f});
    v->curHealth = 60;  // one knife's worth
    Held(p)->Use();
    Seconds(1);
    ASSERT_TRUE(v->IsDead());
    ExpectLogged(1, 0, "TK", "Player 1", "Player 2", Item("TK")->logIcon);
    EXPECT_EQ(Prefs::GetInt("Wea_TK", 0), 1);
}

// A fall into a pit: nobody to credit, so the victim's name follows the skull.
TEST_F(KillLogTest, FallIntoAPit) {
    Player* v = Character("PlayerObjs/Computer", {0, 0.2f}, 1);
    GameObject* pit = GameObject::Create("Pit");
    pit->SetTag("Death");
    pit->GetTransform().SetPosition({0, -3});
    auto* area = pit->AddComponent<BoxCollider2D>();
    area->SetSize({4, 2});
    area->SetIsTrigger(true);
    v->GetComponent<Rigidbody2D>()->SetGravityScale(1);
    Seconds(1.5f);
    ASSERT_TRUE(v->IsDead());
    ExpectLogged(1, -1, "", "Player 2", "", log->defualtIcons[0]);
}

// A map's automatic shooter fires a real pistol, but no player holds it: its kills are nobody's,
// whatever the gun is.
TEST_F(KillLogTest, HazardGunKillsForNobody) {
    GameObject* turret = GameObject::Create("Turret");
    // Held four levels down, as a turret holds its weapon and a character its item.
    GameObject* body = GameObject::Create("Body", &turret->GetTransform());
    GameObject* arm = GameObject::Create("Arm", &body->GetTransform());
    GameObject* hand = GameObject::Create("Hand", &arm->GetTransform());
    GameObject* held = Instantiate(*Resources::Load<Template>("Items/Pistol"), {0, 0, 0}, 90, &hand->GetTransform());
    ASSERT_NE(held, nullptr);
    auto* gun = held->GetComponent<PowerUp>();
    gun->item = Item("Pistol");
    Frames(1);
    const Vector2 muzzle = held->GetTransform().GetChild(0)->GetPosition();
    Player* v = Victim(1, {muzzle.x + 3.25f, muzzle.y - 0.33f});
    for (int i = 0; i < 3 && !v->IsDead(); ++i) gun->Use();
    ASSERT_TRUE(v->IsDead());
    ExpectLogged(1, -1, "", "Player 2", "", log->defualtIcons[0]);
    EXPECT_FALSE(Prefs::HasKey("Wea_Pistol"));
}

}  // namespace
}  // namespace hh::test
