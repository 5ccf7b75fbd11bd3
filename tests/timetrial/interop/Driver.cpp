// Our side of the time-trial file interop test; mirrors the commands and cases of Interop.cs.
//   timetrial_interop_driver write-records FILE CASE | write-history FILE CASE
//   timetrial_interop_driver dump-records FILE | dump-history FILE
//   timetrial_interop_driver expect-records CASE | expect-history CASE
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/timetrial/TimeTrialStore.h"
#include "platform/core/Files.h"

using hh::PlayerPathHistory;
using hh::TimeTrialStore;

namespace {

// Fills t with the named case and returns false for an unknown name. The table must come in empty,
// because "empty" leaves it untouched and the other cases only set their own keys. The write and
// expect commands share these cases, so a written file and its expected dump come from the same
// data.
bool Records(const std::string& name, TimeTrialStore::RecordTable& t) {
    if (name == "empty") return true;
    if (name == "first") {
        t["0"] = {{42.5f, 1}};
        return true;
    }
    if (name == "mixed") {
        t["0"] = {{42.5f, 1}, {40.0f, 2}};
        t["1"] = {};
        t["2"] = {{9.5f, 3}};
        // In byte order "10" comes before "2", and 0.001 has no exact binary form, so this entry
        // exercises both key order and exact time bits.
        t["10"] = {{65.25f, 1}, {600.0f, 2}, {0.001f, 5}};
        // A key with bytes above 0x7f, dumped as c3bc2d6d6170 and sorted after the digit keys,
        // together with a negative map version.
        t["\xC3\xBC-map"] = {{1.5f, -1}};
        // Adds keys "3" to "8" with times 3.75 to 10, all exact in binary.
        for (int i = 3; i < 9; i++) t[std::to_string(i)] = {{static_cast<float>(i) * 1.25f, i}};
        return true;
    }
    // Empty lists before and after a filled one: each key has to survive with a count of 0, and
    // "1" has to keep its record.
    if (name == "shared-empty") {
        t["0"] = {};
        t["1"] = {{42.5f, 1}};
        t["2"] = {};
        t["3"] = {};
        return true;
    }
    return false;
}

// Unset and empty arrays are separate cases: "nulls" dumps as "pos null" and "empty" as "pos 0:".
// Like Records, it expects a fresh object, since "nulls" changes nothing.
bool History(const std::string& name, PlayerPathHistory& h) {
    if (name == "nulls") return true;
    if (name == "empty") {
        h.posScalePointsArray.emplace();
        h.rotationPointsArray.emplace();
        h.respawnPointsArray.emplace();
        return true;
    }
    if (name == "sample") {
        h.posScalePointsArray = std::vector<std::int32_t>{0x30315FC8, 0, 0x3FFFFFFF, 0x10002000};
        h.rotationPointsArray = std::vector<std::uint8_t>{64, 0, 255, 1};
        h.respawnPointsArray = std::vector<std::int16_t>{0, 123};
        return true;
    }
    if (name == "long") {
        const int n = 2999;
        h.version = 7;
        h.posScalePointsArray.emplace(n);
        h.rotationPointsArray.emplace(n);
        // The product is taken in unsigned arithmetic, where wrapping is defined, and masked to 30
        // bits so that the signed value cannot be negative. Rotations wrap at 256: i = 7 gives
        // 259, stored as 3.
        for (int i = 0; i < n; i++) {
            (*h.posScalePointsArray)[static_cast<size_t>(i)] =
                static_cast<std::int32_t>((static_cast<std::uint32_t>(i) * 2654435761u) & 0x3FFFFFFFu);
            (*h.rotationPointsArray)[static_cast<size_t>(i)] = static_cast<std::uint8_t>(i * 37);
        }
        // Covers a repeated value, the last index of the 2999 points and the largest int16_t.
        h.respawnPointsArray = std::vector<std::int16_t>{0, 17, 17, 500, 2998, 32767};
        return true;
    }
    return false;
}

// Keys are printed as hex and times as their raw float bits, so two dumps can be compared as text
// without encoding or rounding differences. A time of 42.5 prints as 422a0000.
void DumpRecords(const TimeTrialStore::RecordTable& t) {
    std::printf("records %zu\n", t.size());
    for (const auto& [key, list] : t) {  // std::map orders keys by bytes, as the C# side sorts them
        std::printf("map ");
        for (unsigned char c : key) std::printf("%02x", c);
        std::printf(" %zu\n", list.size());
        for (const auto& r : list) {
            std::uint32_t bits;
            std::memcpy(&bits, &r.time, sizeof bits);
            std::printf(" %08x %d\n", bits, r.mapVersion);
        }
    }
}

// fmt prints its own leading space, so an empty array ends right after the colon.
template <typename T, typename F>
void DumpArray(const char* name, const std::optional<std::vector<T>>& a, F fmt) {
    if (!a) {
        std::printf("%s null\n", name);
        return;
    }
    std::printf("%s %zu:", name, a->size());
    for (T v : *a) fmt(v);
    std::printf("\n");
}

void DumpHistory(const PlayerPathHistory& h) {
    std::printf("version %d\n", h.version);
    DumpArray("pos", h.posScalePointsArray, [](std::int32_t v) { std::printf(" %08x", static_cast<std::uint32_t>(v)); });
    DumpArray("rot", h.rotationPointsArray, [](std::uint8_t v) { std::printf(" %u", v); });
    DumpArray("respawn", h.respawnPointsArray, [](std::int16_t v) { std::printf(" %d", v); });
}

int Fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    return 1;
}

}  // namespace

