/*
 * Keeps a Box2D world in step with the body, collider and hinge components, and turns its contacts
 * into call-ins. Step takes moved transforms in, builds what is pending, runs Box2D, writes poses
 * back and queues events, which a Batch delivers as its scope closes. Box2D's contact callbacks
 * only count touches in pair slots, so no user code runs while the solver works. Queries call
 * SyncPending before they look. Members of the swap-removed lists store their own index, so list
 * and index must change together.
 */
#include "platform/physics/PhysicsWorld.h"

#include <cstring>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace hh::detail {
namespace {

// Stands for "no slot": FindPair returns it when two colliders share no pair, so callers must test
// for it before indexing pairs_.
constexpr std::uint32_t kNoPair = 0xffffffffu;
// Box2D merges polygon corners closer than half its slop; chains need a full slop between points.
constexpr float kWeld = 0.5f * b2_linearSlop;
constexpr float kMinArea = 1e-6f;
constexpr float kMinRadius = 1e-4f;
// Colliders whose layer is polled per step. With 100 colliders a full round takes 7 steps.
constexpr std::size_t kLayerSlice = 16;

// Compares exactly, with no tolerance. That works because ToBody repeats the same arithmetic on
// unchanged local values and so gives the same bits.
bool SameMatrix(const Affine2& x, const Affine2& y) {
    return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
}

bool FiniteB2(const b2Vec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Twice the signed area of the triangle, positive for a left turn from o through a to b: (0,0),
// (1,0), (1,1) gives 1.
float Cross3(const b2Vec2& o, const b2Vec2& a, const b2Vec2& b) { return b2Cross(a - o, b - o); }

// Strictly convex hull (monotone chain) of up to 8 points after welding near-duplicates; false
// when fewer than three corners or no real area remain, where Box2D would quietly make a box.
bool MakePolygon(const b2Vec2* in, int n, b2PolygonShape& out) {
    // The upper bound also protects the fixed arrays below, which are sized by Box2D's corner
    // limit.
    if (n < 3 || n > b2_maxPolygonVertices) return false;
    b2Vec2 ps[b2_maxPolygonVertices];
    int count = 0;
    for (int i = 0; i < n; ++i) {
        if (!FiniteB2(in[i])) return false;
        bool unique = true;
        for (int j = 0; j < count && unique; ++j)
            if (b2DistanceSquared(in[i], ps[j]) < kWeld * kWeld) unique = false;
        // Of several points that lie close together the first one stays. The pairwise search is
        // cheap at this size.
        if (unique) ps[count++] = in[i];
    }
    if (count < 3) return false;
    // Insertion sort by x, then by y. The hull passes below give a right result only for points in
    // this order.
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && (ps[j].x < ps[j - 1].x || (ps[j].x == ps[j - 1].x && ps[j].y < ps[j - 1].y)); --j)
            std::swap(ps[j], ps[j - 1]);
    b2Vec2 hull[2 * b2_maxPolygonVertices];
    int k = 0;
    // Lower side, left to right. Popping on zero as well as on a right turn drops points on a
    // straight line: of (0,0), (1,0), (2,0) the middle one goes.
    for (int i = 0; i < count; ++i) {
        while (k >= 2 && Cross3(hull[k - 2], hull[k - 1], ps[i]) <= 0.0f) --k;
        hull[k++] = ps[i];
    }
    // Upper side, right to left. t keeps the finished lower side from being popped: if that left k
    // at 3, t is 4 and the count never falls below 3 here.
    for (int i = count - 2, t = k + 1; i >= 0; --i) {
        while (k >= t && Cross3(hull[k - 2], hull[k - 1], ps[i]) <= 0.0f) --k;
        hull[k++] = ps[i];
    }
    // The upper pass ends by adding the starting point again, so the last entry is not counted.
    const int m = k - 1;
    if (m < 3) return false;
    float area = 0;
    for (int i = 0; i < m; ++i) area += b2Cross(hull[i], hull[(i + 1) % m]);
    // The sum is twice the area: 2 for a unit square, hence the half. Written as a negated test so
    // that a NaN area is refused too.
    if (!(area * 0.5f > kMinArea)) return false;
    out.Set(hull, m);
    return true;
}

// Turns a collider's shapes into fixtures on its body, mapped into the body's frame.
class FixtureSink final : public ShapeSink {
public:
    // The settings are read once and shared by every fixture of the collider. scale_ is the longer
    // of the two mapped axes: a scale of (2, 3) gives 3, so a circle of radius 0.5 becomes one of
    // 1.5, as Box2D has no ellipses.
    FixtureSink(const Collider2D& c, b2Body* body, const Affine2& m, std::vector<b2Fixture*>& out)
        : body_(body), m_(m), out_(out) {
        det_ = m.Determinant();
        scale_ = std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
        def_.friction = c.GetFriction();
        def_.restitution = c.GetBounciness();
        def_.density = c.GetDensity();
        def_.isSensor = c.IsTrigger();
        // Layers are not stored in these bits, as ShouldCollide reads them live from the objects.
        // The one category bit in use is kFixtureCompound, which Build adds later.
        def_.filter.categoryBits = 0;
        def_.filter.maskBits = 0xffff;
        def_.filter.groupIndex = 0;
        def_.userData.pointer = PackId(&c);
    }

    void Polygon(const Vector2* points, int count) override {
        if (count < 3 || count > b2_maxPolygonVertices) return;
        b2Vec2 v[b2_maxPolygonVertices];
        // Mapped before the hull is made, so a mirroring scale does no harm: MakePolygon puts the
        // corners in counter-clockwise order whatever order they come in.
        for (int i = 0; i < count; ++i) v[i] = Map(points[i]);
        b2PolygonShape s;
        if (MakePolygon(v, count, s)) Add(s);
    }
    void Circle(Vector2 center, float radius) override {
        const float r = radius * scale_;
        const b2Vec2 c = Map(center);
        // The negated comparison turns away a NaN radius along with one that is too small.
        if (!(r > kMinRadius) || !std::isfinite(r) || !FiniteB2(c)) return;
        b2CircleShape s;
        s.m_p = c;
        s.m_radius = r;
        Add(s);
    }
    void Segment(Vector2 a, Vector2 b) override {
        const b2Vec2 p = Map(a), q = Map(b);
        // An edge shorter than the slop adds no fixture, since its direction, and so its normal,
        // would mean little.
        if (!FiniteB2(p) || !FiniteB2(q) || b2DistanceSquared(p, q) < b2_linearSlop * b2_linearSlop) return;
        b2EdgeShape s;
        s.SetTwoSided(p, q);
        Add(s);
    }
    void Chain(const Vector2* points, int count, Vector2 before, Vector2 after) override {
        std::vector<b2Vec2> v;
        v.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            b2Vec2 p = Map(points[i]);
            // One point that is not finite gives up the entire chain, before any fixture exists.
            if (!FiniteB2(p)) return;
            // Box2D's CreateChain asserts that neighbouring points are more than a slop apart, so
            // closer ones are passed over. Each point is measured against the last one kept, not
            // the last one read.
            if (v.empty() || b2DistanceSquared(v.back(), p) > b2_linearSlop * b2_linearSlop) v.push_back(p);
        }
        // These two only guide how contacts behave at the ends of the chain; they add no surface
        // of their own. When the points are reversed they have to trade places as well.
        b2Vec2 bf = Map(before), af = Map(after);
        if (v.size() < 2 || !FiniteB2(bf) || !FiniteB2(af)) return;
        // A mirror swaps the solid side; running the points backwards swaps it back.
        if (det_ < 0) {
            std::reverse(v.begin(), v.end());
            std::swap(bf, af);
        }
        if (v.size() == 2) {
            b2EdgeShape s;
            s.SetOneSided(bf, v[0], v[1], af);
            Add(s);
        } else {
            b2ChainShape s;
            s.CreateChain(v.data(), static_cast<int32>(v.size()), bf, af);
            Add(s);
        }
    }

private:
    b2Vec2 Map(Vector2 p) const { return ToB2(m_.Apply(p)); }
    void Add(const b2Shape& s) {
        // The pointer is needed only during the call, because CreateFixture clones the shape. The
        // caller's local shape may go out of scope afterwards.
        def_.shape = &s;
        out_.push_back(body_->CreateFixture(&def_));
    }

    b2Body* body_;
    Affine2 m_;
    std::vector<b2Fixture*>& out_;
    b2FixtureDef def_;
    float det_ = 1;
    float scale_ = 1;
};

// Removes in constant time by moving the last entry into the gap, so order is lost: [A, B, C]
// without A becomes [C, B], and C's index becomes 0. An item that is not where its index says is
// left alone. The item's index is set to -1 last, because when it is itself the last entry the
// move has just written its old index back.
template <class T>
void SwapRemove(std::vector<T*>& list, T* item, int T::*index) {
    const int i = item->*index;
    if (i < 0 || static_cast<size_t>(i) >= list.size() || list[static_cast<size_t>(i)] != item) return;
    list[static_cast<size_t>(i)] = list.back();
    list[static_cast<size_t>(i)]->*index = i;
    list.pop_back();
    item->*index = -1;
}

// Takes out the first match and keeps the order of the rest, which nested_ depends on. The search
// is linear, so it suits short lists.
template <class T>
void EraseValue(std::vector<T>& list, const T& value) {
    auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end()) list.erase(it);
}

// Counts the parents above, so a root has depth 0.
int Depth(const Transform* t) {
    int d = 0;
    for (t = t->GetParent(); t; t = t->GetParent()) ++d;
    return d;
}


