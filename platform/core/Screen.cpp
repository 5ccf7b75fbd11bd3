/*
 * Answers size queries from the live SDL window when one is set, otherwise from the stored
 * fallback size.
 */
#include "platform/core/Screen.h"

#include <SDL.h>

namespace hh {

void Screen::SetSizeWithoutWindow(int width, int height) {
    widthWithoutWindow = width;
    heightWithoutWindow = height;
}

void Screen::Size(int& w, int& h) {
    if (window) {
        SDL_GetWindowSize(window, &w, &h);
    } else {
        w = widthWithoutWindow;
        h = heightWithoutWindow;
    }
}

}  // namespace hh
