#pragma once
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace hh {

class GameObject;

// 2D affine matrix: world = parent * translate * rotate * scale.
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // x' = a*x + c*y + tx; y' = b*x + d*y + ty
    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Affine2 Inverse() const;
    float Determinant() const { return a * d - b * c; }
    static Affine2 TRS(Vector2 t, float degrees, Vector2 s);
};

// Position, rotation about the screen axis and scale of a scene object, relative to its parent.
// Rotation composes like the engines the game was designed on: world rotation is the parent's
// rotation plus the local one, whatever the scales; positions go through the full matrix.
class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}

    GameObject* GetGameObject() const { return owner_; }

    Vector3 GetLocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) { localPosition_ = p; Touch(); }
    float GetLocalAngle() const { return Mathf::NormalizeAngle(localAngle_); }
    void SetLocalAngle(float degrees) { localAngle_ = Mathf::NormalizeAngle(degrees); Touch(); }
    Quaternion GetLocalRotation() const { return Quaternion::AngleZ(localAngle_); }
    void SetLocalRotation(const Quaternion& q) { SetLocalAngle(q.ZAngle()); }
    Vector3 GetLocalEulerAngles() const;
    void SetLocalEulerAngles(Vector3 e) { SetLocalAngle(e.z); }
    Vector3 GetLocalScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) { localScale_ = s; Touch(); }

    Vector3 GetPosition() const;
    void SetPosition(Vector3 p);
    // World rotation about the screen axis, in (-180, 180].
    float GetAngle() const;
    void SetAngle(float degrees);
    Quaternion GetRotation() const { return Quaternion::AngleZ(GetAngle()); }
    void SetRotation(const Quaternion& q) { SetAngle(q.ZAngle()); }
    Vector3 GetEulerAngles() const;
    void SetEulerAngles(Vector3 e) { SetAngle(e.z); }
    Vector3 GetLossyScale() const;
    void SetPositionAndAngle(Vector3 p, float degrees);

    Vector2 Up() const;
    Vector2 Right() const;
    void SetUp(Vector2 up);
    void SetRight(Vector2 right);

    const Affine2& LocalMatrix() const {
        if (!localMatrixValid_) {
            localMatrix_ = Affine2::TRS(localPosition_, localAngle_, localScale_);
            localMatrixValid_ = true;
        }
        return localMatrix_;
    }
    Affine2 WorldMatrix() const;
    Vector2 TransformPoint(Vector2 local) const { return WorldMatrix().Apply(local); }
    Vector2 InverseTransformPoint(Vector2 world) const { return WorldMatrix().Inverse().Apply(world); }
    Vector2 TransformDirection(Vector2 local) const;
    Vector2 InverseTransformDirection(Vector2 world) const;
    void Translate(Vector3 delta) { SetPosition(GetPosition() + delta); }
    void Rotate(float degrees) { SetLocalAngle(localAngle_ + degrees); }

    Transform* GetParent() const;
    // Keeps the world pose by default, like the engines the content was made for.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* GetRoot();
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    // Child by name, or by a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* other) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    void DetachChildren();

    // Bumped by every change here or in an ancestor; lets physics notice teleports cheaply.
    std::uint64_t Version() const;

    // Drawing only: puts the object at a world pose without bumping Version, so the physics layer
    // does not take the drawn pose for a teleport. The caller puts the local pose it read before
    // back with RestoreLocalPose before any game code runs again.
    void SetDrawPose(Vector2 worldPosition, float worldAngle);
    void RestoreLocalPose(Vector3 localPosition, float localAngle);
    float RawLocalAngle() const { return localAngle_; }

private:
    friend class GameObject;
    friend class Engine;
    void Touch();

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{};
    float localAngle_ = 0;
    Vector3 localScale_{1, 1, 1};
    std::uint64_t version_ = 0;

    // Game code asks for world poses far more often than it moves things, and each matrix costs
    // a sine and a cosine per level of the hierarchy. The local matrix is dropped by every local
    // change; the world matrix is kept with the Version() it was made at (any change here or
    // above moves that on) and the draw-pose count, since draw poses move objects without a
    // version. Both are computed exactly as without the cache, so results are bit for bit the same.
    mutable Affine2 localMatrix_;
    mutable Affine2 worldMatrix_;
    mutable std::uint64_t worldVersion_ = 0;
    mutable std::uint64_t worldDrawPoses_ = 0;
    mutable bool localMatrixValid_ = false;
    mutable bool worldMatrixValid_ = false;
};

}  // namespace hh