// Finds the nearest accepted fixture. Returning the hit's fraction shortens the ray to that point,
// so whatever Box2D reports later is no farther away and the last hit stored is the nearest.
struct ClosestRay final : b2RayCastCallback {
    std::uint32_t mask;
    bool triggers;
    b2Vec2 origin;
    b2Fixture* fixture = nullptr;
    b2Vec2 point{}, normal{};
    float fraction = 1.0f;
    ClosestRay(std::uint32_t m, bool t, b2Vec2 o) : mask(m), triggers(t), origin(o) {}
    float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fr) override {
        // A return of -1 makes Box2D carry on as if the fixture were not there, so a refused
        // fixture does not shorten the ray.
        if (!PhysicsWorld::Accept(f, mask, triggers, origin)) return -1.0f;
        fixture = f;
        point = p;
        normal = n;
        fraction = fr;
        return fr;
    }
};

struct RayHit {
    b2Fixture* fixture;
    b2Vec2 point, normal;
    float fraction;
};

// Gathers every accepted hit. Returning 1 keeps the ray at full length, so hits arrive in the
// order of the tree and not by distance; RaycastAll sorts them afterwards.
struct AllRay final : b2RayCastCallback {
    std::uint32_t mask;
    bool triggers;
    b2Vec2 origin;
    std::vector<RayHit>& hits;
    AllRay(std::uint32_t m, bool t, b2Vec2 o, std::vector<RayHit>& h) : mask(m), triggers(t), origin(o), hits(h) {}
    float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fr) override {
        if (PhysicsWorld::Accept(f, mask, triggers, origin)) hits.push_back({f, p, n, fr});
        return 1.0f;
    }
};

struct FixtureQuery final : b2QueryCallback {
    std::vector<b2Fixture*>& found;
    explicit FixtureQuery(std::vector<b2Fixture*>& f) : found(f) {}
    bool ReportFixture(b2Fixture* f) override {
        // Chains report once per segment.
        if (std::find(found.begin(), found.end(), f) == found.end()) found.push_back(f);
        // Returning true keeps the search going; false would end it at this fixture.
        return true;
    }
};

// Queries never run user code, so one set of scratch lists serves them all.
std::vector<RayHit> rayScratch;
// Holds the result of the last FixturesNear call and is overwritten by the next, so a query has to
// finish with it before starting another search.
std::vector<b2Fixture*> fixtureScratch;

// Every fixture whose box reaches into the square of half size `half` around c, once each, into
// fixtureScratch: the broad phase of the overlap queries.
void FixturesNear(const b2World& world, const b2Vec2& c, float half) {
    fixtureScratch.clear();
    b2AABB box;
    box.lowerBound = c - b2Vec2(half, half);
    box.upperBound = c + b2Vec2(half, half);
    FixtureQuery q(fixtureScratch);
    // Compares bounding boxes only, so callers still need an exact shape test on what is found.
    world.QueryAABB(&q, box);
}

}  // namespace

// ---- world ----

PhysicsWorld::PhysicsWorld(const PhysicsSettings2D& s)
    : world(ToB2(s.gravity)), settings(s), defaultGravity(s.gravity) {
    // A set bit means "these layers collide", so all ones lets every layer meet every other.
    for (auto& row : layerMatrix_) row = 0xffffffffu;
    // Box2D calls back into this object for contacts, layer filtering and joints or fixtures that
    // go down with a body.
    world.SetContactListener(this);
    world.SetContactFilter(this);
    world.SetDestructionListener(this);
    world.SetAllowSleeping(s.allowSleep);
    // A default definition is a static body at the origin without rotation, so its local
    // coordinates are world coordinates. Colliders without a body and hinges pinned to the world
    // attach to it.
    b2BodyDef bd;
    ground = world.CreateBody(&bd);
}

namespace {

// Box2D keeps its broad-phase tree private; an empty world's tree is put back from outside by
// naming its members through explicit instantiation, where access is not checked.
template <class Tag>
struct Member {
    static inline typename Tag::type ptr{};
};
// An explicit instantiation may name a private member as its argument. Building the static
// instance stores that member pointer in Member<Tag>::ptr, where ordinary code can use it.
template <class Tag, typename Tag::type P>
struct Expose {
    Expose() { Member<Tag>::ptr = P; }
    static Expose instance;
};
template <class Tag, typename Tag::type P>
Expose<Tag, P> Expose<Tag, P>::instance;

// Each private member gets a tag type of its own. Several share the type int32 b2DynamicTree::*,
// and without separate tags they would share one Member slot and overwrite each other.
struct BroadTree { using type = b2DynamicTree b2BroadPhase::*; };
struct TreeRoot { using type = int32 b2DynamicTree::*; };
struct TreeNodes { using type = b2TreeNode* b2DynamicTree::*; };
struct TreeCount { using type = int32 b2DynamicTree::*; };
struct TreeCapacity { using type = int32 b2DynamicTree::*; };
struct TreeFree { using type = int32 b2DynamicTree::*; };
struct TreeInsertions { using type = int32 b2DynamicTree::*; };
// These lines depend on Box2D's private member names and types; a Box2D that changes one of them
// makes the build fail here.
template struct Expose<BroadTree, &b2BroadPhase::m_tree>;
template struct Expose<TreeRoot, &b2DynamicTree::m_root>;
template struct Expose<TreeNodes, &b2DynamicTree::m_nodes>;
template struct Expose<TreeCount, &b2DynamicTree::m_nodeCount>;
template struct Expose<TreeCapacity, &b2DynamicTree::m_nodeCapacity>;
template struct Expose<TreeFree, &b2DynamicTree::m_freeList>;
template struct Expose<TreeInsertions, &b2DynamicTree::m_insertionCount>;

// GetContactManager gives const access only, hence the cast. Changing the tree through this
// reference is sound only while it is empty, as no fixture then holds a node id.
b2DynamicTree& TreeOf(b2World& world) {
    auto& broad = const_cast<b2BroadPhase&>(world.GetContactManager().m_broadPhase);
    return broad.*Member<BroadTree>::ptr;
}

}  // namespace

}  // namespace hh::detail

namespace hh {
// A snapshot of what an emptied world still carries: the tree's order of free nodes, counters and
// pair slots. KeepHistory fills it and PutBackHistory writes it back; both refuse a tree that
// holds nodes.
class Physics2D::History {
public:
    // The tree's free nodes in the order it hands them out, and its size.
    std::vector<int32> freeNodes;
    int32 capacity = 0;
    int32 insertions = 0;
    // Goes back together with the pair slots, whose stayStep and enteredStep are compared with the
    // step counter.
    std::uint64_t steps = 0;
    std::size_t layerCursor = 0;
    std::vector<std::uint8_t> pairs;  // detail::PhysicsWorld's pair slots, as bytes
    std::size_t pairCount = 0;
    // The order matters, because AddPair takes the next slot from the back.
    std::vector<std::uint32_t> freePairs;
};
}  // namespace hh

