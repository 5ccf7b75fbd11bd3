/*
 * Runs online play from the menus. Static session calls host, join, poll and leave a lockstep
 * game, and a screen of four views (home, host, join, lobby) sits on top, with Show activating the
 * wanted view. Hosting and joining both detour through the character screen: it hides this one,
 * and a stored callback then opens the session and shows the lobby. Update polls the session first
 * and then refreshes the network list or the lobby from it. The build functions at the end create
 * the objects and fill the handles that the methods read, so handle names and child names must
 * stay in step.
 */
#include "game/menus/OnlineMenu.h"

#include <algorithm>
#include <cstdlib>

#include "game/controls/MenuButtons.h"
#include "game/controls/Navigation.h"
#include "game/controls/OnScreenKeyboard.h"
#include "game/core/CharacterItem.h"
#include "game/core/GameTexts.h"
#include "game/core/Settings.h"
#include "game/menus/CharacterSelect.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MenuBuild.h"
#include "game/menus/PlayerSpriteManager.h"
#include "game/menus/SettingsRows.h"
#include "game/net/LockstepHost.h"
#include "game/net/LockstepJoin.h"
#include "game/presentation/UiBuild.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/net/NetAddress.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenNotice.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace hh {

// ---- the session ----

std::optional<std::uint16_t> OnlineLink::LoopbackBasePort() {
    // An unset or empty variable means ordinary networking, which callers see as nullopt.
    const char* v = std::getenv("HOPHEIST_LOOPBACK_PORTS");
    if (!v || !*v) return std::nullopt;
    char* end = nullptr;
    const long port = std::strtol(v, &end, 10);
    // The end pointer rejects trailing characters, as in "40000x". The upper limit is 65534 rather
    // than 65535 because LanAddress uses the base plus one, which must still fit in 16 bits.
    if (*end != '\0' || port < 1024 || port > 65534) {
        // Never fall back to the real network when a test asked for loopback only.
        Log::Error(std::string("HOPHEIST_LOOPBACK_PORTS must be a port from 1024 to 65534, not \"") + v +
                   "\": online play uses 127.0.0.1:40000");
        return 40000;
    }
    return static_cast<std::uint16_t>(port);
}

// Under the loopback setting the host binds to this machine alone; otherwise it listens on every
// interface at the default port.
NetAddress OnlineLink::HostBind() {
    if (auto base = LoopbackBasePort()) return NetAddress::Loopback(*base);
    return {NetAddress::anyIp, kNetDefaultPort};
}

// Where hosts send their announces, and also the source of the port that UpdateList listens on.
// With a base of 40000 this gives port 40001, so discovery does not collide with the game's own
// port.
NetAddress OnlineLink::LanAddress() {
    constexpr std::uint32_t kLoopbackBroadcast = 0x7FFFFFFFu;  // 127.255.255.255
    constexpr std::uint32_t kBroadcast = 0xFFFFFFFFu;
    if (auto base = LoopbackBasePort()) return {kLoopbackBroadcast, static_cast<std::uint16_t>(*base + 1)};
    return {kBroadcast, kLanDiscoveryPort};
}

// The same port that HostBind picks, so an address typed without one leads to a host running under
// the same setting.
std::uint16_t OnlineLink::DefaultPort() {
    if (auto base = LoopbackBasePort()) return *base;
    return kNetDefaultPort;
}

// Ends any earlier session before opening a new one, and empties lastEnd so that an older game's
// ending is not reported for this one. Returns false, with the reason in error, when the session
// cannot be opened; a failed announcer is logged and still counts as success.
bool OnlineLink::HostGame(int humans, std::string& error) {
    Leave();
    lastEnd = {};
    NetSessionConfig c = OnlinePlay::DefaultConfig(humans);
    c.bind = HostBind();
    if (!OnlinePlay::Host(c, error)) return false;
    std::string announceError;
    announcer = LanAnnouncer::Create(LanAddress(), announceError);
    // Joining by address still works without the announces.
    if (!announcer) Log::Error("The game is not announced on the local network: " + announceError);
    Log::Info("Hosting on port " + std::to_string(Host()->Port()));
    return true;
}

// A true result means that the attempt has begun, not that a host has answered: UpdateLobby still
// shows a connecting phase, and the session can yet end as Unreachable.
bool OnlineLink::JoinGame(NetAddress where, int humans, std::string& error) {
    Leave();
    lastEnd = {};
    if (!OnlinePlay::Join(OnlinePlay::DefaultConfig(humans), where, error)) return false;
    Log::Info("Joining the game at " + where.ToString());
    return true;
}

void OnlineLink::Update(double nowMs) {
    OnlinePlay::Update();
    LockstepHost* h = Host();
    // The session was polled above in whatever phase it is. Announcing needs a host that is still
    // in the lobby, so the announces stop being refreshed once the match runs.
    if (!h || !announcer || h->Phase() != NetPhase::Lobby) return;
    LanAnnounce a;
    a.game = kLanGameName;
    a.version = OnlinePlay::GameVersionOf().substr(0, LanAnnounce::maxVersion);
    const LobbyStateMsg& lobby = h->Lobby();
    a.hostName = (lobby.machines.empty() ? std::string() : lobby.machines.front().name).substr(0, LanAnnounce::maxHostName);
    // The name is the first thing in a list caption, so an empty one gets a visible mark.
    if (a.hostName.empty()) a.hostName = "?";
    a.port = h->Port();
    int humans = 0;
    // Spectating machines are left out, because their players take no place in the match.
    for (const LobbyMachine& m : lobby.machines)
        if (!m.spectator) humans += static_cast<int>(m.characters.size());
    // Both counts are brought into range before the cast to 8 bits. Without the max, more humans
    // than places would give a negative number that wraps to a large free count.
    a.players = static_cast<std::uint8_t>(std::min(humans, 16));
    a.freeSlots = static_cast<std::uint8_t>(std::max(0, kNetSlots - humans));
    announcer->Set(a);
    announcer->Update(nowMs);
}

// The announcer goes before the session, so no announce outlives the game it names. lastEnd is
// left alone here; callers that want silence clear it themselves.
void OnlineLink::Leave() {
    announcer.reset();
    OnlinePlay::Leave();
    OnlinePlay::Clear();
}

// Turns a session that has ended into a line for the player, then drops it. With no session, or
// one that has not ended, lastEnd keeps its value.
void OnlineLink::Forget(const std::string& target) {
    announcer.reset();
    if (NetSession* s = Session(); s && s->Phase() == NetPhase::Ended) {
        // The end must be read before Clear below discards the session that holds it.
        lastEnd = EndLine(s->End(), target);
        // Everything but Finished counts as a failure, Left included; that does no harm, as
        // EndLine gives Left an empty line and the callers show nothing for one.
        lastEndFailed = s->End().kind != NetEndKind::Finished;
    }
    OnlinePlay::Clear();
}

