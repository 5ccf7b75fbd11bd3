#pragma once
#include <ctime>
#include <string>

namespace hh {

// Name of a screenshot taken at local time `when`: "hopheist-2026-12-24_16-05-09.png", with
// "-2", "-3", ... before the extension when that file already exists in folder.
std::string ScreenshotFileName(const std::string& folder, std::tm when);

// F12: saves the frame as drawn into the data directory's Screenshots/ folder and shows a short
// notice with the name (or why it could not be saved). Call once a frame after input is read.
void CheckScreenshotKey();
// Takes the shot now (the frame being made); false when it cannot even be asked for.
bool TakeScreenshot();

}  // namespace hh
