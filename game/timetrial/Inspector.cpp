/*
 * Prints what the time trial files on disk hold, for use from a command line. The records command
 * collects the history files by the map ID and version in their names, decodes the record table,
 * and pairs each record with its file; histories left over are listed last. The ghost command
 * prints one history in detail. Both read histories through the same size limit and decoder, and
 * both return 0 for success, 1 for a damaged or unplayable file and 2 when the directory or file
 * is not there.
 */
#include "game/timetrial/Inspector.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <system_error>

#include "game/timetrial/TimeTrialStore.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"

namespace hh {
namespace {

constexpr int kShownSamples = 10;

// Keys come from a file; keep control characters off the terminal.
std::string Printable(std::string_view s) {
    std::string out;
    for (char c : s) {
        // char may be signed, and bytes from 0x80 up would then be negative and pass for control
        // characters. As unsigned they go through unchanged, while a tab becomes \x09.
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", u);
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}

bool AllDigits(std::string_view s) {
    // all_of is true for an empty range, so an empty ID has to be ruled out separately.
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Map IDs are registry indexes, so "2" comes before "10".
struct MapIdLess {
    // Numeric IDs come first, shorter before longer, then the rest as text: "2", "10", "cave".
    // Comparing lengths avoids converting to a number, so long IDs cannot overflow. Different
    // strings never compare as equivalent, so no map is lost from the table.
    bool operator()(const std::string& a, const std::string& b) const {
        bool da = AllDigits(a), db = AllDigits(b);
        if (da != db) return da;
        if (da && a.size() != b.size()) return a.size() < b.size();
        return a < b;
    }
};

using HistoryKey = std::pair<std::string, int>;

// "hist-<id>-<version>.data" -> (id, version).
std::optional<HistoryKey> ParseHistoryName(const std::string& name) {
    const std::string prefix = "hist-", suffix = ".data";
    // The name must be longer than both ends together, so that they cannot overlap and something
    // is left between them.
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return std::nullopt;
    std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    // The version is read from the right because the ID may hold dashes and digits itself:
    // "hist-cave-2-7.data" is map "cave-2", version 7.
    size_t end = middle.size(), digits = end;
    while (digits > 0 && middle[digits - 1] >= '0' && middle[digits - 1] <= '9') --digits;
    // Needs a digit, a dash before it and at least one character of ID. Nine digits at most keep
    // stoi within an int, so it cannot throw.
    if (digits == end || digits < 2 || middle[digits - 1] != '-' || end - digits > 9) return std::nullopt;
    int version = std::stoi(middle.substr(digits));
    size_t sep = digits - 1;
    // A second dash is the version's minus sign: "hist-3--2.data" is map "3", version -2. sep >= 2
    // makes sure an ID still remains in front of it.
    if (sep >= 2 && middle[sep - 1] == '-') {
        version = -version;
        --sep;
    }
    if (sep == 0) return std::nullopt;
    return HistoryKey{middle.substr(0, sep), version};
}

std::optional<PlayerPathHistory> ReadHistory(const std::string& path, std::string& error) {
    // A file that cannot be read and one that cannot be decoded end alike for the caller: no
    // value, and the reason in error.
    auto bytes = Files::ReadAll(path, TimeTrialStore::maxHistoryFileBytes);
    if (!bytes) {
        error = "unreadable or larger than 1 MiB";
        return std::nullopt;
    }
    return TimeTrialStore::DecodeHistoryFile(*bytes, error);
}

std::string Seconds(double s, int decimals) {
    char buf[64];
    // snprintf cuts a number too long for the buffer, so a huge time from a file cannot overrun
    // it.
    std::snprintf(buf, sizeof buf, "%.*f s", decimals, s);
    return buf;
}

size_t SampleCount(const PlayerPathHistory& h) {
    return h.HasRecordedHistory() ? h.posScalePointsArray->size() : 0;
}

// With a record time, a run that cannot be that record's is said to be so (and counts as damaged).
std::string HistorySummary(const std::string& path, bool& damaged, std::optional<float> record = std::nullopt) {
    std::string error;
    auto h = ReadHistory(path, error);
    if (!h) {
        // damaged is only ever set, never cleared, so the caller starts it at false.
        damaged = true;
        Log::Error(path + " is damaged: " + error);
        return "damaged";
    }
    // A file that decodes but holds no path is not counted as damaged here, whereas
    // RunGhostCommand returns 1 for it.
    if (!h->HasRecordedHistory()) return "no replayable path";
    size_t n = SampleCount(*h);
    std::string out =
        std::to_string(n) + " samples, " + Seconds(static_cast<double>(n) * PlayerPathHistory::timeIncrement, 1);
    // An empty path is not held against the record.
    if (record && n > 0 && !TimeTrialStore::GhostFitsRecord(*h, *record)) {
        damaged = true;
        Log::Error(path + " is not the run of the " + Seconds(*record, 3) + " record");
        out += ", not this record's run (the game sets it aside; no ghost)";
    }
    return out;
}

}  // namespace

std::optional<std::pair<std::string, int>> ParseHistoryFileName(const std::string& name) {
    return ParseHistoryName(name);
}

int RunRecordsCommand(const std::string& dataDir) {
    // Trailing slashes are stripped, "data//" to "data", but a lone "/" stays.
    std::string dir = dataDir.empty() ? Files::PersistentDataPath() : dataDir;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    // With an error code the filesystem calls below report failure instead of throwing. A path
    // that is missing or not a directory ends here.
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        Log::Error("No such data directory: " + dir);
        return 2;
    }
    std::printf("Data directory: %s\n", dir.c_str());
    // Damage raises this to 1 and the listing goes on, so one bad file does not hide the others.
    int rc = 0;

    std::map<HistoryKey, std::string> histories;
    // A directory that cannot be read, or fails partway, ends the loop with the names found so
    // far.
    for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (auto key = ParseHistoryName(name)) histories.emplace(*key, name);
    }

