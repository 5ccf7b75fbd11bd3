#include "game/session/OnlineMatch.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "game/controls/HumanControls.h"
#include "game/controls/Tutorial.h"
#include "game/core/KeyBindings.h"
#include "game/core/MatchEvents.h"
#include "game/core/MatchSeats.h"
#include "game/core/PlayerInput.h"
#include "game/core/ScriptObj.h"
#include "game/core/Settings.h"
#include "game/match/Gamemanager.h"
#include "game/net/OnlinePlay.h"
#include "game/player/Player.h"
#include "game/presentation/UiBuild.h"
#include "game/session/MatchSession.h"
#include "game/session/StateHash.h"
#include "platform/app/Application.h"
#include "platform/app/FrameLoop.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/ui/Text.h"

namespace hh {

namespace {

constexpr std::uint32_t kHashEvery = 60;
// After the last round, every machine plays on this long so the result is on screen.
constexpr std::uint32_t kResultFrames = 180;
// The end of a match that did not finish stays on screen this long before control goes back.
constexpr double kEndShownMs = 3000;
constexpr std::uint64_t kMaxStartDraws = 1'000'000;

Gamemanager* CurrentGm() {
    GameObject* holder = ScriptObj::Instance.Get();
    return holder ? holder->GetComponent<Gamemanager>() : nullptr;
}

const char* Env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

// The setup's names and values as a start message carries them.
std::vector<SetupValue> ToValues(const MatchSetup& setup) {
    ReplayHeader h;
    WriteSetup(setup, h);
    std::vector<SetupValue> out;
    for (const auto& [name, value] : h.settings) out.push_back({name, value});
    return out;
}

}  // namespace

OnlineMatch::OnlineMatch() = default;
OnlineMatch::~OnlineMatch() {
    if (keeper_) Prefs::EndScratch();
    FrameLoop::SetFrameGate({});
    PlayerInputs::SetSupplyHook({});
}

OnlineMatch& OnlineMatch::Get() {
    Engine& engine = Engine::Get();
    if (auto* existing = engine.GetSystem<OnlineMatch>()) return *existing;
    return *static_cast<OnlineMatch*>(engine.AddSystem(std::unique_ptr<OnlineMatch>(new OnlineMatch())));
}

void OnlineMatch::Install(bool headless) {
    OnlineMatch& m = Get();
    m.headless_ = headless;
    // Test hooks: a test plays a machine of another version or other content without building one.
    std::string version = GameVersion();
    if (const char* v = Env("HH_TEST_GAME_VERSION")) version = v;
    std::uint64_t hash = ContentHash();
    if (const char* v = Env("HH_TEST_CONTENT_HASH")) hash = std::strtoull(v, nullptr, 0);
    if (const char* v = Env("HH_TEST_DESYNC_FRAME")) m.desyncFrame_ = std::strtoll(v, nullptr, 10);
    OnlinePlay::SetIdentity(version, hash, replayformat::BuildIdentity());
    OnlinePlay::SetStartHook([](const NetMatchSettings& s, std::string& error) { return Get().StartAsHost(s, error); });
    FrameLoop::SetFrameGate([] { return Engine::IsRunning() ? Get().FrameReady() : true; });
    PlayerInputs::SetSupplyHook([] {
        if (Engine::IsRunning()) Get().Supply();
    });
}

void OnlineMatch::SetHostPlan(std::uint64_t seed, int rounds, float roundLimit) {
    hostSeed_ = seed;
    hostRounds_ = rounds;
    hostRoundLimit_ = roundLimit;
}

bool OnlineMatch::StartAsHost(const NetMatchSettings& settings, std::string& error) {
    LockstepHost* host = OnlinePlay::HostSession();
    if (!host) {
        error = "this machine hosts no game";
        return false;
    }
    MatchSetup s = CaptureMatchSetup(hostRounds_ > 0 ? MatchDriver::HeadlessRounds : MatchDriver::Play);
    s.seed = hostSeed_;
    s.randomDraws = 0;
    s.players = settings.players;
    s.humans = host->Humans();
    s.playUpTo = settings.playUpTo;
    s.difficulty = settings.difficulty;
    s.turnSensitivity = settings.turnSensitivity;
    // Every machine reads the humans' characters from the slots the start assigns.
    s.humanCharacters.clear();
    s.views.clear();
    s.online = true;
    s.steered = host->ComputerSteeredSlots();
    s.rounds = hostRounds_ > 0 ? hostRounds_ : 1;
    s.roundLimit = hostRoundLimit_;
    NetMatchSettings net = settings;
    net.rounds = static_cast<std::uint16_t>(std::max(0, hostRounds_));
    net.roundLimitSeconds = static_cast<std::uint16_t>(std::clamp(static_cast<int>(hostRoundLimit_), 0, 65535));
    return host->StartMatch(s.seed, net, {}, OnlinePlay::NowMs(), error, ToValues(s));
}

bool OnlineMatch::Begin() {
    NetSession* session = OnlinePlay::Session();
    const StartMsg& start = session->Start();
    ReplayHeader h;
    h.kind = ReplayKind::Race;
    h.seed = start.seed;
    for (const SetupValue& v : start.setup) h.settings[v.name] = v.value;
    // The humans sit in the first slots, their characters as the host assigned them.
    int humans = 0;
    bool seatedInOrder = true;
    for (int slot = 0; slot < kNetSlots; ++slot) {
        const SlotAssignment& a = start.slots[static_cast<std::size_t>(slot)];
        if (a.kind != SlotKind::Human) continue;
        seatedInOrder = seatedInOrder && slot == humans;
        h.settings["character-" + std::to_string(++humans)] = std::to_string(a.character);
    }
    std::string error;
    std::optional<MatchSetup> setup = ReadSetup(h, &error);
    if (setup && (!seatedInOrder || !setup->online || setup->humans != humans || setup->players != start.settings.players))
        error = "its players do not match its slots";
    // Putting the generator that far along would take this machine ages: a host never asks it.
    else if (setup && setup->randomDraws > kMaxStartDraws)
        error = "its generator starts " + std::to_string(setup->randomDraws) + " numbers in";
    else if (setup && !SetupPlayable(*setup, &error))
        setup.reset();
    if (!setup || !error.empty()) {
        Log::Error("The host's match cannot be played here (" + error + "); leaving the game");
        session->Leave();
        handedBack_ = true;
        return false;
    }
    setup_ = *setup;
    // Each window's cameras follow its own humans. Where a camera looks can change the match at
    // the last bit of a float (two characters in contact on Glacier solved a hair apart when one
    // machine followed one of them and the others another), so a machine nobody watches, a
    // headless one, follows player 1 as every other headless machine does, and a window's
    // replay looks where the window did.
    if (!headless_) setup_->views.assign(session->LocalSlots().begin(), session->LocalSlots().end());
    else setup_->views.clear();
    if (setup_->views.size() > 2) setup_->views.resize(2);
    if (setup_->views.empty()) setup_->views.push_back(0);
    keeper_ = std::make_unique<MatchSettingsKeeper>();
    // Nothing of another machine's match is kept here: its kill counts, coins and the like.
    Prefs::BeginScratch();
    Prefs::SetInt(Tutorial::kSeenKey, 1);
    ApplyMatchSetup(*setup_);
    MatchEvents::SetSupplied(true);
    BeginMatchScene(&*setup_);
    begun_ = true;
    handedBack_ = false;
    ended_ = false;
    running_.reset();
    handedOver_ = {};
    overAt_.reset();
    roundsOver_ = 0;
    roundOverSeen_ = false;
    waited_ = 0;
    framesRun_ = 0;
    lastSampled_.assign(session->LocalSlots().size(), PlayerInput{});
    clock_.Start(session->MatchStartMs());
    Log::Info("The online match starts: " + std::to_string(setup_->players) + " players, " + std::to_string(humans) +
              " humans, input delay " + std::to_string(session->InputDelay()) + " frames" +
              (session->Paced() ? "" : ", as fast as the inputs come"));
    if (runnerLoadsScene_) {
        // A headless machine plays the match as the round runner: its replay must be played so.
        MatchSetup extras;
        extras.driver = MatchDriver::HeadlessRounds;
        extras.rounds = start.settings.rounds > 0 ? start.settings.rounds : 100000;
        extras.roundLimit = start.settings.roundLimitSeconds > 0 ? start.settings.roundLimitSeconds : 300.0f;
        MatchSession::Get().SetRunExtras(extras);
    } else {
        Engine::Get().LoadSceneNow(1);
    }
    return true;
}

bool OnlineMatch::FrameReady() {
    OnlinePlay::Update();
    NetSession* session = OnlinePlay::Session();
    if (!begun_) {
        if (session && session->Phase() == NetPhase::Lobby) Lobby();
        // From the command line, a game that could not be joined is the end of the run too.
        if (session && session->Phase() == NetPhase::Ended && (autoReady_ || autoStart_ > 0) && !lobbyEndSaid_) {
            lobbyEndSaid_ = true;
            if (const auto& listener = OnlinePlay::MatchEndListener()) listener(session->End());
        }
        if (!session || session->Phase() != NetPhase::Running || handedBack_) return true;
        if (!Begin()) return true;
        if (!runnerLoadsScene_) return false;
    }
    if (handedBack_) return true;
    const double now = OnlinePlay::NowMs();
    if (!headless_) ShowNotice();
    if (running_) return true;
    if (ended_ || !session) {
        EndOfMatch(now);
        return false;
    }
    // With a human at any machine, frames keep real time; a window's clock does that already.
    const bool paced = headless_ && session->Paced();
    if (paced && !clock_.Due(now)) return false;
    std::optional<NetFrame> f = session->TakeFrame(now);
    if (!f) {
        if (session->Phase() == NetPhase::Ended) {
            ended_ = true;
            endedAtMs_ = now;
            Log::Info(OnlinePlay::EndText().English() + " (after " + std::to_string(framesRun_) + " game frames)");
            return false;
        }
        if (paced) clock_.Missed();
        if (!session->Paused()) waitedFlag_ = true;
        if (session->Paused()) {
            clock_.Resume(now);
            PauseKey(*session, true);
        }
        return false;
    }
    if (paced) clock_.Ran(now);
    if (waitedFlag_) ++waited_;
    waitedFlag_ = false;
    // The very next game frame is this one, whether or not the characters' controls stage runs
    // in it (a scene's first frames have no characters yet).
    running_ = f;
    supplied_ = false;
    return true;
}

void OnlineMatch::Lobby() {
    if (autoReady_ && !readySent_ && OnlinePlay::JoinSession()) {
        OnlinePlay::SetReady(true);
        readySent_ = true;
    }
    if (LockstepHost* host = OnlinePlay::HostSession(); autoStart_ > 0 && host && host->Machines() >= autoStart_ && OnlinePlay::CanStart()) {
        std::string error;
        if (!OnlinePlay::StartMatch(error)) {
            Log::Error("The match cannot start: " + error);
            autoStart_ = 0;
        }
    }
}

namespace {
bool PausePressed() {
    return Input::GetButtonDown("Pause") || Input::GetKeyDown(Settings::keyBindings().Get(KeyBindings::Pause));
}
}  // namespace

void OnlineMatch::PauseKey(NetSession& session, bool framesStopped) {
    if (headless_ || session.LocalSlots().empty()) return;
    if (framesStopped) {
        // No game frame takes the devices' events while the match stands still: the key that
        // resumes it is read here.
        Input::BeginFrame();
        Application::DeliverEvents();
    }
    if (PausePressed()) session.SetPaused(!session.Paused(), 0);
}

bool OnlineMatch::WaitForFrame() {
    while (true) {
        if (Application::StopSignal()) return false;
        if (FrameReady()) return InMatch();
        if (ended_ || handedBack_) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(250));
    }
}

