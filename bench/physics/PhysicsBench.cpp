// The anchor's reference race scene (../shared/anchors/physbench.cpp) built through our physics
// layer as game code would build it: scene objects with Rigidbody2D and collider components,
// computer players as components that steer in FixedUpdate and find the ground from their
// contact call-ins, moving platforms, trigger areas counting visitors, and 20 ray casts per step
// through Physics2D::Raycast. The timed tick is what the anchor times as "total": controllers,
// the physics step (transform sync, Box2D step, write-back, call-ins) and the rays.
//
// Usage: physics_bench [--steps N] [--warmup N] [--rays N] [--sleep 0|1] [--seed S] [--frame 0|1]
//   --frame 1 runs whole engine frames instead (one physics step each), for comparison.
// Prints "physics-tick-us-median: X" on stdout and the scene's statistics on stderr.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace hh::bench {
namespace {

// One tick is 0.02 s. Run gives the engine this value as both its frame time and its physics step,
// so with --frame 1 one engine frame advances the scene by one step.
constexpr float kDt = 1.0f / 50.0f;
// The terrain is laid out for this length: 10 chunks of 30 units and 150 ground edges of 2 units.
// The 30 and the 292 units covered by the blocks are literals in BuildTerrain, so a new length has
// to be carried over there.
constexpr float kMapLength = 300.0f;
constexpr int kCharacterLayer = 9, kPropLayer = 10, kPlatformLayer = 11, kSensorLayer = 12;

using Clock = std::chrono::steady_clock;
double UsSince(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::micro>(b - a).count(); }

struct Options {
    int steps = 20000;
    int warmup = 250;
    int rays = 20;
    bool sleep = true;
    std::uint32_t seed = 12345;
    bool frame = false;
};

// The anchor's generator, so the scene has the same shapes in the same places.
struct Lcg {
    std::uint32_t s;
    explicit Lcg(std::uint32_t seed) : s(seed) {}
    // Unsigned arithmetic wraps at 2^32, which serves as the generator's modulus. BuildTerrain
    // draws first and BuildProps after it, so one added or moved draw changes the shapes placed
    // after it.
    std::uint32_t Next() { return s = s * 1664525u + 1013904223u; }
    // The low 8 bits are dropped; the 24 that remain fit a float exactly, and dividing by 2^24 =
    // 16777216 gives a fraction from 0 to just under 1. If 8388608 is left after the shift,
    // Uniform(3, 6) returns 4.5.
    float Uniform(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(Next() >> 8) / 16777216.0f; }
};

// Defined for any x and never more than 2.8 from zero. BuildTerrain relies on the first property
// when it asks for neighbour points beyond both ends of the map.
float GroundHeight(float x) { return 2.0f * std::sin(x * 0.05f) + 0.8f * std::sin(x * 0.13f + 1.0f); }

// Advanced at the end of each tick, so the platforms and the turret rays of one tick work with the
// same time. It is not reset between the warm-up and the timed ticks.
long stepIndex = 0;
long respawns = 0;
long sensorBegin = 0, sensorEnd = 0;

// The anchor's computer player: run right, stay upright, hop when standing on something.
class Runner final : public Component {
public:
    int index = 0;
    float spawnX = 0;
    float bestX = 0;
    int sinceProgress = 0;
    int jumpCooldown = 0;
    int laps = 0;
    bool grounded = false;
    // Filled in by BuildCharacters right after AddComponent. FixedUpdate uses it unchecked, so it
    // must be set before the first step.
    Rigidbody2D* rb = nullptr;

    // Enter reports only the start of a contact. FixedUpdate clears grounded on every step, so a
    // runner that stays on the ground needs the Stay call to set it again.
    void OnCollisionEnter2D(const Collision2D& c) override { Touch(c); }
    void OnCollisionStay2D(const Collision2D& c) override { Touch(c); }

