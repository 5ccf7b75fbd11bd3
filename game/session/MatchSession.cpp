#include "game/session/MatchSession.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "game/controls/Tutorial.h"
#include "game/core/CharacterItem.h"
#include "game/core/GamePoolManager.h"
#include "game/core/MapData.h"
#include "game/core/MatchEvents.h"
#include "game/core/PlayerInput.h"
#include "game/core/PlayerStats.h"
#include "game/core/RoundTally.h"
#include "game/core/ScriptObj.h"
#include "game/core/Settings.h"
#include "game/match/GameScene.h"
#include "game/presentation/UiBuild.h"
#include "game/match/Gamemanager.h"
#include "game/match/HeadlessRunner.h"
#include "game/match/TimeTrialRun.h"
#include "game/session/StateHash.h"
#include "game/timetrial/TimeTrialManager.h"
#include "platform/audio/Audio.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics2D.h"

namespace hh {

namespace rf = replayformat;

namespace {

constexpr std::uint32_t kHashEvery = rf::kFramesPerSecond;

Gamemanager* CurrentGm() {
    GameObject* holder = ScriptObj::Instance.Get();
    return holder ? holder->GetComponent<Gamemanager>() : nullptr;
}

bool RoundOver(const Gamemanager& gm) {
    if (!Settings::IsTimeTrial()) return gm.IsRoundOver();
    const TimeTrialManager* trial = gm.GetComponent<TimeTrialManager>();
    return trial ? TrialOver(gm, *trial) : gm.IsRoundOver();
}

// The round's line, as the headless runners print it.
std::string LineOf(const Gamemanager& gm, int round) {
    if (Settings::IsTimeTrial())
        if (const TimeTrialManager* trial = gm.GetComponent<TimeTrialManager>()) return TrialLine(*trial);
    return RoundLine(round, gm);
}

// The match is over as far as a recording goes: a race won, a trial run ended.
bool MatchOver(const Gamemanager& gm) { return Settings::IsTimeTrial() ? RoundOver(gm) : gm.IsMatchOver(); }

int Winner() {
    const auto& wins = Gamemanager::playerRoundWins;
    if (Settings::IsTimeTrial() || wins.empty()) return -1;
    return static_cast<int>(std::max_element(wins.begin(), wins.end()) - wins.begin());
}

std::uint8_t ClockNow() {
    return static_cast<std::uint8_t>((Time::DeltaTime() > 0 ? 1 : 0) | (Time::TimeScale() > 0 ? 2 : 0));
}

void SetClock(bool running) {
    Time::SetTimeScale(running ? 1.0f : 0.0f);
    AudioListener::SetPause(!running);
}

std::uint32_t Rgba(const Color& c) {
    auto b = [](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return b(c.r) << 24 | b(c.g) << 16 | b(c.b) << 8 | b(c.a);
}

std::string Seconds(std::uint32_t frame) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(frame) / rf::kFramesPerSecond);
    return buf;
}

}  // namespace

ReplayHeader MatchHeader(const MatchSetup& setup) {
    ReplayHeader h;
    h.gameVersion = GameVersion();
    h.buildIdentity = rf::BuildIdentity();
    h.contentHash = ContentHash();
    h.startDate = static_cast<std::int64_t>(std::time(nullptr));
    for (int slot = 0; slot < setup.players && slot < PlayerInputs::kSlots; ++slot) {
        ReplayPlayer p;
        p.slot = static_cast<std::uint8_t>(slot);
        p.human = slot < setup.humans;
        const auto& chars = Gamemanager::characters;
        if (static_cast<std::size_t>(slot) < chars.size() && chars[static_cast<std::size_t>(slot)]) {
            p.characterId = static_cast<std::uint32_t>(std::max(0, chars[static_cast<std::size_t>(slot)]->playerID));
            p.characterName = chars[static_cast<std::size_t>(slot)]->playerName;
        }
        p.colour = Rgba(Settings::playerColors[static_cast<std::size_t>(slot) % Settings::playerColors.size()]);
        h.players.push_back(std::move(p));
    }
    WriteSetup(setup, h);
    return h;
}

