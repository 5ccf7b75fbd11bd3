#pragma once
// What every check of the time-trial readers asks of some bytes, for game_tests and for the
// fuzz targets alike (so without gtest): a file is either rejected with a reason, or read into
// something that our own writer and reader give back unchanged.
#include <optional>
#include <string>
#include <string_view>

#include "game/timetrial/TimeTrialStore.h"

namespace hh::test {

enum class TimeTrialFile { Records, History };

struct FileReading {
    bool accepted = false;
    std::string error;         // why the reader refused the bytes
    bool stable = false;       // accepted, and read back the same after our own write
    std::string rewriteError;  // why our own file did not read back, when it did not
    std::optional<PlayerPathHistory> history;  // the ghost an accepted history file holds
};

inline bool SameSamples(const PlayerPathHistory& a, const PlayerPathHistory& b) {
    return a.version == b.version && a.posScalePointsArray == b.posScalePointsArray &&
           a.rotationPointsArray == b.rotationPointsArray && a.respawnPointsArray == b.respawnPointsArray;
}

inline FileReading ReadTimeTrialFile(TimeTrialFile kind, std::string_view bytes) {
    FileReading r;
    if (kind == TimeTrialFile::Records) {
        auto table = TimeTrialStore::DecodeRecordFile(bytes, r.error);
        if (!table) return r;
        r.accepted = true;
        auto again = TimeTrialStore::DecodeRecordFile(TimeTrialStore::EncodeRecordFile(*table), r.rewriteError);
        r.stable = again && *again == *table;
    } else {
        r.history = TimeTrialStore::DecodeHistoryFile(bytes, r.error);
        if (!r.history) return r;
        r.accepted = true;
        auto again = TimeTrialStore::DecodeHistoryFile(TimeTrialStore::EncodeHistoryFile(*r.history), r.rewriteError);
        r.stable = again && SameSamples(*again, *r.history);
    }
    return r;
}

}  // namespace hh::test
