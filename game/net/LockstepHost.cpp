/*
 * Admits machines to a match, seats their players and relays inputs between them. Update drives it
 * and has to be called regularly: it feeds network events through OnReceive, OnMessage and the
 * handler for each message, then removes silent machines, pings the rest and sends either the
 * lobby or the frames. Received inputs go into the shared timeline, from which SendFrames gives
 * each machine what it has not acknowledged. StartMatch turns the joined machines into slots, and
 * EndAll is the way every match ends here.
 */
#include "game/net/LockstepHost.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace hh {
namespace {

constexpr std::uint8_t kReliableChannel = 0;
constexpr std::uint8_t kUnreliableChannel = 1;
// How far ahead of the host's own game a machine's inputs may run, in frames: a minute.
constexpr std::uint32_t kInputWindow = 3600;
// Old hashes are kept because a machine may report a frame well after the host has run it.
constexpr std::size_t kOwnHashesKept = 64;
// These wait for the opposite case, a machine that is ahead of the host and reports a frame the
// host has still to run.
constexpr std::size_t kPendingHashesKept = 16;
// Bounds the time one Update spends on events, however fast they come in.
constexpr int kMaxEventsPerUpdate = 1024;
// How long the end of a match waits for machines still missing inputs for its last frames.
constexpr double kEndingWaitMs = 3000.0;

}  // namespace

std::unique_ptr<LockstepHost> LockstepHost::Create(const NetSessionConfig& config, std::string& error) {
    NetHostConfig hc = SessionTransport(config);
    hc.bind = config.bind;
    hc.listen = true;
    // Room for every machine a match can hold, plus a few that are only there to be refused.
    hc.maxPeers = kNetMaxMachines + 4;
    auto net = NetHost::Create(hc, error);
    if (!net) return nullptr;
    std::unique_ptr<LockstepHost> h(new LockstepHost());
    h->config = config;
    h->host = std::move(net);
    h->phase = NetPhase::Lobby;
    h->machineIndex = 0;
    // Built at once so that the lobby can be read before the first Update.
    h->lobby = h->BuildLobby();
    return h;
}

int LockstepHost::Machines() const {
    int n = 0;
    for (const Machine& m : machines)
        if (m.state == Machine::State::Joined) ++n;
    return n;
}

// A machine that is gone can stay in the list until Update erases it, so it is skipped here and
// late events for its peer find nothing.
LockstepHost::Machine* LockstepHost::Find(NetPeerId peer) {
    for (Machine& m : machines)
        if (m.peer == peer && m.state != Machine::State::Gone) return &m;
    return nullptr;
}

std::string LockstepHost::Describe(const Machine& m) const {
    std::string who = m.state == Machine::State::AwaitingHello ? "a machine" : "machine " + std::to_string(m.index);
    return who + " (" + m.address.ToString() + ")";
}

int LockstepHost::LobbyInputDelay() const {
    // The longest path an input travels: from one machine through the host to another.
    double worst = 0, second = 0;
    // Keeps the two longest round trips among the machines that play. Spectators send no inputs
    // and must not slow the match down.
    for (const Machine& m : machines) {
        if (m.state != Machine::State::Joined || m.spectator) continue;
        double r = m.rtt.EstimateMs();
        if (r > worst) {
            second = worst;
            worst = r;
        } else if (r > second) {
            second = r;
        }
    }
    // Half of each round trip is one leg of the path. With round trips of 80, 50 and 20 ms the
    // path is 40 ms up and 25 ms down, 65 ms in all. With one machine second stays 0 and only its
    // own leg counts.
    return InputDelayForOneWayMs((worst + second) / 2.0);
}

