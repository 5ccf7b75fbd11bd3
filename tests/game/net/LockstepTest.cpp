/*
 * Plays whole matches between several network machines in one process over loopback and checks
 * that they stay in lockstep. The fixture takes a host and its joiners through the lobby into a
 * started match; a test then pumps them, disturbs a machine or the link, and compares the recorded
 * frames with the host's. The machines of a test share one captured log, so tests can also count
 * the errors a fault produced. Joiners must be in the lobby before the start, and a test that
 * destroys a session also clears that machine's alive flag, because the comparison reads the
 * sessions of live machines.
 */
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/core/Log.h"
#include "tests/game/net/LockstepHarness.h"

namespace hh::test {
namespace {

class LockstepTest : public ::testing::Test {
protected:
    // Index 0 of its machines is the host and the joiners follow in the order they were added; the
    // tests pick machines by that position.
    LoopbackMatch match;
    void SetUp() override { Log::BeginCapture(); }
    void TearDown() override { Log::EndCapture(); }

    static int LinesWith(LogLevel level, const std::string& fragment) {
        int n = 0;
        for (const Log::Line& l : Log::Captured()) n += l.level == level && l.text.find(fragment) != std::string::npos;
        return n;
    }

    // Every machine that ran them saw the same inputs and steering for the first n frames, and
    // each machine's humans' inputs are in them where they belong.
    void ExpectSameFrames(std::size_t n) {
        const std::vector<NetFrame>& ref = match.Host().frames;
        ASSERT_GE(ref.size(), n);
        for (std::size_t i = 0; i < match.machines.size(); ++i) {
            const NetMachine& m = *match.machines[i];
            if (!m.alive) continue;
            SCOPED_TRACE("machine " + std::to_string(i));
            ASSERT_GE(m.frames.size(), n);
            for (std::size_t f = 0; f < n; ++f) {
                // Frame numbers must equal their positions, which rules out a skipped or repeated
                // frame even if every machine recorded the same gap.
                ASSERT_EQ(m.frames[f].frame, f);
                ASSERT_EQ(m.frames[f], ref[f]) << "frame " << f;
            }
        }
        // Equal records would also pass if every machine ran the same wrong input, so this second
        // pass compares the host's record with what each live machine submitted for its own
        // humans.
        for (const auto& mp : match.machines) {
            const NetMachine& m = *mp;
            if (!m.alive) continue;
            const auto& slots = m.session->LocalSlots();
            for (const auto& [frame, inputs] : m.submitted) {
                // Leaving the loop here, rather than skipping, relies on submitted being walked in
                // rising frame order.
                if (frame >= n) break;
                // Position h is the machine's local human and slots[h] the slot it plays: a
                // machine with slots 1 and 2 must find its inputs[1] in slot 2. Once the computer
                // steers a slot, its former player's inputs are no longer expected there.
                for (std::size_t h = 0; h < slots.size() && h < inputs.size(); ++h)
                    if (ref[frame].steer[static_cast<std::size_t>(slots[h])] == SlotKind::Human) {
                        ASSERT_EQ(ref[frame].inputs[static_cast<std::size_t>(slots[h])], inputs[h]) << "frame " << frame;
                    }
            }
        }
    }

