/*
 * Keeps a tree of 2D poses, each stored relative to its parent, and works out world values by
 * walking up the parents. Ordinary changes go through Touch, which stamps the node from a global
 * clock; draw poses raise a separate counter instead. WorldMatrix reuses its cached result only
 * while both still match. World setters convert through the parent's current pose, so a parent
 * moved afterwards carries the child with it.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/GameObject.h"

namespace hh {
namespace {
// 64 bits: a long headless run makes billions of changes, and a version seen again after a
// wrap would hide a move from physics and from the cached world matrices.
std::uint64_t transformClock = 1;
// Counts draw-pose changes, which bypass versions: a cached world matrix made before one is stale.
std::uint64_t drawPoseCount = 0;
}

// The first pair is where the x axis lands, the second the y axis. For 90 degrees and scale (2, 1)
// they are (0, 2) and (-1, 0), so scaling comes before rotation.
Affine2 Affine2::TRS(Vector2 t, float degrees, Vector2 s) {
    float r = degrees * Mathf::Deg2Rad;
    float cs = std::cos(r), sn = std::sin(r);
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
}

Affine2 Affine2::Inverse() const {
    float det = Determinant();
    // A scale of 0 on an axis has no inverse, so a default matrix is returned instead of dividing
    // by almost nothing.
    if (std::fabs(det) < 1e-12f) return {};
    float id = 1.0f / det;
    Affine2 r{d * id, -b * id, -c * id, a * id, 0, 0};
    // Undoes the translation in the inverted axes: with scale 2 and tx 6, a is 0.5 and tx becomes
    // -3, so world 6 maps to local 0.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

// The newest stamp between here and the root, because moving a parent changes this world pose
// without touching this node. A node stamped 5 under a parent stamped 9 reports 9.
std::uint64_t Transform::Version() const {
    std::uint64_t v = version_;
    for (const Transform* p = parent_; p; p = p->parent_) v = std::max(v, p->version_);
    return v;
}

Affine2 Transform::WorldMatrix() const {
    if (!parent_) return LocalMatrix();
    const std::uint64_t version = Version();
    // The draw-pose counter is global, so one such change anywhere makes every cached matrix be
    // rebuilt at its next use.
    if (worldMatrixValid_ && worldVersion_ == version && worldDrawPoses_ == drawPoseCount) return worldMatrix_;
    // Folded from this level up, never from a cached parent matrix: the products associate as
    // they always did, so the floats come out the same.
    Affine2 m = LocalMatrix();
    // Each parent goes on the left, so the child's own matrix is applied first.
    for (const Transform* p = parent_; p; p = p->parent_) m = p->LocalMatrix() * m;
    worldMatrix_ = m;
    worldVersion_ = version;
    worldDrawPoses_ = drawPoseCount;
    worldMatrixValid_ = true;
    return m;
}

// Depth is a plain sum up the tree that rotation and scale do not affect; only x and y go through
// the parent's matrix.
Vector3 Transform::GetPosition() const {
    float z = localPosition_.z;
    for (const Transform* p = parent_; p; p = p->parent_) z += p->localPosition_.z;
    Vector2 xy = parent_ ? parent_->WorldMatrix().Apply(localPosition_) : Vector2(localPosition_);
    return {xy.x, xy.y, z};
}

void Transform::SetPosition(Vector3 p) {
    if (!parent_) {
        localPosition_ = p;
    } else {
        Vector2 local = parent_->WorldMatrix().Inverse().Apply(p);
        float z = p.z;
        // Mirrors the sum in GetPosition: under a parent at depth 2, asking for 5 stores 3.
        for (const Transform* q = parent_; q; q = q->parent_) z -= q->localPosition_.z;
        localPosition_ = {local.x, local.y, z};
    }
    Touch();
}

float Transform::GetAngle() const {
    float a = localAngle_;
    for (const Transform* p = parent_; p; p = p->parent_) a += p->localAngle_;
    return Mathf::NormalizeAngle(a);
}

void Transform::SetAngle(float degrees) {
    float parentAngle = parent_ ? parent_->GetAngle() : 0.0f;
    // Under a parent at 30 degrees, asking for 90 stores 60.
    localAngle_ = Mathf::NormalizeAngle(degrees - parentAngle);
    Touch();
}

void Transform::SetPositionAndAngle(Vector3 p, float degrees) {
    SetPosition(p);
    SetAngle(degrees);
}

// Moves the node for drawing without a new version, so code comparing versions sees no move. Depth
// is kept, and the local matrix is marked stale by hand because Touch is not called.
void Transform::SetDrawPose(Vector2 worldPosition, float worldAngle) {
    ++drawPoseCount;
    localMatrixValid_ = false;
    if (!parent_) {
        localPosition_.x = worldPosition.x;
        localPosition_.y = worldPosition.y;
        localAngle_ = Mathf::NormalizeAngle(worldAngle);
        return;
    }
    const Vector2 local = parent_->WorldMatrix().Inverse().Apply(worldPosition);
    localPosition_.x = local.x;
    localPosition_.y = local.y;
    localAngle_ = Mathf::NormalizeAngle(worldAngle - parent_->GetAngle());
}

// Puts back local values from before a draw pose, also without a new version. The angle is stored
// as given, so the exact earlier float returns.
void Transform::RestoreLocalPose(Vector3 localPosition, float localAngle) {
    localPosition_ = localPosition;
    localAngle_ = localAngle;
    ++drawPoseCount;
    localMatrixValid_ = false;
}

Vector3 Transform::GetLocalEulerAngles() const {
    // The remainder keeps its sign, so -90 needs the added turn to become 270.
    float a = std::fmod(localAngle_, 360.0f);
    if (a < 0) a += 360.0f;
    return {0, 0, a};
}

Vector3 Transform::GetEulerAngles() const {
    float a = std::fmod(GetAngle(), 360.0f);
    if (a < 0) a += 360.0f;
    return {0, 0, a};
}

// Multiplies axis by axis and ignores rotation between levels: 3 under a parent of 2 gives 6.
Vector3 Transform::GetLossyScale() const {
    Vector3 s = localScale_;
    for (const Transform* p = parent_; p; p = p->parent_) s = Vector3::Scale(s, p->localScale_);
    return s;
}

// Angle 0 gives (0, 1) and 90 degrees gives (-1, 0), so angles run counterclockwise.
Vector2 Transform::Up() const {
    float r = GetAngle() * Mathf::Deg2Rad;
    return {-std::sin(r), std::cos(r)};
}

Vector2 Transform::Right() const {
    float r = GetAngle() * Mathf::Deg2Rad;
    return {std::cos(r), std::sin(r)};
}

// The reverse of Up: (-1, 0) gives 90 degrees. Only the direction counts, not the length.
void Transform::SetUp(Vector2 up) { SetAngle(std::atan2(-up.x, up.y) * Mathf::Rad2Deg); }
void Transform::SetRight(Vector2 right) { SetAngle(std::atan2(right.y, right.x) * Mathf::Rad2Deg); }

// Rotates only; position and scale stay out, so the length is kept.
Vector2 Transform::TransformDirection(Vector2 local) const {
    float r = GetAngle() * Mathf::Deg2Rad;
    float cs = std::cos(r), sn = std::sin(r);
    return {cs * local.x - sn * local.y, sn * local.x + cs * local.y};
}

Vector2 Transform::InverseTransformDirection(Vector2 world) const {
    float r = -GetAngle() * Mathf::Deg2Rad;
    float cs = std::cos(r), sn = std::sin(r);
    return {cs * world.x - sn * world.y, sn * world.x + cs * world.y};
}

Transform* Transform::GetParent() const { return parent_; }

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    for (Transform* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // World values must be read before the links change, as the same calls would then answer for
    // the new parent.
    Vector3 pos = GetPosition();
    float angle = GetAngle();
    Vector3 lossy = GetLossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(pos);
        SetAngle(angle);
        Vector3 ps = parent_ ? parent_->GetLossyScale() : Vector3::One();
        // A parent scale near 0 cannot be divided out, so the world scale is stored as it is.
        // Otherwise 6 under a parent of 2 stores 3.
        auto safeDiv = [](float a, float b) { return std::fabs(b) > 1e-8f ? a / b : a; };
        localScale_ = {safeDiv(lossy.x, ps.x), safeDiv(lossy.y, ps.y), safeDiv(lossy.z, ps.z)};
    }
    // Needed even after the setters above, since the scale was written directly, and without
    // worldPositionStays nothing else stamps the node.
    Touch();
    // A root has no parent that could be inactive, so it passes true.
    owner_->UpdateActiveInHierarchy(parent_ ? parent_->owner_->ActiveInHierarchy() : true);
}

Transform* Transform::GetRoot() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
    return children_[static_cast<size_t>(index)];
}

// Descends one name per level and takes the first child that matches, without going back: if the
// first "Arm" lacks a "Hand", "Arm/Hand" gives null even when a second "Arm" has one. An empty
// path gives null, and a trailing slash is ignored.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->owner_->name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return cur == this ? nullptr : const_cast<Transform*>(cur);
}

// A node counts as a child of itself.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* p = this; p; p = p->parent_)
        if (p == other) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    // Removed before the insert, so index is the final place: moving A to 2 in A, B, C gives B, C,
    // A. Clamping to the shortened size allows the end.
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    // The size still includes this node, so it is one too high, and SetSiblingIndex clamps it to
    // the end.
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

// Each SetParent call removes the child from this list, which ends the loop. Children become
// roots, last one first, and keep their world pose.
void Transform::DetachChildren() {
    while (!children_.empty()) children_.back()->SetParent(nullptr, true);
}

}  // namespace hh

namespace hh {
void Transform::Touch() {
    // Every stamp is higher than all earlier ones, so a change always raises Version. Children are
    // not visited; they find the new stamp by walking up.
    version_ = ++transformClock;
    localMatrixValid_ = false;
}
}  // namespace hh