// ---- recording ----

struct MatchSession::Recorder {
    std::optional<ReplayStore> store;  // every match into the store, or
    std::string path;                  // the run into this file
    MatchSetup extras;
    bool wholeRun = false;  // the headless runners: every match they play, in one file

    bool started = false;
    bool done = false;  // recorded what it was to record; hears nothing more
    MatchSetup setup;
    std::unique_ptr<ReplayWriter> writer;
    std::uint32_t frame = 0;
    std::vector<ReplayInput> records;
    std::vector<ReplayEvent> early;  // events before the writer exists (the first frame)
    int round = 0;
    bool roundPending = false;
    bool roundOverSeen = false;
    bool lineDue = false;
    int lastClock = -1;
    std::optional<std::string> notice;

    void Event(ReplayEventKind kind, std::uint8_t value) {
        if (writer) writer->AddEvent(frame, kind, value);
        else early.push_back({frame, kind, value});
    }
    void TakeNotice() {
        if (!writer) return;
        if (auto n = writer->TakeNotice(); n && !notice) {
            notice = std::move(n);
            if (store) ShowNotice(*notice);
        }
    }
    // Once, over the match, for a few seconds: the match goes on.
    static void ShowNotice(const std::string& text) {
        GameObject* canvas = MakeCanvas("ReplayNotice", 95);
        RectDef r{{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 40}, {1100, 44}};
        ShadowedText(Element("Text", &canvas->GetTransform(), r), LocalText(text), 24, TextAnchor::MiddleCenter,
                     Color{1.0f, 0.55f, 0.45f, 1.0f});
        canvas->SetActive(true);
        Engine::Get().Destroy(canvas, 6);
    }
    void EmitDueLine() {
        if (!lineDue || !writer) return;
        lineDue = false;
        if (Gamemanager* gm = CurrentGm()) writer->EndRound(LineOf(*gm, round));
        TakeNotice();
    }
    // Writes what there is: the match's end when it ended. False when it is not on disk.
    bool Close(bool completed = false) {
        if (!writer) return true;
        EmitDueLine();
        Gamemanager* gm = CurrentGm();
        const bool over = completed || (gm && MatchOver(*gm));
        if (const int w = Winner(); over && w >= 0 && gm && gm->IsMatchOver()) writer->SetWinner(w);
        const bool ok = over ? writer->Finish() : writer->Checkpoint();
        TakeNotice();
        writer.reset();
        return ok;
    }
    void Begin() {
        setup = CaptureMatchSetup(extras.driver);
        setup.rounds = extras.rounds;
        setup.roundLimit = extras.roundLimit;
        setup.assistAfter = extras.assistAfter;
        setup.trialTimeLimit = extras.trialTimeLimit;
        setup.trialFrames = extras.trialFrames;
        started = true;
        frame = 0;
        round = 1;
        roundPending = true;
        roundOverSeen = false;
        lineDue = false;
        lastClock = -1;
        early.clear();
        writer.reset();
    }
};

// ---- playing ----

struct MatchSession::Player {
    ReplayData data;
    MatchSetup setup;
    std::function<void(const std::string&)> print;
    std::unique_ptr<MatchSettingsKeeper> keeper;

    std::uint32_t frame = 0;
    std::size_t nextHash = 0, nextEvent = 0, nextLine = 0;
    int round = 0;
    bool roundOverSeen = false;
    bool lineDue = false;
    bool firstBuild = true;
    bool quiet = false;
    std::uint32_t checked = 0;
    std::optional<Mismatch> mismatch;

