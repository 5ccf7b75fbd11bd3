/*
 * Saves a picture of the drawn frame under a time-stamped name and reports the outcome on screen.
 * CheckScreenshotKey leads to TakeScreenshot, which makes the folder, gets a free name from
 * ScreenshotFileName and hands the path to the renderer. The final notice comes from the
 * renderer's callback, so a true return means the picture was requested, not that it was saved.
 */
#include "platform/app/Screenshots.h"

#include <cstdio>
#include <filesystem>

#include "platform/core/Files.h"
#include "platform/core/Translation.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/ui/ScreenNotice.h"

namespace hh {

std::string ScreenshotFileName(const std::string& folder, std::tm when) {
    char stamp[64];
    // std::tm counts years from 1900 and months from 0, so 126 and 11 print as 2026-12.
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d_%02d-%02d-%02d", when.tm_year + 1900, when.tm_mon + 1,
                  when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec);
    const std::string base = std::string("hopheist-") + stamp;
    std::string name = base + ".png";
    std::error_code ec;
    // Two presses within a second must not overwrite the first picture.
    for (int n = 2; std::filesystem::exists(std::filesystem::path(folder) / name, ec); ++n)
        name = base + "-" + std::to_string(n) + ".png";
    // If the check itself fails, exists reports false through ec, so the loop ends with the
    // current candidate.
    return name;
}

bool TakeScreenshot() {
    Renderer* r = Renderer::Instance();
    if (!r || !r->IsDrawing()) {
        Log::Error("No screenshot: nothing is drawn in this run");
        return false;
    }
    const std::string folder = Files::Join(Files::PersistentDataPath(), "Screenshots");
    if (!Files::CreateDirectories(folder)) {
        Log::Error("No screenshot: cannot create " + folder);
        ScreenNotice::Show(Tr("Screenshot not saved: cannot create the Screenshots folder").Str());
        return false;
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::string name = ScreenshotFileName(folder, local);
    // The name is captured by value, so the callback has its own copy and can run after this
    // function has returned.
    r->RequestScreenshot(Files::Join(folder, name), [name](bool saved) {
        // TRANSLATORS: {0} is the picture's file name in the data directory's Screenshots folder.
        ScreenNotice::Show(saved ? Tr("Screenshot saved: Screenshots/{0}", name).Str() : Tr("Screenshot not saved (see the log)").Str());
    });
    return true;
}

void CheckScreenshotKey() {
    if (Input::GetKeyDown(KeyCode::F12)) TakeScreenshot();
}

}  // namespace hh
