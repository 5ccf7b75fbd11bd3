#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"

class b2Fixture;

namespace hh {

class Rigidbody2D;
namespace detail {
class PhysicsWorld;
}

// Surface response of a collider. Contacts mix friction as the geometric mean and bounciness
// as the maximum of the two colliders.
struct PhysicsMaterial2D {
    float friction = 0.4f;
    float bounciness = 0.0f;
};

// Receives a collider's shapes in the collider's own space (offset applied).
class ShapeSink {
public:
    virtual ~ShapeSink() = default;
    // Convex, 3 to 8 points.
    virtual void Polygon(const Vector2* points, int count) = 0;
    virtual void Circle(Vector2 center, float radius) = 0;
    // Collides from both sides.
    virtual void Segment(Vector2 a, Vector2 b) = 0;
    // Collides only from the right of the direction of travel, sliding smoothly over joins;
    // before and after are the neighbouring points beyond each end.
    virtual void Chain(const Vector2* points, int count, Vector2 before, Vector2 after) = 0;
};

struct Bounds2D {
    Vector2 min;
    Vector2 max;
    Vector2 Center() const { return (min + max) * 0.5f; }
    Vector2 Size() const { return max - min; }
};

// A shape on an object. It belongs to the nearest Rigidbody2D on its object or above it, or,
// with none, to the world's shared static body. Scale of the transforms in between scales the
// shape. A disabled collider, or one on an inactive object, neither collides nor triggers.
class Collider2D : public Component {
public:
    ~Collider2D() override;

    bool IsTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    Vector2 GetOffset() const { return offset_; }
    void SetOffset(Vector2 offset);
    PhysicsMaterial2D GetMaterial() const { return material_; }
    void SetMaterial(PhysicsMaterial2D material);
    float GetFriction() const { return material_.friction; }
    void SetFriction(float friction);
    float GetBounciness() const { return material_.bounciness; }
    void SetBounciness(float bounciness);
    // Only shapes the body's mass with useAutoMass, and how a set mass is spread.
    float GetDensity() const { return density_; }
    void SetDensity(float density);

    // nullptr when the collider belongs to the static scenery.
    Rigidbody2D* GetAttachedRigidbody() const { return owner_; }
    // False while disabled, inactive or waiting for a disabled body.
    bool IsInSimulation() const;
    bool IsTouching(const Collider2D* other) const;
    bool OverlapPoint(Vector2 worldPoint) const;
    // World-space bounds of the shapes (zero-sized at the transform when not simulated).
    Bounds2D GetBounds() const;

    virtual void AppendShapes(ShapeSink& sink) const = 0;

protected:
    Collider2D() = default;
    // Shape parameters changed: rebuilt before the next step or query.
    void ShapeChanged();
    void OnEngineEnable() override;
    void OnEngineDisable() override;

private:
    friend class detail::PhysicsWorld;
    friend class Rigidbody2D;

    bool isTrigger_ = false;
    Vector2 offset_{};
    PhysicsMaterial2D material_{};
    float density_ = 1.0f;

    detail::PhysicsWorld* world_ = nullptr;
    Rigidbody2D* owner_ = nullptr;
    std::vector<b2Fixture*> fixtures_;
    std::vector<std::uint32_t> pairs_;
    Affine2 toBody_{};
    int layer_ = 0;
    int allIndex_ = -1;
    int watchIndex_ = -1;
    bool registered_ = false;
    bool pending_ = false;
    bool removing_ = false;
};

class BoxCollider2D final : public Collider2D {
public:
    Vector2 GetSize() const { return size_; }
    void SetSize(Vector2 size);
    void AppendShapes(ShapeSink& sink) const override;

private:
    Vector2 size_{1, 1};
};

class CircleCollider2D final : public Collider2D {
public:
    float GetRadius() const { return radius_; }
    void SetRadius(float radius);
    void AppendShapes(ShapeSink& sink) const override;

private:
    float radius_ = 0.5f;
};

enum class CapsuleDirection2D { Vertical, Horizontal };

// A box with round ends: size is the full extent, the smaller side is the diameter.
class CapsuleCollider2D final : public Collider2D {
public:
    Vector2 GetSize() const { return size_; }
    void SetSize(Vector2 size);
    CapsuleDirection2D GetDirection() const { return direction_; }
    void SetDirection(CapsuleDirection2D direction);
    void AppendShapes(ShapeSink& sink) const override;

private:
    Vector2 size_{0.5f, 1.0f};
    CapsuleDirection2D direction_ = CapsuleDirection2D::Vertical;
};

// Any simple polygon (an outline that crosses itself is refused); concave ones are split into
// triangles, convex ones with more than 8 points into fans.
class PolygonCollider2D final : public Collider2D {
public:
    const std::vector<Vector2>& GetPoints() const { return points_; }
    void SetPoints(std::vector<Vector2> points);
    void AppendShapes(ShapeSink& sink) const override;

private:
    std::vector<Vector2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

// A line of segments. Two-sided by default; one-sided lines collide only from the right of
// the direction of travel (run ground right to left) and slide smoothly over the joins, using
// the adjacent points as the neighbours beyond each end when set.
class EdgeCollider2D final : public Collider2D {
public:
    const std::vector<Vector2>& GetPoints() const { return points_; }
    void SetPoints(std::vector<Vector2> points);
    bool GetOneSided() const { return oneSided_; }
    void SetOneSided(bool oneSided);
    void SetAdjacentStartPoint(Vector2 p, bool use = true);
    void SetAdjacentEndPoint(Vector2 p, bool use = true);
    Vector2 GetAdjacentStartPoint() const { return adjacentStart_; }
    Vector2 GetAdjacentEndPoint() const { return adjacentEnd_; }
    bool GetUseAdjacentStartPoint() const { return useAdjacentStart_; }
    bool GetUseAdjacentEndPoint() const { return useAdjacentEnd_; }
    void AppendShapes(ShapeSink& sink) const override;

private:
    std::vector<Vector2> points_{{-0.5f, 0.0f}, {0.5f, 0.0f}};
    bool oneSided_ = false;
    Vector2 adjacentStart_{};
    Vector2 adjacentEnd_{};
    bool useAdjacentStart_ = false;
    bool useAdjacentEnd_ = false;
};

}  // namespace hh