// An empty result means there is nothing to tell the player, and callers test for it with Empty().
// The target is used by the Unreachable line alone.
LocalText EndLine(const NetEnd& end, const std::string& target) {
    switch (end.kind) {
        case NetEndKind::Unreachable:
            // TRANSLATORS: {0} is what the player typed or picked: an address, a host name or a join code.
            return Tr("No game found at {0}", target);
        // Leaving is the player's own doing: nothing to say.
        case NetEndKind::Left:
        case NetEndKind::None: return {};
        default: return OnlinePlay::EndText();
    }
}

// ---- the screens ----

namespace {
using namespace settings_rows;

// Games past the fourth stay in the list and in its count, but get no button.
constexpr int kLanRows = 4;
// Machines past the fifth get no row; ShowLobbyLines reports them as "and {0} more machines".
constexpr int kLobbyRows = 5;
const Color kErrorColor{1, 0.55f, 0.45f, 1};
const Color kNoteColor{1, 1, 1, 0.85f};
const Color kReadyColor{0.55f, 0.95f, 0.45f, 1};

// A darker well in the screen's backdrop, holding a list or a group of rows.
void Inset(GameObject* o) {
    Image* img = AddImage(o, "panel", Color(0.03f, 0.04f, 0.09f, 0.55f));
    img->type = ImageType::Sliced;
    // The border widths keep the corners at their own size while the middle of the sliced sprite
    // stretches to fit the box.
    img->borderLeft = img->borderRight = img->borderTop = img->borderBottom = 24;
}

GameObject* View(Transform* s, const char* name, const LocalText& heading) {
    GameObject* v = Element(name, s, Fill());
    // Views start hidden, and Show turns on the one that is wanted.
    v->SetActive(false);
    ShadowedText(Element("Heading", &v->GetTransform(), {{0, 1}, {0, 1}, {0, 1}, {60, -40}, {700, 50}}), heading, 34,
                 TextAnchor::MiddleLeft, UiStyle::kGold);
    return v;
}

// The text starts empty for the caller or a later update to fill. Wrapping together with
// ShrinkToFit gives longer translations room inside the fixed box.
Text* Line(Transform* parent, const char* name, Vector2 pos, Vector2 size, int fontSize, Color color = kNoteColor,
           TextAnchor align = TextAnchor::MiddleCenter) {
    Text* t = ShadowedText(Element(name, parent, Centered(size, pos)), "", fontSize, align, color);
    t->horizontalOverflow = HorizontalWrapMode::Wrap;
    ShrinkToFit(t, fontSize);
    return t;
}

// The listener holds a handle, not a pointer, so a click after the menu is gone does nothing. f is
// copied into the listener and must not refer to the caller's locals.
template <class F>
void OnClick(Button* b, Handle<OnlineMenu> m, F f) {
    b->onClick.AddListener([m, f] {
        if (OnlineMenu* o = m.Get()) f(*o);
    });
}

Button* BackButton(Transform* v, Vector2 pos, Vector2 size, bool cancelKey) {
    Button* back = AddNavButton(v, {"Back", Tr("Back"), pos, "button_grey", size});
    if (cancelKey) {
        BackShortcut(back);
    } else {
        // Where Backspace deletes a typed character, only Escape and B go back.
        back->GetGameObject()->AddComponent<ButtonShortcut>()->shortcutKeys = {KeyCode::Escape, KeyCode::PadB};
    }
    return back;
}

// A row of the host's or join's settings, centred in a 560-wide strip at y.
Transform* RowStrip(Transform* v, const char* name, float y) {
    return &Element(name, v, Centered({560, 44}, {0, y}))->GetTransform();
}

// Any stored value other than 2 is shown as one player, the same rule that Humans applies when the
// session is opened.
LocalText HumansCaption() {
    // TRANSLATORS: how many people play on this machine in an online game.
    return TrN("{0} player", "{0} players", Settings::realPlayers().value == 2 ? 2 : 1);
}

// Gives null when there is no roster or the index lies outside it. The index comes from the lobby
// state, which describes other machines too, so it is checked before use.
std::shared_ptr<CharacterItem> RosterCharacter(int index) {
    PlayerSpriteManager* roster = PlayerSpriteManager::Instance.Get();
    if (!roster || index < 0 || index >= static_cast<int>(roster->characters.size())) return nullptr;
    return roster->characters[static_cast<std::size_t>(index)];
}

// Keeps to 1 or 2 whatever the setting holds, so that the session is asked for the number
// HumansCaption shows.
int Humans() { return Settings::realPlayers().value == 2 ? 2 : 1; }

// One machine of the lobby: its name, its players' heads and characters, ping and ready mark.
GameObject* MachineRow(Transform* list, int i) {
    // Rows are 54 apart: the first is centred at 100 and the fifth at 100 - 216 = -116. Its lower
    // edge, at -141, still lies inside the 320-high box, whose bottom is at -160. A sixth row
    // would not fit.
    GameObject* row = Element("Machine" + std::to_string(i + 1), list, Centered({1000, 50}, {0, 100 - 54.0f * i}));
    Image* back = AddImage(row, "panel", Color(1, 1, 1, 0.08f));
    back->type = ImageType::Sliced;
    back->borderLeft = back->borderRight = back->borderTop = back->borderBottom = 18;
    Transform* r = &row->GetTransform();
    Text* name = ShadowedText(Element("Name", r, Centered({250, 44}, {-360, 0})), "", 24, TextAnchor::MiddleLeft);
    ShrinkToFit(name, 24);
    for (int h = 0; h < kNetMaxHumansPerMachine; ++h) {
        // Heads sit at -190 and 60. The first name box is centred at -62 and 200 wide, so it ends
        // at 38, just before the second head begins at 40.
        const float x = -190 + 250.0f * h;
        GameObject* head = Element("Head" + std::to_string(h + 1), r, Centered({40, 34}, {x, 0}));
        // No sprite yet: FillMachineRow sets it from the player's character.
        AddImage(head, nullptr)->preserveAspect = true;
        Text* who = ShadowedText(Element("Player" + std::to_string(h + 1), r, Centered({200, 44}, {x + 128, 0})), "", 21,
                                 TextAnchor::MiddleLeft);
        ShrinkToFit(who, 21);
    }
    Text* ping = ShadowedText(Element("Ping", r, Centered({110, 44}, {300, 0})), "", 21, TextAnchor::MiddleRight, kNoteColor);
    ShrinkToFit(ping, 21);
    Text* ready = ShadowedText(Element("Ready", r, Centered({130, 44}, {430, 0})), "", 22, TextAnchor::MiddleCenter);
    ShrinkToFit(ready, 22);
    // Hidden until FillMachineRows has a machine for it.
    row->SetActive(false);
    return row;
}

// Looks a text up by the child name that MachineRow gave it, so the names must match in both
// places. A missing child gives null, which the callers skip.
Text* RowText(GameObject* row, const char* child) {
    Transform* t = row->GetTransform().Find(child);
    return t ? t->GetGameObject()->GetComponent<Text>() : nullptr;
}

// Writes one lobby machine into a row made by MachineRow. Rows are reused for different machines,
// so every field is set again on each call, blanks included.
void FillMachineRow(GameObject* row, const LobbyMachine& m, bool you) {
    // TRANSLATORS: after this machine's name in the lobby.
    if (Text* t = RowText(row, "Name")) t->SetText(you ? Tr("{0} (you)", m.name) : LocalText(m.name));
    // A machine that came when every place was taken watches: its players play nobody.
    const std::size_t playing = m.spectator ? 0 : m.characters.size();
    for (int h = 0; h < kNetMaxHumansPerMachine; ++h) {
        const auto k = static_cast<std::size_t>(h);
        // A null character covers two cases: no such player, or an index that the roster lacks.
        // Both hide the head, but the second still shows a generic player name below.
        std::shared_ptr<CharacterItem> c = k < playing ? RosterCharacter(m.characters[k]) : nullptr;
        if (Transform* head = row->GetTransform().Find("Head" + std::to_string(h + 1))) {
            head->GetGameObject()->SetActive(c && c->playerHead);
            if (auto* img = head->GetGameObject()->GetComponent<Image>(); img && c) img->sprite = c->playerHead;
        }
        // With two players both names are shown; with one, the second text is blanked; with none,
        // the first reads "Watching" and the second is blanked.
        if (Text* t = RowText(row, h == 0 ? "Player1" : "Player2")) {
            if (k < playing)
                t->SetText(c ? CharacterName(c->playerName) : PlayerName(h));
            else if (h == 0 && playing == 0)
                // TRANSLATORS: a machine in the lobby with nobody playing at it.
                t->SetText(Tr("Watching"));
            else
                t->SetText("");
        }
    }
    if (Text* t = RowText(row, "Ping")) {
        // TRANSLATORS: a machine's round trip to the host, in milliseconds.
        t->SetText(m.index == 0 ? LocalText() : Tr("{0} ms", static_cast<long long>(m.pingMs)));
    }
    if (Text* t = RowText(row, "Ready")) {
        // Index 0 is the host. Its ready flag is not shown and its ping is left blank above, since
        // pings are measured to it.
        if (m.index == 0) {
            // TRANSLATORS: the lobby's mark beside the machine that hosts the game.
            t->SetText(Tr("Host"));
            t->color = UiStyle::kGold;
        } else if (m.spectator) {
            t->SetText(Tr("Watching"));
            t->color = kNoteColor;
        } else {
            // TRANSLATORS: the lobby's marks beside a machine: its players are ready to start, or not yet.
            t->SetText(m.ready ? Tr("Ready") : Tr("Not ready"));
            t->color = m.ready ? kReadyColor : kNoteColor;
        }
    }
}

// Text that names an address without asking any resolver: a dotted quad (with a port or not)
// or a join code.
bool LoopbackOnlyText(const std::string& text) {
    const std::string ip = text.substr(0, text.find(':'));
    return ParseIPv4(ip).has_value() || DecodeJoinCode(text).has_value();
}

std::string JoinCodeShown(const std::string& code) {
    // Read out in three short groups.
    if (code.size() != kJoinCodeLength) return code;
    // The groups are the first four characters, the next three and the rest. The dashes are for
    // display: the log line in ShowLobbyShare prints the code without them.
    return code.substr(0, 4) + "-" + code.substr(4, 3) + "-" + code.substr(7);
}
}  // namespace