LobbyStateMsg LockstepHost::BuildLobby() const {
    LobbyStateMsg l;
    l.inputDelay = static_cast<std::uint8_t>(LobbyInputDelay());
    // The host is always the first entry and always ready; the sort below starts after it.
    l.machines.push_back({0, config.machineName, config.characters, true, false, 0});
    for (const Machine& m : machines) {
        if (m.state != Machine::State::Joined) continue;
        // The estimate is capped before the cast, because a value above 65535 does not fit the
        // 16-bit field.
        l.machines.push_back({m.index, m.hello.machineName, m.hello.characters, m.ready, m.spectator,
                              static_cast<std::uint16_t>(std::min(65535.0, m.rtt.EstimateMs()))});
    }
    // Machines say hello in whatever order their links allow; the lobby lists them by index.
    std::sort(l.machines.begin() + 1, l.machines.end(),
              [](const LobbyMachine& a, const LobbyMachine& b) { return a.index < b.index; });
    return l;
}

void LockstepHost::Send(Machine& m, const NetMessage& msg) {
    const bool reliable = IsReliable(msg);
    // Sequence numbers are counted per machine, so a message to several machines is encoded again
    // for each of them.
    std::vector<std::uint8_t> bytes = EncodeMessage(m.counter.Next(reliable), msg);
    host->Send(m.peer, reliable ? kReliableChannel : kUnreliableChannel, bytes,
               reliable ? NetDelivery::Reliable : NetDelivery::Unreliable);
}

void LockstepHost::SendToAll(const NetMessage& msg) {
    for (Machine& m : machines)
        if (m.state == Machine::State::Joined) Send(m, msg);
}

void LockstepHost::SendLobby() {
    lobby = BuildLobby();
    for (Machine& m : machines) {
        if (m.state != Machine::State::Joined) continue;
        // Each machine gets its own copy because youAre differs, which is why SendToAll does not
        // serve here.
        LobbyStateMsg l = lobby;
        l.youAre = m.index;
        Send(m, l);
    }
    lobbyDirty = false;
}

// Used only for machines that have not joined. They hold no slots and are not in the lobby, so
// nothing has to be handed over or announced as in Gone, and the refusal does not count as a
// fault.
void LockstepHost::Refuse(Machine& m, RefuseReason reason, std::string detail) {
    Send(m, RefuseMsg{reason, std::move(detail)});
    host->Disconnect(m.peer);
    m.state = Machine::State::Gone;
}

void LockstepHost::Fault(Machine& m, const std::string& why) {
    ++droppedForFaults;
    // Has to go out before Gone, which closes the link. A machine that never joined has no index
    // to name and gets no message.
    if (m.state == Machine::State::Joined) Send(m, EndMsg{EndReason::Dropped, 0, m.index});
    Gone(m, "Dropped " + Describe(m) + ": " + why);
}

void LockstepHost::Gone(Machine& m, const std::string& logLine) {
    // A second call for the same machine does nothing, so its slots are handed over once.
    if (m.state == Machine::State::Gone) return;
    const bool wasJoined = m.state == Machine::State::Joined;
    if (!logLine.empty()) Log::Error(logLine);
    host->Disconnect(m.peer);
    // Set before the hand-over, so that SendToAll in HandOverSlot already leaves this machine out.
    m.state = Machine::State::Gone;
    if (!wasJoined) return;
    if (phase == NetPhase::Running)
        for (int slot : m.slots) HandOverSlot(slot);
    lobbyDirty = true;
}

void LockstepHost::HandOverSlot(int slot) {
    // Every machine gets the slot's inputs up to here (they are resent until acknowledged), so
    // every machine switches at the same frame.
    std::uint32_t frame = timeline.Known(slot);
    // From here on the timeline counts the slot as complete, so the match stops waiting for it.
    // With frames 0 to 239 known, the computer takes over at frame 240.
    timeline.HandOver(slot, frame);
    HandOverMsg h{static_cast<std::uint8_t>(slot), frame};
    handOvers.push_back(h);
    Log::Info("Player " + std::to_string(slot + 1) + " goes to the computer from game frame " + std::to_string(frame));
    SendToAll(h);
}