namespace hh::detail {

std::shared_ptr<const Physics2D::History> PhysicsWorld::KeepHistory() const {
    auto h = std::make_shared<Physics2D::History>();
    b2DynamicTree& tree = TreeOf(const_cast<b2World&>(world));
    if (tree.*Member<TreeRoot>::ptr != b2_nullNode || tree.*Member<TreeCount>::ptr != 0) return nullptr;
    const b2TreeNode* nodes = tree.*Member<TreeNodes>::ptr;
    h->capacity = tree.*Member<TreeCapacity>::ptr;
    h->insertions = tree.*Member<TreeInsertions>::ptr;
    // Follows the free list as the tree would hand its nodes out. The cap by capacity ends the
    // walk even if the links ran in a circle.
    for (int32 n = tree.*Member<TreeFree>::ptr; n != b2_nullNode && static_cast<int32>(h->freeNodes.size()) < h->capacity;
         n = nodes[n].next)
        h->freeNodes.push_back(n);
    h->steps = stepCount_;
    h->layerCursor = layerCursor_;
    h->pairCount = pairs_.size();
    h->pairs.resize(pairs_.size() * sizeof(Pair));
    // A byte copy keeps each slot's serial as well, from which AddPair counts on.
    if (!pairs_.empty()) std::memcpy(h->pairs.data(), pairs_.data(), h->pairs.size());
    h->freePairs = freePairs_;
    return h;
}

bool PhysicsWorld::PutBackHistory(const Physics2D::History& h) {
    b2DynamicTree& tree = TreeOf(world);
    // Tested before anything is changed, so a false return leaves the world as it was.
    if (tree.*Member<TreeRoot>::ptr != b2_nullNode || tree.*Member<TreeCount>::ptr != 0 || h.capacity <= 0) return false;
    b2TreeNode*& nodes = tree.*Member<TreeNodes>::ptr;
    // The tree frees this array itself with b2Free, so the new one has to come from b2Alloc.
    b2Free(nodes);
    nodes = static_cast<b2TreeNode*>(b2Alloc(h.capacity * static_cast<int32>(sizeof(b2TreeNode))));
    std::memset(static_cast<void*>(nodes), 0, static_cast<std::size_t>(h.capacity) * sizeof(b2TreeNode));
    for (int32 i = 0; i < h.capacity; ++i) {
        // Every node starts as a free one: Box2D marks those with height -1, and a null next ends
        // the list.
        nodes[i].next = b2_nullNode;
        nodes[i].height = -1;
    }
    // Links the nodes in the saved order. For {3, 1, 2}, node 3 points to 1 and 1 to 2, while 2
    // keeps its null end. Writing k + 1 < size, not k < size - 1, avoids wrapping round on an
    // empty list.
    for (std::size_t k = 0; k + 1 < h.freeNodes.size(); ++k) nodes[h.freeNodes[k]].next = h.freeNodes[k + 1];
    tree.*Member<TreeCapacity>::ptr = h.capacity;
    tree.*Member<TreeFree>::ptr = h.freeNodes.empty() ? b2_nullNode : h.freeNodes.front();
    tree.*Member<TreeInsertions>::ptr = h.insertions;
    stepCount_ = h.steps;
    layerCursor_ = h.layerCursor;
    pairs_.resize(h.pairCount);
    if (h.pairCount) std::memcpy(static_cast<void*>(pairs_.data()), h.pairs.data(), h.pairs.size());
    freePairs_ = h.freePairs;
    // Both lists hold slot numbers into the pairs just replaced, so old entries would point at the
    // wrong slots.
    dirty_.clear();
    active_.clear();
    return true;
}

// Copies the gravity in force from Box2D, as SetGravity may have moved it away from the default.
// The sleep switch is not applied here: the constructor takes it from the settings it is given.
void PhysicsWorld::TakeSettings(const PhysicsWorld& other) {
    settings = other.settings;
    defaultGravity = other.defaultGravity;
    world.SetGravity(other.world.GetGravity());
    for (int i = 0; i < 32; ++i) layerMatrix_[i] = other.layerMatrix_[i];
}

PhysicsWorld::~PhysicsWorld() {
    // Components outliving the world (never in the engine's order) must not reach back.
    for (Rigidbody2D* rb : bodies) {
        rb->body_ = nullptr;
        rb->world_ = nullptr;
    }
    for (Collider2D* c : all_) {
        c->fixtures_.clear();
        c->pairs_.clear();
        c->registered_ = false;
        c->world_ = nullptr;
    }
    for (HingeJoint2D* j : joints_) {
        j->joint_ = nullptr;
        j->world_ = nullptr;
    }
    // Box2D holds this object as a bare pointer, so the links are cut before the members go.
    world.SetContactListener(nullptr);
    world.SetDestructionListener(nullptr);
}

// Delivers the events queued since the batch began, then cuts them off the shared list. May throw,
// because the call-ins run user code. When the scope is being left by an exception the events are
// dropped, so no user code runs during unwinding.
PhysicsWorld::Batch::~Batch() noexcept(false) {
    if (std::uncaught_exceptions() > exceptions_) {
        world_.events_.resize(mark_);
        return;
    }
    // Fixed before delivery. A batch opened inside a call-in puts its events past this point and
    // removes them itself, so the list is back to this length when it closes.
    const std::size_t end = world_.events_.size();
    try {
        if (end > mark_) world_.Dispatch(mark_, end);
    } catch (...) {
        // The events are cut off on a throw too, or an enclosing batch would find them in its own
        // range and deliver them again.
        world_.events_.resize(mark_);
        throw;
    }
    world_.events_.resize(mark_);
}

// Decides whether a ray may hit a fixture. When every layer is wanted and the collider has a
// single fixture the answer needs no collider lookup, which keeps the common ray cheap.
bool PhysicsWorld::Accept(const b2Fixture* f, std::uint32_t mask, bool triggers, const b2Vec2& origin) {
    if (!triggers && f->IsSensor()) return false;
    const bool compound = f->GetFilterData().categoryBits & kFixtureCompound;
    if (mask == Physics2D::AllLayers && !compound) return true;
    const Collider2D* c = ColliderOf(f);
    if (!c || !((mask >> c->GetGameObject()->GetLayer()) & 1u)) return false;
    // Box2D reports no hit on a convex shape that the ray starts inside, but it would report the
    // next piece of the same collider. With two boxes side by side, a ray starting in the left one
    // would hit the right one; this refuses the collider as a whole.
    return !(compound && Contains(c, origin));
}

int PhysicsWorld::LiveLayer(const b2Fixture* f) {
    const Collider2D* c = ColliderOf(f);
    return c ? c->GetGameObject()->GetLayer() : 0;
}

// Edges and chains have no inside, so their TestPoint is false and they never contain a point.
bool PhysicsWorld::Contains(const Collider2D* c, const b2Vec2& p) {
    for (b2Fixture* f : c->fixtures_)
        if (f->TestPoint(p)) return true;
    return false;
}

Physics2D::Stats PhysicsWorld::Stats() const {
    Physics2D::Stats s;
    s.bodies = static_cast<int>(bodies.size());
    for (const Rigidbody2D* rb : bodies)
        if (rb->body_->IsAwake()) ++s.awakeBodies;
    // Counts Box2D's contacts, including those whose bounding boxes overlap without touching.
    // touchingPairs counts collider pairs reported as touching, triggers among them.
    s.contacts = world.GetContactCount();
    s.touchingPairs = static_cast<int>(active_.size());
    return s;
}

// ---- ownership ----

Rigidbody2D* PhysicsWorld::FindOwner(const Collider2D* c) const {
    // Starts at the collider's own object, so the nearest body upwards wins. A body that is
    // switched off still counts: its colliders wait for it and do not turn into scenery.
    for (const Transform* t = &c->GetGameObject()->GetTransform(); t; t = t->GetParent()) {
        Rigidbody2D* rb = t->GetGameObject()->GetComponent<Rigidbody2D>();
        if (rb && !rb->IsDestroying()) return rb;
    }
    return nullptr;
}

Rigidbody2D* PhysicsWorld::FindAncestorBody(const Rigidbody2D* rb) const {
    // Unlike FindOwner this starts at the parent and passes over bodies that have no Box2D body at
    // the moment.
    for (const Transform* t = rb->GetGameObject()->GetTransform().GetParent(); t; t = t->GetParent()) {
        Rigidbody2D* up = t->GetGameObject()->GetComponent<Rigidbody2D>();
        if (up && up->body_ && !up->IsDestroying()) return up;
    }
    return nullptr;
}

// Keeps nested_ holding just the bodies that have a simulated body above them. It has to run again
// whenever a body is switched on or off or its transform changes, for the body itself and, on a
// switch, for those below it.
void PhysicsWorld::UpdateNesting(Rigidbody2D* rb) {
    Rigidbody2D* up = rb->body_ ? FindAncestorBody(rb) : nullptr;
    const bool was = rb->ancestorBody_ != nullptr;
    rb->ancestorBody_ = up;
    if (was && !up) EraseValue(nested_, rb);
    if (!up) return;
    if (!was) nested_.push_back(rb);
    // Parents are written back before their children, so a child's pose is its own. Most calls
    // come from a nested body moved along with its parent and change no depth: the stable sort
    // of an ordered list would leave it as it is, so the check alone does.
    const auto shallower = [](const Rigidbody2D* a, const Rigidbody2D* b) {
        return Depth(&a->GetGameObject()->GetTransform()) < Depth(&b->GetGameObject()->GetTransform());
    };
    if (!std::is_sorted(nested_.begin(), nested_.end(), shallower))
        std::stable_sort(nested_.begin(), nested_.end(), shallower);
}

Affine2 PhysicsWorld::ToBody(const Collider2D* c) const {
    const Transform* t = &c->GetGameObject()->GetTransform();
    if (!c->owner_) return t->WorldMatrix();
    // Built from local values only, so an unchanged hierarchy gives the same bits every time.
    const Transform* bodyT = &c->owner_->GetGameObject()->GetTransform();
    Affine2 chain{};
    // Each parent is multiplied on the left while climbing. The body's own matrix is left out, as
    // the Box2D body already carries its position and angle.
    for (; t && t != bodyT; t = t->GetParent()) chain = t->LocalMatrix() * chain;
    const Vector3 s = bodyT->GetLossyScale();
    // Of the body only the scale is baked into the fixtures. A child at (1, 0) under a body scaled
    // by 2 lands at (2, 0) in the body's frame.
    return Affine2{s.x, 0, 0, s.y, 0, 0} * chain;
}

void PhysicsWorld::MarkMass(Rigidbody2D* rb) {
    // The flag keeps a body from being listed twice, so its mass is worked out once however many
    // of its colliders change.
    if (rb->massDirty_ || !rb->body_) return;
    rb->massDirty_ = true;
    massDirty_.push_back(rb);
}

// ---- bodies ----

void PhysicsWorld::EnableBody(Rigidbody2D* rb) {
    Transform& t = rb->GetGameObject()->GetTransform();
    const Vector3 p = t.GetPosition();
    const float angle = t.GetAngle();
    b2BodyDef bd;
    bd.type = ToB2Type(rb->type_);
    bd.position.Set(p.x, p.y);
    bd.angle = angle * Mathf::Deg2Rad;
    // DisableBody sets this flag when the object lives on; in that case the stored velocity
    // carries over into the new body. Otherwise the body starts at rest.
    if (rb->resumeVelocity_) {
        bd.linearVelocity = ToB2(rb->velocity_);
        bd.angularVelocity = rb->angularVelocity_ * Mathf::Deg2Rad;
    } else {
        rb->velocity_ = {};
        rb->angularVelocity_ = 0;
    }
    rb->resumeVelocity_ = false;
    bd.linearDamping = rb->drag_;
    bd.angularDamping = rb->angularDrag_;
    bd.gravityScale = rb->gravityScale_;
    bd.fixedRotation = rb->freezeRotation_;
    bd.bullet = rb->detection_ == CollisionDetectionMode2D::Continuous;
    bd.allowSleep = rb->sleepMode_ != RigidbodySleepMode2D::NeverSleep;
    bd.awake = rb->sleepMode_ != RigidbodySleepMode2D::StartAsleep;
    bd.userData.pointer = PackId(rb);
    rb->body_ = world.CreateBody(&bd);
    rb->world_ = this;
    // Recording the present pose and version makes the transform count as in step, so the next
    // SyncTransforms does not take it for a teleport.
    rb->writtenPosition_ = p;
    rb->writtenAngle_ = angle;
    rb->syncedVersion_ = t.Version();
    rb->scale_ = t.GetLossyScale();
    rb->parent_ = t.GetParent();
    // Starting at true gives a body that begins asleep one write-back.
    rb->wasAwake_ = true;
    // bodies and bodyTransforms_ run in parallel, so index_ must fit both; the two entries are
    // always added and removed together.
    rb->index_ = static_cast<int>(bodies.size());
    bodies.push_back(rb);
    bodyTransforms_.push_back(&t);
    UpdateNesting(rb);

    GameObject* go = rb->GetGameObject();
    // Takes over colliders below that so far belonged to a body higher up or to the scenery. The
    // FindOwner test leaves alone those with a nearer body of their own.
    for (Collider2D* c : go->GetComponentsInChildren<Collider2D>())
        if (c->registered_ && c->owner_ != rb && FindOwner(c) == rb) Reattach(c);
    // Colliders that already belonged to this body while it was off have no fixtures, because
    // Build makes none without a body.
    for (Collider2D* c : rb->colliders_) QueueBuild(c);
    // Bodies further down may now have this one as their nearest ancestor.
    for (Rigidbody2D* child : go->GetComponentsInChildren<Rigidbody2D>())
        if (child != rb && child->body_) UpdateNesting(child);
    MarkMass(rb);
}

void PhysicsWorld::DisableBody(Rigidbody2D* rb, bool deliverExits) {
    // Exits queued below go out when this closes, after all lists are in order again, so user code
    // finds a consistent world.
    Batch batch(*this);
    b2Body* b = rb->body_;
    // Read out before the Box2D body is destroyed, so that EnableBody can give the motion back.
    rb->velocity_ = FromB2(b->GetLinearVelocity());
    rb->angularVelocity_ = b->GetAngularVelocity() * Mathf::Rad2Deg;
    // Only a body switched off on a live object resumes its motion.
    rb->resumeVelocity_ = rb->GetGameObject()->ActiveInHierarchy() && !rb->IsDestroying();
    // Works on a copy, because the body's own list is cleared below while these colliders are
    // still needed.
    std::vector<Collider2D*> cols = rb->colliders_;
    for (Collider2D* c : cols) DestroyFixtures(c, deliverExits ? 1 : 0);
    if (rb->IsDestroying()) {
        // Its colliders stay and belong to the next body up, or to the static scenery.
        rb->colliders_.clear();
        for (Collider2D* c : cols) {
            c->owner_ = nullptr;
            if (c->registered_) Reattach(c);
        }
    }
    // Takes the attached joints with it. SayGoodbye then clears joint_ on their hinges, and
    // CreateJoints makes them anew once both bodies are back.
    world.DestroyBody(b);
    rb->body_ = nullptr;
    // Has to come before SwapRemove, which sets index_ to -1. It fills the gap in the same way, so
    // the two lists stay parallel.
    if (rb->index_ >= 0) {
        bodyTransforms_[static_cast<std::size_t>(rb->index_)] = bodyTransforms_.back();
        bodyTransforms_.pop_back();
    }
    SwapRemove(bodies, rb, &Rigidbody2D::index_);
    if (rb->ancestorBody_) EraseValue(nested_, rb);
    rb->ancestorBody_ = nullptr;
    // Step uses body_ of everything in moving_ without a test, so a body without one must not stay
    // there.
    EraseValue(moving_, rb);
    if (rb->massDirty_) EraseValue(massDirty_, rb);
    rb->massDirty_ = false;
    rb->movePosition_.reset();
    rb->moveRotation_.reset();
    rb->world_ = nullptr;
    // With body_ now null, the search passes over this body and finds the next one up, or none.
    for (Rigidbody2D* child : rb->GetGameObject()->GetComponentsInChildren<Rigidbody2D>(true))
        if (child != rb && child->body_) UpdateNesting(child);
}

void PhysicsWorld::Teleport(Rigidbody2D* rb) {
    Transform& t = rb->GetGameObject()->GetTransform();
    b2Body* b = rb->body_;
    const Vector3 p = t.GetPosition();
    const float angle = t.GetAngle();
    // A transform still showing what physics wrote maps back to the exact body pose.
    const b2Vec2 pos = Vector2(p) == rb->writtenPosition_ ? b->GetPosition() : b2Vec2(p.x, p.y);
    const float rad = angle == rb->writtenAngle_ ? b->GetAngle() : angle * Mathf::Deg2Rad;
    // A transform whose version changed but whose pose did not, for example after a change of
    // scale alone, leaves the body asleep.
    if (pos != b->GetPosition() || rad != b->GetAngle()) {
        b->SetTransform(pos, rad);
        b->SetAwake(true);
    }
    rb->writtenPosition_ = p;
    rb->writtenAngle_ = angle;
    rb->syncedVersion_ = t.Version();
    rb->parent_ = t.GetParent();
    const Vector3 s = t.GetLossyScale();
    // Scale is part of the fixtures, so they are rebuilt. Colliders on child objects are not
    // queued here, as SyncTransforms compares their matrices through the watch list.
    if (s != rb->scale_) {
        rb->scale_ = s;
        for (Collider2D* c : rb->colliders_)
            if (c->GetGameObject() == rb->GetGameObject()) QueueBuild(c);
    }
    UpdateNesting(rb);
}

// ---- colliders ----

void PhysicsWorld::Register(Collider2D* c) {
    c->world_ = this;
    c->registered_ = true;
    c->owner_ = FindOwner(c);
    if (c->owner_) c->owner_->colliders_.push_back(c);
    c->layer_ = c->GetGameObject()->GetLayer();
    c->allIndex_ = static_cast<int>(all_.size());
    all_.push_back(c);
    // No fixture is made yet. Several changes before the next step or query then cost one build.
    QueueBuild(c);
}

void PhysicsWorld::Unregister(Collider2D* c, bool deliverExits) {
    // Runs while owner_ is still set, because the owner's mass has to be marked for recomputing.
    DestroyFixtures(c, deliverExits ? 1 : 2);
    if (c->owner_) {
        EraseValue(c->owner_->colliders_, c);
        c->owner_ = nullptr;
    }
    if (c->pending_) {
        EraseValue(pending_, c);
        c->pending_ = false;
    }
    Unwatch(c);
    SwapRemove(all_, c, &Collider2D::allIndex_);
    c->registered_ = false;
    c->world_ = nullptr;
}

void PhysicsWorld::EnableCollider(Collider2D* c) { Register(c); }

void PhysicsWorld::DisableCollider(Collider2D* c) {
    Batch batch(*this);
    Unregister(c, true);
}

void PhysicsWorld::ForgetCollider(Collider2D* c) { Unregister(c, false); }

void PhysicsWorld::QueueBuild(Collider2D* c) {
    if (c->pending_ || !c->registered_) return;
    c->pending_ = true;
    pending_.push_back(c);
}

void PhysicsWorld::Reattach(Collider2D* c) {
    // The pairs are left open, so a collider that changes bodies but goes on touching the same
    // things causes no exit and enter. This comes before the change of owner, so the old body's
    // mass is marked.
    DestroyFixtures(c, 0);
    Unwatch(c);
    if (c->owner_) EraseValue(c->owner_->colliders_, c);
    c->owner_ = FindOwner(c);
    if (c->owner_) c->owner_->colliders_.push_back(c);
    QueueBuild(c);
}

// close: 0 leaves the pairs to settle after the next step (a rebuild that still touches reports
// nothing), 1 ends them now with exits, 2 ends them silently.
void PhysicsWorld::DestroyFixtures(Collider2D* c, int close) {
    // Destroying a fixture makes Box2D report the end of its contacts. The flag makes Touch ignore
    // those reports, as ClosePairs ends the pairs itself just below.
    if (close) c->removing_ = true;
    // DestroyFixture on a body does not call SayGoodbye, so fixtures_ is not changed during this
    // loop.
    for (b2Fixture* f : c->fixtures_) f->GetBody()->DestroyFixture(f);
    if (!c->fixtures_.empty() && c->owner_) MarkMass(c->owner_);
    c->fixtures_.clear();
    if (close) {
        ClosePairs(c, close == 1);
        c->removing_ = false;
    }
}

void PhysicsWorld::Build(Collider2D* c) {
    DestroyFixtures(c, 0);
    // An owner that is switched off gives nullptr, and the collider stays without fixtures until
    // EnableBody queues it again.
    b2Body* body = c->owner_ ? c->owner_->body_ : ground;
    c->layer_ = c->GetGameObject()->GetLayer();
    if (body) {
        c->toBody_ = ToBody(c);
        FixtureSink sink(*c, body, c->toBody_, c->fixtures_);
        c->AppendShapes(sink);
        // The number of pieces is known only after AppendShapes, so the mark that Accept reads is
        // added afterwards.
        if (c->fixtures_.size() > 1)
            for (b2Fixture* f : c->fixtures_) {
                b2Filter filter = f->GetFilterData();
                filter.categoryBits |= kFixtureCompound;
                f->SetFilterData(filter);
            }
        if (c->owner_) MarkMass(c->owner_);
    }
    UpdateWatch(c);
}

void PhysicsWorld::UpdateWatch(Collider2D* c) {
    // Colliders away from their body's object can move on their own; they are checked each step.
    const bool watch = c->registered_ && (!c->owner_ || c->owner_->GetGameObject() != c->GetGameObject());
    if (!watch) {
        Unwatch(c);
        return;
    }
    const Transform* t = &c->GetGameObject()->GetTransform();
    // Storing the present version makes the build just done count as up to date. The owner's
    // counter moves along with a change of owner, because WriteBack uses it to skip bodies that
    // have no watched colliders.
    if (c->watchIndex_ < 0) {
        c->watchIndex_ = static_cast<int>(watched_.size());
        watched_.push_back({c, t, t->Version(), c->owner_});
        if (c->owner_) ++c->owner_->watchedColliders_;
    } else {
        Watch& w = watched_[static_cast<std::size_t>(c->watchIndex_)];
        w.version = t->Version();
        if (w.owner != c->owner_) {
            if (w.owner) --w.owner->watchedColliders_;
            w.owner = c->owner_;
            if (w.owner) ++w.owner->watchedColliders_;
        }
    }
}

void PhysicsWorld::Unwatch(Collider2D* c) {
    const int i = c->watchIndex_;
    if (i < 0) return;
    if (Rigidbody2D* rb = watched_[static_cast<std::size_t>(i)].owner) --rb->watchedColliders_;
    // The last entry fills the gap and learns its new index. When that entry is this collider's
    // own, the -1 below sets it right.
    watched_[static_cast<std::size_t>(i)] = watched_.back();
    watched_[static_cast<std::size_t>(i)].collider->watchIndex_ = i;
    watched_.pop_back();
    c->watchIndex_ = -1;
}

void PhysicsWorld::QueueMove(Rigidbody2D* rb) {
    // Listed once however often it is asked for in one step, so the velocity saved before the move
    // is not saved twice.
    if (rb->body_ && std::find(moving_.begin(), moving_.end(), rb) == moving_.end()) moving_.push_back(rb);
}

void PhysicsWorld::SetLayer(Collider2D* c, int layer) {
    // The filter reads layers live; contacts already made (or refused) need another look, and
    // a body at rest must wake to fall through what it no longer touches.
    c->layer_ = layer;
    for (b2Fixture* f : c->fixtures_) {
        f->Refilter();
        f->GetBody()->SetAwake(true);
    }
}

// Compares the object's layer with the one last seen; only a difference costs the refiltering and
// waking in SetLayer.
void PhysicsWorld::PollLayer(Collider2D* c) {
    const int layer = c->GetGameObject()->GetLayer();
    if (layer != c->layer_) SetLayer(c, layer);
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    // Both rows change, since ShouldCollide may meet the two fixtures in either order. For layers
    // 3 and 5, row 3 changes bit 5 and row 5 changes bit 3.
    if (ignore) {
        layerMatrix_[a] &= ~(1u << b);
        layerMatrix_[b] &= ~(1u << a);
    } else {
        layerMatrix_[a] |= 1u << b;
        layerMatrix_[b] |= 1u << a;
    }
    for (Collider2D* c : all_)
        if (c->layer_ == a || c->layer_ == b)
            for (b2Fixture* f : c->fixtures_) f->Refilter();
}

bool PhysicsWorld::IsTouching(const Collider2D* a, const Collider2D* b) const {
    const std::uint32_t i = FindPair(a, b);
    return i != kNoPair && pairs_[i].touching > 0;
}

void PhysicsWorld::BuildPending() {
    // The flag is cleared before Build, so the collider can be queued again for a later change.
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        Collider2D* c = pending_[i];
        c->pending_ = false;
        Build(c);
    }
    pending_.clear();
    // Comes after all builds, because they mark the masses and the result depends on the final set
    // of fixtures.
    for (std::size_t i = 0; i < massDirty_.size(); ++i) {
        Rigidbody2D* rb = massDirty_[i];
        rb->massDirty_ = false;
        rb->ApplyMass();
    }
    massDirty_.clear();
}

