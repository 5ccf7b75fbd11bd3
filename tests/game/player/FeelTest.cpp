#include <cmath>
#include <cstdio>

#include "platform/core/Random.h"
#include "tests/game/player/CharacterFixture.h"

namespace hh::test {
namespace {

// How one launch from flat ground goes.
struct Launch {
    float lean;     // degrees at release
    float apex;     // highest point of the feet above the ground
    float landedX;  // where it first touches down again
};

class Feel : public CharacterTest {
protected:
    // Leans right for `hold` seconds (as a player holding the right button), releases, and
    // follows the flight until the character is back on the ground.
    Launch LeanAndLaunch(float hold, const char* path = "PlayerObjs/Player1") {
        GameObject* floor = Block("Floor", -50, 80, 0);
        GameObject* o = Spawn(path, {0, 0.12f});
        auto* m = o->GetComponent<PlayerMovement>();
        auto* rb = o->GetComponent<Rigidbody2D>();
        Seconds(0.5f);
        m->StartTurn(true);
        Seconds(hold);
        Launch l{-Angle(o), 0, 0};
        m->Jump();
        bool left = false;
        for (int f = 0; f < 600; ++f) {
            Frames(1);
            const float y = rb->GetPosition().y - 0.12f;
            l.apex = std::max(l.apex, y);
            if (y > 0.3f) left = true;
            if (left && m->isGrounded()) {
                l.landedX = rb->GetPosition().x;
                break;
            }
        }
        Destroy(o);
        Destroy(floor);
        Frames(1);
        return l;
    }
};

TEST_F(Feel, SmallLeansHopHighAndBigLeansJumpFar) {
    const float holds[] = {0.2f, 0.35f, 0.5f, 0.7f, 1.0f};
    std::vector<Launch> launches;
    for (float h : holds) {
        launches.push_back(LeanAndLaunch(h));
        const Launch& l = launches.back();
        std::printf("hold %.2f s: lean %5.1f deg, apex %.2f, distance %.2f\n", h, l.lean, l.apex, l.landedX);
    }
    // A tap is a hop of more than a character's height, nearly in place.
    EXPECT_GT(launches.front().apex, 1.6f);
    EXPECT_LT(launches.front().landedX, 1.2f);
    // The longest lean carries well over four units, and leaning longer never jumps shorter.
    EXPECT_GT(launches.back().landedX, 4.0f);
    for (std::size_t i = 1; i < launches.size(); ++i) {
        EXPECT_GE(launches[i].landedX, launches[i - 1].landedX - 0.2f) << holds[i];
        EXPECT_LE(launches[i].apex, launches[i - 1].apex + 0.05f) << holds[i];
        EXPECT_GE(launches[i].lean, launches[i - 1].lean);
    }
    EXPECT_LE(launches.back().lean, 50.0f + 3.0f) << "the lean stops at its limit";
}

// A short course: flat ground, two steps up, a pit, a drop, a gap and a ledge at the end.
class Course : public Feel {
protected:
    WaypointManager* wm = nullptr;

    void Build() {
        Block("Start", -6, 15, 0);
        Block("Step1", 15, 21, 0.8f);
        Block("Step2", 21, 28, 1.6f);
        Block("Mid", 31, 40, 1.0f);
        Block("Low", 40, 48, 0);
        Block("Run", 50.5f, 56, 0);
        Block("Ledge", 56, 70, 1.2f);
        Block("WallLeft", -7, -6, 20);
        GameObject* pit = GameObject::Create("Pit");
        pit->SetTag("Death");
        pit->GetTransform().SetPosition({40, -6});
        auto* area = pit->AddComponent<BoxCollider2D>();
        area->SetSize({120, 2});
        area->SetIsTrigger(true);

        GameObject* root = GameObject::Create("Waypoints");
        wm = root->AddComponent<WaypointManager>();
        struct W {
            Vector2 at;
            bool spawnable;
            bool above;  // must be reached from above the line, not from below it
        };
        // The ledge's waypoint sits at its edge: a computer player that landed against the face
        // then aims nearly straight up and clears it, where a point further in would have it
        // jump into the wall.
        const W points[] = {{{0, 0.5f}, true, false},   {{14, 0.5f}, true, false}, {{20, 1.3f}, false, false},
                            {{27, 2.1f}, true, false},  {{33, 1.5f}, true, false}, {{39, 1.5f}, false, false},
                            {{46, 0.5f}, true, false},  {{52, 0.5f}, true, false}, {{56.4f, 1.7f}, true, true},
                            {{66, 1.7f}, false, true}};
        for (const W& p : points) {
            GameObject* o = GameObject::Create("W", &root->GetTransform());
            o->GetTransform().SetPosition(p.at);
            auto* w = o->AddComponent<Waypoint>();
            w->spawnable = p.spawnable;
            w->x = {false, true};
            w->y = {p.above, false};
            w->bias = {0, -0.6f, 0};
        }
        wm->Init();
    }
    GameObject* Bot(int id, Vector3 at) {
        GameObject* o = Spawn("PlayerObjs/Computer", at, id);
        o->GetComponent<ComputerInput>()->wm = wm;
        o->GetComponent<PlayerMovement>()->SetDirection(wm->GetSpawnDirection(id) > 0);
        wm->players[id] = o;
        return o;
    }
    // Runs one computer player to the last waypoint; respawns it as the match manager would.
    // Returns the seconds it took, or a negative number when it did not make it in `limit`.
    float Race(int seed, int difficulty, float limit, int& deaths) {
        Random::InitState(static_cast<std::uint64_t>(seed));
        Settings::difficulty().SetValue(difficulty);
        Build();
        GameObject* bot = Bot(2, {0, 0.12f, 0});
        deaths = 0;
        const int frames = static_cast<int>(limit * 60);
        for (int f = 0; f < frames; ++f) {
            Frames(1);
            Player* p = bot->GetComponent<Player>();
            if (p && p->IsDead() && !p->IsInvoking("Respawn")) {
                ++deaths;
                Destroy(bot, 5);
                bot = Bot(2, wm->getSpawnPos(2));
            }
            if (bot->GetTransform().GetPosition().x > 60 && bot->GetTransform().GetPosition().y > 1.1f)
                return static_cast<float>(f) / 60.0f;
        }
        return -1;
    }
};

TEST_F(Course, AComputerPlayerOnNormalCrossesTheTestCourse) {
    for (int seed = 1; seed <= 5; ++seed) {
        int deaths = 0;
        const float t = Race(seed, 1, 120, deaths);
        std::printf("seed %d: %s after %.1f s, %d deaths\n", seed, t >= 0 ? "finished" : "stuck", t, deaths);
        EXPECT_GE(t, 0) << "seed " << seed;
        TearDown();
        SetUp();
    }
}

}  // namespace
}  // namespace hh::test
