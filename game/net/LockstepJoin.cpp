/*
 * Runs the joining side of a lockstep match over a single connection to the host. Update drives
 * everything: it drains network events, hands received bytes to OnReceive for decoding and the
 * sequence check, and OnMessage then moves the phase from Connecting through Lobby to Running or
 * ends the match. After the events, Update watches for silence, sends pings and calls SendInputs.
 * Nothing else here services the connection, so Update has to be called regularly, with a clock
 * that does not run backwards.
 */
#include "game/net/LockstepJoin.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace hh {
namespace {

// Each kind of delivery has its own channel, matching the separate sequence numbers that Send
// takes for reliable and unreliable messages.
constexpr std::uint8_t kReliableChannel = 0;
constexpr std::uint8_t kUnreliableChannel = 1;
// Bounds the work of one Update; events beyond this stay queued for the next call.
constexpr int kMaxEventsPerUpdate = 1024;
// How far ahead of this machine's game the host's inputs may run, in frames: a minute.
constexpr std::uint32_t kInputWindow = 3600;

std::string RefuseText(const RefuseMsg& r, const std::string& ourVersion) {
    switch (r.reason) {
        case RefuseReason::OtherVersion:
            // For this reason the detail carries the host's version text; an empty one is shown as
            // "?".
            return "The host runs version " + (r.detail.empty() ? std::string("?") : r.detail) +
                   " of the game; this is version " + ourVersion + ".";
        case RefuseReason::OtherContent: return "The host's game content differs from this machine's.";
        case RefuseReason::Full: return "The game is full.";
        case RefuseReason::Started: return "The match has already started.";
        case RefuseReason::BadHello: return "The host could not read this machine's request.";
    }
    return "The host refused to let this machine join.";
}

}  // namespace

// Returns null with the reason in error when the transport cannot be opened or the connection
// cannot even be started. Success only means the attempt is under way: its outcome arrives later
// as an event in Update.
std::unique_ptr<LockstepJoin> LockstepJoin::Create(const NetSessionConfig& config, NetAddress hostAddress,
                                                   std::string& error) {
    NetHostConfig hc = SessionTransport(config);
    hc.listen = false;
    hc.maxPeers = 1;
    auto net = NetHost::Create(hc, error);
    if (!net) return nullptr;
    std::unique_ptr<LockstepJoin> j(new LockstepJoin());
    j->config = config;
    j->host = std::move(net);
    j->hostAddress = hostAddress;
    j->peer = j->host->Connect(hostAddress);
    if (j->peer == kNoPeer) {
        error = "cannot connect to " + hostAddress.ToString();
        return nullptr;
    }
    // Connecting covers both the transport's connection and the wait for the host's answer to the
    // hello; the first lobby state ends it.
    j->phase = NetPhase::Connecting;
    return j;
}

// Takes a fresh sequence number on each call. The receiver's MessageOrder treats a gap or repeat
// in the reliable numbers as a fault, so a reliable message must not be numbered without being
// sent.
void LockstepJoin::Send(const NetMessage& msg) {
    const bool reliable = IsReliable(msg);
    std::vector<std::uint8_t> bytes = EncodeMessage(counter.Next(reliable), msg);
    host->Send(peer, reliable ? kReliableChannel : kUnreliableChannel, bytes,
               reliable ? NetDelivery::Reliable : NetDelivery::Unreliable);
}

// Ends the match on the host's first bad message. Callers return straight afterwards, so nothing
// more is read from or sent to the dropped peer.
void LockstepJoin::HostFault(const std::string& why) {
    Log::Error("The host (" + hostAddress.ToString() + ") sent a bad message: " + why);
    host->DisconnectNow(peer);
    Finish(NetEndKind::Dropped, "The connection to the host broke down.");
}