void OnlineMenu::Start() { RefreshCaptions(); }

// Hiding the screen, for character selection as well, closes the listening socket. UpdateList
// opens a new one when the home view runs again.
void OnlineMenu::OnDisable() { listener.reset(); }

void OnlineMenu::OnEnable() {
    // Back from the character screen: the view it was opened from has the focus again.
    const Handle<Selectable>* focus[] = {&homeFocus, &hostFocus, &joinFocus, &lobbyFocus};
    if (Selectable* f = focus[static_cast<std::size_t>(view)]->Get(); f && f->GetGameObject()->ActiveInHierarchy())
        f->Select();
}

// Decides where the player lands: a session that is still alive leads back to the lobby, anything
// else to the home view.
void OnlineMenu::Open() {
    if (GameObject* s = GetGameObject()) s->SetActive(true);
    // Later siblings are drawn on top, so the focus icon moves to the end to stay visible over
    // this screen.
    if (NavigationManager* nav = NavigationManager::Instance.Get())
        if (RectTransform* icon = nav->iconRect.Get()) icon->GetTransform().SetAsLastSibling();
    NetSession* s = OnlineLink::Session();
    if (s && s->Phase() != NetPhase::Ended) {
        Show(View::Lobby);
        return;
    }
    // Must come before LastEnd is read below, since this is what turns an ended session into that
    // line.
    OnlineLink::Forget(pendingShown);
    Show(View::Home);
    // How the last online game ended, said where the player lands.
    if (!OnlineLink::LastEnd().Empty()) {
        Log::Info("Online screen after the match: " + OnlineLink::LastEnd().English());
        // Has to follow Show, which writes its own text into the same line. The message then stays
        // until the list of games changes, because UpdateList returns early while nothing differs.
        SetStatus(lanStatus.Get(), OnlineLink::LastEnd(), OnlineLink::LastEndWasFailure());
        OnlineLink::ClearLastEnd();
    }
}

// Hides the screen and hands back to the main menu. It does not end a session; LeaveLobby does
// that.
void OnlineMenu::Close() {
    listener.reset();
    if (GameObject* s = GetGameObject()) s->SetActive(false);
    if (MainMenu* m = mainMenu.Get()) m->ReturnFromSelection();
}

// Switches views and resets what the new view shows. The focus is set last, once the view and its
// buttons are active.
void OnlineMenu::Show(View v) {
    view = v;
    // Kept in the order of the View enum, because the loop compares positions with its value and
    // the focus is looked up by it.
    const std::pair<Handle<GameObject>*, Handle<Selectable>*> views[] = {
        {&homeView, &homeFocus}, {&hostView, &hostFocus}, {&joinView, &joinFocus}, {&lobbyView, &lobbyFocus}};
    for (std::size_t i = 0; i < std::size(views); ++i)
        if (GameObject* o = views[i].first->Get()) o->SetActive(static_cast<int>(i) == static_cast<int>(v));
    // The entry reads the keyboard on the join view and nowhere else, so keys pressed on other
    // views do not end up in the address.
    if (TextEntry* e = address.Get()) e->readKeys = v == View::Join;
    if (v == View::Home) {
        // With the list emptied, the first games found count as a change, which makes UpdateList
        // fill the buttons again.
        listed.clear();
        SetStatus(lanStatus.Get(), Tr("Looking for games on your network..."), false);
    } else {
        // Leaving the home view closes the listener, so no socket is held open for a list that
        // nobody sees.
        listener.reset();
    }
    if (v == View::Join) SetStatus(joinStatus.Get(), Tr("Type the address, host name or join code the host shares."), false);
    Selectable* focus = views[static_cast<std::size_t>(v)].second->Get();
    if (v == View::Lobby) {
        // Reset before RefreshCaptions below, which words the ready button from this flag.
        ready = false;
        ShowLobbyShare();
        // The host starts, everyone else gets ready; Leave is always there.
        const bool hosting = OnlineLink::Host() != nullptr;
        if (Button* b = startButton.Get()) {
            b->GetGameObject()->SetActive(hosting);
            if (hosting) focus = b;
        }
        if (Button* b = readyButton.Get()) {
            b->GetGameObject()->SetActive(!hosting);
            if (!hosting) focus = b;
        }
    }
    RefreshCaptions();
    // Selecting before this point could pick a button that is still inactive.
    if (focus) focus->Select();
}