// The second argument is a file for the write and dump commands but a case name for the expect
// commands; the write commands take their case as a third. The exit code is 0 on success and 1 on
// failure, and messages go to stderr, which keeps stdout for the dump alone.
int main(int argc, char** argv) {
    if (argc < 3) return Fail("usage: timetrial_interop_driver COMMAND ARGS");
    const std::string cmd = argv[1], arg = argv[2];
    if (cmd == "write-records" || cmd == "write-history") {
        if (argc < 4) return Fail("missing case");
        std::string bytes;
        if (cmd == "write-records") {
            TimeTrialStore::RecordTable t;
            if (!Records(argv[3], t)) return Fail("unknown case");
            bytes = TimeTrialStore::EncodeRecordFile(t);
        } else {
            PlayerPathHistory h;
            if (!History(argv[3], h)) return Fail("unknown case");
            bytes = TimeTrialStore::EncodeHistoryFile(h);
        }
        return hh::Files::WriteAtomic(arg, bytes) ? 0 : 1;
    }
    if (cmd == "dump-records" || cmd == "dump-history") {
        auto bytes = hh::Files::ReadAll(arg);
        if (!bytes) return Fail("cannot read " + arg);
        std::string error;
        if (cmd == "dump-records") {
            auto t = TimeTrialStore::DecodeRecordFile(*bytes, error);
            if (!t) return Fail(arg + ": " + error);
            DumpRecords(*t);
        } else {
            auto h = TimeTrialStore::DecodeHistoryFile(*bytes, error);
            if (!h) return Fail(arg + ": " + error);
            DumpHistory(*h);
        }
        return 0;
    }
    // Dumps the case straight from memory, without encoding it. The output is what dump-records
    // should print for a file holding the same case.
    if (cmd == "expect-records") {
        TimeTrialStore::RecordTable t;
        if (!Records(arg, t)) return Fail("unknown case");
        DumpRecords(t);
        return 0;
    }
    if (cmd == "expect-history") {
        PlayerPathHistory h;
        if (!History(arg, h)) return Fail("unknown case");
        DumpHistory(h);
        return 0;
    }
    return Fail("unknown command " + cmd);
}
