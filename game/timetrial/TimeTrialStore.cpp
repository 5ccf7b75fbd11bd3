/*
 * Keeps a table of best times in memory, saves it as one record file, and stores the path of each
 * best run in a file of its own. The functions that work on the table first go through
 * EnsureLoaded, so the first of them reads the disk and later ones use memory; SetRecord,
 * ClearRecored and StoreRun then rewrite the whole record file. Encoding gives objects their ids
 * first and writes them through nrbf::Writer; decoding parses the bytes into a Graph and checks
 * names, members and types while copying values out. The encode and decode functions touch no
 * shared state. The table and its two flags are plain variables without a lock, so calls that use
 * them must not overlap between threads.
 */
#include "game/timetrial/TimeTrialStore.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "game/timetrial/Nrbf.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"

namespace hh {
namespace {

using nrbf::BinaryType;
using nrbf::Graph;
using nrbf::Node;
using nrbf::PrimitiveType;
using nrbf::Value;
using Member = nrbf::Writer::Member;
using MapRecord = TimeTrialStore::MapRecord;
using RecordTable = TimeTrialStore::RecordTable;

// Map ID to the records of its versions. A key can stand with an empty list, after ClearRecored or
// after decoding dropped bad times, so finding the key does not prove that a record exists.
TimeTrialStore::RecordTable mapRecords;
// Set as soon as a load begins, whatever its result. A failed read is therefore not repeated on
// every access; only an explicit LoadRecords call reads the file again.
bool recordsLoaded = false;

// Goes only into the names that are written. Names being read are compared without it, so a file
// naming another mscorlib version can still match.
constexpr std::string_view kMscorlib = "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

// Names as a reader compares them, without assembly identities.
constexpr std::string_view kMapRecordName = "TimeTrialStore+MapRecord";
constexpr std::string_view kHistoryName = "PlayerPathHistory";
constexpr std::string_view kListName = "System.Collections.Generic.List`1[[TimeTrialStore+MapRecord]]";
constexpr std::string_view kDictionaryName =
    "System.Collections.Generic.Dictionary`2[[System.String],[System.Collections.Generic.List`1[[TimeTrialStore+"
    "MapRecord]]]]";
constexpr std::string_view kPairName =
    "System.Collections.Generic.KeyValuePair`2[[System.String],[System.Collections.Generic.List`1[[TimeTrialStore+"
    "MapRecord]]]]";
// Ordinal string comparers that runtimes write for a dictionary built with the default comparer.
constexpr std::array<std::string_view, 3> kComparerNames = {
    "System.Collections.Generic.GenericEqualityComparer`1[[System.String]]",
    "System.Collections.Generic.ObjectEqualityComparer`1[[System.String]]",
    "System.Collections.Generic.NonRandomizedStringEqualityComparer",
};

// These required names go to TakeClass, and later code dereferences Member() for several of them
// without a null check. Dropping a name here means adding that check there.
constexpr std::array<std::string_view, 3> kDictionaryMembers = {"Version", "Comparer", "HashSize"};
// Absent when the table is empty, which is why DecodeRecordFile tests this member's pointer before
// using it.
constexpr std::array<std::string_view, 1> kDictionaryOptional = {"KeyValuePairs"};
constexpr std::array<std::string_view, 2> kPairMembers = {"key", "value"};
constexpr std::array<std::string_view, 3> kListMembers = {"_items", "_size", "_version"};
constexpr std::array<std::string_view, 2> kMapRecordMembers = {"time", "mapVersion"};
constexpr std::array<std::string_view, 4> kHistoryMembers = {"version", "posScalePointsArray", "rotationPointsArray",
                                                             "respawnPointsArray"};

// Type names as they are written, with an assembly identity after each type argument. The
// outermost type carries none, because the generics are written as system classes, which name no
// library.
struct FullNames {
    std::string list, dictionary, pair, pairArray, comparer;
    FullNames() {
        const std::string mapRecord = std::string(kMapRecordName) + ", " + std::string(TimeTrialStore::libraryName);
        const std::string str = "[System.String, " + std::string(kMscorlib) + "]";
        list = "System.Collections.Generic.List`1[[" + mapRecord + "]]";
        // Each argument has its own brackets inside the brackets of the argument list. str already
        // brings its pair, while list gets one here together with its mscorlib identity. list must
        // be built before this line.
        const std::string args = "[" + str + ",[" + list + ", " + std::string(kMscorlib) + "]]";
        dictionary = "System.Collections.Generic.Dictionary`2" + args;
        pair = "System.Collections.Generic.KeyValuePair`2" + args;
        pairArray = pair + "[]";
        comparer = "System.Collections.Generic.GenericEqualityComparer`1[" + str + "]";
    }
};

// Built on the first call and kept until the program ends, so RecordFileWriter can hold a plain
// reference to it.
const FullNames& Names() {
    static const FullNames names;
    return names;
}

// A hash table size the runtime would accept and would itself pick for this many entries.
std::int32_t HashSizeFor(size_t count) {
    // Trial division up to the square root. It would also call 0 and 1 prime, but the search below
    // starts at 3 or higher.
    auto isPrime = [](size_t n) {
        for (size_t d = 2; d * d <= n; ++d)
            if (n % d == 0) return false;
        return true;
    };
    // The result is the smallest prime that is at least 3 and at least count: 2 entries give 3, 4
    // give 5 and 8 give 11.
    size_t n = std::max<size_t>(count, 3);
    while (!isPrime(n)) ++n;
    return static_cast<std::int32_t>(n);
}

// A missing member, an object where a plain value belongs and a primitive of another type all fail
// the same way. out is written only on success, and callers may use the matching As... accessor on
// it without a further check.
bool PrimitiveMember(const Graph& g, const Node& n, std::string_view name, PrimitiveType type, Value& out,
                     std::string& error) {
    const Value* v = g.Member(n, name);
    if (!v || v->kind != Value::Kind::Primitive || v->primitive != type) {
        error = "member " + std::string(name) + " has the wrong type";
        return false;
    }
    out = *v;
    return true;
}

// out stays untouched on failure, so callers that pass an uninitialized variable must return
// without reading it.
bool Int32Member(const Graph& g, const Node& n, std::string_view name, std::int32_t& out, std::string& error) {
    Value v;
    if (!PrimitiveMember(g, n, name, PrimitiveType::Int32, v, error)) return false;
    out = v.AsInt32();
    return true;
}

// Visits the first `count` elements of an object array; nulls among them are an error.
template <typename F>
bool ForEachElement(const Node& array, std::int32_t count, std::string& error, F&& visit) {
    // Counts elements, not runs, because one run can cover several. For a list of 3 records in an
    // array of length 4, three single runs bring index to 3 and the loop stops before it reaches
    // the null that fills the spare slot.
    std::int32_t index = 0;
    for (const Node::Run& run : array.runs) {
        if (index >= count) break;
        if (run.value.kind == Value::Kind::Null) {
            error = "null entry in a list";
            return false;
        }
        if (!visit(run.value)) return false;
        index += run.count;
    }
    return true;
}

// Rebuilds the list from the first _size entries of its item array and ignores the capacity behind
// them. One bad entry fails the whole list, with the reason in error.
std::optional<std::vector<MapRecord>> ReadList(Graph& g, const Value& v, std::string& error) {
    const Node* list = g.TakeClass(v, kListName, kListMembers, {}, false, error);
    if (!list) return std::nullopt;
    // version is read only to prove that the member is an Int32; its value has no effect on the
    // result.
    std::int32_t size, version;
    if (!Int32Member(g, *list, "_size", size, error) || !Int32Member(g, *list, "_version", version, error))
        return std::nullopt;
    // Passing false makes a null array an error, unlike ReadPrimitiveArray, which passes true. An
    // empty list must still point to an array.
    const Node* items = g.Take(*g.Member(*list, "_items"), false, error);
    if (!items) return std::nullopt;
    // _size may be below the array length but not above it: 2 records in an array of 4 pass, while
    // a size of 5 or -1 is refused before any element is visited.
    if (items->kind != Node::Kind::ObjectArray || size < 0 || size > items->length) {
        error = "malformed list";
        return std::nullopt;
    }
    std::vector<MapRecord> out;
    bool ok = ForEachElement(*items, size, error, [&](const Value& e) {
        const Node* rec = g.TakeClass(e, kMapRecordName, kMapRecordMembers, {}, false, error);
        if (!rec) return false;
        Value time;
        std::int32_t mapVersion;
        if (!PrimitiveMember(g, *rec, "time", PrimitiveType::Single, time, error) ||
            !Int32Member(g, *rec, "mapVersion", mapVersion, error))
            return false;
        out.push_back({time.AsSingle(), mapVersion});
        return true;
    });
    if (!ok) return std::nullopt;
    return out;
}

// error must be empty on entry, because it alone separates a null array from a failure when Take
// returns nothing. A null array leaves out as it was, while an empty array gives an engaged
// optional with no elements. T must have the size of one element of the given type.
template <typename T>
bool ReadPrimitiveArray(Graph& g, const Node& owner, std::string_view name, PrimitiveType type,
                        std::optional<std::vector<T>>& out, std::string& error) {
    const Value* v = g.Member(owner, name);
    const Node* array = g.Take(*v, true, error);
    if (!array) return error.empty();  // a null array is a valid, empty-handed history
    if (array->kind != Node::Kind::PrimitiveArray || array->elementType != type) {
        error = "member " + std::string(name) + " has the wrong type";
        return false;
    }
    std::vector<T> values(static_cast<size_t>(array->length));
    // The copy is skipped for an empty array, whose data pointers may be null. Otherwise the size
    // is in bytes: three Int16 values copy 6.
    if (!values.empty()) std::memcpy(values.data(), array->raw.data(), values.size() * sizeof(T));  // little-endian host
    out = std::move(values);
    return true;
}

// The record file was unreadable and could not be moved aside: no save may replace it until it is.
bool recordFileInPlace = false;

// Keeps an unreadable file under a name of its own, since the next save would replace it.
bool MoveAside(const std::string& path, std::string_view what = "the unreadable file") {
    // False means that the file still stands under its old name. LoadRecords keeps that result in
    // recordFileInPlace, which makes SaveRecords try the move again before it writes.
    std::string error;
    if (auto aside = Files::KeepAside(path, &error)) {
        Log::Error("Kept " + std::string(what) + " as " + *aside);
        return true;
    }
    Log::Error("Cannot move " + path + " aside: " + error);
    return false;
}

void EnsureLoaded() {
    if (!recordsLoaded) TimeTrialStore::LoadRecords();
}

// A frame of up to a third of a second (the engine's cap) skips up to three slots, and one more
// may be lost to where the finish falls in its frame.
constexpr long long kSamplesBehind = 4;

// For log lines only. snprintf stops at the buffer's end, so an extremely large time is cut short
// and cannot overrun it.
std::string Seconds(float t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f s", static_cast<double>(t));
    return buf;
}

}  // namespace

// ---- File formats ----

namespace {

// Lays the table out as the platform's serializer lays out a freshly built one: the
// dictionary, its comparer, the pair array with inline pairs, the lists, their item arrays,
// then the records. Object ids are handed out in that order too, one counter for the whole
// file, and the first object of each kind carries the member layout the others point back to.
class RecordFileWriter {
public:
    // Holds a reference to the table, which must outlive the writer and stay unchanged during
    // Write: the passes below walk it repeatedly and match ids to entries by position alone.
    explicit RecordFileWriter(const RecordTable& table) : table_(table), names_(Names()) {}