void OnlineMatch::Supply() {
    if (!InMatch()) return;
    if (!running_) {
        // Only a frame the gate let through may run: anything else would run ahead of the others.
        Log::Error("An online game frame ran without its inputs");
        return;
    }
    supplied_ = true;
    const NetFrame& f = *running_;
    Gamemanager* gm = CurrentGm();
    for (int slot = 0; slot < kNetSlots; ++slot) {
        const SlotKind steer = f.steer[static_cast<std::size_t>(slot)];
        if (steer == SlotKind::Human) {
            PlayerInputs::SetSource(slot, InputSource::Supplied);
            PlayerInputs::Set(slot, f.inputs[static_cast<std::size_t>(slot)]);
        } else if (steer == SlotKind::Computer && slot < setup_->humans && !handedOver_[static_cast<std::size_t>(slot)]) {
            // The host announced this frame for every machine alike.
            handedOver_[static_cast<std::size_t>(slot)] = true;
            Log::Info("Player " + std::to_string(slot + 1) + " is played by the computer from game frame " +
                      std::to_string(f.frame));
            if (gm) gm->HandOverToComputer(slot);
            else MatchSeats::HandOver(slot);
            MatchSession::Get().NoteHandOver(slot);
        }
    }
    // Test hook: this machine alone nudges a character, as a bug that plays differently here would.
    if (desyncFrame_ >= 0 && f.frame == static_cast<std::uint32_t>(desyncFrame_) && gm)
        for (int id = 0; id < kNetSlots; ++id)
            if (Player* p = gm->GetPlayer(id)) {
                Transform& t = p->GetTransform();
                const Vector3 at = t.GetPosition();
                t.SetPosition({at.x + 0.5f, at.y, at.z});
                Log::Info("Test hook: player " + std::to_string(id + 1) + " nudged at game frame " + std::to_string(f.frame));
                break;
            }
}

