#include "platform/core/Random.h"
#include "tests/platform/physics/PhysicsFixture.h"
#include "tests/TestEngine.h"

namespace hh::test {
namespace {

// Kicks random bodies now and then, drawing from the shared seeded generator.
struct Kicker : Component {
    std::vector<Rigidbody2D*> bodies;
    int step = 0;
    void FixedUpdate() override {
        if (++step % 10 != 0 || bodies.empty()) return;
        Rigidbody2D* rb = bodies[static_cast<std::size_t>(Random::Range(0, static_cast<int>(bodies.size())))];
        rb->AddForce({Random::Range(-3.0f, 3.0f), Random::Range(2.0f, 6.0f)}, ForceMode2D::Impulse);
        rb->AddTorque(Random::Range(-1.0f, 1.0f), ForceMode2D::Impulse);
    }
};

// Runs a seeded scene of stacked shapes, a moving platform and a trigger for the given steps in
// a fresh engine and returns the world's state hash.
std::uint64_t RunScene(std::uint64_t seed, int steps) {
    StartTestEngine({.frameTime = 0.02f, .seed = seed});
    Physics2D::Install();
    GameObject* ground = GameObject::Create("Ground");
    auto* edge = ground->AddComponent<EdgeCollider2D>();
    edge->SetPoints({{20, 0}, {5, 1}, {-5, 0}, {-20, 2}});
    edge->SetOneSided(true);
    GameObject* area = GameObject::Create("Area");
    area->GetTransform().SetPosition({0, 2});
    auto* zone = area->AddComponent<BoxCollider2D>();
    zone->SetSize({4, 4});
    zone->SetIsTrigger(true);
    area->AddComponent<CallLog>();
    GameObject* lift = GameObject::Create("Lift");
    lift->GetTransform().SetPosition({-8, 3});
    auto* liftBody = lift->AddComponent<Rigidbody2D>();
    liftBody->SetBodyType(RigidbodyType2D::Kinematic);
    liftBody->SetVelocity({1.5f, 0.2f});
    lift->AddComponent<BoxCollider2D>()->SetSize({3, 0.3f});
    auto* kicker = ground->AddComponent<Kicker>();
    for (int i = 0; i < 30; ++i) {
        GameObject* o = GameObject::Create("Body" + std::to_string(i));
        o->GetTransform().SetPosition({Random::Range(-10.0f, 10.0f), Random::Range(3.0f, 15.0f)});
        o->GetTransform().SetAngle(Random::Range(-180.0f, 180.0f));
        auto* rb = o->AddComponent<Rigidbody2D>();
        rb->SetMass(Random::Range(0.5f, 3.0f));
        if (i % 3 == 0) {
            o->AddComponent<CircleCollider2D>()->SetRadius(Random::Range(0.2f, 0.6f));
        } else if (i % 3 == 1) {
            o->AddComponent<BoxCollider2D>()->SetSize({Random::Range(0.3f, 1.2f), Random::Range(0.3f, 1.2f)});
        } else {
            o->AddComponent<CapsuleCollider2D>()->SetSize({0.4f, Random::Range(0.8f, 1.6f)});
        }
        o->AddComponent<CallLog>();
        kicker->bodies.push_back(rb);
    }
    Engine::Get().Step(steps);
    const std::uint64_t h = Physics2D::Current()->StateHash();
    Engine::Shutdown();
    return h;
}

TEST(PhysicsDeterminism, SameSceneSeedAndInputsGiveBitIdenticalState) {
    const std::uint64_t a = RunScene(42, 500);
    const std::uint64_t b = RunScene(42, 500);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, RunScene(43, 500)) << "the hash sees the scene";
    EXPECT_NE(a, RunScene(42, 499)) << "and the step";
    // Pinned on this toolchain and Box2D build: a change here means the simulation changed.
    // If that was intended (new Box2D, new solver settings), put the new value here.
    EXPECT_EQ(a, 0x08198542ae18e2f0ull) << std::hex << "0x" << a;
}

}  // namespace
}  // namespace hh::test
