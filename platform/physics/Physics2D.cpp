/*
 * Forwards the static physics calls to the one installed world and ties that world to the engine.
 * Install builds it and hands ownership to the engine, keeping a bare pointer that the static
 * calls look up. Without a world, getters answer with default settings or false, while setters and
 * queries log an error and give an empty result. Collision2D fetches its contact points through
 * the same lookup, on first use. Stepping and drawing poses are handed straight on to
 * PhysicsWorld.
 */
#include "platform/physics/Physics2D.h"

#include <cstring>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"

namespace hh {
namespace {

detail::PhysicsWorld* W() {
    Physics2D* p = Physics2D::Current();
    return p ? &p->World() : nullptr;
}

// Returns nullptr after logging, so callers still have to test the result. W is the quiet twin,
// for calls that have a sensible answer without a world.
detail::PhysicsWorld* Need(const char* what) {
    detail::PhysicsWorld* w = W();
    if (!w) Log::Error(std::string("Physics2D::") + what + ": Physics2D is not installed");
    return w;
}

// Guards the shifts by layer number and the indexing of the 32-row matrix, as
// PhysicsWorld::IgnoreLayerCollision makes no check of its own.
bool ValidLayer(int layer, const char* what) {
    if (layer >= 0 && layer < 32) return true;
    Log::Error(std::string("Physics2D::") + what + ": layer " + std::to_string(layer) + " is outside 0..31");
    return false;
}

}  // namespace

// ---- Collision2D ----

void Collision2D::Compute() const {
    // ComputeContacts sets computed_ too, so the points are read from Box2D once and later calls
    // on this object see the same ones.
    if (computed_) return;
    if (detail::PhysicsWorld* w = W()) {
        w->ComputeContacts(*this);
    } else {
        computed_ = true;
        count_ = 0;
    }
}

int Collision2D::ContactCount() const {
    Compute();
    return count_;
}

ContactPoint2D Collision2D::GetContact(int index) const {
    Compute();
    // Compute has to run before this test, because count_ is still 0 until then and a good index
    // would be turned away.
    if (index < 0 || index >= count_) return {};
    return Points()[index];
}

// The span looks into this object's own storage, so it must not be kept past the call-in.
std::span<const ContactPoint2D> Collision2D::Contacts() const {
    Compute();
    return {Points(), static_cast<std::size_t>(count_)};
}

// A missing body counts as standing still. Falling at (0, -5) onto scenery gives (0, 0) - (0, -5)
// = (0, 5).
Vector2 Collision2D::RelativeVelocity() const {
    const Vector2 theirs = rigidbody ? rigidbody->GetVelocity() : Vector2{};
    const Vector2 mine = otherRigidbody ? otherRigidbody->GetVelocity() : Vector2{};
    return theirs - mine;
}

// ---- the system ----

Physics2D::Physics2D(const PhysicsSettings2D& settings)
    : world_(std::make_unique<detail::PhysicsWorld>(settings)) {}

Physics2D::~Physics2D() {
    if (current == this) current = nullptr;
}

Physics2D& Physics2D::Install(const PhysicsSettings2D& settings) {
    if (current) return *current;
    PhysicsSettings2D s = settings;
    // Both counts are replaced together: 0 and 5 become 8 and 3, not 8 and 5.
    if (s.velocityIterations < 1 || s.positionIterations < 1) {
        Log::Error("Physics2D: solver iterations must be at least 1; using 8 and 3");
        s.velocityIterations = 8;
        s.positionIterations = 3;
    }
    auto system = std::unique_ptr<Physics2D>(new Physics2D(s));
    // Taken before the move empties the pointer. The object itself stays where it is on the heap,
    // so current remains good until the destructor clears it.
    current = system.get();
    Engine::Get().AddSystem(std::move(system));
    return *current;
}

void Physics2D::FixedStep(float dt) {
    // A step of no length is skipped because SyncTransforms divides by dt to turn queued moves
    // into velocities.
    if (dt > 0) world_->Step(dt);
}

void Physics2D::SetDrawInterpolation(bool on) {
    if (Engine::IsRunning()) Engine::Get().SetDrawInterpolation(on);
}

bool Physics2D::GetDrawInterpolation() { return Engine::IsRunning() && Engine::Get().DrawInterpolation(); }

// Overwrites the transforms of the drawn bodies, so EndFramePoses has to follow before anything
// reads them as game state.
void Physics2D::BeginFramePoses() { world_->BeginDrawPoses(Engine::Get().InterpolationAlpha()); }

void Physics2D::EndFramePoses() { world_->EndDrawPoses(); }

Vector2 Physics2D::GetGravity() {
    detail::PhysicsWorld* w = W();
    return w ? detail::FromB2(w->world.GetGravity()) : PhysicsSettings2D{}.gravity;
}

void Physics2D::SetGravity(Vector2 gravity) {
    if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y)) {
        Log::Error("Physics2D::SetGravity: gravity is not a finite number");
        return;
    }
    if (detail::PhysicsWorld* w = Need("SetGravity")) w->world.SetGravity(detail::ToB2(gravity));
}

bool Physics2D::ResetWorld() {
    Physics2D* p = Current();
    if (!p || !p->world_->Empty()) return false;
    // The constructor starts from the installed gravity and a matrix in which all layers collide.
    // TakeSettings then brings over the gravity and matrix in force now, and must run before the
    // assignment destroys the old world.
    auto fresh = std::make_unique<detail::PhysicsWorld>(p->world_->settings);
    fresh->TakeSettings(*p->world_);
    p->world_ = std::move(fresh);
    return true;
}

