/*
 * Draws objects between their poses at two successive game frames without the game noticing.
 * Capture records the world poses of rendered objects and cameras and pairs them with the previous
 * capture; Apply writes blended poses into the transforms and saves the local ones it replaces;
 * Restore puts those back. Capture, Apply and Clear all restore first, so a drawn pose is never
 * taken for the game's own.
 */
#include "platform/render/FramePoses.h"

#include <algorithm>

#include "platform/render/Camera.h"
#include "platform/render/RenderComponent.h"

namespace hh {

namespace {
int Depth(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.GetParent(); p; p = p->GetParent()) ++d;
    return d;
}
}  // namespace

void FramePoses::Clear() {
    Restore();
    kept_.clear();
    index_.clear();
    frame_ = 0;
}

void FramePoses::Keep(GameObject& object, const std::unordered_map<std::uint64_t, std::size_t>& before,
                      const std::vector<Entry>& previous, bool consecutive) {
    const std::uint64_t id = object.Id().Pack();
    // An object can come up more than once, through several renderers or a camera; the first entry
    // stands.
    if (index_.contains(id)) return;
    const Transform& t = object.GetTransform();
    const Vector3 p = t.GetPosition();
    Entry k;
    k.object = &object;
    k.depth = Depth(t);
    k.from = k.to = {p.x, p.y};
    k.fromAngle = k.toAngle = t.GetAngle();
    if (consecutive)
        if (auto it = before.find(id); it != before.end()) {
            const Entry& last = previous[it->second];
            // A move of (2, 1.5) squares to 6.25, just within the limit, and is blended; (2, 2)
            // gives 8 and shows at its end, angle included.
            if ((k.to - last.to).SqrMagnitude() <= kJumpDistance * kJumpDistance) {
                k.from = last.to;
                k.fromAngle = last.toAngle;
                k.moving = k.from.x != k.to.x || k.from.y != k.to.y || k.fromAngle != k.toAngle;
            }
        }
    index_.emplace(id, kept_.size());
    kept_.push_back(k);
}

void FramePoses::Capture(std::uint64_t frame) {
    Restore();
    std::vector<Entry> previous = std::move(kept_);
    std::unordered_map<std::uint64_t, std::size_t> before = std::move(index_);
    kept_.clear();
    index_.clear();
    // 0 means nothing captured yet. After a skipped frame the old poses are too far back to blend
    // from.
    const bool consecutive = frame_ != 0 && frame == frame_ + 1;
    frame_ = frame;
    for (RenderComponent* r : RenderComponent::Active()) Keep(*r->GetGameObject(), before, previous, consecutive);
    static std::vector<Camera*> cameras;
    Camera::AllCameras(cameras);
    for (Camera* c : cameras) Keep(*c->GetGameObject(), before, previous, consecutive);
    // Parents first: a child is placed over its parent's drawn pose, never under a stale one.
    std::stable_sort(kept_.begin(), kept_.end(), [](const Entry& a, const Entry& b) { return a.depth < b.depth; });
    // Sorting moved the entries, and the next Capture uses these indices to look into this list.
    index_.clear();
    for (std::size_t i = 0; i < kept_.size(); ++i) index_.emplace(kept_[i].object.Id().Pack(), i);
}

void FramePoses::Apply(float alpha) {
    Restore();
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    for (const Entry& k : kept_) {
        GameObject* o = k.object.Get();
        // The object may have been destroyed since the capture.
        if (!o) continue;
        Transform& t = o->GetTransform();
        // From x 1 to 3 at alpha 0.25 this gives 1.5.
        const Vector2 p = k.moving ? k.from + (k.to - k.from) * alpha : k.to;
        const float angle = Mathf::NormalizeAngle(k.moving ? Mathf::LerpAngle(k.fromAngle, k.toAngle, alpha) : k.toAngle);
        // Where its placed parents (or nothing at all) put it already, it stays untouched.
        const Vector3 now = t.GetPosition();
        if (now.x == p.x && now.y == p.y && t.GetAngle() == angle) continue;
        // Must come before SetDrawPose, which overwrites the local pose saved here.
        posed_.push_back({k.object, t.GetLocalPosition(), t.RawLocalAngle()});
        t.SetDrawPose(p, angle);
    }
}

void FramePoses::Restore() {
    // Children first, so each one goes back under its parent's own pose.
    for (auto it = posed_.rbegin(); it != posed_.rend(); ++it)
        if (GameObject* o = it->object.Get()) o->GetTransform().RestoreLocalPose(it->heldLocal, it->heldAngle);
    posed_.clear();
}

}  // namespace hh