// Accepts null, so callers can pass a handle's Get() unchecked. An error is logged when it differs
// from the line already shown, so repeating a failed action does not repeat the log entry.
void OnlineMenu::SetStatus(Text* t, const LocalText& line, bool error) {
    if (!t) return;
    // What went wrong is in the log as the player read it.
    if (error && !(t->Source() == line)) Log::Info("Online screen: " + line.English());
    t->SetText(line);
    t->color = error ? kErrorColor : kNoteColor;
}

// The host and join views each have a button for the same player setting, so both are rewritten
// whichever of them was pressed.
void OnlineMenu::RefreshCaptions() {
    for (Button* b : {hostHumansButton.Get(), joinHumansButton.Get()})
        if (Text* t = NavButtonCaption(b)) t->SetText(HumansCaption());
    if (Text* t = NavButtonCaption(playToButton.Get()))
        t->SetText(TrN("{0} Getaway", "{0} Getaways", Settings::playUpTo().value));
    if (Text* t = NavButtonCaption(difficultyButton.Get()))
        t->SetText(Tr("Difficulty: {0}", TrC("difficulty", Settings::difficulty().GetArrayValue())));
    if (Text* t = NavButtonCaption(readyButton.Get()))
        // TRANSLATORS: the lobby's button; it reads "Not ready" once pressed, to take the mark back.
        t->SetText(ready ? Tr("Not ready") : Tr("Ready"));
}

// With two values, forward and back are the same step, so the direction is ignored.
void OnlineMenu::StepHumans(int) {
    Settings::realPlayers().SetValue(Settings::realPlayers().value == 2 ? 1 : 2);
    RefreshCaptions();
}

void OnlineMenu::StepPlayTo(int dir) {
    const int n = static_cast<int>(Settings::playUpTo().mapping.size());
    // The setting is stepped forward only, so one step back is n - 1 steps round the cycle: with 4
    // values, index 1 goes through 2 and 3 to 0. The max keeps an empty mapping at zero steps.
    for (int i = 0, steps = dir >= 0 ? 1 : std::max(n - 1, 0); i < steps; ++i) Settings::playUpTo().IncrementIndex();
    RefreshCaptions();
}

void OnlineMenu::StepDifficulty(int dir) {
    const int n = static_cast<int>(Settings::difficulty().arrayValues.size());
    // The same trip round the cycle as in StepPlayTo: with 3 values, going back from index 0
    // passes 1 and stops at 2.
    for (int i = 0, steps = dir >= 0 ? 1 : std::max(n - 1, 0); i < steps; ++i) Settings::difficulty().IncrementIndex();
    RefreshCaptions();
}

// Hides this screen, opens the character screen and keeps "then" to run once the choice is made.
// "back" is the view to return to when the lobby is left or ends.
void OnlineMenu::ChooseCharactersThen(std::function<void()> then, View back) {
    MainMenu* m = mainMenu.Get();
    GameObject* screen = m ? m->characterScreen.Get() : nullptr;
    auto* select = screen ? screen->GetComponent<CharacterSelect>() : nullptr;
    // Any count other than 2 becomes 1, so that the stored setting agrees with what Humans will
    // return later.
    if (Settings::realPlayers().value != 2) Settings::realPlayers().SetValue(1);
    // Without a character screen there is nothing to wait for: the action runs at once, and
    // afterCharacters is left as it was.
    if (!select) {
        then();
        return;
    }
    afterCharacters = back;
    // The closure outlives this call and is kept by another object, so it holds handles that can
    // be tested instead of bare pointers.
    Handle<OnlineMenu> self(this);
    Handle<GameObject> screenH(screen);
    Handle<CharacterSelect> selectH(select);
    select->onPlay = [self, screenH, selectH, then] {
        // Clearing onPlay destroys this very closure: what the rest needs is copied out first.
        const Handle<OnlineMenu> online = self;
        const Handle<GameObject> characterScreen = screenH;
        const std::function<void()> next = then;
        if (CharacterSelect* c = selectH.Get()) {
            c->ExitMenu();
            c->onPlay = nullptr;
        }
        if (GameObject* o = characterScreen.Get()) o->SetActive(false);
        if (OnlineMenu* o = online.Get()) {
            if (MainMenu* mm = o->mainMenu.Get()) mm->backToOnline = false;
            // This screen is made active again before next() runs, because next() ends in Show,
            // which selects a button on it.
            o->GetGameObject()->SetActive(true);
            next();
        }
    };
    // m cannot be null at this point, since select was found through it. The flag stays set while
    // the character screen is open and is cleared by the closure above.
    m->backToOnline = true;
    // Runs OnDisable, which closes the listener, before the other screen appears.
    GetGameObject()->SetActive(false);
    screen->SetActive(true);
}

// The session is not opened until the characters are chosen, so the player count is read then and
// includes changes made on the character screen.
void OnlineMenu::HostGame() {
    Handle<OnlineMenu> self(this);
    ChooseCharactersThen(
        [self] {
            OnlineMenu* o = self.Get();
            if (!o) return;
            std::string error;
            if (!OnlineLink::HostGame(Humans(), error)) {
                Log::Error("Could not host a game: " + error);
                o->Show(View::Host);
                // TRANSLATORS: hosting failed; most often another program holds the port.
                ScreenNotice::Show(Tr("The game could not be hosted: is another game using port {0}?",
                                      static_cast<long long>(OnlineLink::HostBind().port)).Str());
                return;
            }
            o->Show(View::Lobby);
        },
        View::Host);
}

// Turns the typed text into an address, then goes on as for a listed game. Every failure here
// leaves the player on the join view with a line saying why.
void OnlineMenu::JoinTyped(const std::string& text) {
    if (text.empty()) {
        SetStatus(joinStatus.Get(), Tr("Type the address, host name or join code the host shares."), true);
        return;
    }
    std::string error;
    std::optional<NetAddress> where;
    if (OnlineLink::LoopbackBasePort() && !LoopbackOnlyText(text)) {
        // A host name would be asked of the system's resolver, which may ask the network.
        error = "only loopback addresses and join codes are tried while HOPHEIST_LOOPBACK_PORTS is set";
    } else {
        where = ResolveAddress(text, OnlineLink::DefaultPort(), error);
        // A dotted quad or a join code passes the first test yet can name any machine, so the
        // resolved address is checked as well.
        if (where && OnlineLink::LoopbackBasePort() && !where->IsLoopback()) {
            error = where->ToString() + " is not a loopback address";
            where.reset();
        }
    }
    if (!where) {
        Log::Info("No game at \"" + text + "\": " + error);
        SetStatus(joinStatus.Get(), Tr("No game found at {0}", text), true);
        return;
    }
    Connect(*where, text);
}