    // Runs once per writer, since the id counter and the output carry on from where they stand.
    // One map with two records gives root 1, comparer 2, pair array 3, pair 4 (written as -4), key
    // 5, list 6, library 7, item array 8 and records 9 and 10.
    std::string Write() {
        const std::int32_t rootId = next_++;
        const std::int32_t comparerId = next_++;
        // With no entries there is no record class to describe, so the library is left out as well
        // and the file ends after the comparer.
        if (table_.empty()) {
            Dictionary(rootId, comparerId, 0);
            w_.MessageEnd();
            return w_.Take();
        }
        const std::int32_t pairsId = next_++;
        Dictionary(rootId, comparerId, pairsId);
        const std::vector<std::int32_t> listIds = Pairs(pairsId);
        // The library takes its id after the pairs have taken theirs, and must be written before
        // the lists, whose _items member refers to that id.
        const std::int32_t libraryId = next_++;
        w_.Library(libraryId, TimeTrialStore::libraryName);
        const std::vector<std::int32_t> itemIds = Lists(listIds, libraryId);
        const std::vector<std::int32_t> recordIds = ItemArrays(itemIds, libraryId);
        Records(recordIds, libraryId);
        w_.MessageEnd();
        return w_.Take();
    }

private:
    // pairsId 0: an empty table, which has no pair array at all.
    void Dictionary(std::int32_t rootId, std::int32_t comparerId, std::int32_t pairsId) {
        const bool any = pairsId != 0;
        w_.Header(rootId);
        // The values written below carry no names. They must follow in exactly this order, and a
        // member added here needs its value there.
        std::vector<Member> dict = {
            {"Version", BinaryType::Primitive, PrimitiveType::Int32},
            {"Comparer", BinaryType::SystemClass, PrimitiveType::Null, names_.comparer},
            {"HashSize", BinaryType::Primitive, PrimitiveType::Int32},
        };
        // Declared only when a pair array exists; the reference further down depends on the same
        // flag, so the layout and the values stay in step.
        if (any) dict.push_back({"KeyValuePairs", BinaryType::SystemClass, PrimitiveType::Null, names_.pairArray});
        w_.SystemClassWithMembersAndTypes(rootId, names_.dictionary, dict);
        // Version is given the entry count. DecodeRecordFile checks only that it is an Int32.
        w_.Int32(static_cast<std::int32_t>(table_.size()));
        w_.Reference(comparerId);
        w_.Int32(any ? HashSizeFor(table_.size()) : 0);
        if (any) w_.Reference(pairsId);
        w_.SystemClassWithMembersAndTypes(comparerId, names_.comparer, {});
    }

