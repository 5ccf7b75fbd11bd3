// libFuzzer target for the history file reader: any input is either rejected with a reason or
// decodes to a history that survives our own write and read unchanged and can be replayed.
#include <cstddef>
#include <cstdint>

#include "platform/core/Log.h"
#include "tests/timetrial/FileChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hh::Log::BeginCapture();
    const auto r = hh::test::ReadTimeTrialFile(hh::test::TimeTrialFile::History,
                                               {reinterpret_cast<const char*>(data), size});
    if (r.accepted ? !r.stable : r.error.empty()) __builtin_trap();
    if (r.accepted) {
        // A loaded ghost is replayed straight away; walk it as the ghost would.
        float last = -1.0f;
        for (int i = 0; i < 64; ++i) {
            float t = static_cast<float>(i) * 0.07f;
            (void)r.history->GetPlayerHistory(t, last);
            (void)r.history->GetNextPlayerHistory(t, last);
            (void)r.history->GetLerpTime(t);
            last = t;
        }
    }
    hh::Log::EndCapture();
    return 0;
}
