// Online play figures, each from whole matches over real ENet hosts on 127.0.0.1 driven by
// synthetic inputs at 60 game frames a second of real time:
//   net-bytes-per-second-per-peer: N   4 players on 4 machines, no simulated faults: what the host
//                                      sends to and receives from one machine, whole datagrams
//   net-input-delay-frames-rttR: N     the input delay a host and one machine start with over a
//                                      simulated round trip of R ms (0, 50, 100, 150)
//   net-stall-percent: N               share of game frames that had to wait for inputs, 4
//                                      machines, every link 100 ms ± 30 ms with 5% loss
#include <cstdio>

#include "platform/core/Log.h"
#include "tests/game/net/LockstepHarness.h"

namespace {

using namespace hh;
using namespace hh::test;

bool FourMachines(LoopbackMatch& match, NetSimSettings sim) {
    if (!match.MakeHost(MachineConfig("host", {1}, sim, 1))) return false;
    for (std::uint16_t i = 0; i < 3; ++i)
        if (!match.AddJoin(MachineConfig("machine", {static_cast<std::uint16_t>(2 + i)}, sim, 2 + i))) return false;
    return match.InLobby(3) && match.ReadyAndStart();
}

void BytesPerSecondPerPeer() {
    LoopbackMatch match;
    if (!FourMachines(match, {})) {
        std::printf("# net-bytes-per-second-per-peer: the match did not start\n");
        return;
    }
    NetHost& net = match.Host().session->Transport();
    match.RunFrames(60, 10000);  // past the start
    const std::uint64_t sent0 = net.DatagramBytesSent(), received0 = net.DatagramBytesReceived();
    const double t0 = NowMs();
    match.RunFrames(60 + 600, 30000);
    const double seconds = (NowMs() - t0) / 1000.0;
    const double down = static_cast<double>(net.DatagramBytesSent() - sent0) / 3.0 / seconds;
    const double up = static_cast<double>(net.DatagramBytesReceived() - received0) / 3.0 / seconds;
    std::printf("net-bytes-per-second-per-peer: %.0f\n", down + up);
    std::printf("# host to each machine %.0f B/s, each machine to the host %.0f B/s (aim: 2000 together)\n", down, up);
}

void InputDelay(int rttMs) {
    LoopbackMatch match;
    NetSimSettings sim{0.0, rttMs / 2, 0};
    bool ok = match.MakeHost(MachineConfig("host", {1}, sim, 1)) && match.AddJoin(MachineConfig("machine", {2}, sim, 2)) &&
              match.InLobby(1);
    // A couple of seconds of pings before the start, as a lobby would have.
    if (ok) match.Pump([] { return false; }, 2000);
    ok = ok && match.ReadyAndStart();
    std::printf("net-input-delay-frames-rtt%d: %d\n", rttMs, ok ? match.Host().session->InputDelay() : -1);
}

void StallPercent() {
    LoopbackMatch match;
    if (!FourMachines(match, {0.05, 100, 30})) {
        std::printf("# net-stall-percent: the match did not start\n");
        return;
    }
    match.RunFrames(900, 60000);
    std::uint64_t frames = 0, waited = 0;
    int reports = 0;
    for (auto& m : match.machines) {
        frames += m->clock.Frames();
        waited += m->clock.Waited();
        reports += m->stallReports;
    }
    std::printf("net-stall-percent: %.2f\n", frames ? 100.0 * static_cast<double>(waited) / static_cast<double>(frames) : 100.0);
    std::printf("# %llu of %llu frames waited over 4 machines; %d waits reached 0.5 s; input delay %d frames\n",
                static_cast<unsigned long long>(waited), static_cast<unsigned long long>(frames), reports,
                match.Host().session->InputDelay());
}

}  // namespace

int main() {
    hh::Log::SetQuiet(true);  // joins and hand-overs are not figures
    BytesPerSecondPerPeer();
    for (int rtt : {0, 50, 100, 150}) InputDelay(rtt);
    StallPercent();
    return 0;
}
