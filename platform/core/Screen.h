#pragma once

struct SDL_Window;

namespace hh {

// The window the engine draws into and its size, for the engine folders below the app. The app
// opens and closes the window and publishes it here; render and ui only read.
class Screen {
public:
    // The window, or none (headless, before the app starts, after it stops).
    static void SetWindow(SDL_Window* w) { window = w; }
    // The size answered while there is no window (a headless run's chosen size).
    static void SetSizeWithoutWindow(int width, int height);
    static SDL_Window* Window() { return window; }
    // The window's size in screen coordinates, read from the window each time, so a resize
    // shows at once; without a window the size set above (1280 x 720 until then).
    static void Size(int& w, int& h);

private:
    static inline SDL_Window* window = nullptr;
    static inline int widthWithoutWindow = 1280, heightWithoutWindow = 720;
};

}  // namespace hh