    // What it takes to start a round again in this process.
    struct RoundStart {
        std::uint32_t frame = 0;
        int round = 0;
        std::size_t nextHash = 0, nextEvent = 0, nextLine = 0;
        Random::State random;
        Engine::ClockState clock;
        float timeScale = 1;
        bool firstPlay = true;
        std::vector<int> wins, totalWins, finishOrder;
        std::vector<std::shared_ptr<CharacterItem>> characters;
        std::shared_ptr<MapData> curMap;
        int kills = 0, deaths = 0;
        std::shared_ptr<const Physics2D::History> world;
        Prefs::Values prefs;  // kill counts and the like that the match reads back
    };
    std::vector<RoundStart> starts;
    std::optional<std::size_t> restartTo;
    // The clocks before the replay took them back to the match's: they go on from there after.
    Engine::ClockState before;

    std::function<bool()> everyFrame;
    std::function<void(bool)> onEnd;
    bool endWhenPlayedOut = false;
    bool helped = false;

    // What the headless rounds runner does between two game frames, done where the next frame
    // begins (nothing of the game runs in between): the first camera follows the leader, a
    // stuck round is helped once, and a won match goes on as a new one.
    void BetweenFrames() {
        Gamemanager* gm = CurrentGm();
        if (!gm || frame == 0) return;
        if (gm->IsRacing()) FollowLeader(*gm);
        if (setup.assistAfter > 0 && !helped && gm->IsRacing() && gm->GetRaceTime() > setup.assistAfter) {
            HelpLeader(*gm);
            helped = true;
        }
        if (roundOverSeen && !lineDue && gm->IsMatchOver() && round < setup.rounds && !playAgainDone) {
            playAgainDone = true;
            gm->PlayAgain();
        }
    }
    bool playAgainDone = false;

    void Differs(std::uint32_t at, std::string what) {
        if (mismatch) return;
        mismatch = Mismatch{at, std::move(what)};
        Log::Info("The replay's " + mismatch->what + " differs at game frame " + std::to_string(at) +
                  ": from there it shows another match than the one recorded");
    }
    void EmitDueLine() {
        if (!lineDue) return;
        lineDue = false;
        Gamemanager* gm = CurrentGm();
        if (!gm) return;
        const std::string line = LineOf(*gm, round);
        const std::size_t index = nextLine++;
        if (index >= data.resultLines.size() || data.resultLines[index].text != line) Differs(frame, "round line");
        if (!quiet && print) print(line);
    }
    RoundStart Keep() const {
        RoundStart s;
        s.frame = frame;
        s.round = round;
        s.nextHash = nextHash;
        s.nextEvent = nextEvent;
        s.nextLine = nextLine;
        s.random = Random::SaveState();
        s.clock = Engine::Get().GetClockState();
        s.timeScale = Time::TimeScale();
        s.firstPlay = Gamemanager::firstPlay;
        s.wins = Gamemanager::playerRoundWins;
        s.totalWins = Gamemanager::totalPlayerRoundWins;
        s.finishOrder = Gamemanager::playerFinshOrder;
        s.characters = Gamemanager::characters;
        s.curMap = Gamemanager::curMap;
        s.kills = PlayerStats::kills;
        s.deaths = PlayerStats::deaths;
        s.world = Physics2D::KeepEmptyWorld();
        s.prefs = Prefs::CopyValues();
        return s;
    }
    void PutBack(const RoundStart& s) {
        frame = s.frame;
        round = s.round;
        nextHash = s.nextHash;
        nextEvent = s.nextEvent;
        nextLine = s.nextLine;
        Random::RestoreState(s.random);
        Engine::Get().SetClockState(s.clock);
        SetClock(s.timeScale > 0);
        Gamemanager::firstPlay = s.firstPlay;
        Gamemanager::playerRoundWins = s.wins;
        Gamemanager::totalPlayerRoundWins = s.totalWins;
        Gamemanager::playerFinshOrder = s.finishOrder;
        Gamemanager::characters = s.characters;
        Gamemanager::curMap = s.curMap;
        PlayerStats::kills = s.kills;
        PlayerStats::deaths = s.deaths;
        Prefs::PutBackValues(s.prefs);
        mismatch.reset();
    }
    // The clock as the recording had it when frame `f` began, from its Clock events.
    void ClockForFrameStart(std::uint32_t f) {
        for (std::size_t k = nextEvent; k < data.events.size() && data.events[k].frame <= f; ++k)
            if (data.events[k].frame == f && data.events[k].kind == ReplayEventKind::Clock)
                SetClock((data.events[k].value & 1) != 0);
    }
};

