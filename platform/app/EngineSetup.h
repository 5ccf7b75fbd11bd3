#pragma once
#include <string>

#include "platform/app/Application.h"
#include "platform/core/Engine.h"

namespace hh {

// Where the generated art and sound and the content data files are at run time:
// HOPHEIST_CONTENT_DIR, else "content" next to the executable, else installedFromBin (relative to
// the executable's folder, "../share/hopheist/content" for an installed game), else the build's
// content folder.
std::string FindContentDirectory(const char* argv0, const std::string& buildContentDir,
                                 const std::string& installedFromBin = {});

// Brings up the engine and every engine system in the order the frame needs them: engine,
// physics, animation, rendering (the window's SDL device; headless, the null one, or an off-screen
// SDL device at the app's size when it writes a video), audio (the silent
// backend when headless or when no device exists), then registers the engine's component
// types and loads the sprite atlases, sounds and animation data of contentDir. First of all it
// removes temporary files that an interrupted save left in the data directory.
void StartEngine(const AppOptions& app, const EngineConfig& config, const std::string& contentDir);
// Tears the engine down; preferences changed since the last frame are written on the way.
void StopEngine();

}  // namespace hh