    // The pairs sit inline in their array, each with its key and a reference to its list.
    std::vector<std::int32_t> Pairs(std::int32_t pairsId) {
        w_.ClassArray(pairsId, static_cast<std::int32_t>(table_.size()), BinaryType::SystemClass, names_.pair, 0);
        std::vector<std::int32_t> listIds;
        std::int32_t firstPair = 0;
        for (const auto& [key, list] : table_) {
            // Pairs are value types embedded in the array, so no member reference points to them
            // and their ids are written negative. The counter still moves on: with next_ at 4 the
            // pair becomes -4 and its key gets 5.
            const std::int32_t pairId = -(next_++);
            // 0 stands for no pair written yet. It cannot clash with a real id, because the
            // counter starts at 1.
            if (!firstPair) {
                firstPair = pairId;
                const Member pair[] = {{"key", BinaryType::String},
                                       {"value", BinaryType::SystemClass, PrimitiveType::Null, names_.list}};
                w_.SystemClassWithMembersAndTypes(pairId, names_.pair, pair);
            } else {
                w_.ClassWithId(pairId, firstPair);
            }
            w_.ObjectString(next_++, key);
            // Reserves the id now and refers to it at once, although the list itself follows only
            // in Lists. Each id returned here must be used there exactly once.
            listIds.push_back(next_++);
            w_.Reference(listIds.back());
        }
        return listIds;
    }

