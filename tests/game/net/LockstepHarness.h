/*
 * Everything runs on the caller's thread: Pump steps each machine in turn, and a step updates the
 * session, takes the frames that are due, records them and submits inputs for later ones. MakeHost
 * comes first, since the other calls use the front machine as the host. After that the usual order
 * is AddJoin, InLobby, ReadyAndStart and RunFrames. Each machine keeps its own frames, inputs and
 * running hash, so a test can compare machines afterwards.
 */
#pragma once
// Drives whole online matches inside one process: a host and joining machines over real ENet
// hosts on 127.0.0.1, each pacing its game frames at 60 a second of real time and steering its
// humans with seeded synthetic inputs. Used by the lockstep tests and the network benchmarks.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "game/net/LockstepHost.h"
#include "game/net/LockstepJoin.h"
#include "game/net/NetFrameClock.h"

namespace hh::test {

// A steady clock cannot jump backwards when the system time is changed. Its zero point is
// arbitrary, so only differences between readings mean anything.
inline double NowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Port 0 lets the system pick a free port, so matches can run side by side; AddJoin asks the host
// which one it got.
inline NetSessionConfig MachineConfig(std::string name, std::vector<std::uint16_t> characters, NetSimSettings sim = {},
                                      std::uint64_t simSeed = 1) {
    NetSessionConfig c;
    c.gameVersion = "0.1.0";
    c.contentHash = 0xC0FFEE;
    c.buildId = "test";
    c.machineName = std::move(name);
    c.characters = std::move(characters);
    c.bind = NetAddress::Loopback(0);
    c.sim = sim;
    c.simSeed = simSeed;
    return c;
}

// The session owns the connection object. Of host and join one points at that same object and the
// other stays null, so neither may be used after the session is gone.
struct NetMachine {
    std::unique_ptr<NetSession> session;
    LockstepHost* host = nullptr;
    LockstepJoin* join = nullptr;
    NetFrameClock clock;
    bool clockStarted = false;
    std::vector<NetFrame> frames;
    // This machine's humans' inputs by the frame they count for.
    std::map<std::uint32_t, std::vector<PlayerInput>> submitted;
    std::mt19937 rng;
    std::vector<PlayerInput> held;
    int holdLeft = 0;
    std::size_t stopAt = SIZE_MAX;
    std::set<int> stalledFor;
    int stallReports = 0;
    std::uint64_t hash = 0xCBF29CE484222325ull;
    std::uint64_t hashSalt = 0;  // non-zero: this machine's state "differs" from frame saltFrom on
    std::uint32_t saltFrom = 0;
    bool alive = true;

    explicit NetMachine(std::uint32_t seed) : rng(seed) {}

    // The hash runs over inputs and steering in frame and slot order, so machines that played the
    // same frames report the same value. Reports go out on frames 0, 60, 120 and so on: with
    // saltFrom at 90, the first differing report is for frame 120. The salt changes only the
    // report, never the running hash.
    void Record(const NetFrame& f) {
        frames.push_back(f);
        for (std::size_t s = 0; s < f.inputs.size(); ++s) {
            hash = (hash ^ f.inputs[s].ToByte()) * 0x100000001B3ull;
            hash = (hash ^ static_cast<std::uint8_t>(f.steer[s])) * 0x100000001B3ull;
        }
        if (f.frame % 60 == 0) session->ReportStateHash(f.frame, f.frame >= saltFrom ? hash ^ hashSalt : hash);
    }