    void FixedUpdate() override {
        const Vector2 p = rb->GetPosition();
        // Progress counts only in strides of more than 0.5: with bestX at 10, reaching 10.4 keeps
        // the counter rising and 10.6 resets it. After 151 steps without such a stride, about 3 s,
        // the runner is taken as stuck.
        if (p.x > bestX + 0.5f) {
            bestX = p.x;
            sinceProgress = 0;
        } else {
            ++sinceProgress;
        }
        const bool finished = p.x > kMapLength - 5.0f;
        const bool stuck = sinceProgress > 150;
        if (finished || stuck || p.y < -30.0f) {
            // A finisher returns to its own start. A stuck or fallen runner is put 3 units past
            // its best point, capped at 294, which is short of the finish line at 295, so the
            // rescue itself can't earn a lap.
            const float x = finished ? spawnX : std::min(bestX + 3.0f, kMapLength - 6.0f);
            if (finished) ++laps;
            GetTransform().SetPositionAndAngle({x, GroundHeight(x) + 1.5f, 0}, 0);
            rb->SetVelocity({0, 0});
            rb->SetAngularVelocity(0);
            // Progress restarts from the new place. With the old value kept after a lap, a runner
            // back at x = 3 would have to beat 295 and would soon be judged stuck.
            bestX = x;
            sinceProgress = 0;
            grounded = false;
            ++respawns;
            return;
        }
        const float m = rb->GetMass();
        const float targetVx = 6.0f + 0.5f * static_cast<float>(index);
        // Scaling by mass makes this an acceleration of 4 per unit of missing speed, limited to 20
        // either way. Runner 0 at rest lacks 6, so it would get 24 and is held to 20; at 5 it gets
        // 4.
        const float fx = std::clamp(m * 4.0f * (targetVx - rb->GetVelocity().x), -m * 20.0f, m * 20.0f);
        rb->AddForce({fx, 0});
        const float angle = rb->GetRotation() * Mathf::Deg2Rad;
        const float spin = rb->GetAngularVelocity() * Mathf::Deg2Rad;
        // A damped spring toward upright, worked in radians. Multiplying by the inertia makes the
        // response independent of the body's shape: a lean of 0.1 with no spin gives an angular
        // acceleration of -0.8.
        rb->AddTorque(-rb->GetInertia() * (8.0f * angle + 1.0f * spin));
        if (jumpCooldown > 0) {
            --jumpCooldown;
        } else if (grounded) {
            // An impulse of mass times 6.5 adds 6.5 units/s upward whatever the runner weighs. The
            // cooldown that follows is 25 steps for runner 0 and 40 for runner 3, so they don't
            // hop in unison.
            rb->AddForce({0, m * 6.5f}, ForceMode2D::Impulse);
            jumpCooldown = 25 + 5 * index;
        }
        // Ground contact is valid for one control step only; the next physics step has to report
        // it again, or a runner in the air could still jump.
        grounded = false;
    }

private:
    void Touch(const Collision2D& c) {
        // Only looked at when the next control step could use it, like the anchor's check.
        if (jumpCooldown > 0 || grounded) return;
        // A normal with y above 0.5 lies within 60 degrees of straight up, so walls and steep
        // sides don't count as ground. One such point is enough.
        for (const ContactPoint2D& p : c.Contacts())
            if (p.normal.y > 0.5f) {
                grounded = true;
                return;
            }
    }
};

class Platform final : public Component {
public:
    Rigidbody2D* rb = nullptr;
    bool horizontal = true;
    float amplitude = 0, omega = 0, phase = 0;
    // Sets the speed and leaves the motion to the physics step. The speed is the derivative of
    // amplitude * sin(omega * t + phase), so with phase 0 and amplitude 4 the platform swings 4
    // units to either side of its start and peaks at about 6.3 units/s.
    void FixedUpdate() override {
        const float t = static_cast<float>(stepIndex) * kDt;
        const float v = amplitude * omega * std::cos(omega * t + phase);
        rb->SetVelocity(horizontal ? Vector2(v, 0) : Vector2(0, v));
    }
};

// The ten areas share the two file-level counters, so the report gives totals over the whole
// scene, warm-up included.
class Sensor final : public Component {
public:
    void OnTriggerEnter2D(Collider2D*) override { ++sensorBegin; }
    void OnTriggerExit2D(Collider2D*) override { ++sensorEnd; }
};

struct Scene {
    std::vector<Runner*> runners;
    std::vector<Platform*> platforms;
    std::vector<Vector2> turrets;
    std::vector<Component*> controllers;
    long rayHits = 0, rayHitsDynamic = 0;
    Lcg rng;