void OnlineMenu::JoinListed(int n) {
    // A button's number is fixed when it is built, while the list changes underneath it, so a
    // number past the end is ignored.
    if (n < 0 || n >= static_cast<int>(listed.size())) return;
    const LanListener::Game& g = listed[static_cast<std::size_t>(n)];
    // Connect's callback keeps its own copies of the address and name, so the list may change
    // while characters are being chosen.
    Connect(g.address, g.announce.hostName);
}

void OnlineMenu::Connect(NetAddress where, const std::string& shown) {
    // Taken now because the callback runs later and needs the view that the player started from.
    const View from = view;
    // Kept for the lobby's "Joining" and "Connecting" lines, and for the text shown if no game is
    // found there.
    pendingShown = shown;
    Handle<OnlineMenu> self(this);
    ChooseCharactersThen(
        [self, where, shown, from] {
            OnlineMenu* o = self.Get();
            if (!o) return;
            std::string error;
            if (!OnlineLink::JoinGame(where, Humans(), error)) {
                Log::Error("Could not join " + where.ToString() + ": " + error);
                o->Show(from);
                // Set after Show, which puts its own opening text on both the join and home status
                // lines.
                o->SetStatus(from == View::Join ? o->joinStatus.Get() : o->lanStatus.Get(), Tr("No game found at {0}", shown),
                             true);
                return;
            }
            // ChooseCharactersThen has already stored this, except when there was no character
            // screen and it ran the callback directly.
            o->afterCharacters = from;
            o->Show(View::Lobby);
        },
        from);
}

void OnlineMenu::ToggleReady() {
    LockstepJoin* j = OnlineLink::Join();
    // A host has no join session, and a press while still connecting is dropped, so the flag does
    // not change without the session being told.
    if (!j || j->Phase() != NetPhase::Lobby) return;
    ready = !ready;
    OnlinePlay::SetReady(ready);
    RefreshCaptions();
}

// Checks from the most basic condition up, so the player is told the first thing that is missing.
void OnlineMenu::StartMatch() {
    LockstepHost* h = OnlineLink::Host();
    if (!h) return;
    // An online match needs someone online: alone, the players' panel plays the computer.
    if (h->Machines() == 0) {
        SetStatus(lobbyStatus.Get(), Tr("Waiting for players to join..."), true);
        return;
    }
    if (!h->CanStart()) {
        SetStatus(lobbyStatus.Get(), Tr("Not everyone is ready yet."), true);
        return;
    }
    std::string error;
    // Computer players fill every place the humans leave, whatever a local match last used.
    Settings::amountOfPlayers().SetValue(kNetSlots);
    // startMatch is a callback supplied from outside. Leaving it unset is treated like a failed
    // start, with its own text in the log because error is empty then.
    if (!OnlineLink::startMatch || !OnlineLink::startMatch(error)) {
        Log::Error("The online match could not start: " + (OnlineLink::startMatch ? error : std::string("nothing starts it")));
        SetStatus(lobbyStatus.Get(), Tr("The match could not start."), true);
    }
}

// Leaving was the player's own choice, so the stored end line is cleared and no message follows
// them.
void OnlineMenu::LeaveLobby() {
    OnlineLink::Leave();
    OnlineLink::ClearLastEnd();
    // The lobby is not a valid place to return to once it has been left, so that value leads home
    // instead. ShowLobbyEnd follows the same rule.
    Show(afterCharacters == View::Lobby ? View::Home : afterCharacters);
}

void OnlineMenu::Update() {
    const double now = OnlineLink::NowMs();
    // Polled before the views are refreshed, and in every view, so UpdateLobby works from the
    // session's state as of this call.
    OnlineLink::Update(now);
    if (view == View::Home) UpdateList(now);
    if (view == View::Lobby) UpdateLobby();
}

void OnlineMenu::UpdateList(double nowMs) {
    // The listener is opened on first need. After one failure the flag stops further tries, which
    // would otherwise repeat, and be logged, on every update.
    if (!listener && !listenerFailed) {
        std::string error;
        const NetAddress at = OnlineLink::LanAddress();
        // Broadcasts arrive at a socket bound to every interface, or to the loopback broadcast.
        listener = LanListener::Create(at.IsLoopback() ? at : NetAddress{NetAddress::anyIp, at.port}, kLanGameName, error);
        if (!listener) {
            listenerFailed = true;
            Log::Error("The list of games on the local network is empty: " + error);
        }
    }
    if (listener) listener->Update(nowMs);
    const std::vector<LanListener::Game> games = listener ? listener->Games() : std::vector<LanListener::Game>{};
    // Address and announce are both compared, so a player joining a listed game counts as a change
    // even when the number of games stays the same.
    const bool changed = games.size() != listed.size() ||
                         !std::equal(games.begin(), games.end(), listed.begin(), [](const auto& a, const auto& b) {
                             return a.address == b.address && a.announce == b.announce;
                         });
    if (!changed) return;
    // Worked out before the loop below hides any button, while the selection still names the entry
    // that had it.
    const bool hadFocusInList = [&] {
        EventSystem* es = EventSystem::Current();
        GameObject* sel = es ? es->CurrentSelectedGameObject() : nullptr;
        for (auto& e : lanEntries)
            if (e.Get() && e.Get()->GetGameObject() == sel) return true;
        return false;
    }();
    listed = games;
    for (int i = 0; i < kLanRows && i < static_cast<int>(lanEntries.size()); ++i) {
        Button* b = lanEntries[static_cast<std::size_t>(i)].Get();
        if (!b) continue;
        // With two games found, the first two buttons are shown and the other two hidden.
        const bool shown = i < static_cast<int>(listed.size());
        b->GetGameObject()->SetActive(shown);
        if (!shown) continue;
        const LanAnnounce& a = listed[static_cast<std::size_t>(i)].announce;
        // A host with another version is still listed, with its version in the caption so that the
        // player can see the difference.
        LocalText caption = a.version == OnlinePlay::GameVersionOf()
                                // TRANSLATORS: a game on the local network: {0} the host's name, {1} the humans in it so far.
                                ? Tr("{0}: {1} of 4 players", a.hostName, static_cast<long long>(a.players))
                                // TRANSLATORS: the same for a host of another version ({2}), which cannot be joined.
                                : Tr("{0}: {1} of 4 players, version {2}", a.hostName, static_cast<long long>(a.players),
                                     a.version);
        if (Text* t = NavButtonCaption(b)) t->SetText(caption);
    }
    if (GameObject* e = lanEmpty.Get()) e->SetActive(listed.empty());
    if (listed.empty())
        SetStatus(lanStatus.Get(), Tr("Looking for games on your network..."), false);
    else
        // TRANSLATORS: above the list of games found on the local network.
        SetStatus(lanStatus.Get(), TrN("{0} game found: choose it to join", "{0} games found: choose one to join",
                                       static_cast<long long>(listed.size())),
                  false);
    // The focus never stays on an entry that went away.
    if (hadFocusInList) {
        // The first button is active when there is at least one game. With an empty list it has
        // just been hidden, and the focus goes to the "Host game" button.
        Button* first = lanEntries.empty() ? nullptr : lanEntries.front().Get();
        if (first && first->GetGameObject()->ActiveSelf())
            first->Select();
        else if (Selectable* f = homeFocus.Get())
            f->Select();
    }
}