    std::vector<std::int32_t> Lists(const std::vector<std::int32_t>& listIds, std::int32_t libraryId) {
        std::vector<std::int32_t> itemIds;
        size_t i = 0;
        // The map iterates in key order on every pass, so the i-th list here is the one that Pairs
        // gave listIds[i].
        for (const auto& [key, list] : table_) {
            if (i == 0) {
                const Member members[] = {
                    {"_items", BinaryType::Class, PrimitiveType::Null, "TimeTrialStore+MapRecord[]", libraryId},
                    {"_size", BinaryType::Primitive, PrimitiveType::Int32},
                    {"_version", BinaryType::Primitive, PrimitiveType::Int32},
                };
                w_.SystemClassWithMembersAndTypes(listIds[i], names_.list, members);
            } else {
                w_.ClassWithId(listIds[i], listIds[0]);
            }
            itemIds.push_back(next_++);
            w_.Reference(itemIds.back());
            // _size first, then _version. A .NET list raises its version with each Add, so a list
            // filled by two Adds holds 2 in both.
            w_.Int32(static_cast<std::int32_t>(list.size()));
            w_.Int32(static_cast<std::int32_t>(list.size()));
            ++i;
        }
        return itemIds;
    }

    // Each array is exactly as long as its list, so no null padding is written. The returned ids
    // form one flat sequence over all maps: lists of 2 and 1 records give three ids.
    std::vector<std::int32_t> ItemArrays(const std::vector<std::int32_t>& itemIds, std::int32_t libraryId) {
        std::vector<std::int32_t> recordIds;
        size_t i = 0;
        for (const auto& [key, list] : table_) {
            w_.ClassArray(itemIds[i++], static_cast<std::int32_t>(list.size()), BinaryType::Class, kMapRecordName,
                          libraryId);
            for (size_t k = 0; k < list.size(); ++k) {
                recordIds.push_back(next_++);
                w_.Reference(recordIds.back());
            }
        }
        return recordIds;
    }

    void Records(const std::vector<std::int32_t>& recordIds, std::int32_t libraryId) {
        // Runs on across maps, matching the flat id sequence, so the layout is written once per
        // file and not once per map. When every list is empty the inner loop never runs and
        // recordIds[0] is not touched.
        size_t i = 0;
        for (const auto& [key, list] : table_) {
            for (const MapRecord& r : list) {
                if (i == 0) {
                    const Member members[] = {{"time", BinaryType::Primitive, PrimitiveType::Single},
                                              {"mapVersion", BinaryType::Primitive, PrimitiveType::Int32}};
                    w_.ClassWithMembersAndTypes(recordIds[0], kMapRecordName, members, libraryId);
                } else {
                    w_.ClassWithId(recordIds[i], recordIds[0]);
                }
                w_.Single(r.time);
                w_.Int32(r.mapVersion);
                ++i;
            }
        }
    }