void LockstepHost::EndAll(EndReason reason, NetEndKind kind, std::string text, std::uint32_t frame, int machine) {
    // The first ending wins; a later one can neither send again nor replace the result.
    if (phase == NetPhase::Ended) return;
    for (Machine& m : machines) {
        if (m.state == Machine::State::Joined) Send(m, EndMsg{reason, frame, static_cast<std::uint8_t>(machine)});
        if (m.state != Machine::State::Gone) host->Disconnect(m.peer);
        // Machines are marked and not erased, because callers such as ReportStateHash are still
        // looping over the list.
        m.state = Machine::State::Gone;
    }
    host->Flush();
    Finish(kind, std::move(text), frame, machine);
}

void LockstepHost::Update(double nowMs) {
    // Kept for EndMatch, which is given no time of its own.
    lastUpdateMs = nowMs;
    if (phase == NetPhase::Ended) {
        NetEvent ev;
        // Events after the end are taken and thrown away, so nothing that arrives late can change
        // the result.
        for (int i = 0; i < kMaxEventsPerUpdate && host->Service(ev, 0); ++i) {
        }
        return;
    }
    NetEvent ev;
    for (int i = 0; i < kMaxEventsPerUpdate && host->Service(ev, 0); ++i) {
        if (ev.type == NetEvent::Type::Connected) {
            Machine m;
            m.peer = ev.peer;
            if (auto info = host->Peer(ev.peer)) m.address = info->address;
            m.connectedMs = nowMs;
            // The silence limit runs from the moment of connection, so a peer that never says
            // hello is removed by the same check as one that falls silent.
            m.lastHeardMs = nowMs;
            machines.push_back(std::move(m));
        } else if (ev.type == NetEvent::Type::Disconnected) {
            // Only a joined machine is worth a log line; a peer that leaves before its hello goes
            // quietly.
            if (Machine* m = Find(ev.peer)) Gone(*m, m->state == Machine::State::Joined ? Describe(*m) + " disconnected" : "");
        } else if (ev.type == NetEvent::Type::Received) {
            if (Machine* m = Find(ev.peer)) OnReceive(*m, ev.bytes, nowMs);
        }
        // A message can end the match, for instance a differing state hash, and the steps below
        // are only for one that is still open.
        if (phase == NetPhase::Ended) return;
    }

    for (Machine& m : machines) {
        if (m.state == Machine::State::Gone) continue;
        if (nowMs - m.lastHeardMs >= config.silenceMs) {
            if (m.state == Machine::State::AwaitingHello)
                Gone(m, "");
            else
                Gone(m, Describe(m) + " has been silent for " + std::to_string(static_cast<int>(config.silenceMs / 1000)) +
                            " s");
            continue;
        }
        // The last ping time starts far in the past, so the first ping goes out in the first
        // Update after joining and the estimate begins early.
        if (m.state == Machine::State::Joined && nowMs - m.lastPingMs >= PingIntervalMs()) {
            Send(m, PingMsg{m.rtt.NewStamp(nowMs)});
            m.lastPingMs = nowMs;
        }
    }

    // Changes are sent at once. The regular resend carries new round trips and the input delay
    // that follows from them, which do not mark the lobby as dirty.
    if (phase == NetPhase::Lobby && (lobbyDirty || nowMs - lastLobbyMs >= 500.0)) {
        SendLobby();
        lastLobbyMs = nowMs;
    }
    if (phase == NetPhase::Running) {
        // During the match the lobby is only refreshed for this host and no longer sent.
        if (lobbyDirty) lobby = BuildLobby();
        lobbyDirty = false;
        // A message as soon as the next two frames are complete for the machine (every other
        // machine's inputs for them came in), so inputs wait here only for the slowest of their
        // frame's senders, whom the machine would wait for anyway; otherwise at the interval,
        // for what was lost and for the acknowledgements.
        for (Machine& m : machines)
            if (m.state == Machine::State::Joined &&
                (CompleteFor(m) >= m.sentComplete + 2 || nowMs - m.lastSendMs >= SendFallbackMs() - 0.5))
                SendFrames(m, nowMs);
    }
    // Erasing waits until the loops above are done, since Gone is called from inside them and from
    // message handlers that hold a reference to the machine.
    std::erase_if(machines, [](const Machine& m) { return m.state == Machine::State::Gone; });
    if (endingFrames && phase == NetPhase::Running) {
        // After EndMatch(600) a machine is done once it acknowledges up to 600, that is frames 0
        // to 599. Spectators count as well. With no machines left the condition holds and the
        // match ends at once.
        const bool allHave = std::all_of(machines.begin(), machines.end(), [&](const Machine& m) {
            return m.state != Machine::State::Joined || m.ackNext >= *endingFrames;
        });
        if (allHave || nowMs - endingSinceMs >= kEndingWaitMs) {
            if (!allHave) Log::Info("The match ended before every machine had its last inputs");
            EndAll(EndReason::Finished, NetEndKind::Finished, "The match is over.", *endingFrames);
        }
    }
}

