/*
 * Keeps the enabled cameras in a shared registry and converts points between world, screen,
 * viewport and device space. Enabling a camera adds it to the registry and disabling or destroying
 * it takes it out, so the registry itself is in no useful order; draw order is worked out when
 * asked for. Each conversion starts from the viewport in whole pixels, a scale of pixels per world
 * unit and the camera's position and angle. These are read afresh on every call, so nothing cached
 * can go stale.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/render/Renderer.h"

namespace hh {
namespace {

std::vector<Camera*>& Registry() {
    static std::vector<Camera*> r;
    return r;
}

std::uint64_t nextSerial = 1;

float Clamp01Finite(float v, float fallback) { return std::isfinite(v) ? Mathf::Clamp01(v) : fallback; }

// Serials differ between cameras, so equal depths still give a definite order and std::sort need
// not be stable.
bool DrawsBefore(const Camera* a, const Camera* b) {
    if (a->depth != b->depth) return a->depth < b->depth;
    return a->Serial() < b->Serial();
}

}  // namespace

Camera::Camera() : serial_(nextSerial++) {}

Camera::~Camera() { Unregister(); }

void Camera::OnEngineEnable() {
    // A second entry for the same camera would outlive its removal, since slot_ remembers only
    // one.
    if (slot_ >= 0) return;
    slot_ = static_cast<int>(Registry().size());
    Registry().push_back(this);
}

void Camera::OnEngineDisable() { Unregister(); }

void Camera::Unregister() {
    if (slot_ < 0) return;
    auto& r = Registry();
    // Constant-time removal: the last camera fills the gap. With three registered, removing slot 0
    // moves the camera from slot 2 there. When this camera is itself the last, it is assigned over
    // itself, so slot_ may become -1 only at the end.
    Camera* last = r.back();
    r[static_cast<std::size_t>(slot_)] = last;
    last->slot_ = slot_;
    r.pop_back();
    slot_ = -1;
}

std::vector<Camera*> Camera::AllCameras() {
    std::vector<Camera*> out;
    AllCameras(out);
    return out;
}

void Camera::AllCameras(std::vector<Camera*>& out) {
    out.assign(Registry().begin(), Registry().end());
    std::sort(out.begin(), out.end(), DrawsBefore);
}

// One unsorted pass tracks the earliest camera in draw order twice, among all and among the
// tagged, without allocating.
Camera* Camera::Main() {
    Camera* tagged = nullptr;
    Camera* any = nullptr;
    for (Camera* c : Registry()) {
        if (!any || DrawsBefore(c, any)) any = c;
        if (c->GetGameObject()->CompareTag("MainCamera") && (!tagged || DrawsBefore(c, tagged))) tagged = c;
    }
    return tagged ? tagged : any;
}

Vector2 Camera::ScreenSize() {
    if (Renderer* r = Renderer::Instance())
        return {static_cast<float>(r->Device().Width()), static_cast<float>(r->Device().Height())};
    int w = 0, h = 0;
    Screen::Size(w, h);
    return {static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1))};
}

Rect Camera::PixelRect(Vector2 screen) const {
    float x0 = Clamp01Finite(rect.x, 0), y0 = Clamp01Finite(rect.y, 0);
    float x1 = Clamp01Finite(rect.x + rect.width, 1), y1 = Clamp01Finite(rect.y + rect.height, 1);
    // Edges are rounded, not widths, so neighbours share an edge: halves of a 101-pixel screen
    // both round 50.5 to 50, giving widths 50 and 51.
    float px0 = std::nearbyint(x0 * screen.x), px1 = std::nearbyint(x1 * screen.x);
    float py0 = std::nearbyint(y0 * screen.y), py1 = std::nearbyint(y1 * screen.y);
    return {px0, py0, std::max(0.0f, px1 - px0), std::max(0.0f, py1 - py0)};
}

float Camera::Aspect() const {
    Rect p = PixelRect();
    return p.width > 0 && p.height > 0 ? p.width / p.height : 1.0f;
}

float Camera::SafeSize() const {
    return std::isfinite(orthographicSize) && orthographicSize > 1e-4f ? orthographicSize : 1e-4f;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Rect p = PixelRect();
    const Transform& t = GetTransform();
    const Vector3 cam = t.GetPosition();
    const float a = t.GetAngle() * Mathf::Deg2Rad, c = std::cos(a), s = std::sin(a);
    // Pixels per world unit: a 720-pixel viewport at size 5 gives 72.
    const float k = std::max(p.height, 1.0f) / (2.0f * SafeSize());
    const float dx = world.x - cam.x, dy = world.y - cam.y;
    const float rx = dx * c + dy * s, ry = -dx * s + dy * c;
    return {p.x + p.width * 0.5f + rx * k, p.y + p.height * 0.5f + ry * k, world.z - cam.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const Rect p = PixelRect();
    const Transform& t = GetTransform();
    const Vector3 cam = t.GetPosition();
    const float a = t.GetAngle() * Mathf::Deg2Rad, c = std::cos(a), s = std::sin(a);
    const float k = std::max(p.height, 1.0f) / (2.0f * SafeSize());
    // Undoes WorldToScreenPoint step by step: remove the viewport centre, divide by the scale,
    // then turn by the camera's angle instead of against it.
    const float rx = (screen.x - p.x - p.width * 0.5f) / k, ry = (screen.y - p.y - p.height * 0.5f) / k;
    return {cam.x + rx * c - ry * s, cam.y + rx * s + ry * c, cam.z + screen.z};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Rect p = PixelRect();
    Vector3 s = WorldToScreenPoint(world);
    return {p.width > 0 ? (s.x - p.x) / p.width : 0.0f, p.height > 0 ? (s.y - p.y) / p.height : 0.0f, s.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    const Rect p = PixelRect();
    return ScreenToWorldPoint({p.x + v.x * p.width, p.y + v.y * p.height, v.z});
}

Rect Camera::ViewBounds(Vector2 screen) const {
    const Transform& t = GetTransform();
    const Vector3 cam = t.GetPosition();
    const float a = t.GetAngle() * Mathf::Deg2Rad, c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
    const Rect p = PixelRect(screen);
    const float aspect = p.width > 0 && p.height > 0 ? p.width / p.height : 1.0f;
    const float hh = SafeSize(), hw = hh * aspect;
    // Half extents of the box around the turned view: 8 by 5 at 90 degrees becomes 5 by 8.
    const float ex = c * hw + s * hh, ey = s * hw + c * hh;
    return {cam.x - ex, cam.y - ey, 2 * ex, 2 * ey};
}

Affine2 Camera::WorldToDevice(Vector2 screen) const {
    const Rect p = PixelRect(screen);
    const Transform& t = GetTransform();
    const Vector3 cam = t.GetPosition();
    const float a = t.GetAngle() * Mathf::Deg2Rad, c = std::cos(a), s = std::sin(a);
    const float k = std::max(p.height, 1.0f) / (2.0f * SafeSize());
    const float cx = p.x + p.width * 0.5f, cy = p.y + p.height * 0.5f;
    Affine2 m;
    m.a = c * k;
    m.c = s * k;
    m.tx = cx - (c * cam.x + s * cam.y) * k;
    m.b = s * k;
    m.d = -c * k;
    // The same mapping as WorldToScreenPoint, with y flipped by subtracting from the screen
    // height. For an unrotated camera at the origin, 720 pixels high and size 5, world y 1 lands
    // at 720 - 360 - 72 = 288.
    m.ty = screen.y - cy - (s * cam.x - c * cam.y) * k;
    return m;
}

}  // namespace hh