// ---- joints ----

void PhysicsWorld::EnableJoint(HingeJoint2D* j) {
    // Only lists the hinge. The Box2D joint is made by CreateJoints in the next step, when both
    // bodies can be there.
    j->world_ = this;
    joints_.push_back(j);
}

void PhysicsWorld::DisableJoint(HingeJoint2D* j) {
    // DestroyJoint does not call SayGoodbye, so the pointer is cleared by hand.
    if (j->joint_) world.DestroyJoint(j->joint_);
    j->joint_ = nullptr;
    EraseValue(joints_, j);
    j->world_ = nullptr;
}

void PhysicsWorld::QueueJoint(HingeJoint2D* j) {
    // A listed hinge without a joint is the request itself: the next step finds joint_ null and
    // makes it with the new values.
    if (j->joint_) world.DestroyJoint(j->joint_);
    j->joint_ = nullptr;
}

void PhysicsWorld::CreateJoints() {
    for (HingeJoint2D* j : joints_) {
        if (j->joint_) continue;
        Rigidbody2D* own = j->GetGameObject()->GetComponent<Rigidbody2D>();
        if (!own || own->IsDestroying()) {
            // pending_ remembers that the error was logged, so it appears once and not on every
            // step. Finding a body resets it.
            if (!j->pending_) Log::Error("HingeJoint2D on '" + j->GetGameObject()->name + "' needs a Rigidbody2D on its object");
            j->pending_ = true;
            continue;
        }
        j->pending_ = false;
        Rigidbody2D* other = j->connected_.Get();
        if (other && other->IsDestroying()) other = nullptr;
        // Waits for a later step until both bodies are simulated. hasConnected_ tells a partner
        // that is gone from one that was never set; only the latter means the world.
        if (!own->body_ || (j->hasConnected_ && (!other || !other->body_))) continue;
        b2Body* a = own->body_;
        b2Body* b = other ? other->body_ : ground;
        if (a == b) continue;
        const b2Vec2 worldAnchor = a->GetWorldPoint(ToB2(j->anchor_));
        // Written back to the component from the present poses. With this body at (2, 0), anchor
        // (1, 0) and the partner at (5, 0), none of them turned, the world point is (3, 0) and the
        // connected anchor (-2, 0).
        if (j->autoConfigure_) j->connectedAnchor_ = FromB2(b->GetLocalPoint(worldAnchor));
        b2RevoluteJointDef jd;
        jd.bodyA = a;
        jd.bodyB = b;
        jd.localAnchorA = ToB2(j->anchor_);
        jd.localAnchorB = ToB2(j->connectedAnchor_);
        // Makes the joint read zero at the pose in which it is created, so the limits count from
        // there.
        jd.referenceAngle = b->GetAngle() - a->GetAngle();
        jd.collideConnected = j->enableCollision_;
        jd.enableLimit = j->useLimits_;
        // Box2D needs the lower angle first, so limits given the wrong way round, such as 45 and
        // -30, are put in order.
        jd.lowerAngle = std::min(j->limits_.min, j->limits_.max) * Mathf::Deg2Rad;
        jd.upperAngle = std::max(j->limits_.min, j->limits_.max) * Mathf::Deg2Rad;
        jd.enableMotor = j->useMotor_;
        jd.motorSpeed = j->motor_.motorSpeed * Mathf::Deg2Rad;
        jd.maxMotorTorque = j->motor_.maxMotorTorque;
        jd.userData.pointer = PackId(j);
        j->joint_ = world.CreateJoint(&jd);
    }
}