// ---- the system ----

MatchSession::MatchSession() {
    SetGameSceneBuildHook([this] { OnSceneBuild(); });
    PlayerInputs::SetFrameHook([this] { OnControls(); });
    MatchEvents::SetReadyListener([this](int slot) { OnReady(slot); });
}

MatchSession::~MatchSession() {
    // The engine is going: nothing may call back into this one.
    if (player_) {
        MatchEvents::SetSupplied(false);
        Prefs::EndScratch();
        player_.reset();
    }
    SetGameSceneBuildHook({});
    PlayerInputs::SetFrameHook({});
    MatchEvents::SetReadyListener({});
}

MatchSession& MatchSession::Get() {
    Engine& engine = Engine::Get();
    if (auto* existing = engine.GetSystem<MatchSession>()) return *existing;
    return *static_cast<MatchSession*>(engine.AddSystem(std::unique_ptr<MatchSession>(new MatchSession())));
}

void MatchSession::RecordMatchesTo(const ReplayStore& store) {
    recorder_ = std::make_unique<Recorder>();
    recorder_->store = store;
}

void MatchSession::RecordRunTo(std::string path, const MatchSetup& extras) {
    recorder_ = std::make_unique<Recorder>();
    recorder_->path = std::move(path);
    recorder_->extras = extras;
    recorder_->wholeRun = extras.driver != MatchDriver::Play;
}

void MatchSession::SetRunExtras(const MatchSetup& extras) {
    if (!recorder_ || recorder_->store || recorder_->started) return;
    recorder_->extras = extras;
    recorder_->wholeRun = extras.driver != MatchDriver::Play;
}

bool MatchSession::EndRecording(bool completed) {
    if (!recorder_) return true;
    const bool ok = recorder_->Close(completed);
    recorder_->done = true;
    return ok;
}

std::optional<std::string> MatchSession::TakeNotice() {
    if (!recorder_) return std::nullopt;
    recorder_->TakeNotice();
    return std::exchange(recorder_->notice, std::nullopt);
}

void MatchSession::OnSceneBuild() {
    const bool newMatch = Gamemanager::firstPlay || Settings::IsTimeTrial();
    if (Player* p = player_.get()) {
        if (p->restartTo) {
            p->PutBack(p->starts[*p->restartTo]);
            // The first round starts from a fresh world, as the match did; a later one from the
            // world as that round found it.
            const Player::RoundStart& start = p->starts[*p->restartTo];
            if (*p->restartTo == 0) BeginMatchScene(nullptr);
            else if (!start.world || !Physics2D::PutBackEmptyWorld(*start.world))
                Log::Info("Round " + std::to_string(start.round) +
                          " starts again with the physics world as it is now; it may play differently");
            p->restartTo.reset();
        } else {
            if (p->firstBuild) BeginMatchScene(&p->setup);
            else if (newMatch) BeginMatchScene(nullptr);
            p->firstBuild = false;
            ++p->round;
            if (std::none_of(p->starts.begin(), p->starts.end(), [&](const Player::RoundStart& s) { return s.round == p->round; }))
                p->starts.push_back(p->Keep());
        }
        p->roundOverSeen = false;
        p->lineDue = false;
        p->helped = false;
        p->playAgainDone = false;
        return;
    }
    // Every match starts from a fresh world, recorded or not, so recording changes nothing.
    if (newMatch) BeginMatchScene(nullptr);
    Recorder* r = recorder_.get();
    if (!r || r->done) return;
    if (!r->started) {
        if (newMatch) r->Begin();
        return;
    }
    if (newMatch && !r->wholeRun) {
        r->Close();
        // A file holds the run's first match; the store gets every one.
        if (!r->store) {
            r->done = true;
            return;
        }
        r->Begin();
        return;
    }
    ++r->round;
    r->roundPending = true;
    r->roundOverSeen = false;
}

