#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace hh {

// A bad link to try the game on, applied to what this machine sends: each message waits
// delay ± jitter (uniformly spread, never below zero) before it goes out; an unreliable message
// is lost with the loss rate, and a reliable one, which the transport would send again, arrives
// one simulated round trip later instead (again with the loss rate, and so on). With the same
// settings on every machine the round trip grows by twice the delay.
struct NetSimSettings {
    double loss = 0.0;  // 0..1
    int delayMs = 0;
    int jitterMs = 0;

    static constexpr int maxDelayMs = 5000;
    bool Active() const { return loss > 0.0 || delayMs > 0 || jitterMs > 0; }
    // "loss=5%,delay=60ms,jitter=20ms", the same form ParseNetSim reads.
    std::string ToString() const;
    bool operator==(const NetSimSettings&) const = default;
};

// Reads "loss=5%,delay=60ms,jitter=20ms": any of the three keys, each at most once, in any order,
// loss in percent (0 to 100, "%" optional, decimals allowed), delay and jitter in whole
// milliseconds (0 to 5000, "ms" optional). On bad settings, error is one line naming the fault and
// the expected form.
std::optional<NetSimSettings> ParseNetSim(std::string_view text, std::string& error);

}  // namespace hh
