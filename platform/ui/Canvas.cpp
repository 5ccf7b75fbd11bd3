/*
 * Keeps a list of enabled canvases, fits the root ones to the screen, and walks object trees to
 * lay out, collect and clip what is under them. Enabling and disabling a canvas edits the shared
 * list, and each layout pass sorts the roots out of it. A pass places a root first and then
 * descends from parent to child, since children depend on the rectangles above them. The group and
 * mask queries go the other way, from an object up through its parents, and keep no state between
 * calls.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiRenderer.h"

namespace hh {
namespace {
// Non-owning pointers, built on first use; OnEngineEnable adds a canvas and OnEngineDisable takes
// it out.
std::vector<Canvas*>& EnabledCanvases() {
    static std::vector<Canvas*> list;
    return list;
}
Vector2 screenOverride{};
std::uint64_t nextSerial = 1;

bool Intersect(const Rect& a, const Rect& b, Rect& out) {
    // All edges are worked out before out is written, so out may be the same object as a, as in
    // ClipRectFor. Spans 0..100 and 60..160 give x 60, width 40; disjoint spans give width 0
    // rather than a negative one.
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    out = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    return true;
}
}  // namespace

Vector2 Canvas::ScreenSize() {
    if (screenOverride.x > 0 && screenOverride.y > 0) return screenOverride;
    int w = 0, h = 0;
    Screen::Size(w, h);
    // A screen without a usable size still yields positive dimensions, which ScaleFactor needs for
    // its logarithms.
    if (w <= 0 || h <= 0) return {1280, 720};
    return {static_cast<float>(w), static_cast<float>(h)};
}

void Canvas::SetScreenSizeOverride(Vector2 size) { screenOverride = size; }

float Canvas::ScaleFactor() const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return constantScaleFactor > 0 ? constantScaleFactor : 1.0f;
    Vector2 screen = ScreenSize();
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
    // Blend in log space so a window twice as wide and half as high keeps scale 1 at 0.5.
    float lw = std::log2(screen.x / referenceResolution.x);
    float lh = std::log2(screen.y / referenceResolution.y);
    float m = Mathf::Clamp01(matchWidthOrHeight);
    // With a 1280x720 reference and a 2560x720 screen, lw is 1 and lh is 0, so a match of 0.5
    // gives 2^0.5, about 1.41.
    return std::pow(2.0f, lw + (lh - lw) * m);
}

Vector2 Canvas::CanvasSize() const {
    float k = ScaleFactor();
    Vector2 s = ScreenSize();
    return {s.x / k, s.y / k};
}

// Starts at the parent, so the canvas does not find itself. An ancestor's canvas counts without a
// check that it is enabled.
bool Canvas::IsRootCanvas() const {
    for (Transform* t = GetTransform().GetParent(); t; t = t->GetParent())
        if (t->GetGameObject()->GetComponent<Canvas>()) return false;
    return true;
}

void Canvas::Awake() {
    rect_ = RequireRectTransform(*GetGameObject());
    rect_->SetDrivingCanvas(this);
    // Breaks ties between equal sorting orders in RootCanvasesInDrawOrder.
    serial_ = nextSerial++;
}

void Canvas::UpdateScreenPlacement() {
    if (!rect_ || !IsRootCanvas()) return;
    float k = ScaleFactor();
    Vector2 screen = ScreenSize();
    // With the pivot in the middle, the position set below is the screen's centre.
    rect_->pivot = {0.5f, 0.5f};
    Transform& t = GetTransform();
    Vector3 want{screen.x * 0.5f, screen.y * 0.5f, 0};
    Vector3 cur = t.GetPosition();
    if (cur.x != want.x || cur.y != want.y || cur.z != want.z) t.SetPosition(want);
    Vector3 parentScale = t.GetParent() ? t.GetParent()->GetLossyScale() : Vector3{1, 1, 1};
    // Cancels the parent's scale so the world scale comes out as k: k 1.5 under a parent scaled by
    // 2 gives 0.75. A zero parent scale would divide by zero, so k is used as it is.
    Vector3 s{parentScale.x != 0 ? k / parentScale.x : k, parentScale.y != 0 ? k / parentScale.y : k, 1};
    if (!(t.GetLocalScale() == s)) t.SetLocalScale(s);
    if (t.GetAngle() != 0) t.SetAngle(0);
}

void Canvas::OnEngineEnable() {
    auto& list = EnabledCanvases();
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
    EnsureUiOverlay();
}

void Canvas::OnEngineDisable() { std::erase(EnabledCanvases(), this); }

// Returns a fresh list, so a canvas enabled or disabled during UpdateAllLayouts does not alter the
// sequence being walked.
std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder() {
    std::vector<Canvas*> out;
    for (Canvas* c : EnabledCanvases())
        if (c->IsRootCanvas()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->serial_ < b->serial_;
    });
    return out;
}

namespace {
void LayoutTree(GameObject* o) {
    if (!o->ActiveInHierarchy()) return;
    // Runs as its own pass, so each enabled TextRoom is applied before the RectTransform and
    // layout groups of the same object, whatever the component order.
    for (auto& c : o->Components())
        if (auto* room = dynamic_cast<TextRoom*>(c.get()); room && room->IsEnabled()) room->Apply();
    for (auto& c : o->Components()) {
        if (auto* rt = dynamic_cast<RectTransform*>(c.get())) rt->Apply();
        else if (auto* g = dynamic_cast<LayoutGroup*>(c.get()); g && g->IsActiveAndEnabled()) g->SetLayout();
    }
    // Children come last, once this object's rectangle and groups are settled.
    Transform& t = o->GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i) LayoutTree(t.GetChild(i)->GetGameObject());
}

// Appends in pre-order without clearing out. An inactive object drops its whole subtree, while a
// disabled graphic drops only itself and its children are still visited.
void CollectTree(GameObject* o, std::vector<Graphic*>& out) {
    if (!o->ActiveInHierarchy()) return;
    // One graphic per element, as the first found draws.
    for (auto& c : o->Components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->IsActiveAndEnabled()) {
            out.push_back(g);
            break;
        }
    Transform& t = o->GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i) CollectTree(t.GetChild(i)->GetGameObject(), out);
}
}  // namespace

void Canvas::UpdateLayout() {
    UpdateScreenPlacement();
    LayoutTree(GetGameObject());
}

void Canvas::UpdateAllLayouts() {
    for (Canvas* c : RootCanvasesInDrawOrder()) c->UpdateLayout();
}

void Canvas::CollectGraphics(std::vector<Graphic*>& out) const { CollectTree(GetGameObject(), out); }

// ---- CanvasGroup ----

namespace {
// Walks the groups from the object up, without allocating; f returns false to stop early.
template <class F>
void ForEachGroup(const GameObject& object, F&& f) {
    for (const Transform* t = &object.GetTransform(); t; t = t->GetParent()) {
        // Stopping is delayed until the object's other groups have been visited;
        // ignoreParentGroups cuts off ancestors, not siblings on the same object.
        bool stop = false;
        for (auto& c : t->GetGameObject()->Components()) {
            auto* g = dynamic_cast<CanvasGroup*>(c.get());
            if (!g || !g->IsEnabled()) continue;
            if (!f(*g)) return;
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) return;
    }
}
}  // namespace

// Two nested groups at 0.5 give 0.25; without groups the result is 1.
float CanvasGroup::AlphaFor(const GameObject& object) {
    float a = 1.0f;
    ForEachGroup(object, [&](CanvasGroup& g) {
        a *= g.alpha;
        return true;
    });
    return a;
}

bool CanvasGroup::AllowsInteraction(const GameObject& object) {
    bool allowed = true;
    // The assignment is both the answer and the signal to go on: the first group that is off ends
    // the walk with false.
    ForEachGroup(object, [&](CanvasGroup& g) { return allowed = g.interactable; });
    return allowed;
}

bool CanvasGroup::AllowsRaycasts(const GameObject& object) {
    bool allowed = true;
    ForEachGroup(object, [&](CanvasGroup& g) { return allowed = g.blocksRaycasts; });
    return allowed;
}

// ---- RectMask2D ----

void RectMask2D::Awake() { RequireRectTransform(*GetGameObject()); }

// The walk begins at the parent, so a mask does not clip its own object. When it returns false,
// clip is left untouched.
bool RectMask2D::ClipRectFor(const GameObject& object, Rect& clip) {
    bool any = false;
    for (const Transform* t = object.GetTransform().GetParent(); t; t = t->GetParent()) {
        GameObject* o = t->GetGameObject();
        auto* mask = o->GetComponent<RectMask2D>();
        if (!mask || !mask->IsActiveAndEnabled()) continue;
        auto* rt = o->GetComponent<RectTransform>();
        if (!rt) continue;
        Rect r = rt->GetScreenRect();
        if (!any) {
            clip = r;
            any = true;
        } else {
            // Masks that do not overlap leave a zero-sized clip and the result is still true,
            // which tells "nothing visible" from "no mask".
            Intersect(clip, r, clip);
        }
    }
    return any;
}

}  // namespace hh
