// The Online screens over real sessions on the loopback interface: the host's lobby showing a
// machine that joins, gets ready and leaves, with the address, port and join code to share; a
// join the host refuses, with the reason on the join screen; and the join screen never asking
// a resolver while tests keep to loopback.
#include "game/menus/OnlineMenu.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>
#include <thread>

#include "game/controls/MenuButtons.h"
#include "game/net/LockstepHost.h"
#include "game/net/LockstepJoin.h"
#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/net/NetAddress.h"
#include "platform/ui/Text.h"
#include "tests/platform/ui/UiFixture.h"

namespace hh::test {
namespace {

class OnlineScreen : public UiTest {
protected:
    OnlineMenu* menu = nullptr;
    std::uint16_t base = 0;

    void SetUp() override {
        UiTest::SetUp();
        // Each test process its own ports, clear of the app tests' range.
        base = static_cast<std::uint16_t>(52000 + (getpid() % 2000) * 4);
        setenv("HOPHEIST_LOOPBACK_PORTS", std::to_string(base).c_str(), 1);
        OnlinePlay::SetIdentity(Application::Version(), 0, "test");
        // Without the content's art the screens log each missing sprite once; that is not the test.
        Log::BeginCapture();
        menu = BuildOnlineScreen(Root(), nullptr);
        canvas->GetGameObject()->SetActive(true);
        menu->Open();
        Frames(2);
        Log::EndCapture();
    }
    void TearDown() override {
        OnlineLink::Leave();
        OnlineLink::ClearLastEnd();
        unsetenv("HOPHEIST_LOOPBACK_PORTS");
        UiTest::TearDown();
    }
    NetSessionConfig Config(std::string version = Application::Version()) {
        NetSessionConfig c;
        c.gameVersion = std::move(version);
        c.machineName = "guest";
        c.characters = {3};
        return c;
    }
    // Frames (with the other side's own updates) until `done`, for up to three seconds.
    bool Until(const std::function<bool()>& done, NetSession* other = nullptr) {
        for (int i = 0; i < 600 && !done(); ++i) {
            Frames(1);
            if (other) other->Update(OnlineLink::NowMs());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
    static std::string Shown(Text* t) {
        if (!t) return "(none)";
        t->RefreshLanguage();
        return t->text;
    }
    std::string Row(int i, const char* child) {
        GameObject* row = menu->machineRows[static_cast<std::size_t>(i)].Get();
        if (!row || !row->ActiveSelf()) return "(hidden)";
        Transform* t = row->GetTransform().Find(child);
        return t ? Shown(t->GetGameObject()->GetComponent<Text>()) : "(none)";
    }
};

TEST_F(OnlineScreen, TheHostsLobbyShowsAMachineJoiningGettingReadyAndLeaving) {
    menu->Show(OnlineMenu::View::Host);
    Log::BeginCapture();
    menu->HostGame();
    Log::EndCapture();
    ASSERT_TRUE(OnlineLink::Host());
    EXPECT_EQ(menu->Current(), OnlineMenu::View::Lobby);
    const std::uint16_t port = OnlineLink::Host()->Port();
    EXPECT_EQ(port, base);
    EXPECT_EQ(Shown(menu->shareText.Get()), "Share this address: 127.0.0.1   Port: " + std::to_string(base));
    // The code on screen, read back, is the address and port the host listens on.
    const std::string code = Shown(menu->codeText.Get()).substr(std::string("Join code: ").size());
    EXPECT_EQ(DecodeJoinCode(code), NetAddress::Loopback(base)) << code;
    Frames(1);
    EXPECT_EQ(Row(0, "Ready"), "Host");
    EXPECT_EQ(Row(1, "Name"), "(hidden)");
    EXPECT_EQ(Shown(menu->computersText.Get()), "3 computer players fill the free places");

    std::string error;
    auto guest = LockstepJoin::Create(Config(), NetAddress::Loopback(base), error);
    ASSERT_TRUE(guest) << error;
    Log::BeginCapture();
    EXPECT_TRUE(Until([&] { return Row(1, "Name") == "guest" && guest->Phase() == NetPhase::Lobby; }, guest.get()));
    EXPECT_EQ(Row(1, "Ready"), "Not ready");
    EXPECT_EQ(Shown(menu->computersText.Get()), "2 computer players fill the free places");
    EXPECT_EQ(Shown(menu->lobbyStatus.Get()), "Waiting for everyone to get ready...");
    guest->SetReady(true);
    EXPECT_TRUE(Until([&] { return Row(1, "Ready") == "Ready"; }, guest.get()));
    EXPECT_EQ(Shown(menu->lobbyStatus.Get()), "Everyone is ready: start the match!");
    guest->Leave();
    EXPECT_TRUE(Until([&] { return Row(1, "Name") == "(hidden)"; }, guest.get())) << "the lobby is down to the host again";
    Log::EndCapture();
    EXPECT_EQ(menu->Current(), OnlineMenu::View::Lobby);
}

TEST_F(OnlineScreen, MachinesBeyondTheFreePlacesWatchAndNoComputerPlays) {
    menu->Show(OnlineMenu::View::Host);
    Log::BeginCapture();
    menu->HostGame();
    std::vector<std::unique_ptr<LockstepJoin>> guests;
    std::string error;
    for (int i = 0; i < 4; ++i) {
        guests.push_back(LockstepJoin::Create(Config(), NetAddress::Loopback(base), error));
        ASSERT_TRUE(guests.back()) << error;
    }
    // Three guests fill the places the host leaves; the fourth watches.
    EXPECT_TRUE(Until([&] {
        for (auto& g : guests) g->Update(OnlineLink::NowMs());
        return Row(4, "Ready") == "Watching";
    }));
    Log::EndCapture();
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(Row(i, "Ready"), "Not ready") << i;
    EXPECT_EQ(Row(4, "Player1"), "Watching") << "a watching machine has nobody playing";
    EXPECT_EQ(Shown(menu->computersText.Get()), "Four players: no computer players");
    for (auto& g : guests) g->Leave();
}

TEST_F(OnlineScreen, ARefusedJoinSaysWhyOnTheJoinScreen) {
    std::string error;
    NetSessionConfig hc = Config("0.0.1-other");
    hc.bind = NetAddress::Loopback(base);
    auto host = LockstepHost::Create(hc, error);
    ASSERT_TRUE(host) << error;
    menu->Show(OnlineMenu::View::Join);
    Log::BeginCapture();
    menu->JoinTyped("127.0.0.1");
    EXPECT_EQ(menu->Current(), OnlineMenu::View::Lobby);
    EXPECT_TRUE(Until([&] { return menu->Current() == OnlineMenu::View::Join; }, host.get()));
    Log::EndCapture();
    EXPECT_EQ(Shown(menu->joinStatus.Get()), "The host plays version 0.0.1-other; this is " + Application::Version());
    EXPECT_FALSE(OnlineLink::Session()) << "a refused join leaves no session behind";
}

TEST_F(OnlineScreen, TheJoinScreenTriesOnlyLoopbackWhileTestsAskForIt) {
    menu->Show(OnlineMenu::View::Join);
    const std::string elsewhere = EncodeJoinCode({0x0A000007u, 27800});
    struct Case {
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {"", "Type the address, host name or join code the host shares."},
        // A name would go to the system's resolver, and a join code may stand for any address.
        {"gamehost", "No game found at gamehost"},
        {"gamehost:27800", "No game found at gamehost:27800"},
        {"10.0.0.7", "No game found at 10.0.0.7"},
        {elsewhere.c_str(), nullptr},
        {"300.1.1.1", "No game found at 300.1.1.1"},
    };
    for (const Case& c : cases) {
        Log::BeginCapture();
        menu->JoinTyped(c.typed);
        Log::EndCapture();
        EXPECT_FALSE(OnlineLink::Session()) << c.typed;
        EXPECT_EQ(menu->Current(), OnlineMenu::View::Join) << c.typed;
        const std::string want = c.shown ? c.shown : std::string("No game found at ") + c.typed;
        EXPECT_EQ(Shown(menu->joinStatus.Get()), want) << c.typed;
    }
}

}  // namespace
}  // namespace hh::test
