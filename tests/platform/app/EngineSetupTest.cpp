#include <gtest/gtest.h>

#include <filesystem>

#include "platform/app/EngineSetup.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/ui/EventSystem.h"
#include "tests/TestDataDir.h"
#include "tests/TestEngine.h"

namespace hh::test {
namespace {

// A run of the application's start and stop around its data directory: the temporary file of a
// save that died with the last run is gone at start, and what changed since the last frame is in
// the file at stop.
TEST(EngineSetup, StartSweepsLeftoverTemporaryFilesAndStopSavesPreferences) {
    const std::string dir = UseFreshDataDir("setup");
    const std::string leftover = Files::Join(dir, ".prefs.json.hhtmp-k3Xq9Z");
    ASSERT_TRUE(Files::WriteAtomic(Prefs::FilePath(), R"({"Coins": {"i": 5}})"));
    ASSERT_TRUE(Files::WriteAtomic(leftover, R"({"Coins": {"i")"));

    AppOptions app;
    app.headless = true;
    // A headless start turns the pointer off for the whole process; the interface tests that
    // run after this one in the same process need it back.
    struct PointerBack {
        ~PointerBack() { EventSystem::SetPointerInput(true); }
    } pointerBack;
    Log::BeginCapture();
    StartEngine(app, TestEngineConfig(), Files::Join(dir, "no-content"));
    Log::EndCapture();
    EXPECT_FALSE(Files::Exists(leftover));
    EXPECT_EQ(Prefs::GetInt("Coins"), 5);

    Prefs::SetInt("Coins", 6);
    StopEngine();
    EXPECT_FALSE(Prefs::HasUnsavedChanges());
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("Coins"), 6);
    Prefs::Reload();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace hh::test
