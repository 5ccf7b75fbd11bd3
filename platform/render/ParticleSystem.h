#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/Gradient.h"
#include "platform/render/RenderComponent.h"
#include "platform/render/Sprite.h"

namespace hh {

// A value drawn between two ends, both included (equal ends: a constant).
struct FloatRange {
    float min = 0, max = 0;
    FloatRange() = default;
    FloatRange(float v) : min(v), max(v) {}
    FloatRange(float lo, float hi) : min(lo), max(hi) {}
};

enum class ParticleSimulationSpace : std::uint8_t {
    // Particles move with the emitter (a flame on a torch).
    Local,
    // Particles stay where they were emitted (blood, smoke left behind).
    World,
};

// What happens once a stopped or finished system has no particles left.
enum class ParticleStopAction : std::uint8_t { None, Disable, Destroy };

// A number of particles emitted at once, `time` seconds into each cycle of the system; repeated
// `cycles` times, `interval` seconds apart.
struct ParticleBurst {
    float time = 0;
    int minCount = 10;
    int maxCount = 10;
    int cycles = 1;
    float interval = 0.01f;
};

// Sprays short-lived sprites: blood, sparks, casings, smoke, explosions. Particles leave the
// emitter in a cone around `shapeAngle` (degrees in the emitter's space, 90 = its up axis),
// `spread` degrees wide, and live on scaled time; the renderer steps them after LateUpdate.
// Random draws come from the system's own generator (never the game's shared one), seeded
// automatically in a fixed sequence unless randomSeed is set, so seeded runs repeat exactly.
class ParticleSystem : public RenderComponent {
public:
    struct Particle {
        Vector2 position;  // in the simulation space
        Vector2 velocity;
        float age = 0;
        float lifetime = 1;
        float size = 1;
        float rotation = 0;
        float angularVelocity = 0;
        Color color;
    };

    // Main
    float duration = 1.0f;
    bool looping = true;
    bool playOnAwake = true;
    float startDelay = 0;
    FloatRange startLifetime{1.0f};
    FloatRange startSpeed{5.0f};
    // Diameter in world units.
    FloatRange startSize{0.2f};
    FloatRange startRotation{0.0f};
    FloatRange angularVelocity{0.0f};
    // Each particle's colour is drawn between these two.
    Color startColor = Color::White();
    Color startColor2 = Color::White();
    float gravityModifier = 0;
    // Fraction of speed lost per second (smoke slowing down).
    float drag = 0;
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    int maxParticles = 1000;
    ParticleStopAction stopAction = ParticleStopAction::None;

    // Emission
    float rateOverTime = 10.0f;
    std::vector<ParticleBurst> bursts;

    // Shape
    float shapeAngle = 90.0f;
    float spread = 50.0f;
    // Particles start up to this far from the emitter along their direction.
    float radius = 0;

    // Over lifetime: multipliers of the start colour and size, 0 at birth, 1 at death.
    ColorGradient colorOverLifetime;
    FloatKeys sizeOverLifetime;

    // Rendering: the renderer's soft round default when empty.
    std::shared_ptr<Sprite> sprite;
    BlendMode blendMode = BlendMode::Alpha;
    // Turns each particle along its velocity (sparks, casings in flight).
    bool alignToVelocity = false;

    bool useAutoRandomSeed = true;
    std::uint32_t randomSeed = 0;

    // World gravity the modifier scales.
    static inline Vector2 gravity{0, -9.81f};

    // Starts emitting from the beginning of a cycle; a running system just carries on, a paused
    // one resumes.
    void Play();
    // Stops emitting; living particles finish their lives unless cleared.
    void Stop(bool clear = false);
    void Pause() { paused_ = true; }
    void Clear() { particles_.clear(); }
    // Emits now, whether playing or not.
    void Emit(int count);
    // Replaces burst `index`, adding empty bursts up to it if needed (the guns rewrite burst 0).
    void SetBurst(int index, const ParticleBurst& burst);

    bool IsPlaying() const { return playing_ && !paused_; }
    bool IsPaused() const { return paused_; }
    bool IsEmitting() const { return playing_ && emitting_; }
    // Playing or still showing particles.
    bool IsAlive() const { return (playing_ && emitting_) || !particles_.empty(); }
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& Particles() const { return particles_; }
    // Seconds into the current cycle.
    float Time() const { return time_; }

    // Advances the system; the renderer calls it with the frame's scaled time.
    void Simulate(float dt) override;
    bool Prepare() override;
    void Draw(DrawContext& context) const override;

    // Systems whose stop action is due, for the renderer to carry out after simulating.
    static std::vector<Handle<ParticleSystem>>& FinishedQueue();

    ParticleSystem();

protected:
    void OnEngineEnable() override;

private:
    void Seed();
    std::uint32_t Next();
    float Value();
    float Pick(const FloatRange& r) { return r.min + (r.max - r.min) * Value(); }
    void EmitAt(int count, const Affine2& world, float worldAngle);
    void EmitSegment(float t0, float t1, const Affine2& world, float worldAngle);

    std::vector<Particle> particles_;
    std::uint64_t rng_ = 0;
    float time_ = 0;
    float delay_ = 0;
    float emitCarry_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
    bool paused_ = false;
    bool wasAlive_ = false;
    Affine2 world_;
    float worldAngle_ = 0;
};

}  // namespace hh