    const RecordTable& table_;
    const FullNames& names_;
    nrbf::Writer w_;
    // Starts at 1, which leaves 0 free to mean none for pairsId and firstPair.
    std::int32_t next_ = 1;
};

}  // namespace

// Each call uses a fresh writer, so ids start from 1 again and the same table always gives the
// same layout.
std::string TimeTrialStore::EncodeRecordFile(const RecordTable& table) { return RecordFileWriter(table).Write(); }

// Refuses the whole file on a structural fault, but drops just the affected records when a time is
// invalid. error must come in empty, since it is tested below to tell an accepted null from a
// failure.
std::optional<RecordTable> TimeTrialStore::DecodeRecordFile(std::string_view bytes, std::string& error) {
    auto parsed = Graph::Parse(bytes, error);
    if (!parsed) return std::nullopt;
    Graph& g = *parsed;
    const Node* dict = g.TakeClass(g.Root(), kDictionaryName, kDictionaryMembers, kDictionaryOptional, false, error);
    if (!dict) return std::nullopt;
    std::int32_t version, hashSize;
    if (!Int32Member(g, *dict, "Version", version, error) || !Int32Member(g, *dict, "HashSize", hashSize, error))
        return std::nullopt;
    // The table compares keys character by character, so only comparers with that meaning are
    // accepted; a case-insensitive one would treat other keys as equal. The node's kind is tested
    // first because Meta is meant for class nodes.
    const Node* comparer = g.Take(*g.Member(*dict, "Comparer"), false, error);
    if (!comparer) return std::nullopt;
    if (comparer->kind != Node::Kind::Class || !g.Meta(*comparer).memberNames.empty() ||
        std::find(kComparerNames.begin(), kComparerNames.end(), g.Meta(*comparer).normalizedName) ==
            kComparerNames.end()) {
        error = "dictionary has an unexpected comparer";
        return std::nullopt;
    }

    RecordTable table;
    const Value* pairsValue = g.Member(*dict, "KeyValuePairs");
    if (!pairsValue) return table;
    // A null pair array is accepted only with a hash size of 0, the mark of an empty table. With
    // any other size Take fails and fills error, which the next check turns into a refusal.
    const Node* pairs = g.Take(*pairsValue, hashSize == 0, error);
    if (!pairs) {
        if (!error.empty()) return std::nullopt;
        return table;
    }
    if (pairs->kind != Node::Kind::ObjectArray) {
        error = "dictionary entries are not an array";
        return std::nullopt;
    }
    // The count is the full array length, so a null anywhere among the pairs is an error.
    // ReadList, in contrast, stops at _size and tolerates nulls after it.
    bool ok = ForEachElement(*pairs, pairs->length, error, [&](const Value& e) {
        const Node* pair = g.TakeClass(e, kPairName, kPairMembers, {}, false, error);
        if (!pair) return false;
        const Node* key = g.Take(*g.Member(*pair, "key"), false, error);
        if (!key) return false;
        if (key->kind != Node::Kind::String) {
            error = "dictionary key is not a string";
            return false;
        }
        auto list = ReadList(g, *g.Member(*pair, "value"), error);
        if (!list) return false;
        // emplace does not overwrite, so a repeated key shows as false and fails the file; neither
        // of the two lists is silently preferred.
        if (!table.emplace(key->text, std::move(*list)).second) {
            error = "duplicate map id in the record table";
            return false;
        }
        return true;
    });
    if (!ok) return std::nullopt;

    // A time that cannot be beaten or shown would lock the map's record forever.
    for (auto& [key, list] : table) {
        // Catches NaN, both infinities and negative times; 0 is kept. Only memory changes here, so
        // the file keeps the bad records until the next save, and a map may be left with an empty
        // list.
        auto bad = [](const MapRecord& r) { return !std::isfinite(r.time) || r.time < 0.0f; };
        if (std::any_of(list.begin(), list.end(), bad)) {
            Log::Error("Ignoring records with an invalid time for map " + key);
            std::erase_if(list, bad);
        }
    }
    return table;
}

// The object lists its references first and the arrays follow, so all ids are fixed before the
// first array is written.
std::string TimeTrialStore::EncodeHistoryFile(const PlayerPathHistory& h) {
    nrbf::Writer w;
    const std::int32_t rootId = 1, libraryId = 2;
    w.Header(rootId);
    w.Library(libraryId, libraryName);
    const Member members[] = {
        {"version", BinaryType::Primitive, PrimitiveType::Int32},
        {"posScalePointsArray", BinaryType::PrimitiveArray, PrimitiveType::Int32},
        {"rotationPointsArray", BinaryType::PrimitiveArray, PrimitiveType::Byte},
        {"respawnPointsArray", BinaryType::PrimitiveArray, PrimitiveType::Int16},
    };
    w.ClassWithMembersAndTypes(rootId, kHistoryName, members, libraryId);
    w.Int32(h.version);
    // Ids 1 and 2 are taken, and only arrays that exist use up another. Without rotation points,
    // positions get 3 and respawns get 4, while a null is written in the rotation slot.
    std::int32_t next = 3;
    const std::int32_t posId = h.posScalePointsArray ? next++ : 0;
    const std::int32_t rotId = h.rotationPointsArray ? next++ : 0;
    const std::int32_t respawnId = h.respawnPointsArray ? next++ : 0;
    // Must keep the order of members above, since the reader matches these values to names by
    // position.
    for (std::int32_t id : {posId, rotId, respawnId}) {
        if (id) w.Reference(id);
        else w.Null();
    }
    // A nonzero id proves that the optional holds an array, which makes the dereference valid here
    // and in the two lines below.
    if (posId) w.PrimitiveArray(posId, std::span<const std::int32_t>(*h.posScalePointsArray));
    if (rotId) w.PrimitiveArray(rotId, std::span<const std::uint8_t>(*h.rotationPointsArray));
    if (respawnId) w.PrimitiveArray(respawnId, std::span<const std::int16_t>(*h.respawnPointsArray));
    w.MessageEnd();
    return w.Take();
}

std::optional<PlayerPathHistory> TimeTrialStore::DecodeHistoryFile(std::string_view bytes, std::string& error) {
    auto parsed = Graph::Parse(bytes, error);
    if (!parsed) return std::nullopt;
    Graph& g = *parsed;
    const Node* root = g.TakeClass(g.Root(), kHistoryName, kHistoryMembers, {}, false, error);
    if (!root) return std::nullopt;
    PlayerPathHistory h;
    // The chain stops at the first failure. That also keeps error empty at the start of each
    // ReadPrimitiveArray, as it requires. Arrays stored as null leave their optionals in h without
    // a value.
    if (!Int32Member(g, *root, "version", h.version, error) ||
        !ReadPrimitiveArray(g, *root, "posScalePointsArray", PrimitiveType::Int32, h.posScalePointsArray, error) ||
        !ReadPrimitiveArray(g, *root, "rotationPointsArray", PrimitiveType::Byte, h.rotationPointsArray, error) ||
        !ReadPrimitiveArray(g, *root, "respawnPointsArray", PrimitiveType::Int16, h.respawnPointsArray, error))
        return std::nullopt;
    return h;
}

// ---- Store ----

std::string TimeTrialStore::GetRecordPath() { return Files::Join(Files::PersistentDataPath(), "mapRecords.data"); }

// Map "12" at version 3 gives "hist-12-3.data", so each version keeps its own path file.
std::string TimeTrialStore::HistoryFileName(const std::string& mapID, int mapVersion) {
    return "hist-" + mapID + "-" + std::to_string(mapVersion) + ".data";
}

std::string TimeTrialStore::GetHistoryPath(const std::string& mapID, int mapVersion) {
    return Files::Join(Files::PersistentDataPath(), HistoryFileName(mapID, mapVersion));
}

// Returns the live table, not a snapshot: later saves, clears and loads change what the reference
// shows. Copy it to keep a fixed state.
const RecordTable& TimeTrialStore::Records() {
    EnsureLoaded();
    return mapRecords;
}

// Starts from an empty table each time, so unsaved changes in memory are lost. A missing file is
// the normal first start and leaves the flag clear, so the next save simply creates it.
void TimeTrialStore::LoadRecords() {
    recordsLoaded = true;
    recordFileInPlace = false;
    mapRecords.clear();
    const std::string path = GetRecordPath();
    if (!Files::Exists(path)) return;
    Log::Info("Retrieving record file");
    auto bytes = Files::ReadAll(path, maxRecordFileBytes);
    if (!bytes) {
        Log::Error("Cannot read record file " + path + " (unreadable or larger than 1 MiB); starting with no records");
        recordFileInPlace = !MoveAside(path);
        return;
    }
    std::string error;
    auto table = DecodeRecordFile(*bytes, error);
    if (!table) {
        Log::Error("Record file " + path + " is damaged: " + error + "; starting with no records");
        recordFileInPlace = !MoveAside(path);
        return;
    }
    mapRecords = std::move(*table);
}

bool TimeTrialStore::SaveRecords() {
    // Without this, a save before the first read would replace the stored records with an empty
    // table.
    EnsureLoaded();
    // Each save tries the move again, and the existence test lets saving resume if the file has
    // gone in the meantime. While the move fails, the table in memory stays ahead of the disk.
    if (recordFileInPlace && Files::Exists(GetRecordPath())) {
        if (!MoveAside(GetRecordPath())) {
            Log::Error("Records not saved, so as not to replace the unreadable record file");
            return false;
        }
    }
    recordFileInPlace = false;
    return Files::WriteAtomic(GetRecordPath(), EncodeRecordFile(mapRecords));
}

bool TimeTrialStore::HasRecord(const std::string& mapID, int mapVersion) {
    EnsureLoaded();
    // find, unlike operator[], adds no empty entry for a map that is merely asked about.
    auto it = mapRecords.find(mapID);
    if (it == mapRecords.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(),
                       [&](const MapRecord& r) { return r.mapVersion == mapVersion; });
}

// Returns 0 when nothing matches, which is also a time the table accepts. Ask HasRecord first to
// tell the two apart and to avoid the error line.
float TimeTrialStore::GetRecord(const std::string& mapID, int mapVersion) {
    EnsureLoaded();
    auto it = mapRecords.find(mapID);
    if (it != mapRecords.end()) {
        for (const MapRecord& r : it->second)
            if (r.mapVersion == mapVersion) return r.time;
    }
    Log::Error("Record not found");
    return 0.0f;
}

// Stores the time without comparing it to the old one, so the caller decides whether it is better.
// The path file stays as it is, and LoadPlayerHistory may then set it aside as not fitting the new
// time.
bool TimeTrialStore::SetRecord(const std::string& mapID, int mapVersion, float time) {
    EnsureLoaded();
    std::vector<MapRecord>& list = mapRecords[mapID];
    auto it = std::find_if(list.begin(), list.end(), [&](const MapRecord& r) { return r.mapVersion == mapVersion; });
    if (it != list.end()) it->time = time;
    else list.push_back({time, mapVersion});
    return SaveRecords();
}

bool TimeTrialStore::HasHistory(const std::string& mapID, int mapVersion) {
    EnsureLoaded();
    auto it = mapRecords.find(mapID);
    if (it == mapRecords.end()) return false;
    const auto& list = it->second;
    // With a single record the answer depends on whose it is: if only version 3 has one, asking
    // for 3 gives false and asking for 2 gives true. Two or more records count as history without
    // looking at their versions.
    if (list.size() == 1) return list.front().mapVersion != mapVersion;
    return list.size() > 1;
}

// Returns a copy, which later changes do not reach. A map whose records were all cleared still has
// its key and gives an empty list, not nullopt.
std::optional<std::vector<MapRecord>> TimeTrialStore::GetMapHistory(const std::string& mapID) {
    EnsureLoaded();
    auto it = mapRecords.find(mapID);
    if (it == mapRecords.end()) {
        Log::Error("Map has no history!");
        return std::nullopt;
    }
    return it->second;
}

// The HasRecord test loads the table and ensures that operator[] below finds an existing key. The
// key remains even if its list becomes empty, and the path file is left to DeletePlayerHistory.
void TimeTrialStore::ClearRecored(const std::string& mapID, int mapVersion) {
    if (!HasRecord(mapID, mapVersion)) return;
    std::erase_if(mapRecords[mapID], [&](const MapRecord& r) { return r.mapVersion == mapVersion; });
    SaveRecords();
}

TimeTrialStore::Stored TimeTrialStore::StoreRun(const std::string& mapID, int mapVersion, float time,
                                                const PlayerPathHistory* path) {
    EnsureLoaded();
    const std::string pathFile = GetHistoryPath(mapID, mapVersion);
    const std::string where = "map " + mapID + " version " + std::to_string(mapVersion);
    // The stored path is the old record's run: it leaves before the record changes, so that no
    // moment pairs the new record with it. Killed right after this, the next start finds the old
    // record without a run, and removes the set-aside file as an interrupted save's leftover.
    std::optional<std::string> setAside;
    if (Files::Exists(pathFile)) {
        std::string error;
        setAside = Files::SetAside(pathFile, &error);
        if (!setAside) {
            Log::Error("Cannot move the previous run " + pathFile + " out of the way (" + error +
                       "); the new record on " + where + " is not saved");
            return Stored::Nothing;
        }
    }
    // Must be copied after loading and before operator[] may add a key, so that restoring it also
    // removes a map that was new to the table. The restore invalidates list and it, so neither may
    // be used after it.
    const RecordTable before = mapRecords;
    std::vector<MapRecord>& list = mapRecords[mapID];
    auto it = std::find_if(list.begin(), list.end(), [&](const MapRecord& r) { return r.mapVersion == mapVersion; });
    if (it != list.end()) it->time = time;
    else list.push_back({time, mapVersion});
    if (!SaveRecords()) {
        // Memory keeps what the disk has, so this run's later reads pair the old path with the old record.
        mapRecords = before;
        std::string error;
        if (setAside && !Files::Rename(*setAside, pathFile, &error))
            Log::Error("Cannot put the previous run back as " + pathFile + " (" + error + "); its record has no ghost");
        Log::Error("The new record on " + where + " is not saved; the stored record stays as it was");
        return Stored::Nothing;
    }
    // Only now is the old run expendable. Until the table was on disk, the set-aside file was the
    // sole copy to put back.
    if (setAside) Files::Delete(*setAside);
    // The previous path is already gone here, so a run without a path leaves its record with no
    // ghost and not with the old one.
    if (!path) return Stored::RecordOnly;
    if (!path->HasRecordedHistory()) {
        Log::Error("Not saving a path history without a recorded path; the new record on " + where + " has no ghost");
        return Stored::RecordOnly;
    }
    if (!Files::WriteAtomic(pathFile, EncodeHistoryFile(*path))) {
        Log::Error("The new record on " + where + " is saved without its run; it has no ghost");
        return Stored::RecordOnly;
    }
    return Stored::RecordAndPath;
}

bool TimeTrialStore::GhostFitsRecord(const PlayerPathHistory& h, float recordTime) {
    if (!h.HasRecordedHistory()) return false;
    const auto samples = static_cast<long long>(h.posScalePointsArray->size());
    // Signed arithmetic matters for short runs, where the lower limit can fall below zero. If
    // SlotIndex gives 123, slots is 124 and 120 to 124 samples fit, while 119 or 125 do not. If it
    // gives 1, the limits are -2 and 2.
    const long long slots = static_cast<long long>(PlayerPathHistory::SlotIndex(recordTime)) + 1;
    return samples <= slots && samples >= slots - kSamplesBehind;
}

bool TimeTrialStore::SavePlayerHistory(const std::string& mapID, int mapVersion, const PlayerPathHistory& h) {
    // Writing an unfrozen history would replace the previous ghost with an empty one.
    if (!h.HasRecordedHistory()) {
        Log::Error("Not saving a path history without a recorded path");
        return false;
    }
    return Files::WriteAtomic(GetHistoryPath(mapID, mapVersion), EncodeHistoryFile(h));
}

// Reads, decodes and then compares the path with the record. A file that fails any of these steps
// is moved aside, so the next call finds none and does not repeat the work.
std::optional<PlayerPathHistory> TimeTrialStore::LoadPlayerHistory(const std::string& mapID, int mapVersion) {
    const std::string path = GetHistoryPath(mapID, mapVersion);
    if (!Files::Exists(path)) return std::nullopt;
    Log::Info("Retrieving history file");
    auto bytes = Files::ReadAll(path, maxHistoryFileBytes);
    if (!bytes) {
        Log::Error("Cannot read history file " + path + " (unreadable or larger than 1 MiB); no ghost");
        MoveAside(path);
        return std::nullopt;
    }
    std::string error;
    auto h = DecodeHistoryFile(*bytes, error);
    if (!h) {
        Log::Error("History file " + path + " is damaged: " + error + "; no ghost");
        MoveAside(path);
        return std::nullopt;
    }
    // A path of another run than the record's (left by an older build's save, or copied in) would
    // be raced as the record, and a slower run would then count as a new record.
    if (h->HasRecordedHistory() && !h->posScalePointsArray->empty() && HasRecord(mapID, mapVersion)) {
        // HasRecord was true just above, so this is a stored time and not the 0 that GetRecord
        // returns for a missing one.
        const float record = GetRecord(mapID, mapVersion);
        if (!GhostFitsRecord(*h, record)) {
            // Used only for the log, which turns samples into time: at one per 0.1 s, 120 samples
            // are shown as 12.00 s.
            const size_t n = h->posScalePointsArray->size();
            Log::Error("Stored run " + path + " (" + std::to_string(n) + " samples, " +
                       Seconds(static_cast<float>(n) * PlayerPathHistory::timeIncrement) +
                       ") is not the run of the " + Seconds(record) + " record on map " + mapID + " version " +
                       std::to_string(mapVersion) + "; no ghost");
            MoveAside(path, "the mismatched run");
            return std::nullopt;
        }
    }
    // A path without samples, or one whose map version has no record, also arrives here and is
    // returned without the comparison.
    return h;
}

// Removes only the path; the record stays in the table. Having no file to delete is not an error.
void TimeTrialStore::DeletePlayerHistory(const std::string& mapID, int mapVersion) {
    const std::string path = GetHistoryPath(mapID, mapVersion);
    if (Files::Exists(path)) Files::Delete(path);
}

}  // namespace hh
