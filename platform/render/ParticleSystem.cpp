/*
 * Simulates and draws short-lived sprites from a seeded random generator of its own. Play seeds
 * the generator and starts the emission clock; Simulate then moves the existing particles, emits
 * new ones through EmitSegment and EmitAt, and queues the system when it has finished. Prepare
 * caches the transform and bounds that belong to the current particles, and Draw uses that cached
 * transform, so it must follow Prepare. Particles live either in world space or in the object's
 * space, and each of these steps treats the two differently.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Engine.h"

namespace hh {
namespace {

// Far beyond any effect in the game; keeps a mistyped value from reserving gigabytes.
constexpr int kParticleCap = 100000;
// A system stepped with a tiny duration and a long frame still finishes the frame.
constexpr int kMaxCyclesPerStep = 1000;

// Counter-clockwise with y up: (1, 0) turned by 90 degrees becomes (0, 1).
Vector2 Rotate(Vector2 v, float degrees) {
    const float a = degrees * Mathf::Deg2Rad, c = std::cos(a), s = std::sin(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Automatic seeds come from a sequence of their own, so effects never draw from (and shift) the
// game's random numbers: a seeded run plays the same with or without them. The engine's seed
// is mixed in so runs with different seeds also differ in their effects.
std::uint64_t NextAutoSeed() {
    static std::uint64_t counter = 0;
    std::uint64_t z = ++counter * 0x9E3779B97F4A7C15ULL;
    // Constructors seed too, so this can run before there is an engine to ask; IsRunning has to be
    // tested first.
    if (Engine::IsRunning() && Engine::Get().Config().seeded) z ^= Engine::Get().Config().seed;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

}  // namespace

ParticleSystem::ParticleSystem() { Seed(); }

// Simulate adds to this queue but does not carry out stopAction itself, so a system is not removed
// or changed in the middle of its own step.
std::vector<Handle<ParticleSystem>>& ParticleSystem::FinishedQueue() {
    static std::vector<Handle<ParticleSystem>> q;
    return q;
}

void ParticleSystem::Seed() {
    const std::uint64_t seed = useAutoRandomSeed ? NextAutoSeed() : randomSeed;
    // Starting from 0 makes the sequence depend on the seed alone, not on numbers drawn before.
    // Changing these steps would change the look of effects with a fixed seed.
    rng_ = 0;
    Next();
    rng_ += seed;
    Next();
}

// PCG32: small, fast and the same on every platform, unlike the standard distributions.
std::uint32_t ParticleSystem::Next() {
    const std::uint64_t old = rng_;
    rng_ = old * 6364136223846793005ULL + 1442695040888963407ULL;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    // The top five bits choose a rotation of 0 to 31. For 0 the mask below turns a shift by 32,
    // which is undefined, into a shift by 0.
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

float ParticleSystem::Value() {
    // A float holds 24 bits exactly, so the result is evenly spaced and includes both 0 and 1.
    return static_cast<float>(Next() >> 8) / static_cast<float>((1u << 24) - 1u);
}

void ParticleSystem::OnEngineEnable() {
    RenderComponent::OnEngineEnable();
    // A pooled effect shown again starts over, like a freshly made one.
    if (playOnAwake) {
        // Play returns early for a system that is already emitting, so it has to be stopped first.
        Stop(true);
        Play();
    }
}

void ParticleSystem::Play() {
    // A paused system resumes where it was, without a new seed. One that has stopped emitting but
    // still has particles restarts below and keeps them.
    if (paused_) {
        paused_ = false;
        if (playing_) return;
    }
    if (playing_ && emitting_) return;
    Seed();
    playing_ = true;
    emitting_ = true;
    time_ = 0;
    delay_ = std::max(startDelay, 0.0f);
    emitCarry_ = 0;
    // Reserving up front keeps emission from reallocating in the middle of play.
    const int cap = std::clamp(maxParticles, 0, kParticleCap);
    if (static_cast<int>(particles_.capacity()) < cap) particles_.reserve(static_cast<std::size_t>(cap));
}

void ParticleSystem::Stop(bool clear) {
    // Without clear the live particles play out, since Simulate moves them whether or not the
    // system is playing.
    emitting_ = false;
    playing_ = false;
    paused_ = false;
    if (clear) Clear();
}

void ParticleSystem::SetBurst(int index, const ParticleBurst& burst) {
    if (index < 0) return;
    // Setting index 2 of an empty list creates three entries, the first two being zeroed fillers.
    if (static_cast<int>(bursts.size()) <= index) bursts.resize(static_cast<std::size_t>(index) + 1, ParticleBurst{0, 0, 0});
    bursts[static_cast<std::size_t>(index)] = burst;
}

void ParticleSystem::Emit(int count) {
    const Transform& t = GetTransform();
    EmitAt(count, t.WorldMatrix(), t.GetAngle());
}

void ParticleSystem::EmitAt(int count, const Affine2& world, float) {
    const int cap = std::clamp(maxParticles, 0, kParticleCap);
    // Only the free room is filled: with a cap of 100 and 95 alive, a request for 20 yields 5. The
    // count turns negative when the cap was lowered below the number alive, and the loop then does
    // nothing.
    count = std::min(count, cap - static_cast<int>(particles_.size()));
    for (int i = 0; i < count; ++i) {
        // Draw order is fixed so a seed always yields the same particles.
        const float angle = (shapeAngle + (Value() - 0.5f) * spread) * Mathf::Deg2Rad;
        const Vector2 dir{std::cos(angle), std::sin(angle)};
        // With no radius no number is drawn, so switching a radius on shifts the values that
        // follow for the same seed.
        const float dist = radius > 0 ? Value() * radius : 0.0f;
        const float speed = Pick(startSpeed);
        Particle p;
        // Prepare and Draw divide by the lifetime, so it must stay above 0.
        p.lifetime = std::max(Pick(startLifetime), 1e-3f);
        p.size = std::max(Pick(startSize), 0.0f);
        p.rotation = Pick(startRotation);
        p.angularVelocity = Pick(angularVelocity);
        p.color = Color::Lerp(startColor, startColor2, Value());
        if (simulationSpace == ParticleSimulationSpace::World) {
            // Through the full matrix, so a mirrored parent mirrors the spray too.
            Vector2 wdir = world.ApplyVector(dir).Normalized();
            // A transform scaled to zero leaves no direction, so the untransformed one is used.
            if (wdir.SqrMagnitude() == 0) wdir = dir;
            p.position = world.Apply(dir * dist);
            p.velocity = wdir * speed;
        } else {
            p.position = dir * dist;
            p.velocity = dir * speed;
        }
        particles_.push_back(p);
    }
}

void ParticleSystem::EmitSegment(float t0, float t1, const Affine2& world, float worldAngle) {
    if (rateOverTime > 0) {
        // The fraction carries over between steps: at 10 per second, a step of 0.25 s gives 2.5,
        // so 2 are emitted and 0.5 waits; the next such step emits 3.
        emitCarry_ += rateOverTime * (t1 - t0);
        const int n = static_cast<int>(std::floor(emitCarry_));
        emitCarry_ -= static_cast<float>(n);
        if (n > 0) EmitAt(n, world, worldAngle);
    }
    for (const ParticleBurst& b : bursts) {
        for (int c = 0; c < std::max(b.cycles, 1); ++c) {
            const float at = b.time + static_cast<float>(c) * std::max(b.interval, 0.0f);
            // The interval includes t0 but not t1, so a burst on the border between two steps
            // fires once. One timed exactly at the duration does not fire.
            if (at < t0 || at >= t1) continue;
            const int lo = std::max(b.minCount, 0), hi = std::max(b.maxCount, lo);
            // Rounds to the nearest count: with 2 to 4, a value of 0.5 gives 3. The two end counts
            // come up half as often as those between.
            const int n = lo + static_cast<int>(Value() * static_cast<float>(hi - lo) + 0.5f);
            EmitAt(n, world, worldAngle);
        }
    }
}

void ParticleSystem::Simulate(float dt) {
    if (paused_ || !(dt > 0)) return;
    const Transform& tr = GetTransform();
    const Affine2 world = tr.WorldMatrix();
    const float worldAngle = tr.GetAngle();

    Vector2 g = gravity * gravityModifier;
    // Draw turns local particles with the object, so gravity is turned back first and still pulls
    // in its world direction.
    if (simulationSpace == ParticleSimulationSpace::Local) g = Rotate(g, -worldAngle);
    // Drag removes a share of the speed per step: 2 over 0.1 s keeps 0.8. The limit at 0 stops
    // strong drag from reversing the motion.
    const float keep = std::max(0.0f, 1.0f - std::max(drag, 0.0f) * dt);
    // Survivors are packed to the front in their old order. This runs before emission, so new
    // particles are neither aged nor moved in the step that creates them.
    std::size_t w = 0;
    for (std::size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        p.velocity += g * dt;
        p.velocity *= keep;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
        particles_[w++] = p;
    }
    particles_.resize(w);

    if (playing_ && emitting_) {
        float left = dt;
        // The delay uses up only its share of the step: with 0.2 s left of it, a 0.5 s step still
        // emits for 0.3 s.
        if (delay_ > 0) {
            const float d = std::min(delay_, left);
            delay_ -= d;
            left -= d;
        }
        const float dur = std::max(duration, 0.01f);
        for (int cycles = 0; left > 0 && emitting_ && cycles < kMaxCyclesPerStep; ++cycles) {
            // Steps are split at the end of each cycle. With a duration of 1, time_ at 0.9 and 0.3
            // left, this emits for 0.9 to 1 and then, when looping, for 0 to 0.2.
            const float seg = std::min(left, dur - time_);
            EmitSegment(time_, time_ + seg, world, worldAngle);
            time_ += seg;
            left -= seg;
            if (time_ >= dur - 1e-6f) {
                if (looping) time_ = 0;
                else emitting_ = false;
            }
        }
    }
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
    const bool alive = IsAlive();
    // Only the change from alive to not alive queues the system, so it is not queued again on
    // every later step.
    if (wasAlive_ && !alive && stopAction != ParticleStopAction::None) FinishedQueue().push_back(Handle<ParticleSystem>(this));
    wasAlive_ = alive;
}

bool ParticleSystem::Prepare() {
    if (particles_.empty()) return false;
    const Transform& tr = GetTransform();
    world_ = tr.WorldMatrix();
    worldAngle_ = tr.GetAngle();
    const bool local = simulationSpace == ParticleSimulationSpace::Local;
    const Sprite* s = sprite ? sprite.get() : nullptr;
    const float aspect = s && s->rect.width > 0 ? s->rect.height / s->rect.width : 1.0f;
    BoundsBuilder b;
    float pad = 0;
    for (const Particle& p : particles_) {
        b.Add(local ? world_.Apply(p.position) : p.position);
        const float size = p.size * sizeOverLifetime.Evaluate(p.age / p.lifetime);
        // Slightly more than half the diagonal of a square (0.707 of its side), so a sprite turned
        // to any angle stays inside the bounds.
        pad = std::max(pad, size * std::max(1.0f, aspect) * 0.71f);
    }
    bounds_ = b.Get(pad);
    return true;
}

void ParticleSystem::Draw(DrawContext& ctx) const {
    const bool local = simulationSpace == ParticleSimulationSpace::Local;
    const Sprite* s = sprite && !sprite->placeholder ? sprite.get() : ctx.defaultParticle;
    const Texture* tex = s ? s->texture.get() : nullptr;
    const float u0 = s ? s->U0() : 0, v0 = s ? s->V0() : 0, u1 = s ? s->U1() : 1, v1 = s ? s->V1() : 1;
    const float aspect = s && s->rect.width > 0 ? s->rect.height / s->rect.width : 1.0f;
    for (const Particle& p : particles_) {
        const float life = p.age / p.lifetime;
        const float half = p.size * sizeOverLifetime.Evaluate(life) * 0.5f;
        if (half <= 0) continue;
        const Color c = p.color * colorOverLifetime.Evaluate(life);
        if (c.a <= 0) continue;
        // The matrix places a local particle's centre but does not scale its size; only the
        // object's angle is added to its rotation.
        Vector2 center = local ? world_.Apply(p.position) : p.position;
        float angle = local ? p.rotation + worldAngle_ : p.rotation;
        // A particle almost at rest has no clear heading and keeps its own rotation.
        if (alignToVelocity && p.velocity.SqrMagnitude() > 1e-8f) {
            const Vector2 v = local ? world_.ApplyVector(p.velocity) : p.velocity;
            angle = std::atan2(v.y, v.x) * Mathf::Rad2Deg;
        }
        // Size is the sprite's width; the height follows from the aspect, so a 64 by 32 picture is
        // half as tall as it is wide.
        Vector2 ax{half, 0}, ay{0, half * aspect};
        if (angle != 0) {
            ax = Rotate(ax, angle);
            ay = Rotate(ay, angle);
        }
        const Affine2& m = ctx.worldToScreen;
        const Vector2 q[4] = {m.Apply(center - ax + ay), m.Apply(center + ax + ay), m.Apply(center + ax - ay),
                              m.Apply(center - ax - ay)};
        ctx.batch.Quad(tex, blendMode, q, u0, v0, u1, v1, c);
    }
}

}  // namespace hh