    // The random draws depend on the order of these calls. The controller list is built last, once
    // runners and platforms are filled, and it fixes the order in which Control runs them.
    explicit Scene(const Options& o) : rng(o.seed) {
        BuildTerrain();
        BuildSensors();
        BuildPlatforms();
        BuildProps();
        BuildCharacters();
        for (int i = 0; i < 12; ++i) {
            const float x = 12.0f + 25.0f * static_cast<float>(i);
            turrets.push_back({x, GroundHeight(x) + 6.0f});
        }
        for (Runner* r : runners) controllers.push_back(r);
        for (Platform* p : platforms) controllers.push_back(p);
    }

    // 300 fixtures on 10 static chunk bodies: one-sided ground edges with their neighbours, then
    // boxes, walls and ceiling slabs as child objects of the chunks.
    void BuildTerrain() {
        GameObject* chunks[10];
        for (int c = 0; c < 10; ++c) {
            chunks[c] = GameObject::Create("Chunk" + std::to_string(c));
            chunks[c]->GetTransform().SetPosition({30.0f * static_cast<float>(c), 0});
            chunks[c]->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Static);
        }
        auto chunkFor = [&](float x) { return chunks[std::clamp(static_cast<int>(x / 30.0f), 0, 9)]; };
        // Only x is made relative, because the chunks sit at y = 0 and are not rotated.
        auto local = [](GameObject* chunk, float x, float y) {
            return Vector2(x - chunk->GetTransform().GetPosition().x, y);
        };
        const int segments = 150;
        const float w = kMapLength / segments;
        for (int i = 0; i < segments; ++i) {
            const float x0 = static_cast<float>(i) * w, x1 = x0 + w;
            GameObject* chunk = chunkFor(x0);
            auto* e = chunk->AddComponent<EdgeCollider2D>();
            // The points run from right to left because a one-sided Box2D edge collides on the
            // right-hand side of its direction, which is then the upper side. The start neighbour
            // is therefore the one at x1 + w. Neighbours let bodies slide over the joints without
            // catching on them.
            e->SetPoints({local(chunk, x1, GroundHeight(x1)), local(chunk, x0, GroundHeight(x0))});
            e->SetAdjacentStartPoint(local(chunk, x1 + w, GroundHeight(x1 + w)));
            e->SetAdjacentEndPoint(local(chunk, x0 - w, GroundHeight(x0 - w)));
            e->SetOneSided(true);
            e->SetFriction(0.7f);
        }
        // Takes world coordinates, half extents and an angle in radians, and converts them to the
        // chunk's local position, full sizes and degrees.
        auto block = [&](GameObject* chunk, float x, float y, float hx, float hy, float angle) {
            GameObject* o = GameObject::Create("Block", &chunk->GetTransform());
            o->GetTransform().SetLocalPosition(Vector3(local(chunk, x, y)));
            o->GetTransform().SetLocalAngle(angle * Mathf::Rad2Deg);
            auto* b = o->AddComponent<BoxCollider2D>();
            b->SetSize({2 * hx, 2 * hy});
            b->SetFriction(0.7f);
        };
        for (int i = 0; i < 146; ++i) {
            const float x = 4.0f + static_cast<float>(i) * (292.0f / 146.0f) + rng.Uniform(-0.5f, 0.5f);
            float hx, hy, y;
            // Three kinds take turns: thin ledges 3 to 6 units above the ground, low obstacles
            // resting partly in it, and larger blocks 8 to 14 units up. Each kind makes its draws
            // in separate statements, which fixes their order.
            if (i % 3 == 0) {
                hx = rng.Uniform(1.0f, 3.0f);
                hy = 0.2f;
                y = GroundHeight(x) + rng.Uniform(3.0f, 6.0f);
            } else if (i % 3 == 1) {
                hx = rng.Uniform(0.3f, 1.0f);
                hy = rng.Uniform(0.2f, 0.6f);
                y = GroundHeight(x) + hy * 0.5f;
            } else {
                hx = rng.Uniform(0.5f, 1.5f);
                hy = rng.Uniform(0.5f, 1.5f);
                y = GroundHeight(x) + rng.Uniform(8.0f, 14.0f);
            }
            block(chunkFor(x), x, y, hx, hy, rng.Uniform(-0.2f, 0.2f));
        }
        // The last four blocks bring the fixtures to 150 + 146 + 4 = 300. The two walls have their
        // inner faces at x = 0 and x = 300 and reach from y = -10 to 30.
        block(chunks[0], -0.5f, 10.0f, 0.5f, 20.0f, 0);
        block(chunks[9], kMapLength + 0.5f, 10.0f, 0.5f, 20.0f, 0);
        block(chunks[3], 100.0f, 20.0f, 10.0f, 0.5f, 0);
        block(chunks[6], 200.0f, 20.0f, 10.0f, 0.5f, 0);
    }

