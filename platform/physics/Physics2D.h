#pragma once
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace hh {

class Collider2D;
class Rigidbody2D;
namespace detail {
class PhysicsWorld;
}

// Project-wide physics settings; fixed when the world is installed, the query flags and gravity
// can change later.
struct PhysicsSettings2D {
    Vector2 gravity{0.0f, -9.81f};
    int velocityIterations = 8;
    int positionIterations = 3;
    bool allowSleep = true;
    // Shots and the grounded rays want solid things, so queries pass through trigger areas.
    bool queriesHitTriggers = false;
    // The grounded rays start inside the character's own feet; such a start must not count.
    bool queriesStartInColliders = false;
};

// One ray hit. gameObject is the hit collider's own object; rigidbody is the body the collider
// belongs to, or nullptr for a collider that has no body above it (static scenery).
struct RaycastHit2D {
    Vector2 point;
    Vector2 normal;
    float distance = 0;
    // Share of the cast length at the hit, 0..1.
    float fraction = 0;
    Collider2D* collider = nullptr;
    Rigidbody2D* rigidbody = nullptr;
    GameObject* gameObject = nullptr;
    explicit operator bool() const { return collider != nullptr; }
};

struct ContactPoint2D {
    Vector2 point;
    // Points away from the other collider, towards the receiver (up for something landing on the ground).
    Vector2 normal;
    float separation = 0;
    float normalImpulse = 0;
    float tangentImpulse = 0;
};

// What a contact call-in receives, seen from the receiving side. Valid for the call only.
struct Collision2D {
    static constexpr int MaxContacts = 8;

    // The other collider, and its body (nullptr when it has none).
    Collider2D* collider = nullptr;
    Rigidbody2D* rigidbody = nullptr;
    // The receiver's own collider and body.
    Collider2D* otherCollider = nullptr;
    Rigidbody2D* otherRigidbody = nullptr;
    // The other body's object, or the other collider's object when it has no body.
    GameObject* gameObject = nullptr;

    // Contact points as they are after this step; none on exit. Worked out on first use, since
    // most call-ins never look at them.
    int ContactCount() const;
    ContactPoint2D GetContact(int index) const;
    std::span<const ContactPoint2D> Contacts() const;
    // The other body's velocity minus the receiver's.
    Vector2 RelativeVelocity() const;

private:
    friend class detail::PhysicsWorld;
    void Compute() const;
    ContactPoint2D* Points() const { return std::launder(reinterpret_cast<ContactPoint2D*>(storage_)); }
    bool exiting_ = false;
    mutable bool computed_ = false;
    mutable int count_ = 0;
    // Left unset until first use: a call-in that ignores the points pays nothing for them.
    alignas(ContactPoint2D) mutable unsigned char storage_[MaxContacts * sizeof(ContactPoint2D)];
};

// The 2D physics world as an engine system: owns the Box2D world, steps it after the
// components' FixedUpdate, writes body poses back to transforms, then delivers the contact and
// trigger call-ins that the step buffered.
//
// Call-ins go to every component on the collider's object and on its body's object (once when
// they are the same), enabled or not, while the object is active: enter on the first step two
// colliders touch, stay on each later step while either body is awake, exit when they part.
// Inside them the world may be changed freely. A collider leaving the simulation (disabled,
// deactivated, destroyed, its body switched off) ends its contacts with exits delivered right
// then, while it still exists; an object on its way out hears none, nor do objects a scene load
// is about to destroy.
class Physics2D final : public EngineSystem {
public:
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr std::uint32_t AllLayers = 0xffffffffu;
    static constexpr int IgnoreRaycastLayer = 2;
    // Every layer but "Ignore Raycast".
    static constexpr std::uint32_t DefaultRaycastLayers = ~(1u << IgnoreRaycastLayer);
    // Rays of unlimited length stop here; far beyond any map, close enough for float fractions.
    static constexpr float MaxRayLength = 100000.0f;

    // Adds the world to the running engine (once; a second call returns the first world).
    static Physics2D& Install(const PhysicsSettings2D& settings = {});
    // The installed world, or nullptr.
    static Physics2D* Current() { return current; }
    ~Physics2D() override;

    static Vector2 GetGravity();
    static void SetGravity(Vector2 gravity);
    // The gravity the world was installed with; per-map gravity scales this value.
    static Vector2 DefaultGravity();
    // Swaps in a fresh Box2D world with this one's settings, layers and gravity, so what happens
    // next cannot depend on what the world held before (Box2D finds contacts in an order that
    // follows its history). Only while the world is empty; false, changing nothing, otherwise.
    static bool ResetWorld();
    // What an empty world carries of its past into what happens next: Box2D hands out proxy
    // ids, and so finds contacts, in an order that follows the bodies it held before, and the
    // layer poll and the collider pairs go on from where they were. Kept when a round begins
    // (the world empty), it puts a world emptied later back exactly as it was then, so the round
    // plays again exactly. Nothing (or false) while the world is not empty.
    class History;
    static std::shared_ptr<const History> KeepEmptyWorld();
    static bool PutBackEmptyWorld(const History& history);
    static bool GetQueriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);
    static bool GetQueriesStartInColliders();
    static void SetQueriesStartInColliders(bool report);

    // The layer collision matrix: by default every layer collides with every layer. Layers are
    // read from the objects, so a change applies at once to queries and new contacts, and to
    // contacts already made within a few steps.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);

    // Nearest hit along direction (need not be unit length) within distance.
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = Infinity,
                                std::uint32_t layerMask = DefaultRaycastLayers);
    // Every collider along the ray once, nearest first.
    static std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction, float distance = Infinity,
                                                std::uint32_t layerMask = DefaultRaycastLayers);
    // The same into a caller's vector (cleared first), so hot paths keep their storage.
    static int RaycastAll(Vector2 origin, Vector2 direction, float distance, std::uint32_t layerMask,
                          std::vector<RaycastHit2D>& results);
    static RaycastHit2D Linecast(Vector2 start, Vector2 end, std::uint32_t layerMask = DefaultRaycastLayers);

    static Collider2D* OverlapPoint(Vector2 point, std::uint32_t layerMask = DefaultRaycastLayers);
    static Collider2D* OverlapCircle(Vector2 center, float radius, std::uint32_t layerMask = DefaultRaycastLayers);
    // Every collider touching the circle once, in a stable order.
    static std::vector<Collider2D*> OverlapCircleAll(Vector2 center, float radius,
                                                     std::uint32_t layerMask = DefaultRaycastLayers);
    static int OverlapCircleAll(Vector2 center, float radius, std::uint32_t layerMask,
                                std::vector<Collider2D*>& results);

    struct Stats {
        int bodies = 0;
        int awakeBodies = 0;
        int contacts = 0;
        int touchingPairs = 0;
    };
    Stats GetStats() const;
    // FNV-1a over the bit patterns of every body's position, angle and velocity.
    std::uint64_t StateHash() const;

    // Drawing between frames (the engine's switch): a game frame is drawn with its bodies
    // between their last two steps. Off until a window turns it on, so runs nobody watches
    // skip the work.
    static void SetDrawInterpolation(bool on);
    static bool GetDrawInterpolation();

    void FixedStep(float dt) override;
    void BeginFramePoses() override;
    void EndFramePoses() override;
    const char* Name() const override { return "Physics2D"; }

    detail::PhysicsWorld& World() { return *world_; }

private:
    explicit Physics2D(const PhysicsSettings2D& settings);
    static inline Physics2D* current = nullptr;
    std::unique_ptr<detail::PhysicsWorld> world_;
};

// Registers Rigidbody2D, the colliders and HingeJoint2D with the content component registry.
void RegisterPhysicsComponents();

}  // namespace hh