std::shared_ptr<const Physics2D::History> Physics2D::KeepEmptyWorld() {
    detail::PhysicsWorld* w = W();
    if (!w || !w->Empty()) return nullptr;
    return w->KeepHistory();
}

bool Physics2D::PutBackEmptyWorld(const History& history) {
    detail::PhysicsWorld* w = W();
    return w && w->Empty() && w->PutBackHistory(history);
}

Vector2 Physics2D::DefaultGravity() {
    detail::PhysicsWorld* w = W();
    return w ? w->defaultGravity : PhysicsSettings2D{}.gravity;
}

bool Physics2D::GetQueriesHitTriggers() {
    detail::PhysicsWorld* w = W();
    return w ? w->settings.queriesHitTriggers : PhysicsSettings2D{}.queriesHitTriggers;
}

void Physics2D::SetQueriesHitTriggers(bool hit) {
    if (detail::PhysicsWorld* w = Need("SetQueriesHitTriggers")) w->settings.queriesHitTriggers = hit;
}

bool Physics2D::GetQueriesStartInColliders() {
    detail::PhysicsWorld* w = W();
    return w ? w->settings.queriesStartInColliders : PhysicsSettings2D{}.queriesStartInColliders;
}

void Physics2D::SetQueriesStartInColliders(bool report) {
    if (detail::PhysicsWorld* w = Need("SetQueriesStartInColliders")) w->settings.queriesStartInColliders = report;
}

void Physics2D::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (!ValidLayer(layer1, "IgnoreLayerCollision") || !ValidLayer(layer2, "IgnoreLayerCollision")) return;
    if (detail::PhysicsWorld* w = Need("IgnoreLayerCollision")) w->IgnoreLayerCollision(layer1, layer2, ignore);
}

// False also stands for a bad layer or no world, so it does not prove that the two layers collide.
bool Physics2D::GetIgnoreLayerCollision(int layer1, int layer2) {
    if (!ValidLayer(layer1, "GetIgnoreLayerCollision") || !ValidLayer(layer2, "GetIgnoreLayerCollision")) return false;
    detail::PhysicsWorld* w = W();
    return w && !w->LayersCollide(layer1, layer2);
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, std::uint32_t layerMask) {
    detail::PhysicsWorld* w = Need("Raycast");
    return w ? w->Raycast(origin, direction, distance, layerMask) : RaycastHit2D{};
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance,
                                                std::uint32_t layerMask) {
    std::vector<RaycastHit2D> out;
    RaycastAll(origin, direction, distance, layerMask, out);
    return out;
}

int Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance, std::uint32_t layerMask,
                          std::vector<RaycastHit2D>& results) {
    // Cleared before the world is looked up, so a call that fails leaves no old hits behind.
    results.clear();
    detail::PhysicsWorld* w = Need("RaycastAll");
    return w ? w->RaycastAll(origin, direction, distance, layerMask, results) : 0;
}

RaycastHit2D Physics2D::Linecast(Vector2 start, Vector2 end, std::uint32_t layerMask) {
    // The direction goes on unscaled, since PhysicsWorld::Raycast divides by its length. From (0,
    // 0) to (6, 8) the length is 10, so a hit at fraction 0.5 has distance 5. A line of no length
    // is a miss.
    const Vector2 d = end - start;
    const float len = d.Magnitude();
    if (len <= 0) return {};
    return Raycast(start, d, len, layerMask);
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, std::uint32_t layerMask) {
    detail::PhysicsWorld* w = Need("OverlapPoint");
    return w ? w->OverlapPoint(point, layerMask) : nullptr;
}

Collider2D* Physics2D::OverlapCircle(Vector2 center, float radius, std::uint32_t layerMask) {
    detail::PhysicsWorld* w = Need("OverlapCircle");
    if (!w) return nullptr;
    std::vector<Collider2D*> out;
    // Stops at the first collider that passes, in the order the broad phase found them, which need
    // not be the nearest.
    w->OverlapCircleAll(center, radius, layerMask, out, true);
    return out.empty() ? nullptr : out.front();
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 center, float radius, std::uint32_t layerMask) {
    std::vector<Collider2D*> out;
    OverlapCircleAll(center, radius, layerMask, out);
    return out;
}

int Physics2D::OverlapCircleAll(Vector2 center, float radius, std::uint32_t layerMask,
                                std::vector<Collider2D*>& results) {
    results.clear();
    detail::PhysicsWorld* w = Need("OverlapCircleAll");
    return w ? w->OverlapCircleAll(center, radius, layerMask, results, false) : 0;
}

Physics2D::Stats Physics2D::GetStats() const { return world_->Stats(); }

std::uint64_t Physics2D::StateHash() const {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&](float f) {
        std::uint32_t u;
        // Bits are hashed, not values, so 0.0 and -0.0 give different hashes. The order of Box2D's
        // body list counts as well.
        std::memcpy(&u, &f, 4);
        for (int i = 0; i < 4; ++i) {
            // Shifting takes the low byte first whatever the machine's byte order: 1.0f is
            // 0x3f800000 and feeds 00, 00, 80, 3f.
            h ^= (u >> (8 * i)) & 0xffu;
            h *= 1099511628211ull;
        }
    };
    for (const b2Body* b = world_->world.GetBodyList(); b; b = b->GetNext()) {
        mix(b->GetPosition().x);
        mix(b->GetPosition().y);
        mix(b->GetAngle());
        mix(b->GetLinearVelocity().x);
        mix(b->GetLinearVelocity().y);
        mix(b->GetAngularVelocity());
    }
    return h;
}

}  // namespace hh