    std::map<std::string, std::vector<TimeTrialStore::MapRecord>, MapIdLess> table;
    const std::string recordPath = Files::Join(dir, "mapRecords.data");
    // Having no record file is normal and leaves the result at 0. As with a damaged one, the table
    // stays empty and the histories found are listed as having no record.
    if (!Files::Exists(recordPath)) {
        std::printf("No record file yet (mapRecords.data)\n");
    } else {
        std::string error;
        auto bytes = Files::ReadAll(recordPath, TimeTrialStore::maxRecordFileBytes);
        std::optional<TimeTrialStore::RecordTable> decoded;
        if (!bytes) error = "unreadable or larger than 1 MiB";
        else decoded = TimeTrialStore::DecodeRecordFile(*bytes, error);
        if (!decoded) {
            Log::Error(recordPath + " is damaged: " + error);
            std::printf("Record file mapRecords.data is damaged: %s\n", error.c_str());
            rc = 1;
        } else {
            // Copying into this map puts the decoded records in MapIdLess order for printing.
            table.insert(decoded->begin(), decoded->end());
            std::printf("Record file mapRecords.data: %zu map(s)\n", table.size());
        }
    }

    std::set<HistoryKey> listed;
    for (const auto& [id, list] : table) {
        std::printf("Map %s\n", Printable(id).c_str());
        if (list.empty()) std::printf("  no records\n");
        for (const auto& r : list) {
            std::string line = "  VERSION " + std::to_string(r.mapVersion) + ":\t" + Seconds(r.time, 3);
            // Map "3" with version 2 finds "hist-3-2.data"; ID and version must both match.
            auto h = histories.find({id, r.mapVersion});
            if (h == histories.end()) {
                line += "\tno history file";
            } else {
                bool damaged = false;
                line += "\t" + Printable(h->second) + ": " + HistorySummary(Files::Join(dir, h->second), damaged, r.time);
                if (damaged) rc = 1;
                // Marked even when damaged, so the file is not reported again below.
                listed.insert(h->first);
            }
            std::printf("%s\n", line.c_str());
        }
    }
    bool header = false;
    for (const auto& [key, name] : histories) {
        if (listed.count(key)) continue;
        if (!header) std::printf("History files without a record:\n");
        header = true;
        bool damaged = false;
        // With no record to compare against, only a file that cannot be read or decoded counts as
        // damaged.
        std::string summary = HistorySummary(Files::Join(dir, name), damaged);
        if (damaged) rc = 1;
        std::printf("  %s: %s\n", Printable(name).c_str(), summary.c_str());
    }
    return rc;
}

int RunGhostCommand(const std::string& file) {
    if (!Files::Exists(file)) {
        Log::Error("No such file: " + file);
        return 2;
    }
    std::string error;
    auto h = ReadHistory(file, error);
    if (!h) {
        Log::Error(file + " is not a readable path history: " + error);
        return 1;
    }
    std::printf("File: %s\n", file.c_str());
    std::printf("Version: %d\n", h->version);
    // Past this check the position and rotation arrays can be dereferenced and indexed together up
    // to n.
    if (!h->HasRecordedHistory()) {
        std::printf("No replayable path (position or rotation array missing, or of different lengths)\n");
        return 1;
    }
    const size_t n = SampleCount(*h);
    std::printf("Samples: %zu\n", n);
    std::printf("Duration: %s\n", Seconds(static_cast<double>(n) * PlayerPathHistory::timeIncrement, 1).c_str());
    // The respawn array may be absent on its own, which counts as no respawns.
    const size_t respawns = h->respawnPointsArray ? h->respawnPointsArray->size() : 0;
    std::string slots;
    // Prints at most 20 slots; the dots follow only when there are more.
    for (size_t k = 0; k < respawns && k < 20; ++k) slots += (k ? ", " : "") + std::to_string((*h->respawnPointsArray)[k]);
    if (respawns > 20) slots += ", ...";
    std::printf("Respawns: %zu%s%s\n", respawns, respawns ? " at slots " : "", slots.c_str());
    if (n > 0) std::printf("First samples:\n");
    for (size_t i = 0; i < n && i < static_cast<size_t>(kShownSamples); ++i) {
        PlayerHistory s = PlayerPathHistory::DeserializeHistory((*h->posScalePointsArray)[i], (*h->rotationPointsArray)[i]);
        // The flag is not part of the two stored values, so it is filled in from the history
        // before printing.
        s.respawn = h->DidRespawn(static_cast<int>(i), static_cast<int>(i) - 1);
        std::printf("  #%zu  t=%.1f s  %s, facing %s\n", i, static_cast<double>(i) * PlayerPathHistory::timeIncrement,
                    s.ToString().c_str(), s.scaleRight ? "right" : "left");
    }
    return 0;
}

}  // namespace hh