void MatchSession::NoteHandOver(int slot) {
    if (Recorder* r = recorder_.get(); r && r->started && !r->done && PlayerInputs::ValidSlot(slot))
        r->Event(ReplayEventKind::HandOver, static_cast<std::uint8_t>(slot));
}

void MatchSession::OnReady(int slot) {
    if (Recorder* r = recorder_.get(); r && r->started && !r->done)
        r->Event(ReplayEventKind::Ready, static_cast<std::uint8_t>(slot));
}

void MatchSession::AfterInput() {
    if (Player* p = player_.get()) {
        p->EmitDueLine();
        if (p->setup.driver == MatchDriver::HeadlessRounds) p->BetweenFrames();
        const std::uint32_t frames = p->data.inputs.Frames();
        const bool leave = p->everyFrame && p->everyFrame();
        if (leave || (p->frame >= frames && p->endWhenPlayedOut)) {
            std::function<void(bool)> onEnd = std::move(p->onEnd);
            StopPlaying();
            if (onEnd) onEnd(leave);
            return;
        }
        auto& ev = p->data.events;
        while (p->nextEvent < ev.size() && ev[p->nextEvent].frame < p->frame) ++p->nextEvent;
        for (; p->nextEvent < ev.size() && ev[p->nextEvent].frame == p->frame; ++p->nextEvent) {
            const ReplayEvent& e = ev[p->nextEvent];
            if (e.kind == ReplayEventKind::Ready) MatchEvents::SupplyReady(e.value);
            else if (e.kind == ReplayEventKind::Clock) SetClock((e.value & 2) != 0);
        }
        return;
    }
    Recorder* r = recorder_.get();
    if (!r || !r->started || r->done) return;
    r->EmitDueLine();
    // The line of a match's last round has gone in: the match is on disk, whole.
    if (Gamemanager* gm = CurrentGm(); gm && !r->wholeRun && r->writer && r->roundOverSeen && MatchOver(*gm)) {
        r->Close();
        if (!r->store) r->done = true;
        else r->started = false;
        return;
    }
    if (const std::uint8_t clock = ClockNow(); clock != r->lastClock) {
        r->lastClock = clock;
        r->Event(ReplayEventKind::Clock, clock);
    }
}

void MatchSession::OnControls() {
    Player* p = player_.get();
    if (!p || p->frame >= p->data.inputs.Frames()) return;
    // Where the live match handed a slot over: before the characters act, as it was then.
    const auto& ev = p->data.events;
    auto it = std::lower_bound(ev.begin(), ev.end(), p->frame, [](const ReplayEvent& e, std::uint32_t f) { return e.frame < f; });
    for (; it != ev.end() && it->frame == p->frame; ++it)
        if (it->kind == ReplayEventKind::HandOver)
            if (Gamemanager* gm = CurrentGm()) gm->HandOverToComputer(it->value);
    for (std::size_t i = 0; i < p->data.header.players.size(); ++i) {
        const int slot = p->data.header.players[i].slot;
        if (!PlayerInputs::ValidSlot(slot)) continue;
        PlayerInputs::SetSource(slot, InputSource::Supplied);
        PlayerInputs::Set(slot, PlayerInput::FromByte(p->data.inputs.At(p->frame, i)).value_or(PlayerInput{}));
    }
}