void LockstepHost::OnReceive(Machine& m, const std::vector<std::uint8_t>& bytes, double nowMs) {
    std::string error;
    auto env = DecodeMessage(bytes, error);
    if (!env) {
        auto version = PeekFormatVersion(bytes);
        // A peer with another message format cannot be decoded, but before its hello it is told
        // the reason instead of being dropped for a fault. Once joined, the same bytes are a
        // fault.
        if (m.state == Machine::State::AwaitingHello && version && *version != kNetFormatVersion && bytes.size() > 1 &&
            bytes[1] == 1) {
            Log::Info("Refused " + Describe(m) + ": it speaks another version of the game");
            Refuse(m, RefuseReason::OtherVersion, config.gameVersion);
            return;
        }
        Fault(m, error);
        return;
    }
    const bool reliable = IsReliable(env->message);
    // The check comes before any handling. A stale message is skipped without harm to its sender,
    // while one that breaks the sequence costs the machine its place.
    switch (m.order.Check(env->seq, reliable)) {
        case MessageOrder::Verdict::Fault:
            Fault(m, std::string(MessageName(env->message)) + " message out of sequence (duplicated or replayed)");
            return;
        case MessageOrder::Verdict::Stale: return;
        case MessageOrder::Verdict::Fresh: break;
    }
    // Only a message that was decoded and is fresh proves the machine alive; stale ones do not
    // extend its time.
    m.lastHeardMs = nowMs;
    OnMessage(m, env->message, nowMs);
}

void LockstepHost::OnMessage(Machine& m, const NetMessage& msg, double nowMs) {
    if (m.state == Machine::State::AwaitingHello) {
        if (const auto* hello = std::get_if<HelloMsg>(&msg))
            OnHello(m, *hello, nowMs);
        else
            Fault(m, std::string("sent ") + MessageName(msg) + " before saying hello");
        return;
    }
    if (const auto* ping = std::get_if<PingMsg>(&msg)) {
        // The stamp goes back unchanged, so the sender can measure the round trip on its own
        // clock.
        Send(m, PongMsg{ping->stamp});
    } else if (const auto* pong = std::get_if<PongMsg>(&msg)) {
        // An answer to no ping of ours is only ignored: it changes nothing.
        m.rtt.Answer(pong->stamp, nowMs);
    } else if (const auto* ready = std::get_if<ReadyMsg>(&msg)) {
        // A ready mark may cross the start on its way.
        if (phase == NetPhase::Lobby && (m.ready != ready->ready || m.computerSteered != ready->computerSteered)) {
            // Only a real change gets here, so repeated ready messages do not cause more lobby
            // traffic.
            m.ready = ready->ready;
            m.computerSteered = ready->computerSteered;
            lobbyDirty = true;
        }
    } else if (std::holds_alternative<LeaveMsg>(msg)) {
        Gone(m, Describe(m) + " left");
    } else if (phase == NetPhase::Running && std::holds_alternative<InputsMsg>(msg)) {
        OnInputs(m, std::get<InputsMsg>(msg));
    } else if (phase == NetPhase::Running && std::holds_alternative<StateHashMsg>(msg)) {
        CompareHash(m, std::get<StateHashMsg>(msg));
    } else if (phase == NetPhase::Running && std::holds_alternative<PauseMsg>(msg)) {
        const auto& p = std::get<PauseMsg>(msg);
        // A machine may pause only in the name of a player seated on it, since the slot is passed
        // on to everyone as the one who paused.
        if (std::find(m.slots.begin(), m.slots.end(), p.slot) == m.slots.end()) {
            Fault(m, "paused for a player it does not have");
            return;
        }
        // A request for the state already in force is dropped, so two machines pausing together
        // cause one broadcast, and pausedBy names the first.
        if (paused != p.paused) {
            paused = p.paused;
            pausedBy = p.slot;
            SendToAll(p);
        }
    } else if (std::holds_alternative<InputsMsg>(msg) || std::holds_alternative<StateHashMsg>(msg) ||
               std::holds_alternative<PauseMsg>(msg)) {
        // Sent just before the match ended here; nothing to do with it any more.
    } else {
        // Whatever is left has no place in this state, such as a second hello from a joined
        // machine.
        Fault(m, std::string("sent an unexpected ") + MessageName(msg) + " message");
    }
}