    // Four humans on three machines fill slots 0 to 3: the host has slot 0, machine 1 has slots 1
    // and 2, and machine 2 has slot 3. The ASSERTs inside leave only this function, so callers
    // wrap it in ASSERT_NO_FATAL_FAILURE to stop the test when the setup fails.
    void ThreeMachines(NetSimSettings sim = {}, double silenceMs = 5000) {
        auto config = [&](std::string name, std::vector<std::uint16_t> chars, std::uint64_t seed) {
            NetSessionConfig c = MachineConfig(std::move(name), std::move(chars), sim, seed);
            c.silenceMs = silenceMs;
            return c;
        };
        ASSERT_TRUE(match.MakeHost(config("host", {5}, 11)));
        ASSERT_TRUE(match.AddJoin(config("two", {6, 7}, 12)));
        ASSERT_TRUE(match.AddJoin(config("one", {8}, 13)));
        ASSERT_TRUE(match.InLobby(2));
        ASSERT_TRUE(match.ReadyAndStart());
    }
};

TEST_F(LockstepTest, TheLobbyShowsEveryMachineAndTheMatchStartsWithTheirPlayers) {
    ASSERT_TRUE(match.MakeHost(MachineConfig("host", {5})));
    NetMachine* a = match.AddJoin(MachineConfig("two", {6, 7}));
    NetMachine* b = match.AddJoin(MachineConfig("one", {8}));
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(match.InLobby(2));
    // The host knowing both joiners does not mean that b has received the latest lobby list, so
    // this waits for b's own copy to show three machines, the host included.
    ASSERT_TRUE(match.Pump([&] { return b->session->Lobby().machines.size() == 3; }, 3000));
    const LobbyStateMsg& seen = b->session->Lobby();
    EXPECT_EQ(seen.youAre, b->session->MachineIndex());
    EXPECT_EQ(seen.machines[0].name, "host");
    EXPECT_EQ(seen.machines[1].characters, (std::vector<std::uint16_t>{6, 7}));
    EXPECT_EQ(seen.machines[2].characters, (std::vector<std::uint16_t>{8}));
    EXPECT_FALSE(match.Host().host->CanStart());
    a->join->SetReady(true);
    b->join->SetReady(true);
    ASSERT_TRUE(match.Pump([&] { return match.Host().host->CanStart(); }, 3000));
    ASSERT_TRUE(match.Pump([&] { return b->session->Lobby().machines[1].ready; }, 3000));

    NetMatchSettings settings;
    settings.players = 4;
    settings.playUpTo = 5;
    std::string error;
    ASSERT_TRUE(match.Host().host->StartMatch(99, settings, {30}, NowMs(), error)) << error;
    ASSERT_TRUE(match.Pump([&] { return b->session->Phase() == NetPhase::Running && a->session->Phase() == NetPhase::Running; },
                           3000));
    const StartMsg& s = b->session->Start();
    EXPECT_EQ(s.seed, 99u);
    EXPECT_EQ(s.settings, settings);
    EXPECT_EQ(s.inputDelay, 2);  // loopback
    // The fields are kind, machine, local human and character. Slots are dealt machine by machine
    // and then human by human, so machine 1 with characters 6 and 7 gets slot 1 as its human 0 and
    // slot 2 as its human 1.
    EXPECT_EQ(s.slots[0], (SlotAssignment{SlotKind::Human, 0, 0, 5}));
    EXPECT_EQ(s.slots[1], (SlotAssignment{SlotKind::Human, 1, 0, 6}));
    EXPECT_EQ(s.slots[2], (SlotAssignment{SlotKind::Human, 1, 1, 7}));
    EXPECT_EQ(s.slots[3], (SlotAssignment{SlotKind::Human, 2, 0, 8}));
    EXPECT_EQ(a->session->LocalSlots(), (std::vector<int>{1, 2}));
    EXPECT_EQ(b->session->LocalSlots(), (std::vector<int>{3}));
}

// Host and first joiner bring two humans each, so the four slots are taken and the late machine
// could only watch. Three cases leave room for 4 spectators, so that their own reason is the one
// reported; the full case allows 0, so no place is left for the newcomer.
TEST_F(LockstepTest, AMachineThatCannotPlayIsRefusedSayingWhy) {
    struct Case {
        const char* what;
        std::function<void(NetSessionConfig&)> change;
        int hostMaxSpectators;
        bool startFirst;
        RefuseReason reason;
        const char* says;
    } cases[] = {
        {"other version", [](NetSessionConfig& c) { c.gameVersion = "9.9.9"; }, 4, false, RefuseReason::OtherVersion,
         "The host runs version 0.1.0 of the game; this is version 9.9.9."},
        {"other content", [](NetSessionConfig& c) { c.contentHash = 1; }, 4, false, RefuseReason::OtherContent, "content"},
        {"full", [](NetSessionConfig& c) { c.characters = {1, 2}; }, 0, false, RefuseReason::Full, "full"},
        {"started", [](NetSessionConfig&) {}, 4, true, RefuseReason::Started, "already started"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackMatch m;
        NetSessionConfig hc = MachineConfig("host", {1, 2});
        hc.maxSpectators = c.hostMaxSpectators;
        ASSERT_TRUE(m.MakeHost(hc));
        ASSERT_TRUE(m.AddJoin(MachineConfig("first", {3, 4})));
        ASSERT_TRUE(m.InLobby(1));
        if (c.startFirst) {
            ASSERT_TRUE(m.ReadyAndStart());
        }
        NetSessionConfig jc = MachineConfig("late", {5});
        c.change(jc);
        NetMachine* late = m.AddJoin(jc);
        ASSERT_TRUE(late);
        ASSERT_TRUE(m.Pump([&] { return late->session->Phase() == NetPhase::Ended; }, 5000));
        EXPECT_EQ(late->session->End().kind, NetEndKind::Refused);
        EXPECT_EQ(late->session->End().refuse, c.reason);
        EXPECT_NE(late->session->End().text.find(c.says), std::string::npos) << late->session->End().text;
        // The count leaves out the host, so the first joiner alone gives 1. A refusal must not be
        // counted as a fault of the peer.
        EXPECT_EQ(m.Host().host->Machines(), 1);
        EXPECT_EQ(m.Host().host->DroppedForFaults(), 0);
    }
}

TEST_F(LockstepTest, ASteadyLinkNeverStallsAndEveryMachineSeesTheSameFrames) {
    ASSERT_NO_FATAL_FAILURE(ThreeMachines());
    EXPECT_EQ(match.Host().session->InputDelay(), 2);
    ASSERT_TRUE(match.RunFrames(300, 20000));
    ExpectSameFrames(300);
    for (auto& m : match.machines) {
        EXPECT_EQ(m->stallReports, 0);
        EXPECT_EQ(m->session->Phase(), NetPhase::Running);
    }
    EXPECT_EQ(LinesWith(LogLevel::Error, ""), 0);
}

TEST_F(LockstepTest, ADedicatedHostWithNoHumansCarriesTheMatch) {
    ASSERT_TRUE(match.MakeHost(MachineConfig("server", {})));
    ASSERT_TRUE(match.AddJoin(MachineConfig("a", {3})));
    ASSERT_TRUE(match.AddJoin(MachineConfig("b", {4})));
    ASSERT_TRUE(match.InLobby(2));
    ASSERT_TRUE(match.ReadyAndStart());
    EXPECT_TRUE(match.Host().session->LocalSlots().empty());
    const StartMsg& s = match.Host().session->Start();
    EXPECT_EQ(s.slots[0], (SlotAssignment{SlotKind::Human, 1, 0, 3}));
    EXPECT_EQ(s.slots[2], (SlotAssignment{SlotKind::Computer, 0, 0, 20}));
    EXPECT_EQ(s.slots[3], (SlotAssignment{SlotKind::Computer, 0, 0, 21}));
    ASSERT_TRUE(match.RunFrames(180, 15000));
    ExpectSameFrames(180);
    for (auto& m : match.machines) EXPECT_EQ(m->stallReports, 0);
}

TEST_F(LockstepTest, ALossyDelayedLinkStaysInStepWithALongerInputDelay) {
    ASSERT_NO_FATAL_FAILURE(ThreeMachines({0.05, 100, 30}));
    // Inputs travel one machine to the host to another: about 200 ms each way with jitter.
    const int delay = match.Host().session->InputDelay();
    // Twelve frames of 1/60 s make up those 200 ms and twenty make up 333 ms, so the range leaves
    // room for jitter. The delay follows from the link, which is why loopback gives 2 and this
    // link is not held to an exact number.
    EXPECT_GE(delay, 12);
    EXPECT_LE(delay, 20);
    // Each machine must use the host's number, or the same input would land in different frames.
    for (auto& m : match.machines) EXPECT_EQ(m->session->InputDelay(), delay);
    ASSERT_TRUE(match.RunFrames(300, 30000));
    ExpectSameFrames(300);
    for (auto& m : match.machines) EXPECT_EQ(m->stallReports, 0) << "slots " << m->stalledFor.size();
}

TEST_F(LockstepTest, ASilentMachineIsHandedToTheComputerAtOneFrameForAll) {
    ASSERT_NO_FATAL_FAILURE(ThreeMachines());
    ASSERT_TRUE(match.RunFrames(120, 10000));
    NetMachine& gone = *match.machines[2];
    const int goneSlot = gone.session->LocalSlots().at(0);
    // Killed: no goodbye, its transport simply stops.
    gone.alive = false;
    // Comes after alive is cleared, so nothing that checks the flag touches the missing session.
    gone.session.reset();
    const double killed = NowMs();
    // Lifts the frame limit so that the survivors run on until the missing inputs hold them up;
    // stopped at 120 they would not need the lost player.
    for (auto& m : match.machines) m->stopAt = SIZE_MAX;
    ASSERT_TRUE(match.Pump(
        [&] {
            return !match.machines[0]->session->HandOvers().empty() && !match.machines[1]->session->HandOvers().empty();
        },
        12000));
    // The silence limit is 5000 ms, and the last message heard can be slightly older than the
    // kill; hence 100 ms of slack.
    EXPECT_GE(NowMs() - killed, 4900.0);
    const HandOverMsg h = match.Host().session->HandOvers().at(0);
    EXPECT_EQ(h.slot, goneSlot);
    EXPECT_EQ(match.machines[1]->session->HandOvers().at(0), h);
    EXPECT_GE(h.frame, 120u);
    // Everyone waited for that player, and said so.
    for (int i : {0, 1}) EXPECT_TRUE(match.machines[static_cast<std::size_t>(i)]->stalledFor.count(goneSlot)) << i;
    ASSERT_TRUE(match.RunFrames(h.frame + 120, 10000));
    ExpectSameFrames(h.frame + 120);
    const NetFrame& after = match.Host().frames[h.frame];
    // The change must fall exactly on h.frame: the computer steers from that frame, and the frame
    // before still belongs to the human.
    EXPECT_EQ(after.steer[static_cast<std::size_t>(goneSlot)], SlotKind::Computer);
    EXPECT_EQ(match.Host().frames[h.frame - 1].steer[static_cast<std::size_t>(goneSlot)], SlotKind::Human);
    EXPECT_EQ(LinesWith(LogLevel::Error, "silent"), 1);
}

TEST_F(LockstepTest, ALeavingMachineIsHandedOverAtOnce) {
    ASSERT_NO_FATAL_FAILURE(ThreeMachines());
    ASSERT_TRUE(match.RunFrames(60, 10000));
    NetMachine& leaving = *match.machines[1];
    const std::vector<int> slots = leaving.session->LocalSlots();
    // The leaver ends at once on its own side, but it stays alive and is pumped until the others
    // have the news, since its goodbye still has to be sent.
    leaving.session->Leave();
    EXPECT_EQ(leaving.session->End().kind, NetEndKind::Left);
    for (auto& m : match.machines) m->stopAt = SIZE_MAX;
    // Two hand-overs, one for each of the leaver's players. The 3000 ms allowed is below the
    // silence limit of 5000 ms, so a leaver noticed only by its silence would fail here.
    ASSERT_TRUE(match.Pump([&] { return match.machines[2]->session->HandOvers().size() == 2; }, 3000));
    leaving.alive = false;
    std::uint32_t from = match.Host().session->HandOvers().back().frame;
    ASSERT_TRUE(match.RunFrames(from + 60, 10000));
    ExpectSameFrames(from + 60);
    for (int s : slots) EXPECT_EQ(match.Host().frames[from].steer[static_cast<std::size_t>(s)], SlotKind::Computer);
    EXPECT_EQ(match.machines[2]->stallReports, 0);
}

TEST_F(LockstepTest, WhenTheHostLeavesOrDiesEveryMachineEndsWithAReason) {
    {
        ASSERT_NO_FATAL_FAILURE(ThreeMachines());
        ASSERT_TRUE(match.RunFrames(30, 10000));
        match.Host().session->Leave();
        ASSERT_TRUE(match.Pump(
            [&] {
                return match.machines[1]->session->Phase() == NetPhase::Ended &&
                       match.machines[2]->session->Phase() == NetPhase::Ended;
            },
            3000));
        for (std::size_t i : {1u, 2u}) {
            EXPECT_EQ(match.machines[i]->session->End().kind, NetEndKind::HostLeft);
            EXPECT_EQ(match.machines[i]->session->End().text, "The host left the match.");
        }
    }
    LoopbackMatch killed;
    // Afterwards match is the empty new one and killed holds the finished match of the first half,
    // which stays in memory until the test returns.
    std::swap(match, killed);
    ASSERT_NO_FATAL_FAILURE(ThreeMachines({}, 1500));
    ASSERT_TRUE(match.RunFrames(30, 10000));
    match.Host().alive = false;
    match.Host().session.reset();
    ASSERT_TRUE(match.Pump(
        [&] {
            return match.machines[1]->session->Phase() == NetPhase::Ended &&
                   match.machines[2]->session->Phase() == NetPhase::Ended;
        },
        6000));
    for (std::size_t i : {1u, 2u}) EXPECT_EQ(match.machines[i]->session->End().kind, NetEndKind::HostLeft);
}

TEST_F(LockstepTest, DifferentStatesEndTheMatchEverywhereNamingTheFrame) {
    ASSERT_NO_FATAL_FAILURE(ThreeMachines());
    NetMachine& odd = *match.machines[2];
    odd.hashSalt = 1;
    odd.saltFrom = 100;
    ASSERT_TRUE(match.Pump(
        [&] {
            for (auto& m : match.machines)
                if (m->session->Phase() != NetPhase::Ended) return false;
            return true;
        },
        10000));
    for (auto& m : match.machines) {
        const NetEnd& e = m->session->End();
        EXPECT_EQ(e.kind, NetEndKind::Desync);
        // The salt sets in at frame 100 but the mismatch is found at 120, and the frame where it
        // was found is the one reported.
        EXPECT_EQ(e.frame, 120u);
        EXPECT_EQ(e.machine, odd.session->MachineIndex());
        EXPECT_NE(e.text.find("game frame 120"), std::string::npos) << e.text;
    }
}

TEST_F(LockstepTest, APauseStopsEveryMachineAndNamesWhoPaused) {
    ASSERT_NO_FATAL_FAILURE(ThreeMachines());
    ASSERT_TRUE(match.RunFrames(60, 10000));
    NetMachine& a = *match.machines[1];
    for (auto& m : match.machines) m->stopAt = SIZE_MAX;
    // The second argument picks the local human, not the slot: human 1 of this machine plays slot
    // 2, and that slot is what every machine must report.
    a.session->SetPaused(true, 1);
    const int who = a.session->LocalSlots()[1];
    ASSERT_TRUE(match.Pump(
        [&] {
            for (auto& m : match.machines)
                if (!m->session->Paused()) return false;
            return true;
        },
        3000));
    for (auto& m : match.machines) EXPECT_EQ(m->session->PausedBy(), who);
    std::vector<std::size_t> at;
    for (auto& m : match.machines) at.push_back(m->frames.size());
    // The condition never holds, so this simply lets 700 ms go by and its result is ignored. At
    // 1/60 s a frame an unpaused match would run about 42 frames in that time, far beyond the 8
    // allowed below.
    match.Pump([] { return false; }, 700);
    for (std::size_t i = 0; i < at.size(); ++i) {
        EXPECT_LE(match.machines[i]->frames.size(), at[i] + 8);  // frames already on their way may run
        EXPECT_EQ(match.machines[i]->stallReports, 0);
    }
    // A machine other than the one that paused may resume the match, and PausedBy then names the
    // slot that resumed it.
    match.machines[2]->session->SetPaused(false, 0);
    ASSERT_TRUE(match.Pump([&] { return !match.Host().session->Paused() && !a.session->Paused(); }, 3000));
    EXPECT_EQ(a.session->PausedBy(), match.machines[2]->session->LocalSlots()[0]);
    std::size_t n = match.Host().frames.size() + 60;
    ASSERT_TRUE(match.RunFrames(n, 10000));
    ExpectSameFrames(n);
}

TEST_F(LockstepTest, SpectatorsWatchTheSameMatchAndSendNoInputs) {
    ASSERT_TRUE(match.MakeHost(MachineConfig("host", {1, 2})));
    ASSERT_TRUE(match.AddJoin(MachineConfig("pair", {3, 4})));
    // The first two machines already fill the four slots, so this fifth human is let in as a
    // spectator.
    NetMachine* watcher = match.AddJoin(MachineConfig("late", {5}));
    ASSERT_TRUE(watcher);
    ASSERT_TRUE(match.InLobby(2));
    ASSERT_TRUE(match.Pump([&] { return watcher->session->Lobby().machines.size() == 3; }, 3000));
    EXPECT_TRUE(watcher->session->Lobby().machines[2].spectator);
    ASSERT_TRUE(match.ReadyAndStart());
    EXPECT_TRUE(watcher->session->Spectating());
    EXPECT_FALSE(watcher->session->NeedsLocalInput());
    ASSERT_TRUE(match.RunFrames(200, 15000));
    ExpectSameFrames(200);
    EXPECT_TRUE(watcher->submitted.empty());
    for (std::size_t s = 0; s < kNetSlots; ++s) EXPECT_EQ(match.Host().frames[199].steer[s], SlotKind::Human);
}

// Raw datagrams at a port on this machine.
void SendDatagrams(std::uint16_t port, int count, std::mt19937& rng) {
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(NetAddress::loopbackIp);
    for (int i = 0; i < count; ++i) {
        std::vector<std::uint8_t> junk(rng() % 1400 + 1);
        for (auto& b : junk) b = static_cast<std::uint8_t>(rng());
        sendto(s, junk.data(), junk.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    close(s);
}

TEST_F(LockstepTest, FloodsAndMalformedMessagesCostOnlyTheirSenders) {
    ASSERT_NO_FATAL_FAILURE(ThreeMachines());
    ASSERT_TRUE(match.RunFrames(60, 10000));
    const std::uint16_t port = match.Host().host->Port();

    // Transport-level peers that speak nonsense once they are connected.
    std::vector<std::vector<std::uint8_t>> payloads;
    std::mt19937 rng(17);
    std::vector<std::uint8_t> noise(300);
    for (auto& b : noise) b = static_cast<std::uint8_t>(rng());
    payloads.push_back(noise);                                      // not a message at all
    payloads.push_back(EncodeMessage(0, PingMsg{1}));               // a ping before saying hello
    payloads.push_back(EncodeMessage(5, HelloMsg{"0.1.0", 0xC0FFEE, "test", "x", {1}}));  // out of turn
    // Two records for one player make two frames. The header takes bytes 0 to 3, the two frame
    // numbers one byte each, the player count byte 6 and the frame count byte 7, which the next
    // line overwrites.
    auto bad = EncodeMessage(0, InputsMsg{0, 0, 1, {PlayerInput{1}, PlayerInput{2}}});
    bad[7] = 200;  // claims 200 frames
    payloads.push_back(bad);
    std::vector<std::unique_ptr<NetHost>> rogues;
    std::vector<NetPeerId> rogueIds;
    std::vector<bool> sent;
    for (std::size_t i = 0; i < payloads.size() + 1; ++i) {
        NetHostConfig c;
        c.listen = false;
        c.maxPeers = 1;
        // Raises the rogue's own limit above 30000 bytes, so that the oversized packet gets as far
        // as the host.
        c.maxPacketBytes = 64 * 1024;
        std::string error;
        rogues.push_back(NetHost::Create(c, error));
        rogueIds.push_back(rogues.back()->Connect(NetAddress::Loopback(port)));
        sent.push_back(false);
    }
    std::vector<std::uint8_t> oversized(30000, 7);  // above the host's packet limit
    int bursts = 0;
    for (auto& m : match.machines) m->stopAt = SIZE_MAX;
    const std::size_t target = match.Host().frames.size() + 180;
    ASSERT_TRUE(match.Pump(
        [&] { return match.Host().frames.size() >= target && match.machines[1]->frames.size() >= target &&
                     match.machines[2]->frames.size() >= target; },
        20000,
        [&] {
            if (bursts < 20) {
                SendDatagrams(port, 100, rng);
                ++bursts;
            }
            for (std::size_t i = 0; i < rogues.size(); ++i) {
                NetEvent ev;
                while (rogues[i]->Service(ev, 0))
                    if (ev.type == NetEvent::Type::Connected && !sent[i]) {
                        sent[i] = true;
                        const auto& p = i < payloads.size() ? payloads[i] : oversized;
                        rogues[i]->Send(rogueIds[i], i == 1 ? 1 : 0, p,
                                        i == 1 ? NetDelivery::Unreliable : NetDelivery::Reliable);
                    }
            }
        }));
    match.Pump([] { return false; }, 300);
    for (bool s : sent) EXPECT_TRUE(s);
    // Five rogues spoke but four count as dropped for faults, each with one line in the log; the
    // raw datagrams add neither drops nor errors.
    EXPECT_EQ(match.Host().host->DroppedForFaults(), 4);
    EXPECT_EQ(LinesWith(LogLevel::Error, "Dropped a machine (127.0.0.1:"), 4);
    EXPECT_EQ(LinesWith(LogLevel::Error, ""), 4);
    EXPECT_EQ(match.Host().host->Machines(), 2);
    ExpectSameFrames(target);
    for (auto& m : match.machines) {
        EXPECT_EQ(m->session->Phase(), NetPhase::Running);
        EXPECT_EQ(m->stallReports, 0);
    }
}

}  // namespace
}  // namespace hh::test
