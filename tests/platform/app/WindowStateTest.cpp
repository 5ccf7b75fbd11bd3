/*
 * Follows a window's size, position and fullscreen flag from the preferences to the placement the
 * next start uses. The table hands ChooseWindowPlacement stored values and made-up displays
 * directly, so it needs no window. Another test starts from the text of a preferences file and
 * passes what WindowState::Load makes of it to the same function. The last one drives a real
 * window through Application, from a resize to the file and back. Screenshot file names are
 * checked here too, against a folder of their own.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>

#include "platform/app/Application.h"
#include "platform/app/Screenshots.h"
#include "platform/app/WindowState.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "tests/TestDataDir.h"

namespace hh::test {
namespace {

// One row of the table. The stored values run width, height, x, y, fullscreen, and each may be
// absent. The expected ones run width, height, centred, x, y, fullscreen.
struct PlacementCase {
    const char* what;
    StoredWindow stored;
    std::vector<ScreenRect> displays;
    WindowPlacement expected;
};

// GoogleTest finds this by argument lookup and names a failing row by its text; without it the
// struct would be printed as raw bytes.
void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.what; }

class Placement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(Placement, StoredStateIsCheckedAgainstTheDisplaysThereAreNow) {
    const PlacementCase& c = GetParam();
    const WindowPlacement p = ChooseWindowPlacement(c.stored, c.displays, 1280, 720);
    EXPECT_EQ(p.width, c.expected.width);
    EXPECT_EQ(p.height, c.expected.height);
    EXPECT_EQ(p.centred, c.expected.centred);
    // A centred placement has no position of its own to compare, so the zeros for x and y in the
    // centred rows are only fillers.
    if (!p.centred) {
        EXPECT_EQ(p.x, c.expected.x);
        EXPECT_EQ(p.y, c.expected.y);
    }
    EXPECT_EQ(p.fullscreen, c.expected.fullscreen);
}

const std::vector<ScreenRect> kOne{{0, 0, 1920, 1080}};
// A laptop panel with a bigger monitor to its right.
const std::vector<ScreenRect> kTwo{{0, 0, 1366, 768}, {1366, 0, 2560, 1440}};

// Size and position are judged apart: a 5000x3000 window at 0,0 loses its size but keeps its
// place, while one at y -400 keeps its size and is centred, though 200 of its 600 rows would still
// show. At x -700 a window 800 wide leaves 100 columns on the display, enough to stay. In the rows
// with the largest int, x plus the width does not fit in an int, so the check must not rely on
// that sum.
INSTANTIATE_TEST_SUITE_P(
    Cases, Placement,
    ::testing::Values(
        PlacementCase{"nothing stored: the default, centred", {}, kOne, {1280, 720, true, 0, 0, false}},
        PlacementCase{"a stored window comes back where it was", {900, 600, 100, 50, 0}, kOne,
                      {900, 600, false, 100, 50, false}},
        PlacementCase{"fullscreen comes back", {900, 600, 100, 50, 1}, kOne, {900, 600, false, 100, 50, true}},
        PlacementCase{"on the second monitor", {1600, 900, 1500, 100, 0}, kTwo, {1600, 900, false, 1500, 100, false}},
        PlacementCase{"the second monitor is gone: centred on the first", {1600, 900, 1500, 100, 0},
                      {{0, 0, 1366, 768}}, {1280, 720, true, 0, 0, false}},
        PlacementCase{"partly off the left edge but still grabbable", {800, 600, -700, 10, 0}, kOne,
                      {800, 600, false, -700, 10, false}},
        PlacementCase{"above the top of every display", {800, 600, 100, -400, 0}, kOne, {800, 600, true, 0, 0, false}},
        PlacementCase{"larger than any display: the default", {5000, 3000, 0, 0, 0}, kOne,
                      {1280, 720, false, 0, 0, false}},
        PlacementCase{"smaller than the window may get", {100, 50, 10, 10, 0}, kOne, {1280, 720, false, 10, 10, false}},
        PlacementCase{"only a width stored", {StoredWindow{900, std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
                      kOne, {1280, 720, true, 0, 0, false}},
        PlacementCase{"a small display shrinks the default to fit", {}, {{0, 0, 1024, 600}},
                      {1024, 600, true, 0, 0, false}},
        PlacementCase{"a fullscreen value that is no flag", {900, 600, 100, 50, 7}, kOne,
                      {900, 600, false, 100, 50, false}},
        PlacementCase{"no display known: stored size kept only up to the default", {900, 600, 100, 50, 0}, {},
                      {900, 600, true, 0, 0, false}},
        PlacementCase{"a position at the largest int", {900, 600, INT_MAX, INT_MAX, 0}, kTwo,
                      {900, 600, true, 0, 0, false}},
        PlacementCase{"a position at the smallest int", {900, 600, INT_MIN, INT_MIN, 0}, kTwo,
                      {900, 600, true, 0, 0, false}}));

// What a hand edit leaves in the keys: each unreadable key is named once, by its own name, and
// nothing else is made of it. The fullscreen flag is the game's settings' to name.
TEST(WindowState, UnreadableStoredKeysAreNamedOnceEach) {
    const std::string dir = UseFreshDataDir("window-keys");
    ASSERT_TRUE(Files::WriteAtomic(Prefs::FilePath(), R"({"window-width": {"s": "wide"}, "window-height": {"i": 600},)"
                                                      R"( "window-x": {"f": 1.5}, "window-y": {"i": 10},)"
                                                      R"( "window-fullscreen": {"i": 2}})"));
    // The file was written past Prefs, so it has to be read again before Load can see these
    // values.
    Prefs::Reload();
    Log::BeginCapture();
    const StoredWindow stored = WindowState::Load();
    const WindowPlacement p = ChooseWindowPlacement(stored, kOne, 1280, 720);
    std::vector<std::string> lines;
    for (const auto& l : Log::EndCapture()) lines.push_back(l.text);
    EXPECT_EQ(lines, (std::vector<std::string>{"Stored window-width is not a whole number; using the default window",
                                               "Stored window-x is not a whole number; using the default window"}));
    // The stored height of 600 is readable but useless without a width, so both fall back to
    // 1280x720. In the same way the good y of 10 does not save the position once x is unreadable.
    EXPECT_EQ(p.width, 1280);
    EXPECT_EQ(p.height, 720);
    EXPECT_TRUE(p.centred);
    EXPECT_FALSE(p.fullscreen);
    Prefs::Reload();
    std::filesystem::remove_all(dir);
}

TEST(ScreenshotFileName, StampedWithTheTimeAndNeverOverwrites) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("hh-shots-" + std::to_string(::getpid()));
    // Files left under the same process id would shift the numbers expected below, so the folder
    // starts empty.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::tm t{};
    // tm_year counts from 1900 and tm_mon from 0, so month 11 is December and appears as 12. The
    // one-digit day, hour, minute and second check the padding with zeros.
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 4;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 7;
    EXPECT_EQ(ScreenshotFileName(dir.string(), t), "hopheist-2026-12-04_09-05-07.png");
    // The temporary stream closes at the end of the statement, so the file exists before the next
    // name is asked for. The first clash gets -2, not -1, and the next -3.
    std::ofstream(dir / "hopheist-2026-12-04_09-05-07.png") << "x";
    EXPECT_EQ(ScreenshotFileName(dir.string(), t), "hopheist-2026-12-04_09-05-07-2.png");
    std::ofstream(dir / "hopheist-2026-12-04_09-05-07-2.png") << "x";
    EXPECT_EQ(ScreenshotFileName(dir.string(), t), "hopheist-2026-12-04_09-05-07-3.png");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace hh::test

namespace hh::test {
namespace {

// A real window on SDL's dummy video driver: a resize and a move reach the preferences, and the
// next start opens the window as it was left.
TEST(WindowState, AResizedWindowOpensAtThatSizeNextTime) {
    const std::string dir = UseFreshDataDir("window");
    AppOptions o;
    o.headless = false;
    if (!Application::Start(o) || !Application::Window()) {
        Application::Stop();
        GTEST_SKIP() << "no window on this video driver";
    }
    SDL_SetWindowSize(Application::Window(), 800, 500);
    SDL_SetWindowPosition(Application::Window(), 30, 20);
    Application::PumpEvents();
    // Read before Stop, so the new size must already be stored once the events are pumped, not
    // just at shutdown.
    EXPECT_EQ(Prefs::GetInt("window-width"), 800);
    EXPECT_EQ(Prefs::GetInt("window-height"), 500);
    // The fallback of -1 tells a missing key from a stored 0.
    EXPECT_EQ(Prefs::GetInt("window-fullscreen", -1), 0);
    Application::Stop();
    // Flush puts the values in the file and Reload reads them back, so the second start depends on
    // what was saved and not on what was left in memory.
    ASSERT_TRUE(Prefs::Flush());
    Prefs::Reload();

    ASSERT_TRUE(Application::Start(o));
    int w = 0, h = 0, x = 0, y = 0;
    SDL_GetWindowSize(Application::Window(), &w, &h);
    SDL_GetWindowPosition(Application::Window(), &x, &y);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 500);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 20);
    Application::Stop();
    Prefs::Reload();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace hh::test