// Called when Box2D drops a joint along with one of its bodies. Without the reset, joint_ would
// point at freed memory and the hinge would never be made again.
void PhysicsWorld::SayGoodbye(b2Joint* joint) {
    if (auto* j = static_cast<HingeJoint2D*>(ResolvePacked(joint->GetUserData().pointer))) j->joint_ = nullptr;
}

void PhysicsWorld::SayGoodbye(b2Fixture* fixture) {
    if (Collider2D* c = ColliderOf(fixture)) EraseValue(c->fixtures_, fixture);
}

// ---- the step ----

void PhysicsWorld::Step(float dt) {
    // Declared first so that it closes last: call-ins run only after poses are written and all
    // events gathered.
    Batch batch(*this);
    ++stepCount_;
    // The order matters. Moved transforms may queue rebuilds, so pending work comes next, and
    // joints need both bodies at their new poses.
    SyncTransforms(dt);
    SyncPending();
    if (!joints_.empty()) CreateJoints();
    world.Step(dt, settings.velocityIterations, settings.positionIterations);
    // The velocities set for a queued move served this one step. Putting the old ones back keeps a
    // move from leaving the body with extra speed.
    for (Rigidbody2D* rb : moving_) {
        rb->body_->SetLinearVelocity(ToB2(rb->savedVelocity_));
        rb->body_->SetAngularVelocity(rb->savedAngularVelocity_);
        rb->movePosition_.reset();
        rb->moveRotation_.reset();
    }
    moving_.clear();
    // Has to come before CollectEvents, which finds the stays through the awake_ list filled here.
    WriteBack();
    CollectEvents();
}