    // A machine that is not alive gets no Update at all, so it simply falls silent. Update comes
    // before the phase check because the lobby needs it as well.
    void Step(double now) {
        if (!alive) return;
        session->Update(now);
        if (session->Phase() != NetPhase::Running) return;
        if (!clockStarted) {
            clock.Start(session->MatchStartMs());
            clockStarted = true;
        }
        // Resume is called on every paused step, so the last call before play goes on carries a
        // recent time.
        if (session->Paused()) {
            clock.Resume(now);
            return;
        }
        // At most 8 frames are caught up in one step, so a machine that is behind cannot hold up
        // the others on the same thread.
        for (int i = 0; i < 8 && clock.Due(now) && frames.size() < stopAt; ++i) {
            auto f = session->TakeFrame(now);
            if (!f) {
                clock.Missed();
                break;
            }
            clock.Ran(now);
            Record(*f);
            if (session->NeedsLocalInput()) {
                // Players hold a button for a while, then change: like play, not like noise.
                if (holdLeft-- <= 0) {
                    held.assign(session->LocalSlots().size(), PlayerInput{});
                    for (auto& b : held) b = PlayerInput{static_cast<std::uint8_t>(rng() & PlayerInput::kAllBits)};
                    // A draw of 0 holds the buttons for one frame and a draw of 19 for twenty,
                    // because the count is tested before it is lowered.
                    holdLeft = static_cast<int>(rng() % 20);
                }
                // The number of local slots may change between draws; an added slot starts with an
                // empty input.
                held.resize(session->LocalSlots().size());
                // An input given at frame 100 with a delay of 6 counts for frame 106, so it is
                // filed under that frame for comparison with what was played.
                submitted[f->frame + session->InputDelay()] = held;
                session->SubmitLocalInputs(held);
            }
        }
        // This counts steps spent waiting, not separate stalls: one long stall raises stallReports
        // many times but adds each slot to the set once.
        auto waiting = session->WaitingFor(now);
        if (!waiting.empty()) {
            ++stallReports;
            stalledFor.insert(waiting.begin(), waiting.end());
        }
    }
};

struct LoopbackMatch {
    std::vector<std::unique_ptr<NetMachine>> machines;  // the host first

    NetMachine& Host() { return *machines.front(); }

    bool MakeHost(const NetSessionConfig& c) {
        std::string error;
        auto h = LockstepHost::Create(c, error);
        if (!h) return false;
        auto m = std::make_unique<NetMachine>(1000);
        // The plain pointer has to be taken before the move, which leaves h empty.
        m->host = h.get();
        m->session = std::move(h);
        machines.push_back(std::move(m));
        return true;
    }

    // Seeds follow the join order, 1001 for the first, so inputs differ between machines. The
    // returned pointer stays valid as more join, because the vector holds owning pointers and not
    // the machines themselves.
    NetMachine* AddJoin(const NetSessionConfig& c) {
        std::string error;
        auto j = LockstepJoin::Create(c, NetAddress::Loopback(Host().host->Port()), error);
        if (!j) return nullptr;
        auto m = std::make_unique<NetMachine>(1000 + static_cast<std::uint32_t>(machines.size()));
        m->join = j.get();
        m->session = std::move(j);
        machines.push_back(std::move(m));
        return machines.back().get();
    }

    // Steps every live machine until the condition holds; false when the time ran out.
    bool Pump(const std::function<bool()>& until, double maxMs, const std::function<void()>& everyStep = {}) {
        const double end = NowMs() + maxMs;
        while (true) {
            double now = NowMs();
            for (auto& m : machines) m->Step(now);
            if (everyStep) everyStep();
            // The condition is tested before the time limit, so there is always one step and
            // success in the last step still counts.
            if (until()) return true;
            if (now > end) return false;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }

    // The host's count leaves out the host itself, so joins is the number of AddJoin machines
    // expected.
    bool InLobby(int joins) {
        return Pump(
            [&] {
                if (Host().host->Machines() != joins) return false;
                for (auto& m : machines)
                    if (m->join && m->alive && m->session->Phase() != NetPhase::Lobby) return false;
                return true;
            },
            5000);
    }

    bool ReadyAndStart(std::uint64_t seed = 7, NetMatchSettings settings = {}) {
        for (auto& m : machines)
            if (m->join && m->alive) m->join->SetReady(true);
        // Enough pings for the round trips to be known before the delay is chosen.
        if (!Pump([&] { return Host().host->CanStart(); }, 5000)) return false;
        // The condition never holds, so this runs the full 600 ms and its false result is ignored.
        // A plain sleep would not do, as the sessions need updates to exchange anything.
        Pump([] { return false; }, 600);
        std::string error;
        if (!Host().host->StartMatch(seed, settings, {20, 21, 22}, NowMs(), error)) return false;
        return Pump(
            [&] {
                for (auto& m : machines)
                    if (m->alive && m->session->Phase() != NetPhase::Running) return false;
                return true;
            },
            5000);
    }

    // n is the total since the match began: 600 and then 900 plays 300 more. The stop keeps fast
    // machines from running past n. A machine that has left the Running phase is not waited for,
    // so true does not promise n frames from it.
    bool RunFrames(std::size_t n, double maxMs) {
        for (auto& m : machines) m->stopAt = n;
        return Pump(
            [&] {
                for (auto& m : machines)
                    if (m->alive && m->session->Phase() == NetPhase::Running && m->frames.size() < n) return false;
                return true;
            },
            maxMs);
    }
};

}  // namespace hh::test
