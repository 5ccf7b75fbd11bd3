/*
 * Owns the one online session a machine can have and drives it for the rest of the game. Hosting
 * or joining first clears the old session, then keeps the new one in session_, with host_ or join_
 * as a typed view of the same object for calls only that role has. Update passes the session a
 * steady clock, and the text functions turn its phase and end result into words for the screen.
 * SetIdentity has to run before DefaultConfig, which copies the version, content hash and build id
 * into the config.
 */
#include "game/net/OnlinePlay.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "game/core/Settings.h"
#include "platform/core/Log.h"

namespace hh {

namespace {

// The machine's own name, as other players see it in the lobby: printable, short.
std::string MachineName() {
    char buf[256] = {};
    std::string name;
    // One byte less than the buffer is offered, so the last zero stays and the loop ends even on a
    // name cut short.
    if (gethostname(buf, sizeof buf - 1) == 0)
        for (const char* c = buf; *c && name.size() < 24; ++c)
            if (*c >= 0x20 && *c < 0x7F) name += *c;
    return name.empty() ? std::string("Hop Heist") : name;
}

}  // namespace

void OnlinePlay::SetIdentity(std::string gameVersion, std::uint64_t contentHash, std::string buildId) {
    version_ = std::move(gameVersion);
    contentHash_ = contentHash;
    // A hello carries short texts only; the build's identity is there to be logged.
    buildId_ = buildId.substr(0, kNetMaxText);
}

NetSessionConfig OnlinePlay::DefaultConfig(int humans) {
    NetSessionConfig c;
    c.gameVersion = version_;
    c.contentHash = contentHash_;
    c.buildId = buildId_;
    c.machineName = MachineName();
    const auto& chosen = Settings::playerCharacters();
    // The clamp bounds the loop whatever the caller asks for: a negative count gives no
    // characters, as for a spectator.
    for (int h = 0; h < std::clamp(humans, 0, kNetMaxHumansPerMachine); ++h)
        c.characters.push_back(static_cast<std::uint16_t>(std::clamp(chosen[static_cast<std::size_t>(h)].value, 0, kNetMaxCharacter)));
    return c;
}

double OnlinePlay::NowMs() {
    using namespace std::chrono;
    // A steady clock never jumps when the system time is set, which would upset timeouts and frame
    // pacing. Only differences between its values mean anything.
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// The old session is gone even when creating the new one fails; error then comes from Create and
// no session is left.
bool OnlinePlay::Host(const NetSessionConfig& config, std::string& error) {
    Clear();
    std::unique_ptr<LockstepHost> h = LockstepHost::Create(config, error);
    if (!h) return false;
    // Taken before the move, which leaves h empty.
    host_ = h.get();
    session_ = std::move(h);
    return true;
}

bool OnlinePlay::Join(const NetSessionConfig& config, NetAddress hostAddress, std::string& error) {
    Clear();
    std::unique_ptr<LockstepJoin> j = LockstepJoin::Create(config, hostAddress, error);
    if (!j) return false;
    join_ = j.get();
    session_ = std::move(j);
    return true;
}

void OnlinePlay::Update() {
    if (session_) session_->Update(NowMs());
}

void OnlinePlay::SetReady(bool ready) {
    if (join_) join_->SetReady(ready);
}

bool OnlinePlay::CanStart() { return host_ && host_->Phase() == NetPhase::Lobby && host_->CanStart(); }

// Works only on the host and only with a start hook set; the hook's result is returned as it is.
bool OnlinePlay::StartMatch(std::string& error, int rounds, int roundLimitSeconds) {
    if (!host_) {
        error = "only the host starts the match";
        return false;
    }
    NetMatchSettings s;
    s.players = static_cast<std::uint8_t>(std::clamp(Settings::amountOfPlayers().value, 2, kNetSlots));
    s.playUpTo = static_cast<std::uint8_t>(std::clamp(Settings::playUpTo().value, 3, 5));
    s.difficulty = static_cast<std::uint8_t>(std::clamp(Settings::difficulty().value, 0, 2));
    s.turnSensitivity = static_cast<std::uint8_t>(std::clamp(Settings::turnSensitivity().value, 0, 255));
    // Clamped before narrowing, since a bare cast would wrap: 70000 becomes 65535 here, not 4464.
    s.rounds = static_cast<std::uint16_t>(std::clamp(rounds, 0, 65535));
    s.roundLimitSeconds = static_cast<std::uint16_t>(std::clamp(roundLimitSeconds, 0, 65535));
    // The game side adds the match's whole starting state and the seed when it starts: it owns
    // them. Here only the lobby's part.
    if (!startHook_) {
        error = "the game cannot start an online match here";
        return false;
    }
    return startHook_(s, error);
}

void OnlinePlay::Leave() {
    if (session_ && session_->Phase() != NetPhase::Ended) session_->Leave();
}

// Leaves a session that has not ended before destroying it. host_ and join_ point into that
// session, so they must be reset along with it.
void OnlinePlay::Clear() {
    if (session_ && session_->Phase() != NetPhase::Ended) session_->Leave();
    session_.reset();
    host_ = nullptr;
    join_ = nullptr;
}

// Minutes and seconds at 60 frames a second: frame 4200 is 70 seconds, "1:10". Part seconds are
// dropped.
std::string MatchClock(std::uint32_t frame) {
    const std::uint32_t seconds = frame / 60;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%u:%02u", seconds / 60, seconds % 60);
    return buf;
}

LocalText OnlinePlay::EndText() {
    if (!session_ || session_->Phase() != NetPhase::Ended) return {};
    const NetEnd& e = session_->End();
    switch (e.kind) {
        case NetEndKind::None:
        case NetEndKind::Finished: return Tr("The match is over");
        case NetEndKind::HostLeft: return Tr("The host left the game");
        // TRANSLATORS: {0} is the time into the match ("1:10").
        case NetEndKind::Desync: return Tr("The game went out of step at {0}; each machine kept its replay", MatchClock(e.frame));
        // host_ tells the two sides apart, as both end with the same kind.
        case NetEndKind::Dropped: return host_ ? Tr("Every other machine left the game") : Tr("The host dropped this machine from the game");
        case NetEndKind::Unreachable: return Tr("No host answered");
        case NetEndKind::Left: return Tr("You left the game");
        case NetEndKind::Refused:
            switch (e.refuse) {
                case RefuseReason::OtherVersion:
                    // TRANSLATORS: {0} is the host's game version, {1} this machine's ("0.1.0").
                    return Tr("The host plays version {0}; this is {1}", e.detail.empty() ? std::string("?") : e.detail, version_);
                case RefuseReason::OtherContent: return Tr("The host plays with other game content than this machine");
                case RefuseReason::Full: return Tr("The game is full");
                case RefuseReason::Started: return Tr("The match has already started");
                case RefuseReason::BadHello: return Tr("The host could not read this machine's request");
            }
    }
    // Reached only by a kind or refusal reason that no case names.
    return Tr("The match is over");
}

LocalText OnlinePlay::StatusText() {
    if (!session_) return {};
    switch (session_->Phase()) {
        case NetPhase::Connecting: return Tr("Connecting…");
        case NetPhase::Lobby: return {};
        case NetPhase::Ended: return EndText();
        case NetPhase::Running: break;
    }
    if (session_->Paused()) return Tr("Paused by Player {0}", session_->PausedBy() + 1);
    // Uses the same clock as Update, so the stall time is measured correctly. With no slot waiting
    // long enough the list is empty, and so is the text.
    return WaitingText(session_->WaitingFor(NowMs()));
}

}  // namespace hh
