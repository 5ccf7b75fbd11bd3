/*
 * Checks how particle systems emit, move and end their particles, mostly by reading the particle
 * list and its count. Some tests advance one system through Simulate with a chosen time step, and
 * others run whole engine frames, where time scale, pausing and the removal of objects play a
 * part. MakeSystem gives a quiet starting point with no continuous emission and ten-second lives,
 * so that a test sees just the particles it asks for. Tests then set their own fields before
 * calling Play or Emit.
 */
#include <cmath>

#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/ParticleSystem.h"
#include "tests/platform/render/RenderFixture.h"

namespace hh::test {
namespace {

class Particles : public RenderTest {
protected:
    // A stopped system with a fixed seed, emitting straight along its up axis unless changed.
    ParticleSystem* MakeSystem(std::uint32_t seed = 7) {
        GameObject* go = GameObject::Create("Effect");
        // The object stays inactive while the component is added and set up. A system plays on
        // awake by default, so on an active object it could start before playOnAwake and the seed
        // are set.
        go->SetActive(false);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->playOnAwake = false;
        ps->useAutoRandomSeed = false;
        ps->randomSeed = seed;
        ps->rateOverTime = 0;
        ps->startLifetime = 10;
        ps->spread = 0;
        go->SetActive(true);
        return ps;
    }
    static void Step(ParticleSystem* ps, float seconds, float dt = 0.02f) {
        // The small margin keeps rounding in the summed t from causing an extra step: one second
        // at 0.02 is meant to be 50 calls.
        for (float t = 0; t < seconds - 1e-4f; t += dt) ps->Simulate(dt);
    }
};

TEST_F(Particles, BurstCountsStayInRangeAndRepeatWithTheSeed) {
    auto run = [&](std::uint32_t seed) {
        ParticleSystem* ps = MakeSystem(seed);
        ps->startSpeed = {1, 4};
        ps->spread = 90;
        // The burst's values are its time, lowest and highest count, number of cycles and the
        // interval between them.
        ps->bursts = {{0, 3, 9, 1, 0.01f}};
        ps->Play();
        ps->Simulate(0.02f);
        // The lambda returns by value, so each run keeps its own copy of the particles.
        return ps->Particles();
    };
    auto a = run(11), b = run(11), c = run(12);
    ASSERT_GE(a.size(), 3u);
    ASSERT_LE(a.size(), 9u);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].velocity, b[i].velocity);
        EXPECT_GE(a[i].velocity.Magnitude(), 1.0f - 1e-4f);
        EXPECT_LE(a[i].velocity.Magnitude(), 4.0f + 1e-4f);
        EXPECT_GE(a[i].velocity.y, 0.0f) << "inside the 90 degree cone around up";
    }
    bool differs = a.size() != c.size();
    // The loop runs only when the counts are equal, which keeps the index valid for c as well.
    for (std::size_t i = 0; !differs && i < a.size(); ++i) differs = !(a[i].velocity == c[i].velocity);
    EXPECT_TRUE(differs) << "another seed, other particles";
}

