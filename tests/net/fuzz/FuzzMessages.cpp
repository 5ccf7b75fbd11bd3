// libFuzzer target for the network message decoder: any datagram is either rejected with a
// reason or is a message whose encoding gives back exactly the same bytes, and a run of them
// through the sequence check never trips it up.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/net/NetMessages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto env = hh::DecodeMessage({data, size}, error);
    if (!env) {
        if (error.empty()) __builtin_trap();
    } else {
        if (hh::EncodeMessage(env->seq, env->message) != std::vector<std::uint8_t>(data, data + size)) __builtin_trap();
    }
    // The same bytes read as a stream of length-prefixed messages, as a peer could send them.
    hh::MessageOrder order;
    std::size_t at = 0;
    while (at < size) {
        std::size_t n = data[at++];
        if (n > size - at) n = size - at;
        auto one = hh::DecodeMessage({data + at, n}, error);
        if (one) order.Check(one->seq, hh::IsReliable(one->message));
        at += n;
    }
    return 0;
}