void LockstepJoin::Update(double nowMs) {
    // The silence clock starts at the first Update, not at zero. With a clock already at 50000 ms
    // and a limit of 10000, the check below would otherwise give up at once.
    if (!connected && lastHeardMs == 0) lastHeardMs = nowMs;
    NetEvent ev;
    for (int i = 0; i < kMaxEventsPerUpdate && phase != NetPhase::Ended && host->Service(ev, 0); ++i) {
        if (ev.peer != peer) continue;
        if (ev.type == NetEvent::Type::Connected) {
            connected = true;
            lastHeardMs = nowMs;
            // The hello has to be the first message out, because the host answers it with a lobby
            // state or a refusal. The number of characters sent here is checked again when the
            // start assigns the slots.
            Send(HelloMsg{config.gameVersion, config.contentHash, config.buildId, config.machineName, config.characters});
        } else if (ev.type == NetEvent::Type::Disconnected) {
            // The same event has two meanings: before a connection existed the attempt failed,
            // afterwards the host went away.
            if (!connected)
                Finish(NetEndKind::Unreachable, "Could not reach the host at " + hostAddress.ToString() + ".");
            else
                Finish(NetEndKind::HostLeft, "The host left the match.");
        } else if (ev.type == NetEvent::Type::Received) {
            OnReceive(ev.bytes, nowMs);
        }
    }
    // A message handled above may have ended the match; the peer is then disconnected and must get
    // no pings or inputs.
    if (phase == NetPhase::Ended) return;
    // Before the connection is up this serves as the connect timeout, since lastHeardMs still
    // holds the time of the first Update.
    if (nowMs - lastHeardMs >= config.silenceMs) {
        host->DisconnectNow(peer);
        if (!connected)
            Finish(NetEndKind::Unreachable, "Could not reach the host at " + hostAddress.ToString() + ".");
        else
            Finish(NetEndKind::HostLeft, "The host left the match.");
        return;
    }
    if (phase == NetPhase::Connecting) return;
    // lastPingMs starts far in the past, so the first ping leaves as soon as the lobby is reached.
    if (nowMs - lastPingMs >= PingIntervalMs()) {
        Send(PingMsg{rtt.NewStamp(nowMs)});
        lastPingMs = nowMs;
    }
    // Two new frames a message: every machine runs the same frames at about the same moment, so
    // their messages all leave together and the host passes them on together. Otherwise at the
    // interval, for what was lost and for the acknowledgement.
    if (phase == NetPhase::Running &&
        ((!localSlots.empty() && localNext >= sentLocalNext + 2) || nowMs - lastSendMs >= SendFallbackMs() - 0.5))
        SendInputs(nowMs);
}

void LockstepJoin::OnReceive(const std::vector<std::uint8_t>& bytes, double nowMs) {
    std::string error;
    auto env = DecodeMessage(bytes, error);
    if (!env) {
        HostFault(error);
        return;
    }
    // The check comes after decoding because the message's type decides which of the two number
    // sequences applies.
    switch (order.Check(env->seq, IsReliable(env->message))) {
        case MessageOrder::Verdict::Fault:
            HostFault(std::string(MessageName(env->message)) + " message out of sequence (duplicated or replayed)");
            return;
        // A late or repeated unreliable message is normal and is dropped quietly. It does not
        // count as hearing from the host.
        case MessageOrder::Verdict::Stale: return;
        case MessageOrder::Verdict::Fresh: break;
    }
    lastHeardMs = nowMs;
    OnMessage(env->message, nowMs);
}

