// libFuzzer target for the record file reader: any input is either rejected with a reason or
// decodes to a table that survives our own write and read unchanged.
#include <cstddef>
#include <cstdint>

#include "platform/core/Log.h"
#include "tests/timetrial/FileChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hh::Log::BeginCapture();  // keeps the dropped-record lines off the terminal
    const auto r = hh::test::ReadTimeTrialFile(hh::test::TimeTrialFile::Records,
                                               {reinterpret_cast<const char*>(data), size});
    if (r.accepted ? !r.stable : r.error.empty()) __builtin_trap();
    hh::Log::EndCapture();
    return 0;
}
