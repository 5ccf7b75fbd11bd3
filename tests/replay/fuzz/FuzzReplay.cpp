// libFuzzer target for the replay reader. Every input is read twice: as it is, and with its
// checksums made to hold, so the fuzzer gets past them into the chunks. Either way it is refused
// with one line and nothing handed out, or it reads to a replay that survives our own write and
// read unchanged; and the list, which reads a file's ends only, never contradicts the reader.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/replay/ReplayFormat.h"

namespace {
namespace rf = hh::replayformat;

void Check(const std::string& bytes) {
    const hh::ReplayExpect expect{"0.1.0", 0x1234'5678'9abc'def0ull, "fuzz"};
    const hh::ReplayReadResult r = rf::Decode(bytes, expect, "fuzz");
    if (!r.Ok()) {
        if (r.error.empty() || r.error.find('\n') != std::string::npos) __builtin_trap();
        if (!(r.replay == hh::ReplayData{})) __builtin_trap();
    } else {
        const hh::ReplayReadResult again = rf::Decode(rf::Encode(r.replay), expect, "fuzz");
        if (!again.Ok() || !(again.replay == r.replay)) __builtin_trap();
        if (r.cutShort == r.cutShortLine.empty()) __builtin_trap();
        // A viewer walks the frames in order and jumps about.
        std::vector<hh::ReplayInput> frame;
        const std::uint32_t frames = r.replay.inputs.Frames();
        for (std::uint32_t f = 0; f < frames; f += 1 + frames / 64) r.replay.inputs.FrameAt(f, frame);
        (void)r.replay.inputs.At(frames, 0);
    }
    const hh::ReplayListingInfo l = rf::DecodeListing(
        [&](std::uint64_t offset, std::size_t length) -> std::optional<std::string> {
            if (offset > bytes.size() || length > bytes.size() - offset) return std::nullopt;
            return bytes.substr(offset, length);
        },
        bytes.size(), expect, "fuzz");
    if (r.Ok()) {
        if (l.problem != hh::ReplayProblem::None || l.cutShort != r.cutShort || l.cutShortLine != r.cutShortLine)
            __builtin_trap();
    } else if (r.problem != hh::ReplayProblem::Damaged) {
        // Damage inside the frames is beyond what the list reads; any other refusal it sees too.
        if (l.problem != r.problem || l.error != r.error) __builtin_trap();
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    Check(bytes);
    rf::SealChecksums(bytes);
    Check(bytes);
    return 0;
}