void MatchSession::AfterLateUpdate() {
    Gamemanager* gm = CurrentGm();
    if (Player* p = player_.get()) {
        if (p->frame >= p->data.inputs.Frames()) return;
        if (gm && !p->roundOverSeen && RoundOver(*gm)) {
            p->roundOverSeen = true;
            p->lineDue = true;
        }
        const std::uint32_t f = p->frame;
        if ((f + 1) % kHashEvery == 0) {
            auto& hashes = p->data.hashes;
            while (p->nextHash < hashes.size() && hashes[p->nextHash].frame < f) ++p->nextHash;
            if (p->nextHash < hashes.size() && hashes[p->nextHash].frame == f) {
                ++p->checked;
                if (hashes[p->nextHash].hash != HashMatchState()) p->Differs(f, "state hash");
                ++p->nextHash;
            }
        }
        ++p->frame;
        p->ClockForFrameStart(p->frame);
        return;
    }
    Recorder* r = recorder_.get();
    if (!r || !r->started || r->done || !gm) return;
    if (!r->writer) {
        ReplayHeader header = MatchHeader(r->setup);
        if (const TimeTrialManager* trial = gm->GetComponent<TimeTrialManager>()) {
            r->setup.trialRecord = trial->recordTime;
            r->setup.ghostIdentity = trial->ghostIdentity;
            WriteSetup(r->setup, header);
        }
        r->writer = r->store ? std::make_unique<ReplayWriter>(*r->store, std::move(header))
                             : std::make_unique<ReplayWriter>(r->path, std::move(header));
        for (const ReplayEvent& e : r->early) r->writer->AddEvent(e.frame, e.kind, e.value);
        r->early.clear();
    }
    // What every slot held this frame (nothing writes them after the controls stage).
    r->records.assign(static_cast<std::size_t>(std::clamp(r->setup.players, 0, PlayerInputs::kSlots)), 0);
    for (std::size_t slot = 0; slot < r->records.size(); ++slot)
        r->records[slot] = PlayerInputs::Current(static_cast<int>(slot)).ToByte();
    if (r->roundPending) {
        r->roundPending = false;
        std::shared_ptr<MapData> map = Gamemanager::GetCurMap();
        std::uint32_t id = 0;
        if (map) id = static_cast<std::uint32_t>(std::strtoul(map->GetMapID().c_str(), nullptr, 10));
        r->writer->BeginRound(static_cast<std::uint32_t>(r->round), id, map ? map->mapName : std::string());
    }
    r->writer->AddFrame(r->records);
    if ((r->frame + 1) % kHashEvery == 0) r->writer->AddStateHash(r->frame, HashMatchState());
    if (!r->roundOverSeen && RoundOver(*gm)) {
        r->roundOverSeen = true;
        r->lineDue = true;
    }
    ++r->frame;
    r->TakeNotice();
}

void MatchSession::AfterSceneLoad() {
    if (Engine::Get().ActiveSceneIndex() == 1) return;
    // The game scene was left (the menu): a match that was on is kept as far as it went.
    if (Recorder* r = recorder_.get(); r && r->started && !r->done) {
        r->Close();
        if (!r->store) r->done = true;
        else r->started = false;
    }
}

// ---- playing: the interface ----

bool MatchSession::Play(ReplayData replay, std::function<void(const std::string&)> print, std::string* error) {
    std::optional<MatchSetup> setup = ReadSetup(replay.header, error);
    if (!setup || !SetupPlayable(*setup, error)) return false;
    for (std::size_t i = 0; i < replay.inputs.Players(); ++i)
        for (const ReplayInputs::Run& run : replay.inputs.Runs(i))
            if (!PlayerInput::FromByte(run.record)) {
                if (error)
                    *error = "player " + std::to_string(i + 1) + "'s input record at game frame " +
                             std::to_string(run.start) + " has bits this game does not know";
                return false;
            }
    // A match being recorded is over once a replay takes the scene; the recorder waits for the
    // next match after the replay.
    if (Recorder* r = recorder_.get(); r && r->started && !r->done) {
        r->Close();
        if (r->store) r->started = false;
        else r->done = true;
    }
    auto p = std::make_unique<Player>();
    p->keeper = std::make_unique<MatchSettingsKeeper>();
    p->data = std::move(replay);
    p->setup = *setup;
    p->print = std::move(print);
    p->before = Engine::Get().GetClockState();
    MatchEvents::SetSupplied(true);
    // Nothing the replay does is kept: coins, kill counts and the like go back when it ends.
    Prefs::BeginScratch();
    // The how-to-play panel is for a player's own first match, not for watching one: the
    // recorded ready-up comes when it came.
    Prefs::SetInt(Tutorial::kSeenKey, 1);
    ApplyMatchSetup(p->setup);
    SetClock(true);
    player_ = std::move(p);
    player_->ClockForFrameStart(0);
    return true;
}