TEST_F(Particles, RateBurstCyclesAndLoopsCountOverTime) {
    struct Case {
        const char* what;
        float rate;
        std::vector<ParticleBurst> bursts;
        float duration;
        bool looping;
        float seconds;
        int expected;
        int tolerance;  // rates accumulate float fractions; bursts are exact
    };
    // Ten-second lives mean that no particle dies during a case, so the count equals everything
    // emitted. The looping burst starts at 0, 0.5, 1.0 and 1.5 within 1.9 s, giving 4 x 4 = 16.
    // The non-looping rate gives 10 x 0.5 = 5.
    const Case cases[] = {
        {"20 per second for one second", 20, {}, 5, true, 1.0f, 20, 1},
        {"a burst of 5 fired 3 times", 0, {{0.1f, 5, 5, 3, 0.1f}}, 5, true, 1.0f, 15, 0},
        {"a looping burst fires every cycle", 0, {{0, 4, 4, 1, 0.01f}}, 0.5f, true, 1.9f, 16, 0},
        {"a burst after the duration never fires", 0, {{2, 4, 4, 1, 0.01f}}, 1, true, 3.0f, 0, 0},
        {"emission ends with a non-looping duration", 10, {}, 0.5f, false, 2.0f, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParticleSystem* ps = MakeSystem();
        ps->rateOverTime = c.rate;
        ps->bursts = c.bursts;
        ps->duration = c.duration;
        ps->looping = c.looping;
        ps->Play();
        Step(ps, c.seconds);
        EXPECT_NEAR(ps->ParticleCount(), c.expected, c.tolerance);
    }
}

TEST_F(Particles, LifetimeEndsParticlesAndThenTheSystem) {
    ParticleSystem* ps = MakeSystem();
    ps->startLifetime = 0.5f;
    ps->looping = false;
    ps->duration = 0.1f;
    ps->bursts = {{0, 10, 10, 1, 0.01f}};
    ps->stopAction = ParticleStopAction::Destroy;
    // The handle can still be tested after the object is destroyed, while ps must not be used from
    // then on.
    Handle<GameObject> go(ps->GetGameObject());
    ps->Play();
    Frames(1);
    EXPECT_EQ(ps->ParticleCount(), 10);
    EXPECT_TRUE(ps->IsAlive());
    Frames(24);  // 25/60 s: still alive at 0.42 s
    EXPECT_EQ(ps->ParticleCount(), 10);
    // This makes 33 frames, or 0.55 s, which is past the lifetime of 0.5 s.
    Frames(8);
    EXPECT_FALSE(go) << "stop action: the finished effect removes itself";
}

TEST_F(Particles, EffectsLeaveTheGameRandomSequenceAlone) {
    Random::InitState(5);
    const float expected = Random::Value();
    // Starting again from the same seed, the next value matches only if the effect, with its
    // automatic seed and wide spread, draws nothing from the global sequence.
    Random::InitState(5);
    GameObject* go = GameObject::Create("Explosion");
    auto* ps = go->AddComponent<ParticleSystem>();  // automatic seed, plays on awake
    ps->spread = 360;
    ps->Emit(20);
    Frames(3);
    EXPECT_EQ(Random::Value(), expected);
}

TEST_F(Particles, MaxParticlesCapsEmission) {
    ParticleSystem* ps = MakeSystem();
    ps->maxParticles = 30;
    ps->Emit(100);
    EXPECT_EQ(ps->ParticleCount(), 30);
    ps->Clear();
    EXPECT_EQ(ps->ParticleCount(), 0);
}

TEST_F(Particles, GravityDragAndDirectionFollowTheEmitter) {
    ParticleSystem* ps = MakeSystem();
    ps->startSpeed = 2;
    ps->gravityModifier = 1;
    ps->simulationSpace = ParticleSimulationSpace::World;
    ps->GetTransform().SetAngle(90);  // up turns to the left
    ps->Emit(1);
    ASSERT_EQ(ps->ParticleCount(), 1);
    // Turned by 90 degrees, up (0, 1) becomes (-1, 0), so a speed of 2 gives (-2, 0).
    EXPECT_NEAR(ps->Particles()[0].velocity.x, -2.0f, 1e-4f);
    EXPECT_NEAR(ps->Particles()[0].velocity.y, 0.0f, 1e-4f);
    Step(ps, 0.5f);
    // The vertical speed starts at 0, so after half a second it is gravity's alone, about -4.905.
    EXPECT_NEAR(ps->Particles()[0].velocity.y, -9.81f * 0.5f, 1e-3f);

    // A mirrored parent (a character facing left) mirrors the spray in world space.
    ps->Clear();
    ps->GetTransform().SetAngle(0);
    // Angle 0 aims along the emitter's right axis, so the mirrored x scale turns (2, 0) into (-2,
    // 0).
    ps->shapeAngle = 0;
    ps->GetTransform().SetLocalScale({-1, 1, 1});
    ps->Emit(1);
    EXPECT_NEAR(ps->Particles()[0].velocity.x, -2.0f, 1e-4f);

    ps->Clear();
    ps->GetTransform().SetLocalScale({1, 1, 1});
    ps->gravityModifier = 0;
    ps->drag = 1;
    ps->Emit(1);
    // Ten steps of 0.05 s each multiply the speed by 1 - 0.05 = 0.95, giving 2 x 0.95^10, about
    // 1.197. The result depends on the step size, so the step is passed explicitly.
    Step(ps, 0.5f, 0.05f);
    EXPECT_NEAR(ps->Particles()[0].velocity.x, 2.0f * std::pow(0.95f, 10.0f), 1e-3f);
}

TEST_F(Particles, WorldParticlesStayBehindLocalOnesTravelAlong) {
    ParticleSystem* world = MakeSystem();
    world->simulationSpace = ParticleSimulationSpace::World;
    // Without a speed of their own, particles can only shift through the emitter's move, which the
    // centres of the bounds then show.
    world->startSpeed = 0;
    ParticleSystem* local = MakeSystem();
    local->simulationSpace = ParticleSimulationSpace::Local;
    local->startSpeed = 0;
    world->Emit(1);
    local->Emit(1);
    world->GetTransform().SetPosition({5, 0, 0});
    local->GetTransform().SetPosition({5, 0, 0});
    MakeCamera("Cam", {0, 0});
    Frames(1);
    EXPECT_NEAR(world->Bounds().Center().x, 0.0f, 1e-4f);
    EXPECT_NEAR(local->Bounds().Center().x, 5.0f, 1e-4f);
}

TEST_F(Particles, PausedTimeAndPauseFreezeParticles) {
    ParticleSystem* ps = MakeSystem();
    ps->startLifetime = 1;
    ps->Emit(3);
    Time::SetTimeScale(0);
    // 120 frames are two seconds, twice the lifetime, so particles that still aged would be gone.
    Frames(120);
    Time::SetTimeScale(1);
    EXPECT_EQ(ps->ParticleCount(), 3);
    EXPECT_NEAR(ps->Particles()[0].age, 0.0f, 1e-6f);
    ps->Pause();
    Frames(120);
    EXPECT_EQ(ps->ParticleCount(), 3);
    ps->Play();
    // 61 frames are just over the one-second lifetime. The particles last this long only because
    // neither the zero time scale nor the pause aged them.
    Frames(61);
    EXPECT_EQ(ps->ParticleCount(), 0);
}

TEST_F(Particles, PooledEffectRestartsWhenShownAgainAndTakesANewBurst) {
    GameObject* go = GameObject::Create("ShotHitParticles");
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->rateOverTime = 0;
    ps->looping = false;
    ps->startLifetime = 5;
    ps->bursts = {{0, 5, 5, 1, 0.01f}};
    go->SetActive(true);
    Frames(1);
    EXPECT_EQ(ps->ParticleCount(), 5);

    go->SetActive(false);
    // Showing the object again must start it afresh. Particles left from the first showing would
    // make the count below 7, and the old burst alone would make it 5.
    go->SetActive(true);
    // What a gun does after taking the effect from the pool: its own count, then Play.
    ps->SetBurst(0, {0, 2, 2, 1, 0.01f});
    ps->Play();
    Frames(1);
    EXPECT_EQ(ps->ParticleCount(), 2) << "the old particles are gone, the new burst is used";
}

}  // namespace
}  // namespace hh::test
