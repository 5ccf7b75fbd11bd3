#pragma once
// Internal to platform/physics: the Box2D side of Physics2D. Nothing outside this folder
// includes it.
#include <box2d/box2d.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/physics/Collider2D.h"
#include "platform/physics/HingeJoint2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace hh::detail {

// Flags kept in a fixture's filter categoryBits; our contact filter replaces Box2D's use of the
// filter, and layers are always read from the collider's object.
enum : std::uint16_t { kFixtureCompound = 1 };

inline std::uintptr_t PackId(const Object* o) { return static_cast<std::uintptr_t>(o->Id().Pack()); }
inline Object* ResolvePacked(std::uintptr_t v) { return ObjectRegistry::Resolve(ObjectId::Unpack(v)); }
inline Collider2D* ColliderOf(const b2Fixture* f) {
    return static_cast<Collider2D*>(ResolvePacked(const_cast<b2Fixture*>(f)->GetUserData().pointer));
}
inline b2Vec2 ToB2(Vector2 v) { return {v.x, v.y}; }
inline Vector2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }
inline b2BodyType ToB2Type(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Kinematic: return b2_kinematicBody;
        case RigidbodyType2D::Static: return b2_staticBody;
        default: return b2_dynamicBody;
    }
}

class PhysicsWorld final : public b2ContactListener, public b2ContactFilter, public b2DestructionListener {
public:
    explicit PhysicsWorld(const PhysicsSettings2D& settings);
    ~PhysicsWorld() override;

    // Exits of colliders leaving the simulation are delivered when the operation that removed
    // them ends, while both colliders still exist; scopes nest inside call-ins.
    class Batch {
    public:
        explicit Batch(PhysicsWorld& w) : world_(w), mark_(w.events_.size()), exceptions_(std::uncaught_exceptions()) {}
        ~Batch() noexcept(false);
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        PhysicsWorld& world_;
        std::size_t mark_;
        int exceptions_;
    };

    // Bodies.
    void EnableBody(Rigidbody2D* rb);
    void DisableBody(Rigidbody2D* rb, bool deliverExits = true);
    void Teleport(Rigidbody2D* rb);
    void MarkMass(Rigidbody2D* rb);

    // Drawing: moves the bodies the last step wrote to alpha (0..1) of the way from their pose
    // before that step to the pose after it, without counting as moves; EndDrawPoses puts the
    // step's poses back exactly. Nothing but drawing may run in between.
    void BeginDrawPoses(float alpha);
    void EndDrawPoses();

    // Colliders.
    void EnableCollider(Collider2D* c);
    void DisableCollider(Collider2D* c);
    void ForgetCollider(Collider2D* c);
    void QueueBuild(Collider2D* c);
    void Reattach(Collider2D* c);
    void SetLayer(Collider2D* c, int layer);
    bool IsTouching(const Collider2D* a, const Collider2D* b) const;

    // Joints.
    void EnableJoint(HingeJoint2D* j);
    void DisableJoint(HingeJoint2D* j);
    void QueueJoint(HingeJoint2D* j);

    // Builds what changed since the last step or query.
    void SyncPending() {
        if (!pending_.empty() || !massDirty_.empty()) BuildPending();
    }
    void Step(float dt);

    // Queries.
    RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, std::uint32_t mask);
    int RaycastAll(Vector2 origin, Vector2 direction, float distance, std::uint32_t mask,
                   std::vector<RaycastHit2D>& out);
    Collider2D* OverlapPoint(Vector2 point, std::uint32_t mask);
    int OverlapCircleAll(Vector2 center, float radius, std::uint32_t mask, std::vector<Collider2D*>& out,
                         bool firstOnly);
    // Leaves in the shared fixture scratch list, in query order, the fixtures the query filters
    // accept that contain p: the start-inside hits of rays and the point overlap.
    void FixturesContaining(const b2Vec2& p, std::uint32_t mask);

    void IgnoreLayerCollision(int a, int b, bool ignore);
    // Nothing is in the world but its ground: no body, collider or joint registered.
    bool Empty() const { return bodies.empty() && all_.empty() && joints_.empty(); }
    // The layer matrix, query settings and gravity of another world.
    void TakeSettings(const PhysicsWorld& other);
    // Physics2D::KeepEmptyWorld and PutBackEmptyWorld, for an empty world.
    std::shared_ptr<const Physics2D::History> KeepHistory() const;
    bool PutBackHistory(const Physics2D::History& h);
    bool LayersCollide(int a, int b) const { return (layerMatrix_[a] >> b) & 1u; }

    void ComputeContacts(const Collision2D& c) const;
    // Query filter shared by rays and overlaps: layer mask, triggers, and a compound collider
    // that holds the ray's start (its inner seams are no surface).
    static bool Accept(const b2Fixture* f, std::uint32_t mask, bool triggers, const b2Vec2& origin);
    static bool Contains(const Collider2D* c, const b2Vec2& p);
    Physics2D::Stats Stats() const;

    b2World world;
    b2Body* ground = nullptr;
    PhysicsSettings2D settings;
    Vector2 defaultGravity;

    std::vector<Rigidbody2D*> bodies;
    void QueueMove(Rigidbody2D* rb);

    // b2 callbacks: only record; the call-ins run after the step.
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
    void SayGoodbye(b2Joint* joint) override;
    void SayGoodbye(b2Fixture* fixture) override;