void MatchSession::StopPlaying() {
    if (!player_) return;
    MatchEvents::SetSupplied(false);
    SetClock(true);
    for (int slot = 0; slot < PlayerInputs::kSlots; ++slot)
        if (PlayerInputs::Source(slot) == InputSource::Supplied) PlayerInputs::SetSource(slot, InputSource::None);
    // What waits on the clocks outside the match (the menus' own timing) waited through the
    // replay as through any match: the clocks go on from where they were, by the time watched.
    const Engine::ClockState now = Engine::Get().GetClockState();
    const double watched = std::max(0.0, now.unscaledTime - player_->setup.clock.unscaledTime);
    Engine::ClockState after = player_->before;
    after.time += watched;
    after.fixedTime += watched;
    after.unscaledTime += watched;
    Engine::Get().SetClockState(after);
    player_.reset();  // the keeper puts the player's settings back
    Prefs::EndScratch();
}

std::uint32_t MatchSession::Frame() const { return player_ ? player_->frame : 0; }
std::uint32_t MatchSession::Length() const { return player_ ? player_->data.inputs.Frames() : 0; }
bool MatchSession::PlayedOut() const { return player_ && player_->frame >= player_->data.inputs.Frames(); }

std::optional<MatchSession::Mismatch> MatchSession::FirstMismatch() {
    if (!player_) return std::nullopt;
    // Played out: the last round's line, due at a next frame that never comes, is checked now.
    if (player_->frame >= player_->data.inputs.Frames()) player_->EmitDueLine();
    return player_->mismatch;
}

std::uint32_t MatchSession::HashesChecked() const { return player_ ? player_->checked : 0; }

std::vector<std::uint32_t> MatchSession::RoundStartsSoFar() const {
    std::vector<std::uint32_t> out;
    if (player_)
        for (const auto& s : player_->starts) out.push_back(s.frame);
    return out;
}

const ReplayData* MatchSession::Replay() const { return player_ ? &player_->data : nullptr; }
const MatchSetup* MatchSession::Setup() const { return player_ ? &player_->setup : nullptr; }

bool MatchSession::RestartRound(std::size_t roundIndex) {
    if (!player_ || roundIndex >= player_->starts.size()) return false;
    player_->restartTo = roundIndex;
    // The match began without pooled effects: the first round starts again without them. A
    // later round keeps the pool, its effects all put away, so the world empties with the scene.
    if (GameObject* pool = GamePoolManager::poolHolder.Get()) {
        if (roundIndex == 0) {
            Engine::Get().DestroyImmediate(pool);
            GamePoolManager::DestroyPools();
        } else {
            std::vector<GameObject*> out;
            Transform& holder = pool->GetTransform();
            for (int k = 0; k < holder.ChildCount(); ++k)
                for (int c = 0; c < holder.GetChild(k)->ChildCount(); ++c)
                    if (GameObject* copy = holder.GetChild(k)->GetChild(c)->GetGameObject(); copy->ActiveSelf())
                        out.push_back(copy);
            for (GameObject* copy : out) GamePoolManager::ReleaseObject(copy);
        }
    }
    player_->roundOverSeen = false;
    player_->lineDue = false;
    MatchEvents::SetSupplied(true);
    Engine::Get().LoadSceneNow(1);
    return true;
}

void MatchSession::SetPlaybackCallbacks(std::function<bool()> everyFrame, std::function<void(bool)> onEnd) {
    if (!player_) return;
    player_->everyFrame = std::move(everyFrame);
    player_->onEnd = std::move(onEnd);
    player_->endWhenPlayedOut = true;
}

void MatchSession::SetQuiet(bool quiet) {
    if (player_) player_->quiet = quiet;
}

std::string DescribeMismatch(const MatchSession::Mismatch& m) {
    return "replay differs at game frame " + std::to_string(m.frame) + " (" + Seconds(m.frame) + " s)";
}

}  // namespace hh
