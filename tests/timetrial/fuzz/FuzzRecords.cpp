// libFuzzer target for the record file reader: any input is either rejected with a reason or
// decodes to a table that survives our own write and read unchanged.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/timetrial/TimeTrialStore.h"
#include "platform/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hh::Log::BeginCapture();  // keeps the dropped-record lines off the terminal
    std::string error;
    auto table = hh::TimeTrialStore::DecodeRecordFile({reinterpret_cast<const char*>(data), size}, error);
    if (!table) {
        if (error.empty()) __builtin_trap();
    } else {
        auto again = hh::TimeTrialStore::DecodeRecordFile(hh::TimeTrialStore::EncodeRecordFile(*table), error);
        if (!again || *again != *table) __builtin_trap();
    }
    hh::Log::EndCapture();
    return 0;
}