    void BuildSensors() {
        // Switches off the sensor layer against the 30 layers other than characters and props, so
        // terrain and platforms never raise the counters.
        for (int i = 0; i < 32; ++i)
            if (i != kCharacterLayer && i != kPropLayer) Physics2D::IgnoreLayerCollision(kSensorLayer, i);
        for (int i = 0; i < 10; ++i) {
            const float x = 15.0f + 30.0f * static_cast<float>(i);
            GameObject* o = GameObject::Create("Sensor");
            o->SetLayer(kSensorLayer);
            o->GetTransform().SetPosition({x, GroundHeight(x) + 2.0f});
            auto* b = o->AddComponent<BoxCollider2D>();
            b->SetSize({2, 4});
            b->SetIsTrigger(true);
            o->AddComponent<Sensor>();
        }
    }

    void BuildPlatforms() {
        for (int i = 0; i < 5; ++i) {
            const float x = 40.0f + 60.0f * static_cast<float>(i);
            GameObject* o = GameObject::Create("Platform");
            o->SetLayer(kPlatformLayer);
            o->GetTransform().SetPosition({x, GroundHeight(x) + 3.0f});
            auto* rb = o->AddComponent<Rigidbody2D>();
            rb->SetBodyType(RigidbodyType2D::Kinematic);
            auto* b = o->AddComponent<BoxCollider2D>();
            b->SetSize({3.0f, 0.3f});
            b->SetFriction(0.9f);
            auto* p = o->AddComponent<Platform>();
            p->rb = rb;
            // Even platforms move sideways by 4 units, odd ones up and down by 2. They share a
            // period of 4 s, and the phase step of 0.7 keeps them out of step.
            p->horizontal = i % 2 == 0;
            p->amplitude = i % 2 == 0 ? 4.0f : 2.0f;
            p->omega = 2.0f * Mathf::PI / 4.0f;
            p->phase = 0.7f * static_cast<float>(i);
            platforms.push_back(p);
        }
    }

    void BuildProps() {
        for (int i = 0; i < 40; ++i) {
            const float x = 10.0f + static_cast<float>(i) * 7.0f + rng.Uniform(-1.0f, 1.0f);
            GameObject* o = GameObject::Create("Prop");
            o->SetLayer(kPropLayer);
            o->GetTransform().SetPosition({x, GroundHeight(x) + 2.5f});
            o->GetTransform().SetAngle(rng.Uniform(-0.5f, 0.5f) * Mathf::Rad2Deg);
            auto* rb = o->AddComponent<Rigidbody2D>();
            rb->SetUseAutoMass(true);
            Collider2D* c;
            // Five of every eight props are boxes, so the 40 props split into 25 boxes and 15
            // circles.
            if (i % 8 < 5) {
                auto* b = o->AddComponent<BoxCollider2D>();
                const float hx = rng.Uniform(0.3f, 0.6f);
                const float hy = rng.Uniform(0.3f, 0.6f);
                b->SetSize({2 * hx, 2 * hy});
                c = b;
            } else {
                auto* s = o->AddComponent<CircleCollider2D>();
                s->SetRadius(rng.Uniform(0.35f, 0.5f));
                c = s;
            }
            // Mass is computed from the shape, so the density decides the weight: a box of 1 by 1
            // comes to 0.6.
            c->SetDensity(0.6f);
            c->SetFriction(0.5f);
        }
    }

