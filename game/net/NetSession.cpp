#include "game/net/NetSession.h"

#include <algorithm>
#include <cmath>

namespace hh {

int InputDelayForOneWayMs(double oneWayMs) {
    // An input waits up to a frame to be sent (two new frames go in each message) and the
    // machines need a little for their own work. A lost message's inputs come again with the
    // next one, a send interval later: the longer the path, the likelier that is, and the more
    // room it gets.
    const double path = std::max(0.0, oneWayMs);
    const double margin = 20.0 + 0.06 * path;
    int frames = static_cast<int>(std::ceil((path + margin) / kNetFrameMs - 1e-9));
    return std::clamp(frames, 2, 30);
}

int UnpacedInputDelay(double worstRttMs) {
    const double frames = std::ceil(std::max(0.0, worstRttMs) * 0.6);
    return static_cast<int>(std::clamp(frames + kNetUnpacedInputDelay, static_cast<double>(kNetUnpacedInputDelay), 240.0));
}

LocalText WaitingText(const std::vector<int>& slots) {
    if (slots.empty()) return {};
    // One text with the players' numbers in it, so each language words it whole.
    std::string numbers;
    for (int s : slots) numbers += (numbers.empty() ? "" : ", ") + std::to_string(s + 1);
    // TRANSLATORS: a game frame waits for players' inputs; {1} is their numbers ("3", "2, 4").
    return TrN("Waiting for Player {1}…", "Waiting for Players {1}…", static_cast<long long>(slots.size()), numbers);
}

NetHostConfig SessionTransport(const NetSessionConfig& config) {
    NetHostConfig hc;
    hc.channels = 2;
    hc.maxPacketBytes = kNetMaxMessageBytes;
    hc.peerTimeoutMs = static_cast<std::uint32_t>(config.silenceMs);
    hc.sim = config.sim;
    hc.simSeed = config.simSeed;
    return hc;
}

NetSession::~NetSession() = default;

void NetSession::BeginMatch(const StartMsg& s, double startMs) {
    start = s;
    matchStartMs = startMs;
    timeline.Reset(s.slots, s.inputDelay);
    localSlots.clear();
    for (int h = 0; h < kNetMaxHumansPerMachine; ++h)
        for (int slot = 0; slot < kNetSlots; ++slot) {
            const SlotAssignment& a = s.slots[static_cast<std::size_t>(slot)];
            if (a.kind == SlotKind::Human && a.machine == machineIndex && a.localHuman == h) localSlots.push_back(slot);
        }
    nextFrame = 0;
    localNext = s.inputDelay;
    waitingSince.reset();
    paused = false;
    handOvers.clear();
    phase = NetPhase::Running;
}

void NetSession::Finish(NetEndKind kind, std::string text, std::uint32_t frame, int machine) {
    if (phase == NetPhase::Ended) return;
    phase = NetPhase::Ended;
    end.kind = kind;
    end.frame = frame;
    end.machine = machine;
    end.text = std::move(text);
}

bool NetSession::NeedsLocalInput() const {
    return phase == NetPhase::Running && !localSlots.empty() && localNext < nextFrame + start.inputDelay;
}

void NetSession::SubmitLocalInputs(std::span<const PlayerInput> inputs) {
    if (!NeedsLocalInput() || inputs.size() != localSlots.size()) return;
    for (std::size_t i = 0; i < localSlots.size(); ++i) timeline.Set(localSlots[i], localNext, inputs[i]);
    ++localNext;
}

std::optional<NetFrame> NetSession::TakeFrame(double nowMs) {
    const bool finishing = phase == NetPhase::Ended && end.kind == NetEndKind::Finished && nextFrame < end.frame;
    if ((phase != NetPhase::Running && !finishing) || paused || nowMs < matchStartMs) {
        waitingSince.reset();
        return std::nullopt;
    }
    if (!timeline.Complete(nextFrame)) {
        if (!waitingSince) waitingSince = nowMs;
        return std::nullopt;
    }
    waitingSince.reset();
    return timeline.Frame(nextFrame++);
}

std::vector<int> NetSession::WaitingFor(double nowMs) const {
    if (phase != NetPhase::Running || !waitingSince || nowMs - *waitingSince < config.stallReportMs) return {};
    return timeline.Missing(nextFrame);
}

std::uint32_t RttTracker::NewStamp(double nowMs) {
    std::uint32_t stamp = ++counter;
    sent[sentNext] = stamp;
    sentAt[sentNext] = nowMs;
    sentNext = (sentNext + 1) % sent.size();
    return stamp;
}

bool RttTracker::Answer(std::uint32_t stamp, double nowMs) {
    for (std::size_t i = 0; i < sent.size(); ++i) {
        if (sent[i] != stamp || stamp == 0) continue;
        sent[i] = 0;  // one answer per ping: a replayed pong does not count twice
        samples[count % samples.size()] = std::max(0.0, nowMs - sentAt[i]);
        ++count;
        return true;
    }
    return false;
}

double RttTracker::EstimateMs() const {
    std::size_t n = std::min(count, samples.size());
    double worst = 0;
    for (std::size_t i = 0; i < n; ++i) worst = std::max(worst, samples[i]);
    return worst;
}

}  // namespace hh