void LockstepHost::OnHello(Machine& m, const HelloMsg& hello, double nowMs) {
    (void)nowMs;
    // The checks run from the basic to the passing: version, content, phase, then room. The
    // machine hears only the first one that fails.
    if (hello.gameVersion != config.gameVersion) {
        Log::Info("Refused " + Describe(m) + ": it runs version " + hello.gameVersion);
        Refuse(m, RefuseReason::OtherVersion, config.gameVersion);
        return;
    }
    if (hello.contentHash != config.contentHash) {
        Log::Info("Refused " + Describe(m) + ": its game content differs");
        Refuse(m, RefuseReason::OtherContent, "");
        return;
    }
    if (phase != NetPhase::Lobby) {
        Refuse(m, RefuseReason::Started, "");
        return;
    }
    int humans = static_cast<int>(config.characters.size());
    int spectators = 0;
    for (const Machine& o : machines) {
        if (o.state != Machine::State::Joined) continue;
        if (o.spectator)
            ++spectators;
        else
            humans += static_cast<int>(o.hello.characters.size());
    }
    const int wanted = static_cast<int>(hello.characters.size());
    // Players are seated together or not at all. With one slot free, a machine bringing two
    // players can only watch, and one bringing none always watches.
    const bool plays = wanted > 0 && humans + wanted <= kNetSlots;
    // Takes the lowest free index, 0 being the host. With 1 and 3 in use the result is 2, so the
    // index of a machine that left is given out again.
    std::uint8_t index = 1;
    while (index < kNetMaxMachines && std::any_of(machines.begin(), machines.end(), [&](const Machine& o) {
               return o.state == Machine::State::Joined && o.index == index;
           }))
        ++index;
    if (index >= kNetMaxMachines || (!plays && spectators >= config.maxSpectators)) {
        Log::Info("Refused " + Describe(m) + ": the game is full");
        Refuse(m, RefuseReason::Full, "");
        return;
    }
    m.state = Machine::State::Joined;
    m.hello = hello;
    m.spectator = !plays;
    m.index = index;
    lobbyDirty = true;
    Log::Info(Describe(m) + " joined" + (m.spectator ? " to watch" : ""));
}

void LockstepHost::OnInputs(Machine& m, const InputsMsg& in) {
    // The inputs are packed by this count, so a wrong one would assign them to the wrong players.
    // The indexing below relies on this check.
    if (in.players != m.slots.size()) {
        Fault(m, "sent inputs for " + std::to_string(in.players) + " players instead of " + std::to_string(m.slots.size()));
        return;
    }
    // The acknowledgement never moves back, so frames a machine has confirmed are not sent to it
    // again.
    m.ackNext = std::max(m.ackNext, in.ackNext);
    const std::uint32_t frames = static_cast<std::uint32_t>(in.Frames());
    // The machine sends inputs until it hears they arrived.
    m.heardSinceSend = m.heardSinceSend || frames > 0;
    // Measured from what the match has complete, not from what this host has run: a host with
    // nobody of its own may run behind the machines it relays for.
    if (frames > 0 && in.firstFrame + frames > std::max(nextFrame, timeline.CompleteUpTo()) + kInputWindow) {
        Fault(m, "sent inputs for frame " + std::to_string(in.firstFrame + frames - 1) + ", far ahead of the match");
        return;
    }
    for (std::uint32_t f = 0; f < frames; ++f)
        for (std::size_t p = 0; p < m.slots.size(); ++p) {
            // Inputs lie frame by frame with the players side by side: for two players, the second
            // one's input in the fourth frame is at 3 * 2 + 1 = 7. Known, Gap and Closed need no
            // answer here, since resends overlap, lost frames come again and a slot may have been
            // handed over meanwhile.
            auto put = timeline.Set(m.slots[p], in.firstFrame + f, in.inputs[f * m.slots.size() + p]);
            if (put == InputTimeline::Put::Conflict) {
                Fault(m, "sent two different inputs for game frame " + std::to_string(in.firstFrame + f));
                return;
            }
        }
}

