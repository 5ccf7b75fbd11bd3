#include "platform/app/WindowState.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Prefs.h"

namespace hh {
namespace {

constexpr int kMinWidth = 480, kMinHeight = 270;
// How much of the top edge must lie on a display for the window to be grabbed and moved.
constexpr int kGrabMargin = 48;

// In 64 bits: a stored position may lie anywhere in the int range, and the edge tested is past it.
bool Contains(const ScreenRect& d, long long x, long long y) {
    return x >= d.x && x < static_cast<long long>(d.x) + d.w && y >= d.y && y < static_cast<long long>(d.y) + d.h;
}

// The int stored under key; a value of another type is named once and read as never stored.
// report false: the key is also a game setting, which names a bad value itself.
std::optional<int> Stored(const char* key, bool report = true) {
    const std::optional<Prefs::Value> v = Prefs::Find(key);
    if (!v) return std::nullopt;
    if (const int* i = std::get_if<int>(&*v)) return *i;
    if (report) Log::Error(std::string("Stored ") + key + " is not a whole number; using the default window");
    return std::nullopt;
}

}  // namespace

WindowPlacement ChooseWindowPlacement(const StoredWindow& stored, const std::vector<ScreenRect>& displays,
                                      int defaultWidth, int defaultHeight) {
    WindowPlacement p;
    int maxW = 0, maxH = 0;
    for (const ScreenRect& d : displays) {
        maxW = std::max(maxW, d.w);
        maxH = std::max(maxH, d.h);
    }
    // No display known (a driver that cannot say): trust the default only.
    if (maxW <= 0 || maxH <= 0) {
        maxW = std::max(defaultWidth, kMinWidth);
        maxH = std::max(defaultHeight, kMinHeight);
    }
    p.width = std::clamp(defaultWidth, kMinWidth, std::max(kMinWidth, maxW));
    p.height = std::clamp(defaultHeight, kMinHeight, std::max(kMinHeight, maxH));
    // Half a size (the other key never written, or named as unreadable when loaded) is no size.
    if (stored.width && stored.height) {
        const int w = *stored.width, h = *stored.height;
        if (w >= kMinWidth && h >= kMinHeight && w <= maxW && h <= maxH) {
            p.width = w;
            p.height = h;
        } else {
            Log::Error("Stored window size " + std::to_string(w) + "x" + std::to_string(h) +
                       " fits no display; using " + std::to_string(p.width) + "x" + std::to_string(p.height));
        }
    }
    if (stored.x && stored.y) {
        const int x = *stored.x, y = *stored.y;
        // Either end of the top edge on a display is enough to reach the window and drag it.
        const int inset = std::min(kGrabMargin, p.width / 2);
        bool onScreen = false;
        const long long top = static_cast<long long>(y) + 8;
        for (const ScreenRect& d : displays)
            onScreen |= Contains(d, static_cast<long long>(x) + inset, top) ||
                        Contains(d, static_cast<long long>(x) + p.width - inset, top);
        if (onScreen) {
            p.centred = false;
            p.x = x;
            p.y = y;
        } else {
            Log::Error("Stored window position " + std::to_string(x) + "," + std::to_string(y) +
                       " is on no display; centring the window");
        }
    }
    // Only 1 is fullscreen. A bad value is not named here: the game's fullscreen setting reads the
    // same key and names it, once.
    if (stored.fullscreen) p.fullscreen = *stored.fullscreen == 1;
    return p;
}

StoredWindow WindowState::Load() {
    return {Stored("window-width"), Stored("window-height"), Stored("window-x"), Stored("window-y"),
            Stored("window-fullscreen", false)};
}

std::vector<ScreenRect> WindowState::Displays() {
    std::vector<ScreenRect> out;
    // Needs SDL's video part running. An error gives a negative count, the loop is skipped, and
    // the empty list makes ChooseWindowPlacement rely on the default size.
    const int n = SDL_GetNumVideoDisplays();
    for (int i = 0; i < n; ++i) {
        SDL_Rect r{};
        // The usable area, without task bars, is preferred; the full bounds are asked for only
        // when that fails.
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 || SDL_GetDisplayBounds(i, &r) == 0) out.push_back({r.x, r.y, r.w, r.h});
    }
    return out;
}

void WindowState::Remember(SDL_Window* window) {
    if (!window) return;
    const Uint32 flags = SDL_GetWindowFlags(window);
    const bool fullscreen = (flags & SDL_WINDOW_FULLSCREEN) != 0;
    // The fallback -1 matches neither state, so the first call always stores one.
    if (Prefs::GetInt("window-fullscreen", -1) != (fullscreen ? 1 : 0)) Prefs::SetInt("window-fullscreen", fullscreen ? 1 : 0);
    // A fullscreen or maximised window's size is the display's; keep the windowed one to return to.
    if (fullscreen || (flags & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) != 0) return;
    int w = 0, h = 0, x = 0, y = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GetWindowPosition(window, &x, &y);
    // Moving or resizing a window brings many events, so unchanged values are not written again.
    auto put = [](const char* key, int v) {
        if (!Prefs::HasKey(key) || Prefs::GetInt(key) != v) Prefs::SetInt(key, v);
    };
    put("window-width", w);
    put("window-height", h);
    put("window-x", x);
    put("window-y", y);
}

}  // namespace hh
