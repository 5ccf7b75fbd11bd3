#pragma once
// The menu's way into online play: the Online screen (host a game, join one, or pick one of the
// games the local network announces), the host's settings, the join screen with its typed
// address and on-screen keyboard, and the lobby where every machine's players get ready before
// the host starts the match. The session a lobby runs lives on past the menu scene, so the
// match the host starts takes it over and the menu finds it again afterwards.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/net/NetSession.h"
#include "game/net/OnlinePlay.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Translation.h"
#include "platform/net/LanDiscovery.h"

namespace hh {

class Button;
class LockstepHost;
class LockstepJoin;
class MainMenu;
class Selectable;
class Text;
class TextEntry;
class Toggle;
class Transform;

// The game's name on the local network: announces of anything else are not listed.
inline constexpr const char* kLanGameName = "Hop Heist";

// What the menus add to the process's online session (OnlinePlay, which the match takes over
// from the lobby): the announces on the local network while this machine hosts, the addresses
// tests keep to, and how the last session ended once it is gone.
class OnlineLink {
public:
    // The host starts the match everyone is ready for (the game above the menus sets it: it
    // picks the seed); false with the reason in error.
    static inline std::function<bool(std::string& error)> startMatch;

    static NetSession* Session() { return OnlinePlay::Session(); }
    static LockstepHost* Host() { return OnlinePlay::HostSession(); }
    static LockstepJoin* Join() { return OnlinePlay::JoinSession(); }
    // Listens for machines and announces the game on the local network; humans: 1 or 2.
    static bool HostGame(int humans, std::string& error);
    static bool JoinGame(NetAddress host, int humans, std::string& error);
    // Services the session and sends the announces; the menu calls it every frame.
    static void Update(double nowMs);
    // Leaves the lobby or the match cleanly (the others hear it) and forgets the session.
    static void Leave();
    // Forgets an ended session, keeping how it ended for the menu to say: target is what the
    // player typed or picked, for "No game found at ...".
    static void Forget(const std::string& target);
    // How the last session ended, as the player reads it; empty once said or when it just left.
    static const LocalText& LastEnd() { return lastEnd; }
    static bool LastEndWasFailure() { return lastEndFailed; }
    static void ClearLastEnd() { lastEnd = {}; }

    static double NowMs() { return OnlinePlay::NowMs(); }

    // A test hook: HOPHEIST_LOOPBACK_PORTS=BASE keeps online play on the loopback interface,
    // hosting on 127.0.0.1:BASE and the local-network list on 127.255.255.255:BASE+1, so tests
    // never send to any other address. Without it: every interface, 27800 and broadcasts on
    // 27801.
    static std::optional<std::uint16_t> LoopbackBasePort();
    static NetAddress HostBind();
    static NetAddress LanAddress();
    // The default port a typed address without one connects to.
    static std::uint16_t DefaultPort();

private:
    static inline std::unique_ptr<LanAnnouncer> announcer;
    static inline LocalText lastEnd;
    static inline bool lastEndFailed = false;
};

// The player's line for how a session ended: the session's own words, except for a game that
// never answered, which names what the player typed or picked.
LocalText EndLine(const NetEnd& end, const std::string& target);

// The online screens' controller, on the full-screen panel that holds them.
class OnlineMenu : public Component {
public:
    enum class View { Home, Host, Join, Lobby };

    Handle<MainMenu> mainMenu;
    // The views, each a child panel; one shows at a time.
    Handle<GameObject> homeView, hostView, joinView, lobbyView;
    Handle<Selectable> homeFocus, hostFocus, joinFocus, lobbyFocus;
    // Home: the games heard on the local network, as buttons, and the line above them.
    std::vector<Handle<Button>> lanEntries;
    Handle<Text> lanStatus;
    // In the list's place while it is empty.
    Handle<GameObject> lanEmpty;
    // Host: the humans here and the settings rows' buttons.
    Handle<Button> hostHumansButton, playToButton, difficultyButton;
    // Join: the humans here, the typed line and the line under it.
    Handle<Button> joinHumansButton;
    Handle<TextEntry> address;
    Handle<Text> joinStatus;
    // Lobby.
    Handle<Text> shareText, codeText, delayText, lobbyStatus, computersText;
    std::vector<Handle<GameObject>> machineRows;
    Handle<Button> readyButton, startButton;

    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    // Opens the screen: on the lobby while a session is on, on Home otherwise.
    void Open();
    void Show(View v);
    View Current() const { return view; }
    // Home's Back: the screen closes and the menu's panel has the focus again.
    void Close();

    void StepHumans(int dir);
    void StepPlayTo(int dir);
    void StepDifficulty(int dir);
    // Host: the character screen, then the lobby.
    void HostGame();
    // Join: what was typed, then the character screen, then the lobby.
    void JoinTyped(const std::string& text);
    // Home: the n-th game heard on the local network.
    void JoinListed(int n);
    void ToggleReady();
    void StartMatch();
    // The lobby's Back: leaves the session cleanly and returns to Home.
    void LeaveLobby();

    void RefreshCaptions();
    // The games heard, as the list shows them (tests read them).
    const std::vector<LanListener::Game>& ListedGames() const { return listed; }

private:
    void ChooseCharactersThen(std::function<void()> then, View back);
    void Connect(NetAddress where, const std::string& shown);
    void UpdateList(double nowMs);
    void UpdateLobby();
    // The pieces of the lobby's picture: the session's end, the wait while connecting, the rows
    // of machines, and the lines under them.
    void ShowLobbyEnd(NetSession& s);
    void ShowConnecting();
    void FillMachineRows(const LobbyStateMsg& lobby, bool hosting);
    void ShowLobbyLines(const LobbyStateMsg& lobby, LockstepHost* host, int humans, bool spectating);
    void ShowLobbyShare();
    void SetStatus(Text* t, const LocalText& line, bool error);

    View view = View::Home;
    View afterCharacters = View::Home;
    std::unique_ptr<LanListener> listener;
    bool listenerFailed = false;
    std::vector<LanListener::Game> listed;
    std::optional<NetAddress> pending;
    std::string pendingShown;
    bool ready = false;
    // The lobby as last logged, so the log says each change once.
    std::string lobbySummary;
};

// Builds the Online screen over the canvas, hidden until the menu opens it.
OnlineMenu* BuildOnlineScreen(Transform* canvas, MainMenu* menu);

void RegisterOnlineMenuComponents();

}  // namespace hh