// A hash is compared at once if the host has its own for that frame, ignored if the host is
// already past it, and otherwise kept until ReportStateHash brings the host's value.
void LockstepHost::CompareHash(Machine& m, const StateHashMsg& h) {
    auto own = ownHashes.find(h.frame);
    if (own != ownHashes.end()) {
        if (own->second != h.hash)
            EndAll(EndReason::Desync, NetEndKind::Desync,
                   "The match went out of step at game frame " + std::to_string(h.frame) + ": machine " +
                       std::to_string(m.index) + " differs from the host",
                   h.frame, m.index);
        return;
    }
    if (!ownHashes.empty() && h.frame < ownHashes.rbegin()->first) return;  // older than anything kept
    m.pendingHashes.push_back(h);
    // The oldest waiting hash gives way, so a machine far ahead cannot fill memory.
    if (m.pendingHashes.size() > kPendingHashesKept) m.pendingHashes.pop_front();
}

void LockstepHost::ReportStateHash(std::uint32_t frame, std::uint64_t hash) {
    if (phase != NetPhase::Running) return;
    // The map is ordered by frame, so erasing from its beginning removes the oldest hash.
    ownHashes[frame] = hash;
    while (ownHashes.size() > kOwnHashesKept) ownHashes.erase(ownHashes.begin());
    for (Machine& m : machines) {
        if (m.state != Machine::State::Joined) continue;
        std::deque<StateHashMsg> pending;
        // The queue is emptied before the loop because CompareHash puts hashes that are still
        // ahead back into it, which would break iteration over the same deque.
        pending.swap(m.pendingHashes);
        for (const StateHashMsg& h : pending) {
            CompareHash(m, h);
            // A mismatch has ended the match, and the remaining hashes no longer matter.
            if (phase == NetPhase::Ended) return;
        }
    }
}

void LockstepHost::SetPaused(bool p, int localHuman) {
    // localHuman counts the players on this machine; localSlots turns it into the match slot the
    // others know.
    if (phase != NetPhase::Running || localHuman < 0 || localHuman >= static_cast<int>(localSlots.size())) return;
    if (paused == p) return;
    paused = p;
    pausedBy = localSlots[static_cast<std::size_t>(localHuman)];
    SendToAll(PauseMsg{p, static_cast<std::uint8_t>(pausedBy)});
}

int LockstepHost::ComputerSteeredSlots() const {
    // The same order StartMatch seats the humans in.
    int mask = 0;
    int slot = 0;
    // The slot number runs on over all calls. One hand-steered host player followed by a machine
    // with two computer-steered ones gives bits 1 and 2, a mask of 6.
    auto add = [&](std::size_t humans, bool steered) {
        for (std::size_t h = 0; h < humans && slot < kNetSlots; ++h, ++slot)
            if (steered) mask |= 1 << slot;
    };
    add(config.characters.size(), config.computerSteered);
    for (const Machine& m : machines)
        if (m.state == Machine::State::Joined && !m.spectator) add(m.hello.characters.size(), m.computerSteered);
    return mask;
}

int LockstepHost::Humans() const {
    int n = static_cast<int>(config.characters.size());
    for (const Machine& m : machines)
        if (m.state == Machine::State::Joined && !m.spectator) n += static_cast<int>(m.hello.characters.size());
    return n;
}