    void BuildCharacters() {
        for (int i = 0; i < 4; ++i) {
            GameObject* o = GameObject::Create("Runner" + std::to_string(i));
            o->SetLayer(kCharacterLayer);
            const float spawnX = 3.0f + 1.5f * static_cast<float>(i);
            // The feet circle reaches 0.78 below the centre, so a start 1.5 above the ground drops
            // the runner a short way instead of placing it inside the terrain.
            o->GetTransform().SetPosition({spawnX, GroundHeight(spawnX) + 1.5f});
            auto* rb = o->AddComponent<Rigidbody2D>();
            rb->SetUseAutoMass(true);
            rb->SetAngularDrag(2.0f);
            auto* torso = o->AddComponent<BoxCollider2D>();
            torso->SetSize({0.6f, 0.9f});
            torso->SetFriction(0.6f);
            auto* head = o->AddComponent<CircleCollider2D>();
            head->SetRadius(0.25f);
            head->SetOffset({0, 0.75f});
            head->SetFriction(0.6f);
            auto* feet = o->AddComponent<CircleCollider2D>();
            feet->SetRadius(0.28f);
            feet->SetOffset({0, -0.5f});
            feet->SetFriction(1.0f);
            auto* r = o->AddComponent<Runner>();
            r->index = i;
            r->rb = rb;
            r->spawnX = spawnX;
            r->bestX = spawnX;
            runners.push_back(r);
        }
    }

    void Control() {
        for (Component* c : controllers) c->FixedUpdate();
    }

    void Rays(int count) {
        const float t = static_cast<float>(stepIndex) * kDt;
        for (int k = 0; k < count; ++k) {
            Vector2 from, to;
            // The first eight rays belong to the runners, two each: the even one looks 25 units
            // ahead, the odd one aims at the next runner. Ray 7 goes from runner 3 to runner 0
            // through the modulo.
            if (k < 8) {
                const Runner* r = runners[static_cast<std::size_t>(k / 2)];
                from = r->rb->GetPosition() + Vector2(0, 0.3f);
                to = k % 2 == 0 ? from + Vector2(25, 0)
                                : runners[static_cast<std::size_t>((k / 2 + 1) % 4)]->rb->GetPosition();
                // Two runners at nearly the same spot would leave a ray without a direction, so
                // below a distance of 0.01 it looks ahead instead.
                if ((to - from).SqrMagnitude() < 1e-4f) to = from + Vector2(25, 0);
            } else {
                const Vector2 tp = turrets[static_cast<std::size_t>((k - 8) % 12)];
                // Turret rays sweep 1.2 radians to either side of straight down. Adding k shifts
                // each one, so they don't swing together.
                const float a = -Mathf::PI * 0.5f + 1.2f * std::sin(0.8f * t + static_cast<float>(k));
                from = tp;
                to = tp + Vector2(std::cos(a), std::sin(a)) * 20.0f;
            }
            const Vector2 d = to - from;
            RaycastHit2D hit = Physics2D::Raycast(from, d, d.Magnitude(), Physics2D::AllLayers);
            if (hit) {
                ++rayHits;
                if (hit.rigidbody && hit.rigidbody->GetBodyType() == RigidbodyType2D::Dynamic) ++rayHitsDynamic;
            }
        }
    }
};