void OnlineMatch::SendLocalInputs() {
    NetSession* session = OnlinePlay::Session();
    if (!session || !session->NeedsLocalInput()) return;
    const std::vector<int>& slots = session->LocalSlots();
    std::vector<PlayerInput> inputs(slots.size());
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const int slot = slots[i];
        // A soak run's human: what the computer player on this slot would do, which every
        // machine works out alike, goes out as the human's input.
        if (setup_->steered & (1 << slot)) inputs[i] = PlayerInputs::Chosen(slot);
        else inputs[i] = HumanControls::Sample(static_cast<int>(i), lastSampled_[i]);
        lastSampled_[i] = inputs[i];
    }
    session->SubmitLocalInputs(inputs);
}

void OnlineMatch::AfterLateUpdate() {
    if (!InMatch() || !running_) return;
    // A frame without the controls stage still hands over what the host announced for it.
    if (!supplied_) Supply();
    const std::uint32_t frame = running_->frame;
    running_.reset();
    framesRun_ = frame + 1;
    NetSession* session = OnlinePlay::Session();
    if (!session) return;
    if ((frame + 1) % kHashEvery == 0) session->ReportStateHash(frame, HashMatchState());
    SendLocalInputs();
    PauseKey(*session, false);
    Gamemanager* gm = CurrentGm();
    if (!gm) return;
    if (roundOverSeen_ && !gm->IsRoundOver()) roundOverSeen_ = false;
    if (!roundOverSeen_ && gm->IsRoundOver()) {
        roundOverSeen_ = true;
        ++roundsOver_;
        // The headless runner does this itself; a window plays a rounds match the same way.
        const bool rounds = setup_->driver == MatchDriver::HeadlessRounds;
        if (rounds && !runnerLoadsScene_ && roundsOver_ < setup_->rounds && gm->IsMatchOver()) gm->PlayAgain();
        if ((rounds && roundsOver_ >= setup_->rounds) || (!rounds && gm->IsMatchOver()))
            overAt_ = framesRun_ + (rounds ? 0 : kResultFrames);
    }
    if (LockstepHost* host = OnlinePlay::HostSession(); host && overAt_ && framesRun_ >= *overAt_ && !host->Ending() &&
                                                          host->Phase() == NetPhase::Running && !runnerLoadsScene_)
        host->EndMatch(framesRun_);
}