// Called from Show when the lobby opens, not on every update, so addresses are those the machine
// had at that moment.
void OnlineMenu::ShowLobbyShare() {
    LockstepHost* h = OnlineLink::Host();
    // A machine that joined has no code to give out, so the line is hidden there.
    if (Text* t = codeText.Get()) t->GetGameObject()->SetActive(h != nullptr);
    if (!h) {
        if (Text* t = shareText.Get()) t->SetText(Tr("Joining {0}", pendingShown));
        return;
    }
    const std::uint16_t port = h->Port();
    std::vector<std::uint32_t> ips;
    // Under the loopback setting the host listens on loopback, so that is the address to share.
    if (OnlineLink::LoopbackBasePort())
        ips.push_back(NetAddress::loopbackIp);
    else
        ips = LocalIPv4Addresses();
    std::string list;
    // At most three addresses are joined with commas, to keep the line short; a fourth is dropped.
    for (std::size_t i = 0; i < ips.size() && i < 3; ++i) list += (i ? ", " : "") + NetAddress{ips[i], port}.IpString();
    if (Text* t = shareText.Get()) {
        if (list.empty())
            // TRANSLATORS: the host's screen when the machine has no network address to share.
            t->SetText(Tr("Port {0}. This machine has no network address yet.", static_cast<long long>(port)));
        else
            // TRANSLATORS: {0} the host's addresses, comma-separated; {1} the port.
            t->SetText(Tr("Share this address: {0}   Port: {1}", list, static_cast<long long>(port)));
    }
    // A code carries a single address, so it stands for the first one in the list even when more
    // are shown.
    if (!ips.empty()) Log::Info("Join code " + EncodeJoinCode({ips.front(), port}) + " for " + NetAddress{ips.front(), port}.ToString());
    if (Text* t = codeText.Get())
        t->SetText(ips.empty() ? LocalText()
                               // TRANSLATORS: a short code that stands for the host's address and port.
                               : Tr("Join code: {0}", JoinCodeShown(EncodeJoinCode({ips.front(), port}))));
}

// Returns the player to the view they came from, with the reason on its status line. The reference
// must not be used after Forget, which clears the session, so its text is logged first.
void OnlineMenu::ShowLobbyEnd(NetSession& s) {
    Log::Info("Online: " + s.End().text);
    OnlineLink::Forget(pendingShown);
    const View back = afterCharacters == View::Lobby ? View::Home : afterCharacters;
    Show(back);
    if (!OnlineLink::LastEnd().Empty())
        SetStatus(back == View::Join ? joinStatus.Get() : lanStatus.Get(), OnlineLink::LastEnd(), true);
    // Cleared once shown, or Open would report the same ending again.
    OnlineLink::ClearLastEnd();
}

void OnlineMenu::ShowConnecting() {
    // TRANSLATORS: {0} is the address, host name or code being joined.
    SetStatus(lobbyStatus.Get(), Tr("Connecting to {0}...", pendingShown), false);
    // Rows and lines may still hold an earlier lobby's contents, so they are emptied until this
    // session has a lobby of its own.
    for (auto& r : machineRows)
        if (GameObject* o = r.Get()) o->SetActive(false);
    if (Text* t = delayText.Get()) t->SetText("");
    if (Text* t = computersText.Get()) t->SetText("");
}

void OnlineMenu::FillMachineRows(const LobbyStateMsg& lobby, bool hosting) {
    for (int i = 0; i < static_cast<int>(machineRows.size()); ++i) {
        GameObject* row = machineRows[static_cast<std::size_t>(i)].Get();
        if (!row) continue;
        const bool shown = i < static_cast<int>(lobby.machines.size());
        row->SetActive(shown);
        if (shown) {
            const LobbyMachine& m = lobby.machines[static_cast<std::size_t>(i)];
            // The host's own row is the one with index 0; a joined machine finds itself by the
            // index given in youAre.
            FillMachineRow(row, m, hosting ? m.index == 0 : m.index == lobby.youAre);
        }
    }
}

void OnlineMenu::ShowLobbyLines(const LobbyStateMsg& lobby, LockstepHost* host, int humans, bool spectating) {
    // The places left after the humans: with three humans it is kNetSlots - 3. The max keeps it
    // from going negative.
    const int computers = std::max(0, kNetSlots - humans);
    if (Text* t = computersText.Get()) {
        // One text serves two purposes, and machines without a row come first: with seven machines
        // it reads "and 2 more machines" in place of the computer players.
        if (static_cast<int>(lobby.machines.size()) > kLobbyRows)
            t->SetText(TrN("and {0} more machine", "and {0} more machines",
                           static_cast<long long>(lobby.machines.size()) - kLobbyRows));
        else if (computers > 0)
            // TRANSLATORS: in the lobby: computer players take the places nobody plays.
            t->SetText(TrN("{0} computer player fills the free place", "{0} computer players fill the free places", computers));
        else
            t->SetText(Tr("Four players: no computer players"));
    }
    if (Text* t = delayText.Get()) {
        // The host asks its own session for the value, while a joined machine shows the one in the
        // lobby state it holds.
        const int delay = host ? host->LobbyInputDelay() : lobby.inputDelay;
        // TRANSLATORS: how many game frames each player's input waits so the machines stay in step.
        t->SetText(TrN("Input delay: {0} frame", "Input delay: {0} frames", delay));
    }
    if (host) {
        const bool can = host->CanStart();
        SetStatus(lobbyStatus.Get(),
                  host->Machines() == 0 ? Tr("Waiting for players to join...")
                  : can                 ? Tr("Everyone is ready: start the match!")
                                        : Tr("Waiting for everyone to get ready..."),
                  false);
    } else if (spectating) {
        // UpdateLobby turns this button on for every joined machine on each call, so it has to be
        // hidden again here for one that watches.
        if (Button* b = readyButton.Get()) b->GetGameObject()->SetActive(false);
        // TRANSLATORS: a machine that joined a game with no free places watches the match.
        SetStatus(lobbyStatus.Get(), Tr("The game is full: you will watch the match."), false);
    } else {
        SetStatus(lobbyStatus.Get(), ready ? Tr("Waiting for the host to start the match...")
                                           : Tr("Press Ready when you are."),
                  false);
    }
}

