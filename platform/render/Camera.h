#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"

namespace hh {

enum class CameraClearFlags : std::uint8_t { SolidColor, Nothing };

// An orthographic view of the world into part of the screen. The camera looks along +z from
// its position; what it shows is centred on it, orthographicSize world units above and below,
// as wide as its viewport's aspect allows. Several cameras with viewports side by side make a
// split screen.
//
// Screen points are pixels from the bottom-left corner of the window, like pointer input;
// viewport points are 0..1 across the camera's own viewport.
class Camera : public Component {
public:
    // Half the visible height, in world units.
    float orthographicSize = 5.0f;
    // Part of the screen, 0..1 from the bottom-left: x, y, width, height.
    Rect rect{0, 0, 1, 1};
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    // Object layers this camera shows, one bit per layer.
    std::uint32_t cullingMask = 0xffffffffu;
    // Cameras draw in ascending depth; equal depths in creation order.
    float depth = 0;

    // The enabled camera tagged "MainCamera" (the first in draw order). Without such a camera,
    // the first enabled camera in draw order, so callers that only need "a camera" keep working;
    // null when no camera is enabled.
    static Camera* Main();
    // Enabled cameras in draw order.
    static std::vector<Camera*> AllCameras();
    // The same into a caller's buffer, for the per-frame loop that must not allocate.
    static void AllCameras(std::vector<Camera*>& out);
    // Screen size in pixels: the renderer's target, else the window.
    static Vector2 ScreenSize();

    // The viewport in screen pixels (origin bottom-left), on whole pixels so split views meet
    // without a gap. Viewport values outside 0..1 are clipped to the screen.
    Rect PixelRect() const { return PixelRect(ScreenSize()); }
    Rect PixelRect(Vector2 screen) const;
    int PixelWidth() const { return static_cast<int>(PixelRect().width); }
    int PixelHeight() const { return static_cast<int>(PixelRect().height); }
    // Width over height of the viewport (1 when it is empty).
    float Aspect() const;

    // z of a screen point is the distance in front of the camera.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    // Axis-aligned world box around what the camera shows.
    Rect ViewBounds() const { return ViewBounds(ScreenSize()); }
    Rect ViewBounds(Vector2 screen) const;
    bool ShowsLayer(int layer) const { return layer >= 0 && layer < 32 && ((cullingMask >> layer) & 1u) != 0; }

    // World units to device pixels (origin top-left, y down) for a screen of that size.
    Affine2 WorldToDevice(Vector2 screen) const;
    std::uint64_t Serial() const { return serial_; }

    Camera();
    ~Camera() override;

protected:
    void OnEngineEnable() override;
    void OnEngineDisable() override;

private:
    void Unregister();
    float SafeSize() const;

    std::uint64_t serial_;
    int slot_ = -1;
};

}  // namespace hh
