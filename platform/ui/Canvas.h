#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace hh {

class Graphic;
class RectTransform;

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

// A screen-space interface root drawn over all cameras. Its rectangle is the whole screen in
// canvas units; with ScaleWithScreenSize one canvas unit is a pixel of the reference
// resolution, blended between width and height matching. Under a root canvas, world positions
// are screen pixels (origin bottom-left), which is what pointer input reports.
class Canvas : public Component {
public:
    // Higher orders draw later (on top) and get the pointer first.
    int sortingOrder = 0;
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1280, 720};
    // 0 matches the width, 1 the height; 0.5 keeps the geometric mean of both ratios.
    float matchWidthOrHeight = 0.5f;
    float constantScaleFactor = 1.0f;

    // Screen pixels per canvas unit for the current screen size.
    float ScaleFactor() const;
    // The canvas rectangle's size in canvas units.
    Vector2 CanvasSize() const;
    bool IsRootCanvas() const;
    RectTransform* GetRectTransform() const { return rect_; }
    // Puts the canvas over the screen; called before layout, input and drawing.
    void UpdateScreenPlacement();

    // The window size the interface lays out for: the window's, or the override tests and
    // offscreen captures set (zero clears it).
    static Vector2 ScreenSize();
    static void SetScreenSizeOverride(Vector2 size);
    // Root canvases ordered below `order` are not drawn until the floor is lowered again (a
    // full-screen moment over the game, such as an instant replay, hides the HUD and the panels
    // without disabling them: nothing of theirs runs or changes).
    static void SetDrawFloor(int order);
    static int DrawFloor();
    // Enabled root canvases in draw order: ascending sortingOrder, then creation order.
    static std::vector<Canvas*> RootCanvasesInDrawOrder();
    // Places every root canvas on the screen and lays out its tree (anchors, layout groups),
    // so pointer hits and drawing see this frame's rectangles.
    static void UpdateAllLayouts();
    void UpdateLayout();
    // Active, enabled graphics of this canvas in draw order: parents before children,
    // siblings in order.
    void CollectGraphics(std::vector<Graphic*>& out) const;

    void Awake() override;

protected:
    void OnEngineEnable() override;
    void OnEngineDisable() override;

private:
    RectTransform* rect_ = nullptr;
    std::uint64_t serial_ = 0;
};

// Fades and locks a subtree: alpha multiplies down the tree, interactable and blocksRaycasts
// turn off for everything under a group that turns them off.
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    // Stops the walk up: groups above this one no longer apply.
    bool ignoreParentGroups = false;

    static float AlphaFor(const GameObject& object);
    static bool AllowsInteraction(const GameObject& object);
    static bool AllowsRaycasts(const GameObject& object);
};

// Clips the drawing and the pointer hits of its children to its own rectangle (scroll views).
class RectMask2D : public Component {
public:
    void Awake() override;
    // Intersection of this and every enclosing mask, in screen pixels; false when there is none.
    static bool ClipRectFor(const GameObject& object, Rect& clip);
};

}  // namespace hh