void PhysicsWorld::SyncTransforms(float dt) {
    // Our own writes record the version they leave, so a difference means that something else
    // changed the transform.
    for (std::size_t i = 0; i < bodies.size(); ++i)
        if (bodyTransforms_[i]->Version() != bodies[i]->syncedVersion_) Teleport(bodies[i]);
    // New contacts and queries read layers live. Contacts already made are looked at again when
    // a layer changes: at once for moving bodies and what they touch (see CollectEvents), and
    // for everything else in turn, a slice per step, so a pile at rest costs little.
    for (std::size_t n = std::min<std::size_t>(all_.size(), kLayerSlice); n > 0; --n) {
        // Tested on each turn, as all_ may have shrunk since the last step.
        if (layerCursor_ >= all_.size()) layerCursor_ = 0;
        PollLayer(all_[layerCursor_++]);
    }
    for (Rigidbody2D* rb : moving_) {
        b2Body* b = rb->body_;
        rb->savedVelocity_ = FromB2(b->GetLinearVelocity());
        rb->savedAngularVelocity_ = b->GetAngularVelocity();
        // Box2D caps the travel of one step; a longer move is a teleport.
        if (rb->movePosition_) {
            // A short move becomes the velocity that covers it in one step, so the body still
            // meets things on the way: 0.1 units at dt 0.02 is 5 units per second.
            const b2Vec2 d = ToB2(*rb->movePosition_) - b->GetPosition();
            if (d.Length() < 0.99f * b2_maxTranslation) b->SetLinearVelocity((1.0f / dt) * d);
            else b->SetTransform(ToB2(*rb->movePosition_), b->GetAngle());
        }
        if (rb->moveRotation_) {
            const float d = *rb->moveRotation_ * Mathf::Deg2Rad - b->GetAngle();
            if (std::fabs(d) < 0.99f * b2_maxRotation) b->SetAngularVelocity(d / dt);
            else b->SetTransform(b->GetPosition(), *rb->moveRotation_ * Mathf::Deg2Rad);
        }
    }
    // Changed colliders are gathered first and handled afterwards, because Reattach takes entries
    // out of watched_ and moves others about.
    scratchColliders_.clear();
    // Scenery transforms are scattered in memory; fetching a few ahead overlaps the misses.
    const std::size_t nw = watched_.size();
    for (std::size_t i = 0; i < nw; ++i) {
        if (i + 8 < nw) __builtin_prefetch(watched_[i + 8].transform);
        const Watch& w = watched_[i];
        if (w.transform->Version() != w.version) scratchColliders_.push_back(w.collider);
    }
    for (Collider2D* c : scratchColliders_) {
        // Looks the entry up again, since handling an earlier collider may have moved or removed
        // it.
        if (!c->registered_ || c->watchIndex_ < 0) continue;
        Watch& w = watched_[static_cast<std::size_t>(c->watchIndex_)];
        w.version = w.transform->Version();
        // Three cases: another owner means a move to that body; an owner that is switched off gets
        // its builds later from EnableBody; otherwise only a changed matrix needs new fixtures. A
        // collider carried along by its body keeps its matrix and costs nothing more.
        if (FindOwner(c) != c->owner_) {
            Reattach(c);
        } else if (c->owner_ && !c->owner_->body_) {
            continue;
        } else if (!SameMatrix(ToBody(c), c->toBody_)) {
            QueueBuild(c);
        }
    }
}

void PhysicsWorld::WriteOne(Rigidbody2D* rb) {
    if (rb->type_ == RigidbodyType2D::Static) return;
    b2Body* b = rb->body_;
    const bool awake = b->IsAwake();
    // CollectEvents walks this list to find the pairs that get a stay.
    if (awake) awake_.push_back(rb);
    // One more write on the step a body falls asleep: that step still moved it.
    if (!awake && !rb->wasAwake_) return;
    rb->wasAwake_ = awake;
    Transform& t = rb->GetGameObject()->GetTransform();
    const b2Vec2& p = b->GetPosition();
    const float degrees = b->GetAngle() * Mathf::Rad2Deg;
    // A teleport before the step already moved the transform, so drawing starts from there.
    const Vector3 before = t.GetPosition();
    rb->drawFrom_ = {before.x, before.y};
    rb->drawFromAngle_ = t.GetAngle();
    // A reparent is a transform change, so parent_ is current after the pre-step sync.
    if (!rb->parent_) {
        // An angle already in the range above -180 up to 180 is kept bit for bit; only others go
        // through NormalizeAngle, as Box2D's angle keeps growing over full turns.
        const float angle = degrees > -180.0f && degrees <= 180.0f ? degrees : Mathf::NormalizeAngle(degrees);
        t.SetLocalPosition({p.x, p.y, t.GetLocalPosition().z});
        t.SetLocalAngle(angle);
        rb->writtenPosition_ = {p.x, p.y};
        rb->writtenAngle_ = angle;
    } else {
        t.SetPositionAndAngle({p.x, p.y, t.GetPosition().z}, degrees);
        // Read back, because going through the parent's transform may round the values. Teleport
        // compares for exact equality with what the transform shows.
        rb->writtenPosition_ = t.GetPosition();
        rb->writtenAngle_ = t.GetAngle();
    }
    // Taken after the last write, so the next SyncTransforms does not mistake this step's pose for
    // a move by the game.
    rb->syncedVersion_ = t.Version();
    rb->wrote_ = true;
    rb->drawTo_ = rb->writtenPosition_;
    rb->drawToAngle_ = rb->writtenAngle_;
    rb->drawStep_ = stepCount_;
    written_.push_back(rb);
}

void PhysicsWorld::BeginDrawPoses(float alpha) {
    drawn_.clear();
    if (stepCount_ == 0) return;
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    auto draw = [&](Rigidbody2D* rb) {
        // A body not written in the latest step has no fresh pair of poses to draw between, so it
        // is drawn where it stands.
        if (!rb->interpolate_ || rb->drawStep_ != stepCount_ || rb->type_ == RigidbodyType2D::Static) return;
        Transform& t = rb->GetGameObject()->GetTransform();
        // Moved by game code after the step (a respawn, a reset): draw it where it is.
        if (t.Version() != rb->syncedVersion_) return;
        // The local pose is kept as it is and given back by EndDrawPoses, so drawing leaves no
        // rounding behind in the game state.
        rb->heldLocalPosition_ = t.GetLocalPosition();
        rb->heldLocalAngle_ = t.RawLocalAngle();
        // With drawFrom_ at x = 2, drawTo_ at x = 4 and alpha 0.25 the body is drawn at x = 2.5.
        const Vector2 p = rb->drawFrom_ + (rb->drawTo_ - rb->drawFrom_) * alpha;
        t.SetDrawPose(p, Mathf::LerpAngle(rb->drawFromAngle_, rb->drawToAngle_, alpha));
        drawn_.push_back(rb);
    };
    // Outer bodies first: a nested body's world pose is set over its ancestor's drawn pose.
    for (Rigidbody2D* rb : bodies)
        if (!rb->ancestorBody_) draw(rb);
    for (Rigidbody2D* rb : nested_) draw(rb);
}

void PhysicsWorld::EndDrawPoses() {
    // Undone in the reverse order of drawing, so nested bodies come before those above them.
    for (auto it = drawn_.rbegin(); it != drawn_.rend(); ++it)
        (*it)->GetGameObject()->GetTransform().RestoreLocalPose((*it)->heldLocalPosition_, (*it)->heldLocalAngle_);
    drawn_.clear();
}

void PhysicsWorld::WriteBack() {
    written_.clear();
    awake_.clear();
    // Outer bodies go first, since a nested body's world pose is set relative to an already
    // written parent. nested_ is sorted by depth for the same reason.
    for (Rigidbody2D* rb : bodies)
        if (!rb->ancestorBody_) WriteOne(rb);
    for (Rigidbody2D* rb : nested_) WriteOne(rb);
    // No user code ran since the transforms were read, so every change below a written body is
    // our own write, not a move.
    for (Rigidbody2D* rb : nested_) {
        if (rb->wrote_) continue;
        for (Rigidbody2D* up = rb->ancestorBody_; up; up = up->ancestorBody_)
            if (up->wrote_) {
                rb->syncedVersion_ = rb->GetGameObject()->GetTransform().Version();
                written_.push_back(rb);
                break;
            }
    }
    for (Rigidbody2D* rb : written_) {
        rb->wrote_ = false;
        // The versions of watched colliders need refreshing after our own writes, or the next step
        // would check them all; the counter saves the walk where there are none.
        if (rb->watchedColliders_ == 0) continue;
        for (Collider2D* c : rb->colliders_)
            if (c->watchIndex_ >= 0) {
                Watch& w = watched_[static_cast<std::size_t>(c->watchIndex_)];
                w.version = w.transform->Version();
            }
    }
}

// ---- contact bookkeeping ----

std::uint32_t PhysicsWorld::FindPair(const Collider2D* a, const Collider2D* b) const {
    // Scenery can take part in very many pairs while the other side has few, so the shorter list
    // is searched. The two colliders may be stored either way round.
    const Collider2D* shorter = a->pairs_.size() <= b->pairs_.size() ? a : b;
    for (std::uint32_t i : shorter->pairs_) {
        const Pair& p = pairs_[i];
        if ((p.a == a && p.b == b) || (p.a == b && p.b == a)) return i;
    }
    return kNoPair;
}

std::uint32_t PhysicsWorld::AddPair(Collider2D* a, Collider2D* b) {
    std::uint32_t i;
    // Freed slots are used again from the back, so slot numbers depend on past pairs, which is why
    // History keeps this list.
    if (!freePairs_.empty()) {
        i = freePairs_.back();
        freePairs_.pop_back();
    } else {
        i = static_cast<std::uint32_t>(pairs_.size());
        pairs_.emplace_back();
    }
    Pair& p = pairs_[i];
    // Carried over the reset, so the serial keeps rising for the slot and an event queued for its
    // earlier pair no longer matches.
    const std::uint32_t serial = p.serial + 1;
    p = Pair{};
    p.a = a;
    p.b = b;
    p.serial = serial;
    p.alive = true;
    a->pairs_.push_back(i);
    b->pairs_.push_back(i);
    return i;
}