// The decoder has already checked each field's range; the checks here compare a message with the
// phase and with what this machine knows. A contradiction goes to HostFault.
void LockstepJoin::OnMessage(const NetMessage& msg, double nowMs) {
    if (const auto* ping = std::get_if<PingMsg>(&msg)) {
        Send(PongMsg{ping->stamp});
    } else if (const auto* pong = std::get_if<PongMsg>(&msg)) {
        rtt.Answer(pong->stamp, nowMs);
    } else if (const auto* refuse = std::get_if<RefuseMsg>(&msg)) {
        // A refusal only makes sense as the answer to the hello.
        if (phase != NetPhase::Connecting) return HostFault("refused a machine already in the game");
        Log::Info("The host refused to let this machine join: " + RefuseText(*refuse, config.gameVersion));
        Finish(NetEndKind::Refused, RefuseText(*refuse, config.gameVersion));
        end.refuse = refuse->reason;
        end.detail = refuse->detail;
        host->Disconnect(peer);
    } else if (const auto* l = std::get_if<LobbyStateMsg>(&msg)) {
        if (phase == NetPhase::Running) return;  // sent just before the start
        if (phase != NetPhase::Connecting && phase != NetPhase::Lobby) return HostFault("sent a lobby out of turn");
        // The index is fixed by the first lobby state; the start below is compared with it.
        if (phase == NetPhase::Lobby && l->youAre != machineIndex) return HostFault("changed this machine's index");
        lobby = *l;
        machineIndex = l->youAre;
        phase = NetPhase::Lobby;
    } else if (const auto* s = std::get_if<StartMsg>(&msg)) {
        if (phase != NetPhase::Lobby || s->yourMachine != machineIndex) return HostFault("sent a start out of turn");
        // The host must seat either all of this machine's humans or none, which makes it a
        // spectator. With two characters in the hello, 0 or 2 human slots pass and 1 is a fault.
        std::size_t mine = 0;
        for (const SlotAssignment& a : s->slots)
            if (a.kind == SlotKind::Human && a.machine == machineIndex) ++mine;
        if (mine != 0 && mine != config.characters.size()) return HostFault("gave this machine the wrong number of players");
        // BeginMatch runs first so that sentLocalNext takes the localNext it leaves behind; Update
        // counts new frames from there.
        BeginMatch(*s, nowMs);
        hostNext = 0;
        sentAck = 0;
        sentLocalNext = localNext;
    } else if (const auto* f = std::get_if<FrameInputsMsg>(&msg)) {
        // Unreliable, so it may overtake the start; it comes again.
        if (phase == NetPhase::Lobby) return;
        if (phase != NetPhase::Running) return HostFault("sent inputs before the start");
        // Keeps hostNext from passing localNext, so SendInputs never starts beyond the inputs this
        // machine has.
        if (!localSlots.empty() && f->yourNext > localNext) return HostFault("acknowledged inputs this machine never sent");
        // All ranges are checked before any is stored. With nextFrame at 100, ten inputs from
        // frame 3690 end at 3700 and pass; eleven are a fault.
        for (const InputRange& r : f->ranges)
            if (f->firstFrame + r.inputs.size() > nextFrame + kInputWindow)
                return HostFault("sent inputs far ahead of the match");
        // An acknowledgement never moves back, so a lower number cannot cause old frames to be
        // sent again.
        hostNext = std::max(hostNext, f->yourNext);
        // The host sends inputs until it hears they arrived.
        heardSinceSend = heardSinceSend || !f->ranges.empty();
        for (const InputRange& r : f->ranges) {
            // The timeline already holds this machine's own records, so the host's copies of them
            // are skipped.
            if (std::find(localSlots.begin(), localSlots.end(), r.slot) != localSlots.end()) continue;
            // Repeated frames are expected, as inputs are sent again until acknowledged. A repeat
            // must match the stored record, or machines could run the same frame with different
            // inputs.
            for (std::size_t i = 0; i < r.inputs.size(); ++i)
                if (timeline.Set(r.slot, f->firstFrame + static_cast<std::uint32_t>(i), r.inputs[i]) ==
                    InputTimeline::Put::Conflict)
                    return HostFault("sent two different inputs for game frame " + std::to_string(f->firstFrame + i));
        }
    } else if (const auto* h = std::get_if<HandOverMsg>(&msg)) {
        if (phase != NetPhase::Running) return HostFault("handed a player over before the start");
        if (timeline.Kind(h->slot) != SlotKind::Human) return HostFault("handed over a slot no human has");
        // A frame before nextFrame has already run here, so it is accepted only if it is not
        // before the slot's HandOverFrame.
        if (h->frame < nextFrame && h->frame < timeline.HandOverFrame(h->slot))
            return HostFault("handed a player over at a frame already played");
        timeline.HandOver(h->slot, h->frame);
        handOvers.push_back(*h);
        // A handed-over local slot stops being sent. When the last one goes, SendInputs only
        // acknowledges, as for a spectator.
        if (std::find(localSlots.begin(), localSlots.end(), h->slot) != localSlots.end())
            localSlots.erase(std::find(localSlots.begin(), localSlots.end(), h->slot));
    } else if (const auto* p = std::get_if<PauseMsg>(&msg)) {
        if (phase != NetPhase::Running) return;
        paused = p->paused;
        pausedBy = p->slot;
    } else if (const auto* e = std::get_if<EndMsg>(&msg)) {
        host->Disconnect(peer);
        switch (e->reason) {
            case EndReason::Finished: Finish(NetEndKind::Finished, "The match is over.", e->frame); break;
            case EndReason::HostLeft: Finish(NetEndKind::HostLeft, "The host left the match."); break;
            case EndReason::Desync:
                Finish(NetEndKind::Desync,
                       "The match went out of step at game frame " + std::to_string(e->frame) + ": machine " +
                           std::to_string(e->machine) + " differs from the host",
                       e->frame, e->machine);
                break;
            case EndReason::Dropped: Finish(NetEndKind::Dropped, "The host dropped this machine."); break;
        }
    } else {
        // Reached by the types only a joining machine sends: hello, ready, inputs, state hash and
        // leave.
        HostFault(std::string("sent an unexpected ") + MessageName(msg) + " message");
    }
}