bool LockstepHost::CanStart() const {
    // With no other machine joined nothing stands in the way, so the host can start alone.
    if (phase != NetPhase::Lobby) return false;
    for (const Machine& m : machines)
        if (m.state == Machine::State::Joined && !m.spectator && !m.ready) return false;
    return true;
}

bool LockstepHost::StartMatch(std::uint64_t seed, const NetMatchSettings& settings,
                              const std::vector<std::uint16_t>& computerCharacters, double nowMs, std::string& error,
                              std::vector<SetupValue> setup) {
    if (phase != NetPhase::Lobby) {
        error = "the match has already started";
        return false;
    }
    StartMsg s;
    s.seed = seed;
    s.settings = settings;
    std::size_t slot = 0;
    // Fills slots from where the previous call stopped and reports false when the array is full.
    // Any change to this order has to be made in ComputerSteeredSlots too.
    auto addHumans = [&](int machine, const std::vector<std::uint16_t>& chars) {
        for (std::size_t h = 0; h < chars.size(); ++h) {
            if (slot >= s.slots.size()) return false;
            s.slots[slot++] = {SlotKind::Human, static_cast<std::uint8_t>(machine), static_cast<std::uint8_t>(h), chars[h]};
        }
        return true;
    };
    bool fits = addHumans(0, config.characters);
    for (const Machine& m : machines)
        if (m.state == Machine::State::Joined && !m.spectator) fits = fits && addHumans(m.index, m.hello.characters);
    if (!fits || slot > settings.players) {
        error = "more humans than players in the match";
        return false;
    }
    // Characters repeat when there are fewer than computer players: slots 2, 3 and 4 with two
    // characters wear the first, the second and the first again. An empty list gives character 0.
    for (std::size_t c = 0; slot < settings.players; ++slot, ++c)
        s.slots[slot] = {SlotKind::Computer, 0, 0,
                         computerCharacters.empty() ? std::uint16_t{0} : computerCharacters[c % computerCharacters.size()]};
    // Real time as soon as anyone plays by hand, the host's own humans included.
    s.paced = !config.characters.empty() && !config.computerSteered;
    for (const Machine& m : machines)
        if (m.state == Machine::State::Joined && !m.spectator && !m.computerSteered) s.paced = true;
    double worstRtt = 0;
    for (const Machine& m : machines)
        if (m.state == Machine::State::Joined && !m.spectator) worstRtt = std::max(worstRtt, m.rtt.EstimateMs());
    // Without pacing the delay may be raised but never falls below what the lobby showed.
    s.inputDelay = static_cast<std::uint8_t>(s.paced ? LobbyInputDelay() : std::max(LobbyInputDelay(), UnpacedInputDelay(worstRtt)));
    // Sorted by name, the setup is the same in the message whatever order the caller listed it in.
    std::sort(setup.begin(), setup.end(), [](const SetupValue& a, const SetupValue& b) { return a.name < b.name; });
    s.setup = std::move(setup);
    // Round trip and hand the start the same way: decodable by every machine, or not sent at all.
    std::string why;
    auto decoded = DecodeMessage(EncodeMessage(0, s), why);
    // A value cut short by the encoding decodes to something else and is caught by the comparison.
    // Nothing in the session has changed up to here, so after a failure the lobby goes on and the
    // start can be tried again.
    if (!decoded || std::get<StartMsg>(decoded->message) != s) {
        error = "the match settings are out of range (" + (why.empty() ? std::string("a value is too long") : why) + ")";
        return false;
    }

    // Frame 0 is due on every machine at about the same moment: the host waits for the start
    // to reach the farthest machine.
    double farthest = 0;
    for (Machine& m : machines) {
        if (m.state != Machine::State::Joined) continue;
        m.slots.clear();
        for (int i = 0; i < kNetSlots; ++i)
            if (s.slots[static_cast<std::size_t>(i)].kind == SlotKind::Human && s.slots[static_cast<std::size_t>(i)].machine == m.index)
                m.slots.push_back(i);
        // The sending state starts from frame 0 together with the new timeline.
        m.ackNext = 0;
        m.sentYourNext = 0;
        m.sentComplete = 0;
        // Half a round trip is the way there: if the farthest player is at 80 ms, the host begins
        // 40 ms after nowMs.
        if (!m.spectator) farthest = std::max(farthest, m.rtt.EstimateMs() / 2.0);
        StartMsg mine = s;
        mine.yourMachine = m.index;
        Send(m, mine);
    }
    BeginMatch(s, nowMs + farthest);
    lobby = BuildLobby();
    // The wait above is counted from nowMs, so the start should leave now and not with the next
    // Update.
    host->Flush();
    return true;
}

