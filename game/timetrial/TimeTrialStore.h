#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/MapData.h"
#include "game/timetrial/PlayerPathHistory.h"

namespace hh {

// Time-trial results on the device: "mapRecords.data" with the best time of every map version
// ever raced, and one "hist-<mapID>-<mapVersion>.data" per map version with the best run's path.
//
// Both files are MS-NRBF object graphs, as the platform's binary object serializer writes them,
// so older and other builds of the game can exchange them. The classes carry the game's own names,
// "TimeTrialStore+MapRecord" and "PlayerPathHistory", in the library
//     "HopHeist, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null"
// which never changes with the game's version. The dictionary, list and comparer are the standard
// mscorlib generics. On reading, classes are matched by name alone, whatever library a file names.
//
// A map is passed as its ID (the registry index as a decimal string) and its mapVersion.
class TimeTrialStore {
public:
    // One map version's best time.
    struct MapRecord {
        float time = 0.0f;
        int mapVersion = 0;
        bool operator==(const MapRecord&) const = default;
    };
    using RecordTable = std::map<std::string, std::vector<MapRecord>>;

    static constexpr std::string_view libraryName = "HopHeist, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
    // Far above any real file; larger ones are refused unread.
    static constexpr std::uint64_t maxRecordFileBytes = 1 << 20;
    static constexpr std::uint64_t maxHistoryFileBytes = 1 << 20;

    // Reads the record file; a missing or unreadable one gives an empty table. An unreadable file is
    // first moved aside to "mapRecords.data.corrupt-<unix seconds>" (plus "-2", "-3"... within one
    // second), since the next save would replace it; until it could be moved, no save replaces it.
    static void LoadRecords();
    // Rewrites the whole record file atomically; false (and a log line) if it could not be written.
    static bool SaveRecords();
    static bool HasRecord(const std::string& mapID, int mapVersion);
    static float GetRecord(const std::string& mapID, int mapVersion);
    // False when the table could not be written (the record stands in memory, with a log line).
    static bool SetRecord(const std::string& mapID, int mapVersion, float time);
    // Some other version of the map has a record.
    static bool HasHistory(const std::string& mapID, int mapVersion);
    static std::optional<std::vector<MapRecord>> GetMapHistory(const std::string& mapID);
    static void ClearRecored(const std::string& mapID, int mapVersion);

    // What StoreRun kept.
    enum class Stored { RecordAndPath, RecordOnly, Nothing };
    // Stores a new best run of a map version: its time and, when given, its path (a run too long
    // to keep as a ghost has none). The two files cannot change together, so the steps are ordered
    // such that a process killed after any of them leaves the record with its own path or with
    // none, never with another run's: the old path is set aside first, then the record table is
    // replaced, then the new path is written. When the table cannot be written, the old path goes
    // back and the record in memory stays the old one; when the path cannot be written, the new
    // record stands without one. Each failure is logged.
    static Stored StoreRun(const std::string& mapID, int mapVersion, float time, const PlayerPathHistory* path);

    // Writes a path on its own, whatever the record says (tools and tests; a run is stored with
    // StoreRun).
    static bool SavePlayerHistory(const std::string& mapID, int mapVersion, const PlayerPathHistory& h);
    // Nothing for a missing or unreadable file; an unreadable one is moved aside as the record file
    // is. So is a path that is not the current record's run (GhostFitsRecord), with a log line.
    static std::optional<PlayerPathHistory> LoadPlayerHistory(const std::string& mapID, int mapVersion);
    // Could this path be the run that set a record of recordTime? A run records one sample per
    // 0.1 s slot it reaches, so it has one sample more than the slot of its final time; a frame of
    // up to a third of a second skips slots that the next frames only catch up on, so a run may
    // end up to four samples short, never longer.
    static bool GhostFitsRecord(const PlayerPathHistory& h, float recordTime);
    static void DeletePlayerHistory(const std::string& mapID, int mapVersion);

    static std::string GetRecordPath();
    static std::string GetHistoryPath(const std::string& mapID, int mapVersion);
    static std::string HistoryFileName(const std::string& mapID, int mapVersion);

    // The table in memory (loaded on first use).
    static const RecordTable& Records();

    // The file formats, usable without touching the store's state (inspector, tools, tests).
    static std::string EncodeRecordFile(const RecordTable& table);
    static std::optional<RecordTable> DecodeRecordFile(std::string_view bytes, std::string& error);
    static std::string EncodeHistoryFile(const PlayerPathHistory& h);
    static std::optional<PlayerPathHistory> DecodeHistoryFile(std::string_view bytes, std::string& error);

    // The same operations for a map record: its ID and current mapVersion.
    static bool HasRecord(const MapData& m) { return HasRecord(m.GetMapID(), m.mapVersion); }
    static float GetRecord(const MapData& m) { return GetRecord(m.GetMapID(), m.mapVersion); }
    static bool SetRecord(const MapData& m, float time) { return SetRecord(m.GetMapID(), m.mapVersion, time); }
    static bool HasHistory(const MapData& m) { return HasHistory(m.GetMapID(), m.mapVersion); }
    static std::optional<std::vector<MapRecord>> GetMapHistory(const MapData& m) { return GetMapHistory(m.GetMapID()); }
    static void ClearRecored(const MapData& m) { ClearRecored(m.GetMapID(), m.mapVersion); }
    static Stored StoreRun(const MapData& m, float time, const PlayerPathHistory* path) {
        return StoreRun(m.GetMapID(), m.mapVersion, time, path);
    }
    static bool SavePlayerHistory(const MapData& m, const PlayerPathHistory& h) {
        return SavePlayerHistory(m.GetMapID(), m.mapVersion, h);
    }
    static std::optional<PlayerPathHistory> LoadPlayerHistory(const MapData& m) {
        return LoadPlayerHistory(m.GetMapID(), m.mapVersion);
    }
    static void DeletePlayerHistory(const MapData& m) { DeletePlayerHistory(m.GetMapID(), m.mapVersion); }
    static std::string GetHistoryPath(const MapData& m) { return GetHistoryPath(m.GetMapID(), m.mapVersion); }
};

}  // namespace hh