void OnlineMenu::UpdateLobby() {
    NetSession* s = OnlineLink::Session();
    // The session can be cleared from elsewhere while the lobby is showing; the home view is the
    // fallback.
    if (!s) {
        Show(View::Home);
        return;
    }
    // Handled before the other phases, and followed by a return, because ShowLobbyEnd clears the
    // session that s points to.
    if (s->Phase() == NetPhase::Ended) {
        ShowLobbyEnd(*s);
        return;
    }
    // Once the match starts the game takes over and loads its scene.
    if (s->Phase() == NetPhase::Running) return;
    LockstepHost* host = OnlineLink::Host();
    if (Button* b = startButton.Get()) b->GetGameObject()->SetActive(host != nullptr);
    // Shown while connecting too, so the focus never jumps to Leave under a player's press.
    if (Button* b = readyButton.Get()) b->GetGameObject()->SetActive(host == nullptr);
    // The lobby state is not read until the connection is made.
    if (s->Phase() == NetPhase::Connecting) {
        ShowConnecting();
        return;
    }
    const LobbyStateMsg& lobby = s->Lobby();
    int humans = 0;
    bool spectating = false;
    for (const LobbyMachine& m : lobby.machines) {
        if (!m.spectator) humans += static_cast<int>(m.characters.size());
        if (m.index == lobby.youAre && m.spectator) spectating = true;
    }
    // The host plays in its own game, so a match on youAre must not mark it as watching.
    if (host) spectating = false;
    FillMachineRows(lobby, host != nullptr);
    int readyCount = 0;
    // The host has no ready mark of its own and is left out: a host with two joined machines, one
    // of them ready, counts 1.
    for (const LobbyMachine& m : lobby.machines) readyCount += m.index != 0 && m.ready ? 1 : 0;
    const std::string summary = std::to_string(lobby.machines.size()) + " machines, " + std::to_string(readyCount) +
                                " ready, input delay " + std::to_string(lobby.inputDelay) +
                                (spectating ? ", watching" : "");
    // This runs on every update, so the line is compared with the last one and logged when
    // something in it changes.
    if (summary != lobbySummary) {
        lobbySummary = summary;
        Log::Info("Lobby: " + summary);
    }
    ShowLobbyLines(lobby, host, humans, spectating);
}

// ---- building ----