// The slot must still name both colliders when their lists are cleaned, so they are set to null
// afterwards. Raising the serial makes queued enters and stays for this pair void.
void PhysicsWorld::FreePair(std::uint32_t i) {
    Pair& p = pairs_[i];
    EraseValue(p.a->pairs_, i);
    EraseValue(p.b->pairs_, i);
    SetReported(p, i, false, false);
    p.alive = false;
    p.dirty = false;
    p.a = p.b = nullptr;
    ++p.serial;
    freePairs_.push_back(i);
}

// Keeps active_ equal to the set of reported pairs, removing by moving the last entry into the
// gap. activeIndex is set to -1 last, which also holds when the pair is itself the last entry.
void PhysicsWorld::SetReported(Pair& p, std::uint32_t i, bool reported, bool trigger) {
    p.reported = reported;
    p.reportedTrigger = trigger;
    if (reported && p.activeIndex < 0) {
        p.activeIndex = static_cast<int>(active_.size());
        active_.push_back(i);
    } else if (!reported && p.activeIndex >= 0) {
        const std::uint32_t last = active_.back();
        active_[static_cast<std::size_t>(p.activeIndex)] = last;
        pairs_[last].activeIndex = p.activeIndex;
        active_.pop_back();
        p.activeIndex = -1;
    }
}

void PhysicsWorld::ClosePairs(Collider2D* c, bool deliverExits) {
    while (!c->pairs_.empty()) {
        const std::uint32_t i = c->pairs_.back();
        // Queued before the slot is freed, because Queue copies the colliders and serial from it.
        // FreePair shortens c's list, which is what ends this loop.
        if (deliverExits && pairs_[i].reported) Queue(Phase::Exit, pairs_[i].reportedTrigger, i);
        FreePair(i);
    }
}

// Counts the touching contacts between two colliders, since compound shapes and chains can have
// several at once. Sliding from one piece of a floor collider to the next goes 1, 2, 1 and causes
// no event. Nothing is reported here; the pair is only marked for CollectEvents.
void PhysicsWorld::Touch(b2Contact* contact, int delta) {
    Collider2D* a = ColliderOf(contact->GetFixtureA());
    Collider2D* b = ColliderOf(contact->GetFixtureB());
    if (!a || !b || a == b) return;
    if (delta < 0 && (a->removing_ || b->removing_)) return;
    std::uint32_t i = FindPair(a, b);
    if (i == kNoPair) {
        // An end for a pair that has no slot has nothing left to count down.
        if (delta < 0) return;
        i = AddPair(a, b);
    }
    Pair& p = pairs_[i];
    p.touching = std::max(0, p.touching + delta);
    if (!p.dirty) {
        p.dirty = true;
        dirty_.push_back(i);
    }
}

void PhysicsWorld::BeginContact(b2Contact* contact) { Touch(contact, +1); }
void PhysicsWorld::EndContact(b2Contact* contact) { Touch(contact, -1); }

bool PhysicsWorld::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    return (layerMatrix_[LiveLayer(a)] >> LiveLayer(b)) & 1u;
}

void PhysicsWorld::Queue(Phase phase, bool trigger, std::uint32_t i) {
    const Pair& p = pairs_[i];
    // Holds ids beside the pointers, so Deliver can tell whether the colliders still exist after
    // earlier call-ins.
    events_.push_back({phase, trigger, i, p.serial, p.a, p.b, p.a->Id(), p.b->Id()});
}

void PhysicsWorld::CollectEvents() {
    for (std::size_t k = 0; k < dirty_.size(); ++k) {
        const std::uint32_t i = dirty_[k];
        Pair& p = pairs_[i];
        // A slot may have been freed since it was listed; its cleared flags make it pass here.
        if (!p.alive || !p.dirty) continue;
        p.dirty = false;
        const bool now = p.touching > 0;
        const bool trigger = p.a->isTrigger_ || p.b->isTrigger_;
        // If the trigger setting changed while touching, the pair leaves as the old kind and
        // enters as the new one in the same step.
        if (p.reported && (!now || trigger != p.reportedTrigger)) {
            Queue(Phase::Exit, p.reportedTrigger, i);
            SetReported(p, i, false, false);
        }
        if (now && !p.reported) {
            Queue(Phase::Enter, trigger, i);
            SetReported(p, i, true, trigger);
            p.enteredStep = stepCount_;
        }
        // A pair that began and ended within one step was never reported, so it is freed without
        // an event.
        if (!now) FreePair(i);
    }
    dirty_.clear();
    // Stays go to pairs with an awake body, found from the awake bodies: a pile at rest and the
    // scenery under it cost nothing.
    // The same walk notices layer changes of moving bodies and of what they touch.
    for (Rigidbody2D* rb : awake_) {
        for (Collider2D* c : rb->colliders_) {
            PollLayer(c);
            for (std::uint32_t i : c->pairs_) {
                Pair& p = pairs_[i];
                // With both bodies awake the pair is met from each side; stayStep lets it through
                // once per step.
                if (!p.reported || p.stayStep == stepCount_) continue;
                p.stayStep = stepCount_;
                // The other collider may belong to scenery or a sleeping body, which this walk
                // does not reach by itself.
                PollLayer(p.a == c ? p.b : p.a);
                // The step that reports the enter gives no stay; the first stay comes one step
                // later.
                if (p.enteredStep != stepCount_) Queue(Phase::Stay, p.reportedTrigger, i);
            }
        }
    }
}

// ---- call-ins ----

// The function a component's vtable holds for a call-in. Components keeping the empty default
// (every collider on a scenery object, for one) are skipped without a call.
#if defined(__GNUC__) && !defined(__clang__)
#define HH_PHYSICS_SKIP_DEFAULT_CALL_INS 1
#pragma GCC diagnostic ignored "-Wpmf-conversions"
#endif

bool PhysicsWorld::Receives(const GameObject* go) const {
    if (!go->ActiveInHierarchy() || go->IsDestroying()) return false;
    // During a scene load only objects whose topmost parent survives the load still hear call-ins.
    if (!loading_) return true;
    const Transform* t = &go->GetTransform();
    while (t->GetParent()) t = t->GetParent();
    return t->GetGameObject()->SurvivesSceneLoad();
}

void PhysicsWorld::Dispatch(std::size_t from, std::size_t to) {
    loading_ = Engine::IsRunning() && Engine::Get().IsLoadingScene();
    for (std::size_t i = from; i < to; ++i) {
        // Copied, because a call-in can queue further events and make the list move in memory.
        const Event e = events_[i];
        Deliver(e);
    }
}

template <class... Args>
bool PhysicsWorld::CallSide(Collider2D* self, const Event& e, void (Component::*callIn)(Args...),
                            std::type_identity_t<Args>... args) {
#ifdef HH_PHYSICS_SKIP_DEFAULT_CALL_INS
    using Fn = void (*)(Component*, Args...);
    // The collider's own entry serves as the pattern for the empty default, so a component whose
    // entry is the same function has nothing to run.
    const Fn plain = (Fn)(static_cast<Component*>(self)->*callIn);
#endif
    Rigidbody2D* body = self->owner_;
    GameObject* objects[2] = {self->GetGameObject(), body ? body->GetGameObject() : nullptr};
    // A collider on its body's own object would otherwise get the call twice.
    if (objects[1] == objects[0]) objects[1] = nullptr;
    // Noted before any call runs, as afterwards a pointer alone cannot show whether its object
    // still exists.
    const ObjectId ids[2] = {objects[0]->Id(), objects[1] ? objects[1]->Id() : ObjectId{}};
    for (int k = 0; k < 2; ++k) {
        GameObject* go = objects[k];
        if (!go || ObjectRegistry::Resolve(ids[k]) != go) continue;
        // Goes by index and fetches the list anew each time, because a call may add or remove
        // components. Receives is asked again as well, since a call may deactivate the object.
        for (std::size_t i = 0;; ++i) {
            if (!Receives(go)) break;
            const auto& comps = go->Components();
            if (i >= comps.size()) break;
            Component* c = comps[i].get();
            if (c->IsDestroying()) continue;
#ifdef HH_PHYSICS_SKIP_DEFAULT_CALL_INS
            const Fn f = (Fn)(c->*callIn);
            if (f == plain) continue;
            f(c, args...);
#else
            (c->*callIn)(args...);
#endif
            // The call may have destroyed either collider or this object.
            if (ObjectRegistry::Resolve(e.ida) != e.a || ObjectRegistry::Resolve(e.idb) != e.b) return false;
            if (ObjectRegistry::Resolve(ids[k]) != go) break;
        }
    }
    return true;
}

void PhysicsWorld::Deliver(const Event& e) {
    // An enter or stay is dropped when an earlier call-in has ended the pair or its slot holds
    // another one. Exits skip this test, as their slot is usually freed already.
    if (e.phase != Phase::Exit) {
        const Pair& p = pairs_[e.pair];
        if (!p.alive || p.serial != e.serial || !p.reported) return;
    }
    if (ObjectRegistry::Resolve(e.ida) != e.a || ObjectRegistry::Resolve(e.idb) != e.b) return;
    if (e.trigger) {
        void (Component::*callIn)(Collider2D*) = e.phase == Phase::Enter  ? &Component::OnTriggerEnter2D
                                                 : e.phase == Phase::Stay ? &Component::OnTriggerStay2D
                                                                          : &Component::OnTriggerExit2D;
        if (CallSide(e.a, e, callIn, e.b)) CallSide(e.b, e, callIn, e.a);
        return;
    }
    void (Component::*callIn)(const Collision2D&) = e.phase == Phase::Enter  ? &Component::OnCollisionEnter2D
                                                    : e.phase == Phase::Stay ? &Component::OnCollisionStay2D
                                                                             : &Component::OnCollisionExit2D;
    const bool exiting = e.phase == Phase::Exit;
    {
        // Each side gets its own object, since the roles are swapped and the contact normal has to
        // point at the receiver.
        const Collision2D col = MakeCollision(e.a, e.b, exiting);
        if (!CallSide(e.a, e, callIn, col)) return;
    }
    const Collision2D col = MakeCollision(e.b, e.a, exiting);
    CallSide(e.b, e, callIn, col);
}

