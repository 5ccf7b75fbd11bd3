#pragma once
#include <optional>
#include <vector>

struct SDL_Window;

namespace hh {

struct ScreenRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// What the last run left in the preferences; a key that was never written is empty.
struct StoredWindow {
    std::optional<int> width, height, x, y, fullscreen;
};

struct WindowPlacement {
    int width = 1280, height = 720;
    bool centred = true;  // x and y unused
    int x = 0, y = 0;
    bool fullscreen = false;
};

// Checks what was stored against the displays there are now (their usable areas): a size that
// fits no display, or a position whose title bar would be on no display (a monitor since
// unplugged), falls back to the default size, shrunk to fit, centred. Each value dropped is
// logged once, except the fullscreen flag, which the game's settings read and name.
WindowPlacement ChooseWindowPlacement(const StoredWindow& stored, const std::vector<ScreenRect>& displays,
                                      int defaultWidth, int defaultHeight);

// The window's size, position and fullscreen state across runs, in preference keys
// "window-width", "window-height", "window-x", "window-y" and "window-fullscreen".
class WindowState {
public:
    static StoredWindow Load();
    static std::vector<ScreenRect> Displays();
    // Records the window's size and position while it is windowed (so leaving fullscreen goes
    // back to them), and whether it is fullscreen. The preferences reach the file at frame end.
    static void Remember(SDL_Window* window);
};

}  // namespace hh