void LockstepHost::SendFrames(Machine& m, double nowMs) {
    FrameInputsMsg f;
    // Acknowledges the machine's own inputs up to the slot with the fewest known. With 50 and 48
    // frames known it says 48, and the machine goes on sending from there.
    f.yourNext = kNetMaxFrame;
    for (int slot : m.slots) f.yourNext = std::min(f.yourNext, timeline.Known(slot));
    if (m.slots.empty()) f.yourNext = 0;
    for (int s = 0; s < kNetSlots; ++s) {
        // A machine already has its own players' inputs, so only those of other humans are sent.
        if (timeline.Kind(s) != SlotKind::Human || std::find(m.slots.begin(), m.slots.end(), s) != m.slots.end()) continue;
        std::uint32_t from = m.ackNext;
        // Everything not yet acknowledged is sent again each time, which makes up for lost
        // messages. The cap bounds the message, and the rest follows as acknowledgements come in.
        std::uint32_t to = std::min(timeline.Known(s), from + static_cast<std::uint32_t>(kNetMaxFramesPerMessage));
        if (to <= from) continue;
        // One value serves all ranges, because every range starts at the machine's acknowledged
        // frame.
        f.firstFrame = from;
        InputRange r{static_cast<std::uint8_t>(s), {}};
        for (std::uint32_t fr = from; fr < to; ++fr) r.inputs.push_back(timeline.At(s, fr));
        f.ranges.push_back(std::move(r));
    }
    // Nothing new to say. If the machine is still sending inputs, though, it may have missed the
    // last acknowledgement, so that alone is reason enough to answer.
    if (f.ranges.empty() && f.yourNext == m.sentYourNext && !m.heardSinceSend) return;
    Send(m, f);
    m.sentYourNext = f.yourNext;
    // Update compares with this to send early: after a message that completed 100 frames, the next
    // goes out when 102 are complete.
    m.sentComplete = CompleteFor(m);
    m.heardSinceSend = false;
    m.lastSendMs = nowMs;
}

// Unlike the timeline's CompleteUpTo, this leaves out the machine's own slots, so a machine is not
// kept waiting for inputs it made itself. With no other human in the match the result is
// kNetMaxFrame.
std::uint32_t LockstepHost::CompleteFor(const Machine& m) const {
    std::uint32_t upTo = kNetMaxFrame;
    for (int s = 0; s < kNetSlots; ++s) {
        if (timeline.Kind(s) != SlotKind::Human || std::find(m.slots.begin(), m.slots.end(), s) != m.slots.end()) continue;
        // A slot handed over needs no inputs past what is known of it.
        if (timeline.Known(s) < timeline.HandOverFrame(s)) upTo = std::min(upTo, timeline.Known(s));
    }
    return upTo;
}

void LockstepHost::EndMatch(std::uint32_t frames) {
    // The first call fixes the last frame. Update does the actual ending, so it has to keep being
    // called afterwards.
    if (phase != NetPhase::Running || endingFrames) return;
    endingFrames = frames;
    endingSinceMs = lastUpdateMs;
}

// Ends at once, without the wait for last inputs that EndMatch allows, and does nothing if the
// match has already ended.
void LockstepHost::Leave() { EndAll(EndReason::HostLeft, NetEndKind::Left, "You closed the game you were hosting."); }

}  // namespace hh