// Sends every frame the host has not acknowledged, not just the new ones, so a lost message is
// made good by the next. With hostNext at 100 and localNext at 180, frames 100 to 163 go out and
// the rest wait until hostNext advances.
void LockstepJoin::SendInputs(double nowMs) {
    InputsMsg in;
    in.ackNext = timeline.CompleteUpTo();
    if (!localSlots.empty()) {
        in.players = static_cast<std::uint8_t>(localSlots.size());
        std::uint32_t to = std::min(localNext, hostNext + static_cast<std::uint32_t>(kNetMaxFramesPerMessage));
        if (to > hostNext) {
            in.firstFrame = hostNext;
            // Records are grouped by frame, and within a frame they follow the order of
            // localSlots.
            for (std::uint32_t f = hostNext; f < to; ++f)
                for (int slot : localSlots) in.inputs.push_back(timeline.At(slot, f));
        }
    }
    // Stays quiet when there is nothing to say, but still answers inputs that brought no progress,
    // since they suggest the last acknowledgement was lost. lastSendMs is left alone, so Update
    // tries again on its next call.
    if (in.inputs.empty() && in.ackNext == sentAck && !heardSinceSend) return;
    Send(in);
    sentAck = in.ackNext;
    sentLocalNext = localNext;
    heardSinceSend = false;
    lastSendMs = nowMs;
}

void LockstepJoin::SetReady(bool ready) {
    if (phase == NetPhase::Lobby) Send(ReadyMsg{ready, config.computerSteered});
}

void LockstepJoin::ReportStateHash(std::uint32_t frame, std::uint64_t hash) {
    if (phase == NetPhase::Running) Send(StateHashMsg{frame, hash});
}

// Only asks the host. The paused state here changes when the host's own pause message arrives.
// localHuman is an index into localSlots: with slots 1 and 3, index 1 names slot 3 and index 2 is
// ignored.
void LockstepJoin::SetPaused(bool p, int localHuman) {
    if (phase != NetPhase::Running || localHuman < 0 || localHuman >= static_cast<int>(localSlots.size())) return;
    Send(PauseMsg{p, static_cast<std::uint8_t>(localSlots[static_cast<std::size_t>(localHuman)])});
}

void LockstepJoin::Leave() {
    if (phase == NetPhase::Ended) return;
    if (connected) {
        Send(LeaveMsg{});
        host->Disconnect(peer);
        // Update stops servicing the connection once the match has ended, so the leave message has
        // to be pushed out now.
        host->Flush();
    }
    Finish(NetEndKind::Left, "You left the match.");
}

}  // namespace hh
