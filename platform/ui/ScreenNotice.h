#pragma once
#include <string>

namespace hh {

// A short line of text over everything at the bottom of the window ("Screenshot saved ..."),
// for a few real seconds; a new notice replaces the one showing. Drawn after the interface,
// so it never lands in a screenshot taken in the frame it was asked in.
class ScreenNotice {
public:
    static void Show(std::string text, float seconds = 2.5f);
    // The notice on screen now, or "" (tests, and a headless run that logs instead).
    static std::string Current();
};

}  // namespace hh