namespace {
void BuildHome(OnlineMenu* menu, Transform* s, Handle<OnlineMenu> m) {
    GameObject* v = View(s, "Home", Tr("Online"));
    Transform* t = &v->GetTransform();
    Button* host = AddNavButton(t, {"HostGame", Tr("Host game"), {-370, 130}, "button_green", {360, 76}});
    Button* join = AddNavButton(t, {"JoinGame", Tr("Join game"), {-370, 40}, "button_yellow", {360, 76}});
    Text* hint = Line(t, "Hint", {-370, -60}, {360, 110}, 20);
    hint->SetText(Tr("Play with friends on other machines: one hosts, the others join."));
    Button* back = BackButton(t, {-370, -270}, {260, 72}, true);
    OnClick(host, m, [](OnlineMenu& o) { o.Show(OnlineMenu::View::Host); });
    OnClick(join, m, [](OnlineMenu& o) { o.Show(OnlineMenu::View::Join); });
    OnClick(back, m, [](OnlineMenu& o) { o.Close(); });
    // The games on the local network, in a box on the right.
    GameObject* box = Element("LocalGames", t, Centered({640, 470}, {190, -20}));
    Inset(box);
    Transform* b = &box->GetTransform();
    ShadowedText(Element("Title", b, Centered({600, 44}, {0, 196})), Tr("Games on your network"), 28,
                 TextAnchor::MiddleCenter, UiStyle::kGold);
    menu->lanStatus = Line(b, "Status", {0, 150}, {600, 40}, 20);
    // Lies over the same area as the game buttons, so UpdateList shows it just when the list is
    // empty.
    Text* empty = Line(b, "Empty", {0, -20}, {520, 160}, 22, Color(1, 1, 1, 0.6f));
    empty->SetText(Tr("When a friend hosts a game on this network, it shows here. A game elsewhere: choose Join game and type its address."));
    menu->lanEmpty = empty->GetGameObject();
    // Buttons are 82 apart and 70 high, centred from 80 down to 80 - 246 = -166. The last one ends
    // at -201, inside the box's lower edge at -235.
    for (int i = 0; i < kLanRows; ++i) {
        Button* e = AddNavButton(b, {"Game" + std::to_string(i + 1), "", {0, 80 - 82.0f * i}, "button_blue", {560, 70}, 24});
        // The index is captured by value. It names a position in the list, not a game, so a click
        // joins whatever is listed there at that moment.
        OnClick(e, m, [i](OnlineMenu& o) { o.JoinListed(i); });
        e->GetGameObject()->SetActive(false);
        menu->lanEntries.emplace_back(e);
    }
    menu->homeView = v;
    menu->homeFocus = Handle<Selectable>(host);
}

// Shared by the host and join views. A click steps forward, while the value row passes a
// direction, and both end in StepHumans.
Button* HumansRow(Transform* v, Handle<OnlineMenu> m, float y) {
    // TRANSLATORS: followed by "1 player" or "2 players": the people playing at this machine.
    Button* b = ButtonRow(RowStrip(v, "HumansRow", y), "Humans", Tr("Players here"), 0, "button_green");
    OnClick(b, m, [](OnlineMenu& o) { o.StepHumans(1); });
    MakeValueRow(b, [m](int dir) {
        if (OnlineMenu* o = m.Get()) o->StepHumans(dir);
    });
    return b;
}

void BuildHost(OnlineMenu* menu, Transform* s, Handle<OnlineMenu> m) {
    GameObject* v = View(s, "Host", Tr("Host game"));
    Transform* t = &v->GetTransform();
    GameObject* box = Element("Settings", t, Centered({620, 330}, {0, 60}));
    Inset(box);
    Transform* b = &box->GetTransform();
    menu->hostHumansButton = HumansRow(b, m, 100);
    Button* playTo = ButtonRow(RowStrip(b, "PlayToRow", 40), "PlayTo", Tr("Play up to"), 0, "button_yellow");
    Button* difficulty = ButtonRow(RowStrip(b, "DifficultyRow", -20), "Difficulty", Tr("Computer players"), 0, "button_blue");
    OnClick(playTo, m, [](OnlineMenu& o) { o.StepPlayTo(1); });
    OnClick(difficulty, m, [](OnlineMenu& o) { o.StepDifficulty(1); });
    // The click above steps forward through the values; this adds stepping in either direction
    // through the same method.
    MakeValueRow(playTo, [m](int dir) {
        if (OnlineMenu* o = m.Get()) o->StepPlayTo(dir);
    });
    MakeValueRow(difficulty, [m](int dir) {
        if (OnlineMenu* o = m.Get()) o->StepDifficulty(dir);
    });
    Line(b, "Note", {0, -100}, {560, 60}, 19)->SetText(Tr("Computer players fill the places nobody takes, up to four players."));
    menu->playToButton = playTo;
    menu->difficultyButton = difficulty;
    MakeRoomForText(box);
    // TRANSLATORS: the host screen's big button: choose characters, then open the lobby.
    Button* go = AddNavButton(t, {"Host", TrC("button", "HOST"), {0, -200}, "button_green"});
    OnClick(go, m, [](OnlineMenu& o) { o.HostGame(); });
    Button* back = BackButton(t, {-330, -270}, {220, 72}, true);
    OnClick(back, m, [](OnlineMenu& o) { o.Show(OnlineMenu::View::Home); });
    menu->hostView = v;
    menu->hostFocus = Handle<Selectable>(menu->hostHumansButton.Get());
}

void BuildJoin(OnlineMenu* menu, Transform* s, Handle<OnlineMenu> m) {
    GameObject* v = View(s, "Join", Tr("Join game"));
    Transform* t = &v->GetTransform();
    menu->joinHumansButton = HumansRow(t, m, 220);
    TextEntry* entry = BuildTextEntry(t, "Address", {0, 150}, {720, 70}, Tr("Address, host name or join code"));
    menu->address = entry;
    menu->joinStatus = Line(t, "Status", {0, 92}, {900, 40}, 21);
    OnScreenKeyboard* osk = BuildOnScreenKeyboard(t, {0, -118}, entry);
    // Submitting the entry leads to JoinTyped, whether the text was typed on a keyboard or with
    // the on-screen keys, since both work on this one entry.
    entry->onSubmit = [m](const std::string& text) {
        if (OnlineMenu* o = m.Get()) o->JoinTyped(text);
    };
    Handle<OnScreenKeyboard> oskH(osk);
    entry->onTyped = [oskH] {
        if (OnScreenKeyboard* k = oskH.Get()) k->FocusKey('#');
    };
    // False because this view has a text entry, where Backspace must delete a character instead of
    // going back.
    Button* back = BackButton(t, {-505, -270}, {180, 64}, false);
    OnClick(back, m, [](OnlineMenu& o) { o.Show(OnlineMenu::View::Home); });
    Line(t, "Keys", {505, -262}, {200, 80}, 17)
        // TRANSLATORS: beside the on-screen keyboard: the controller's shortcut buttons.
        ->SetText(Tr("X: delete\nY: OK"));
    menu->joinView = v;
    // The focus starts on the on-screen keyboard, so a controller can type without moving there
    // first.
    menu->joinFocus = Handle<Selectable>(osk->firstKey.Get());
}

void BuildLobby(OnlineMenu* menu, Transform* s, Handle<OnlineMenu> m) {
    GameObject* v = View(s, "Lobby", Tr("Lobby"));
    Transform* t = &v->GetTransform();
    menu->shareText = Line(t, "Share", {120, 285}, {860, 40}, 24, Color::White());
    menu->codeText = Line(t, "JoinCode", {120, 245}, {860, 40}, 26, UiStyle::kGold);
    GameObject* list = Element("Machines", t, Centered({1040, 320}, {0, 40}));
    Inset(list);
    Transform* l = &list->GetTransform();
    // The column heads.
    struct Head {
        const char* name;
        LocalText text;
        float x, w;
        TextAnchor align;
    };
    // TRANSLATORS: the lobby's column heads: each machine, the players at it, its ping and whether it is ready.
    for (const Head& h : {Head{"MachineHead", Tr("Machine"), -360, 250, TextAnchor::MiddleLeft},
                          Head{"PlayersHead", Tr("Players"), -90, 300, TextAnchor::MiddleLeft},
                          Head{"PingHead", Tr("Ping"), 300, 110, TextAnchor::MiddleRight},
                          Head{"ReadyHead", Tr("Ready?"), 430, 130, TextAnchor::MiddleCenter}}) {
        // Positions and widths repeat the columns in MachineRow (name at -360, ping at 300, ready
        // at 430), so the two have to be moved together.
        Text* x = ShadowedText(Element(h.name, l, Centered({h.w, 36}, {h.x, 134})), h.text, 20, h.align, UiStyle::kGold);
        ShrinkToFit(x, 20);
    }
    for (int i = 0; i < kLobbyRows; ++i) menu->machineRows.emplace_back(MachineRow(l, i));
    menu->computersText = Line(t, "Computers", {0, -140}, {900, 34}, 21);
    menu->delayText = Line(t, "InputDelay", {0, -174}, {900, 34}, 21);
    menu->lobbyStatus = Line(t, "Status", {0, -210}, {900, 36}, 23, kNoteColor);
    // Shares its position with the start button below. Show and UpdateLobby activate one or the
    // other, depending on whether this machine hosts.
    Button* ready = AddNavButton(t, {"Ready", Tr("Ready"), {0, -272}, "button_green"});
    OnClick(ready, m, [](OnlineMenu& o) { o.ToggleReady(); });
    // TRANSLATORS: the host's button in the lobby. Capitals, as on the art.
    Button* start = AddNavButton(t, {"StartMatch", TrC("button", "START"), {0, -272}, "button_yellow"});
    OnClick(start, m, [](OnlineMenu& o) { o.StartMatch(); });
    // TRANSLATORS: leaves the lobby (and the game) for the Online screen.
    Button* back = AddNavButton(t, {"Leave", Tr("Leave"), {-330, -272}, "button_grey", {220, 72}});
    BackShortcut(back);
    OnClick(back, m, [](OnlineMenu& o) { o.LeaveLobby(); });
    menu->readyButton = ready;
    menu->startButton = start;
    menu->lobbyView = v;
    auto* pick = v->AddComponent<SelectFirstActive>();
    // Listed in the order that Show prefers: start for the host, ready for the others, then Leave.
    pick->candidates = {Handle<Selectable>(start), Handle<Selectable>(ready), Handle<Selectable>(back)};
    // Leave is present for hosts and joined machines alike, which makes it the fallback; Show
    // replaces it with start or ready.
    menu->lobbyFocus = Handle<Selectable>(back);
}
}  // namespace

// Builds the whole screen under the canvas and returns the menu component; Open brings it up.
OnlineMenu* BuildOnlineScreen(Transform* canvas, MainMenu* menu) {
    GameObject* screen = Element("OnlineScreen", canvas, Fill());
    // Switched off before the component and views are added, so the menu is not enabled until Open
    // shows a finished screen.
    screen->SetActive(false);
    screen->AddComponent<CanvasGroup>();
    Transform* s = &screen->GetTransform();
    // Dimmed and framed as the character and map screens are.
    AddImage(screen, nullptr, Color(0.04f, 0.05f, 0.09f, 0.85f));
    // Made before the views, because earlier siblings are drawn behind later ones.
    PanelBack(Element("Backdrop", s, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-60, -40}}), "panel_dark", 1.0f);
    auto* online = screen->AddComponent<OnlineMenu>();
    online->mainMenu = menu;
    Handle<OnlineMenu> m(online);
    BuildHome(online, s, m);
    BuildHost(online, s, m);
    BuildJoin(online, s, m);
    BuildLobby(online, s, m);
    return online;
}

void RegisterOnlineMenuComponents() { ComponentRegistry::Register<OnlineMenu>("OnlineMenu"); }

}  // namespace hh