private:
    struct Pair {
        Collider2D* a = nullptr;
        Collider2D* b = nullptr;
        std::uint32_t serial = 0;
        int touching = 0;
        int activeIndex = -1;
        std::uint64_t enteredStep = 0;
        std::uint64_t stayStep = 0;
        bool alive = false;
        bool dirty = false;
        bool reported = false;
        bool reportedTrigger = false;
    };
    enum class Phase : std::uint8_t { Enter, Stay, Exit };
    struct Event {
        Phase phase;
        bool trigger;
        std::uint32_t pair;
        std::uint32_t serial;
        Collider2D* a;
        Collider2D* b;
        ObjectId ida;
        ObjectId idb;
    };

    void BuildPending();
    void Register(Collider2D* c);
    void Unregister(Collider2D* c, bool deliverExits);
    void Build(Collider2D* c);
    void DestroyFixtures(Collider2D* c, int close);
    void UpdateWatch(Collider2D* c);
    void Unwatch(Collider2D* c);
    Rigidbody2D* FindOwner(const Collider2D* c) const;
    Rigidbody2D* FindAncestorBody(const Rigidbody2D* rb) const;
    void UpdateNesting(Rigidbody2D* rb);
    Affine2 ToBody(const Collider2D* c) const;
    void CreateJoints();
    void SyncTransforms(float dt);
    void WriteBack();
    void WriteOne(Rigidbody2D* rb);
    void CollectEvents();

    std::uint32_t FindPair(const Collider2D* a, const Collider2D* b) const;
    std::uint32_t AddPair(Collider2D* a, Collider2D* b);
    void FreePair(std::uint32_t index);
    void SetReported(Pair& p, std::uint32_t index, bool reported, bool trigger);
    void ClosePairs(Collider2D* c, bool deliverExits);
    void Touch(b2Contact* contact, int delta);
    void Queue(Phase phase, bool trigger, std::uint32_t pair);
    void Dispatch(std::size_t from, std::size_t to);
    void Deliver(const Event& e);
    template <class... Args>
    bool CallSide(Collider2D* self, const Event& e, void (Component::*callIn)(Args...),
                  std::type_identity_t<Args>... args);
    bool Receives(const GameObject* go) const;
    static Collision2D MakeCollision(Collider2D* self, Collider2D* other, bool exiting);
    static int LiveLayer(const b2Fixture* f);
    void PollLayer(Collider2D* c);

    std::uint32_t layerMatrix_[32];
    std::uint64_t stepCount_ = 0;
    std::size_t layerCursor_ = 0;
    bool loading_ = false;

    std::vector<Rigidbody2D*> nested_;
    std::vector<Rigidbody2D*> moving_;
    std::vector<Rigidbody2D*> written_;
    std::vector<Rigidbody2D*> awake_;
    std::vector<Rigidbody2D*> drawn_;
    std::vector<Rigidbody2D*> massDirty_;
    std::vector<Collider2D*> all_;
    // Colliders off their body's object, checked for moves each step; kept dense so the check
    // touches only the transforms.
    struct Watch {
        Collider2D* collider;
        const Transform* transform;
        std::uint64_t version;
        Rigidbody2D* owner;
    };
    std::vector<Watch> watched_;
    std::vector<const Transform*> bodyTransforms_;
    std::vector<Collider2D*> pending_;
    std::vector<Collider2D*> scratchColliders_;
    std::vector<HingeJoint2D*> joints_;

    std::vector<Pair> pairs_;
    std::vector<std::uint32_t> freePairs_;
    std::vector<std::uint32_t> dirty_;
    std::vector<std::uint32_t> active_;
    std::vector<Event> events_;
};

}  // namespace hh::detail