Collision2D PhysicsWorld::MakeCollision(Collider2D* self, Collider2D* other, bool exiting) {
    Collision2D col;
    col.collider = other;
    col.rigidbody = other->owner_;
    col.otherCollider = self;
    col.otherRigidbody = self->owner_;
    col.gameObject = other->owner_ ? other->owner_->GetGameObject() : other->GetGameObject();
    col.exiting_ = exiting;
    return col;
}

void PhysicsWorld::ComputeContacts(const Collision2D& col) const {
    // Set before the early return below, so an exit or a missing fixture also counts as worked
    // out, with no points.
    col.computed_ = true;
    col.count_ = 0;
    const Collider2D* self = col.otherCollider;
    const Collider2D* other = col.collider;
    if (col.exiting_ || !self || !other || self->fixtures_.empty() || other->fixtures_.empty()) return;
    // All fixtures of a collider sit on the same body, so the first one will do.
    b2Body* mine = self->fixtures_[0]->GetBody();
    b2Body* theirs = other->fixtures_[0]->GetBody();
    // Walk the shorter list: static scenery shares one body with every contact on the map.
    b2Body* walk = mine->GetType() == b2_staticBody ? theirs : mine;
    for (b2ContactEdge* ce = walk->GetContactList(); ce && col.count_ < Collision2D::MaxContacts; ce = ce->next) {
        b2Contact* k = ce->contact;
        if (!k->IsTouching() || !k->IsEnabled()) continue;
        const Collider2D* ca = ColliderOf(k->GetFixtureA());
        const Collider2D* cb = ColliderOf(k->GetFixtureB());
        bool selfIsA;
        if (ca == self && cb == other) selfIsA = true;
        else if (ca == other && cb == self) selfIsA = false;
        else continue;
        b2WorldManifold wm;
        k->GetWorldManifold(&wm);
        const b2Manifold* m = k->GetManifold();
        // Box2D's normal points from A to B; the receiver wants it pointing at itself.
        const b2Vec2 n = selfIsA ? -wm.normal : wm.normal;
        // The limit is tested per point as well as per contact, because a contact can add two
        // points and storage_ has room for eight.
        for (int i = 0; i < m->pointCount && col.count_ < Collision2D::MaxContacts; ++i) {
            ContactPoint2D& cp = *new (col.storage_ + sizeof(ContactPoint2D) * static_cast<std::size_t>(col.count_++)) ContactPoint2D;
            cp.point = FromB2(wm.points[i]);
            cp.normal = FromB2(n);
            cp.separation = wm.separations[i];
            cp.normalImpulse = m->points[i].normalImpulse;
            cp.tangentImpulse = m->points[i].tangentImpulse;
        }
    }
}

// ---- queries ----

RaycastHit2D PhysicsWorld::Raycast(Vector2 origin, Vector2 direction, float distance, std::uint32_t mask) {
    RaycastHit2D hit;
    const float len = direction.Magnitude();
    // Negated comparisons refuse NaN as well as zero and negative values. An infinite distance
    // passes and is cut down below, where it would otherwise give an end point that is not finite.
    if (!(len > 1e-12f) || !std::isfinite(len) || !(distance > 0) || !std::isfinite(origin.x) ||
        !std::isfinite(origin.y))
        return hit;
    SyncPending();
    const float dist = std::min(distance, Physics2D::MaxRayLength);
    const Vector2 dir = direction / len;
    const b2Vec2 p1 = ToB2(origin);
    const b2Vec2 p2 = ToB2(origin + dir * dist);
    if (settings.queriesStartInColliders) {
        FixturesContaining(p1, mask);
        if (!fixtureScratch.empty()) {
            // Starting inside a collider is a hit at the origin itself: distance and fraction stay
            // 0, and the normal points back along the ray.
            hit.collider = ColliderOf(fixtureScratch.front());
            hit.point = origin;
            hit.normal = -dir;
        }
        if (hit.collider) {
            hit.rigidbody = hit.collider->owner_;
            hit.gameObject = hit.collider->GetGameObject();
            return hit;
        }
    }
    ClosestRay cb(mask, settings.queriesHitTriggers, p1);
    world.RayCast(&cb, p1, p2);
    if (!cb.fixture) return hit;
    hit.collider = ColliderOf(cb.fixture);
    if (!hit.collider) return {};
    hit.rigidbody = hit.collider->owner_;
    hit.gameObject = hit.collider->GetGameObject();
    hit.point = FromB2(cb.point);
    hit.normal = FromB2(cb.normal);
    hit.fraction = cb.fraction;
    // The fraction is a share of the capped length: a cast of 20 that hits at 0.25 has distance 5.
    hit.distance = cb.fraction * dist;
    return hit;
}

int PhysicsWorld::RaycastAll(Vector2 origin, Vector2 direction, float distance, std::uint32_t mask,
                             std::vector<RaycastHit2D>& out) {
    out.clear();
    const float len = direction.Magnitude();
    if (!(len > 1e-12f) || !std::isfinite(len) || !(distance > 0) || !std::isfinite(origin.x) ||
        !std::isfinite(origin.y))
        return 0;
    SyncPending();
    const float dist = std::min(distance, Physics2D::MaxRayLength);
    const Vector2 dir = direction / len;
    const b2Vec2 p1 = ToB2(origin);
    rayScratch.clear();
    if (settings.queriesStartInColliders) {
        FixturesContaining(p1, mask);
        // Entered with fraction 0, so these colliders come first after sorting; the stable sort
        // keeps them ahead of other hits at 0.
        for (b2Fixture* f : fixtureScratch) rayScratch.push_back({f, p1, ToB2(-dir), 0.0f});
    }
    AllRay cb(mask, settings.queriesHitTriggers, p1, rayScratch);
    world.RayCast(&cb, p1, ToB2(origin + dir * dist));
    std::stable_sort(rayScratch.begin(), rayScratch.end(),
                     [](const RayHit& a, const RayHit& b) { return a.fraction < b.fraction; });
    for (const RayHit& h : rayScratch) {
        Collider2D* c = ColliderOf(h.fixture);
        if (!c) continue;
        bool seen = false;
        // A compound collider may be hit once per piece. The hits are already sorted, so the one
        // kept is the nearest.
        for (const RaycastHit2D& r : out) seen = seen || r.collider == c;
        if (seen) continue;
        RaycastHit2D r;
        r.collider = c;
        r.rigidbody = c->owner_;
        r.gameObject = c->GetGameObject();
        r.point = FromB2(h.point);
        r.normal = FromB2(h.normal);
        r.fraction = h.fraction;
        r.distance = h.fraction * dist;
        out.push_back(r);
    }
    return static_cast<int>(out.size());
}

Collider2D* PhysicsWorld::OverlapPoint(Vector2 point, std::uint32_t mask) {
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return nullptr;
    SyncPending();
    FixturesContaining(ToB2(point), mask);
    return fixtureScratch.empty() ? nullptr : ColliderOf(fixtureScratch.front());
}

void PhysicsWorld::FixturesContaining(const b2Vec2& p, std::uint32_t mask) {
    // The small box only finds candidates; TestPoint below makes the decision.
    FixturesNear(world, p, b2_linearSlop);
    std::erase_if(fixtureScratch, [&](b2Fixture* f) {
        return !((mask >> LiveLayer(f)) & 1u) || (!settings.queriesHitTriggers && f->IsSensor()) || !f->TestPoint(p);
    });
}

int PhysicsWorld::OverlapCircleAll(Vector2 center, float radius, std::uint32_t mask, std::vector<Collider2D*>& out,
                                   bool firstOnly) {
    out.clear();
    // Radius 0 is allowed and is tested as a circle of kMinRadius.
    if (!(radius >= 0) || !std::isfinite(radius) || !std::isfinite(center.x) || !std::isfinite(center.y)) return 0;
    SyncPending();
    const b2Vec2 c = ToB2(center);
    FixturesNear(world, c, radius);
    b2CircleShape circle;
    circle.m_radius = std::max(radius, kMinRadius);
    b2Transform xf;
    xf.Set(c, 0.0f);
    for (b2Fixture* f : fixtureScratch) {
        if (!((mask >> LiveLayer(f)) & 1u)) continue;
        if (!settings.queriesHitTriggers && f->IsSensor()) continue;
        Collider2D* col = ColliderOf(f);
        // Another fixture of the same collider may have matched already; each collider is reported
        // once.
        if (!col || std::find(out.begin(), out.end(), col) != out.end()) continue;
        const b2Shape* shape = f->GetShape();
        // A chain has one child per segment, and touching any of them is enough.
        for (int32 child = 0; child < shape->GetChildCount(); ++child)
            if (b2TestOverlap(&circle, 0, shape, child, xf, f->GetBody()->GetTransform())) {
                out.push_back(col);
                break;
            }
        if (firstOnly && !out.empty()) break;
    }
    return static_cast<int>(out.size());
}

}  // namespace hh::detail