void OnlineMatch::ShowNotice() {
    const LocalText text = OnlinePlay::StatusText();
    GameObject* canvas = GameObject::Find("OnlineNotice");
    if (text.Empty()) {
        if (canvas) canvas->SetActive(false);
        return;
    }
    if (!canvas) {
        canvas = MakeCanvas("OnlineNotice", 96);
        RectDef r{{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -150}, {1100, 52}};
        ShadowedText(Element("Text", &canvas->GetTransform(), r), text, 30, TextAnchor::MiddleCenter,
                     Color{1.0f, 0.92f, 0.55f, 1.0f});
    }
    if (Text* t = canvas->GetComponentInChildren<Text>(true)) t->SetText(text);
    canvas->SetActive(true);
}

void OnlineMatch::EndOfMatch(double nowMs) {
    if (handedBack_) return;
    if (headless_ || nowMs - endedAtMs_ < kEndShownMs) return;
    handedBack_ = true;
    begun_ = false;
    MatchEvents::SetSupplied(false);
    keeper_.reset();
    Prefs::EndScratch();
    NetEnd end;
    if (NetSession* s = OnlinePlay::Session()) end = s->End();
    if (const auto& listener = OnlinePlay::MatchEndListener()) listener(end);
    else Engine::Get().LoadScene(0);
}

}  // namespace hh
