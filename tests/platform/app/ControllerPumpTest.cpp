// The event pump with SDL's own controller handling, on virtual controllers SDL attaches as if
// plugged in: SDL's layout for them, its instance ids and GUIDs, and a replug under a new id.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "tests/TestDataDir.h"

namespace hh::test {
namespace {

class ControllerPump : public ::testing::Test {
protected:
    void SetUp() override {
        dir = UseFreshDataDir("pads");
        Input::Reset();
        Log::BeginCapture();
        AppOptions o;
        o.headless = false;
        if (!Application::Start(o) || !Application::Window() || !SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
            Application::Stop();
            GTEST_SKIP() << "no window or controllers on this video driver";
        }
    }
    void TearDown() override {
        for (SDL_Joystick* j : held)
            if (j) SDL_JoystickClose(j);
        Application::Stop();
        Log::EndCapture();
        Input::Reset();
        std::filesystem::remove_all(dir);
    }

    // One draw's pump and the game frame after it, as the frame loop runs them.
    static void Pump() {
        Input::BeginFrame();
        Application::PumpEvents();
        Application::DeliverEvents();
    }

    // Plugs in a controller of that name; returns its instance id, or -1.
    SDL_JoystickID Plug(const char* name, Uint16 product, SDL_JoystickType type = SDL_JOYSTICK_TYPE_GAMECONTROLLER) {
        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = static_cast<Uint16>(type);
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
        d.vendor_id = 0x1234;
        d.product_id = product;
        d.name = name;
        const int index = SDL_JoystickAttachVirtualEx(&d);
        if (index < 0) return -1;
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
        Pump();
        // Our own handle to move its buttons; SDL shares the device with the game's.
        held.push_back(SDL_JoystickFromInstanceID(id) ? SDL_JoystickOpen(index) : nullptr);
        return id;
    }
    static int IndexOf(SDL_JoystickID id) {
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) return i;
        return -1;
    }
    void Unplug(SDL_JoystickID id) {
        for (SDL_Joystick*& j : held)
            if (j && SDL_JoystickInstanceID(j) == id) {
                SDL_JoystickClose(j);
                j = nullptr;
            }
        SDL_JoystickDetachVirtual(IndexOf(id));
        Pump();
    }
    void Button(SDL_JoystickID id, SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(SDL_JoystickFromInstanceID(id), b, down ? 1 : 0);
        Pump();
    }

    std::string dir;
    std::vector<SDL_Joystick*> held;
};

TEST_F(ControllerPump, ControllersSdlKnowsClaimPlayersAndComeBackAfterAReplug) {
    const SDL_JoystickID a = Plug("Pad A", 1), b = Plug("Pad B", 2);
    ASSERT_GE(a, 0) << SDL_GetError();
    ASSERT_GE(b, 0) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(IndexOf(a)));
    EXPECT_EQ(Input::ConnectedPads(), 2);

    Button(b, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
    EXPECT_TRUE(Input::GetKeyDown(PadButton(0, KeyCode::PadLeftShoulder)));
    EXPECT_EQ(Input::PadSlotOf(b), 0);
    Button(b, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, false);
    Button(a, SDL_CONTROLLER_BUTTON_B, true);
    EXPECT_TRUE(Input::GetKeyDown(PadButton(1, KeyCode::PadB)));
    EXPECT_TRUE(Input::GetButtonDown("Cancel"));

    Unplug(a);
    EXPECT_EQ(Input::ConnectedPads(), 1);
    EXPECT_FALSE(Input::GetKey(PadButton(1, KeyCode::PadB))) << "a held button is let go";
    EXPECT_TRUE(Input::PadSlotClaimed(1));
    EXPECT_FALSE(Input::PadSlotConnected(1));
    // The same controller again: a new instance id, the same GUID, player 2's at once.
    const SDL_JoystickID again = Plug("Pad A", 1);
    ASSERT_GE(again, 0);
    EXPECT_NE(again, a);
    EXPECT_EQ(Input::PadSlotOf(again), 1);
    EXPECT_TRUE(Log::Contains("\"Pad A\" is back: it plays for player 2"));
}

// A stick SDL has no layout for is named in the log with how to give it one, and a layout in
// the data directory makes it a controller from the next start on.
TEST_F(ControllerPump, AJoystickWithoutALayoutIsNamedUntilTheDataDirectoryGivesItOne) {
    const SDL_JoystickID stick = Plug("Flight Stick", 3, SDL_JOYSTICK_TYPE_FLIGHT_STICK);
    ASSERT_GE(stick, 0) << SDL_GetError();
    if (SDL_IsGameController(IndexOf(stick))) GTEST_SKIP() << "this SDL lays out every virtual stick";
    EXPECT_EQ(Input::ConnectedPads(), 0);
    EXPECT_TRUE(Log::Contains("Joystick \"Flight Stick\""));
    EXPECT_TRUE(Log::Contains("gamecontrollerdb.txt"));

    // The player writes a layout for it into the data directory; the next start reads it.
    char guid[33] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(IndexOf(stick)), guid, sizeof guid);
    Unplug(stick);
    for (SDL_Joystick*& j : held) j = nullptr;
    Application::Stop();
    {
        std::ofstream db(dir + "/gamecontrollerdb.txt");
        db << "# mine\n" << guid << ",Flight Stick,a:b0,b:b1,leftshoulder:b4,platform:Linux,\n";
    }
    AppOptions o;
    o.headless = false;
    ASSERT_TRUE(Application::Start(o));
    EXPECT_TRUE(Log::Contains("gamecontrollerdb.txt: 1 new"));
    const SDL_JoystickID mapped = Plug("Flight Stick", 3, SDL_JOYSTICK_TYPE_FLIGHT_STICK);
    ASSERT_GE(mapped, 0);
    EXPECT_TRUE(SDL_IsGameController(IndexOf(mapped)));
    EXPECT_EQ(Input::ConnectedPads(), 1);
    SDL_JoystickSetVirtualButton(SDL_JoystickFromInstanceID(mapped), 4, 1);
    Pump();
    EXPECT_TRUE(Input::GetKeyDown(PadButton(0, KeyCode::PadLeftShoulder)));
}

}  // namespace
}  // namespace hh::test
