#include "game/core/RoundHost.h"

#include "game/core/ScriptObj.h"
#include "platform/core/GameObject.h"
#include "tests/platform/core/EngineFixture.h"

namespace hh::test {
namespace {

class StubHost : public Component, public RoundHost {
public:
    bool IsPlayerFinished(int) const override { return false; }
    void Finish(Player&, GameObject&) override {}
    void Respawn(Player&) override {}
    WaypointManager* GetWaypointManager() const override { return nullptr; }
    float GetGravityMultiplier() const override { return 1; }
    void StartCountdown(float) override {}
    void PlayersReady() override {}
    void LogKill(const KillEvent&) override {}
};

// Asked from the OnDestroy of a component next to the host, while the holder goes down.
struct AsksOnDestroy : Component {
    RoundHost** seen = nullptr;
    void OnDestroy() override { *seen = RoundHost::Current(); }
};

GameObject* MakeHolder(const char* name) {
    GameObject* holder = GameObject::Create(name);
    holder->AddComponent<ScriptObj>();
    return holder;
}

using RoundHostTest = EngineTest;

// The host is remembered between calls; every change below must still show at once.
TEST_F(RoundHostTest, CurrentFollowsTheHolderAndItsHost) {
    EXPECT_EQ(RoundHost::Current(), nullptr) << "no holder";
    GameObject* holder = MakeHolder("Scripts");
    EXPECT_EQ(RoundHost::Current(), nullptr) << "a holder without a host";
    auto* first = holder->AddComponent<StubHost>();
    EXPECT_EQ(RoundHost::Current(), first);
    auto* second = holder->AddComponent<StubHost>();
    EXPECT_EQ(RoundHost::Current(), first) << "the first host on the holder";

    Destroy(first);
    Frames(1);
    EXPECT_EQ(RoundHost::Current(), second) << "the first one is gone";

    // A newer holder (the next game scene) takes over.
    GameObject* next = MakeHolder("Scripts 2");
    auto* nextHost = next->AddComponent<StubHost>();
    EXPECT_EQ(RoundHost::Current(), nextHost);

    Destroy(next);
    Frames(1);
    EXPECT_EQ(RoundHost::Current(), nullptr) << "the newer holder went with its scene";
}

// Components go down in order: the host before the one asking, the holder's mark after both.
TEST_F(RoundHostTest, AHostBeingDestroyedIsNoLongerFound) {
    GameObject* holder = GameObject::Create("Scripts");
    auto* host = holder->AddComponent<StubHost>();
    RoundHost* seen = host;
    holder->AddComponent<AsksOnDestroy>()->seen = &seen;
    holder->AddComponent<ScriptObj>();
    ASSERT_EQ(RoundHost::Current(), host);
    Destroy(holder);
    Frames(1);
    EXPECT_EQ(seen, nullptr);
}

}  // namespace
}  // namespace hh::test
