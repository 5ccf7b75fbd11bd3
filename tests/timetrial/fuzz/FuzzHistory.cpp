// libFuzzer target for the history file reader: any input is either rejected with a reason or
// decodes to a history that survives our own write and read unchanged and can be replayed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/timetrial/TimeTrialStore.h"
#include "platform/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hh::Log::BeginCapture();
    std::string error;
    auto h = hh::TimeTrialStore::DecodeHistoryFile({reinterpret_cast<const char*>(data), size}, error);
    if (!h) {
        if (error.empty()) __builtin_trap();
    } else {
        auto again = hh::TimeTrialStore::DecodeHistoryFile(hh::TimeTrialStore::EncodeHistoryFile(*h), error);
        if (!again || again->version != h->version || again->posScalePointsArray != h->posScalePointsArray ||
            again->rotationPointsArray != h->rotationPointsArray || again->respawnPointsArray != h->respawnPointsArray)
            __builtin_trap();
        // A loaded ghost is replayed straight away; walk it as the ghost would.
        float last = -1.0f;
        for (int i = 0; i < 64; ++i) {
            float t = static_cast<float>(i) * 0.07f;
            (void)h->GetPlayerHistory(t, last);
            (void)h->GetNextPlayerHistory(t, last);
            (void)h->GetLerpTime(t);
            last = t;
        }
    }
    hh::Log::EndCapture();
    return 0;
}