Options Parse(int argc, char** argv) {
    Options o;
    // Options are read as name and value pairs; a last name without a value is ignored. Text that
    // is not a number reads as 0.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string k = argv[i];
        const long v = std::strtol(argv[i + 1], nullptr, 10);
        if (k == "--steps") o.steps = static_cast<int>(v);
        else if (k == "--warmup") o.warmup = static_cast<int>(v);
        else if (k == "--rays") o.rays = static_cast<int>(v);
        else if (k == "--sleep") o.sleep = v != 0;
        else if (k == "--seed") o.seed = static_cast<std::uint32_t>(v);
        else if (k == "--frame") o.frame = v != 0;
        else {
            std::fprintf(stderr, "unknown option %s\n", k.c_str());
            std::exit(2);
        }
    }
    return o;
}

int Run(const Options& o) {
    EngineConfig config;
    config.fixedFrameTime = kDt;
    config.fixedDeltaTime = kDt;
    Engine::Init(config);
    PhysicsSettings2D settings;
    settings.allowSleep = o.sleep;
    // Physics is installed before the scene is built, since the scene's constructor sets layer
    // rules and creates bodies.
    Physics2D& physics = Physics2D::Install(settings);
    Scene scene(o);

    auto tick = [&] {
        if (o.frame) {
            // The engine runs the controllers' FixedUpdate itself.
            Engine::Get().Frame();
        } else {
            scene.Control();
            physics.FixedStep(kDt);
        }
        scene.Rays(o.rays);
        ++stepIndex;
    };
    for (int i = 0; i < o.warmup; ++i) tick();
    std::vector<double> total(static_cast<std::size_t>(o.steps));
    long contactSum = 0, awakeSum = 0, samples = 0;
    const auto wall0 = Clock::now();
    for (int i = 0; i < o.steps; ++i) {
        const auto t0 = Clock::now();
        tick();
        // The clock is read before the statistics below are gathered, so their cost stays out of
        // the tick times, though it does count in the wall time.
        total[static_cast<std::size_t>(i)] = UsSince(t0, Clock::now());
        // Samples every 64th tick, which makes 313 samples for the default 20000 steps.
        if ((i & 63) == 0) {
            const Physics2D::Stats s = physics.GetStats();
            contactSum += s.contacts;
            awakeSum += s.awakeBodies - 5;  // the anchor counts dynamic bodies only
            ++samples;
        }
    }
    const double wall = UsSince(wall0, Clock::now()) * 1e-6;
    std::vector<double> sorted = total;
    std::sort(sorted.begin(), sorted.end());
    // Nearest rank on the sorted times: with 20000 values, q(0.5) works out 9999.5 + 0.5 and picks
    // index 10000.
    auto q = [&](double p) { return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(p * (sorted.size() - 1) + 0.5))]; };
    int laps = 0;
    // The scene holds plain pointers to components it doesn't own, so the laps are read before the
    // engine shuts down.
    for (const Runner* r : scene.runners) laps += r->laps;
    std::fprintf(stderr,
                 "physics_bench: %s, steps %d, tick median %.2f p5 %.2f p95 %.2f p99 %.2f us; avg contacts %.1f, "
                 "avg awake dynamic %.1f/44, ray hits %ld (dynamic %ld), sensor begin %ld end %ld, laps %d, "
                 "respawns %ld, %.0fx real time\n",
                 o.frame ? "engine frames" : "physics ticks", o.steps, q(0.5), q(0.05), q(0.95), q(0.99),
                 static_cast<double>(contactSum) / static_cast<double>(samples),
                 static_cast<double>(awakeSum) / static_cast<double>(samples), scene.rayHits, scene.rayHitsDynamic,
                 sensorBegin, sensorEnd, laps, respawns, o.steps * kDt / wall);
    std::printf("physics-tick-us-median: %.3f\n", q(0.5));
    Engine::Shutdown();
    return 0;
}

}  // namespace
}  // namespace hh::bench

int main(int argc, char** argv) { return hh::bench::Run(hh::bench::Parse(argc, argv)); }
