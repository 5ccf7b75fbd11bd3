// The readers of the time-trial files face untrusted bytes: damaged, truncated or hostile files
// must give "no table" / "no ghost" with a reason, never a crash, a hang or a huge allocation.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>

#include "game/timetrial/Nrbf.h"
#include "game/timetrial/TimeTrialStore.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "tests/timetrial/FileChecks.h"

namespace hh {
namespace {

namespace fs = std::filesystem;
using nrbf::BinaryType;
using nrbf::PrimitiveType;
using nrbf::Writer;
using Member = Writer::Member;

// Absolute paths built from the source directory, so the tests run from any working directory.
// Seeds must decode; the corpus holds inputs that only have to be survived.
const std::string kSeeds = std::string(HH_SOURCE_DIR) + "/tests/timetrial/fuzz/seeds";
const std::string kCorpus = std::string(HH_SOURCE_DIR) + "/tests/timetrial/fuzz/corpus";
constexpr std::string_view kLib = TimeTrialStore::libraryName;

// An unreadable seed marks the test as failed and yields an empty string, which neither reader
// accepts, so callers need no check of their own.
std::string Seed(const std::string& name) {
    auto bytes = Files::ReadAll(kSeeds + "/" + name);
    EXPECT_TRUE(bytes.has_value()) << name;
    return bytes.value_or("");
}

using test::TimeTrialFile;

// Whether the bytes read as a file of the kind: a rejection always says why, and whatever is
// read survives our own write and read.
bool Decodes(TimeTrialFile kind, std::string_view bytes, std::string* errorOut = nullptr) {
    const test::FileReading r = test::ReadTimeTrialFile(kind, bytes);
    if (r.accepted) {
        EXPECT_TRUE(r.stable) << "our own file of it reads back otherwise: " << r.rewriteError;
    } else {
        EXPECT_FALSE(r.error.empty()) << "a rejection always says why";
    }
    if (errorOut) *errorOut = r.error;
    return r.accepted;
}

// 300 samples at five bytes each bring the encoded file above the 1024 bytes at which the bit-flip
// test thins out its flips. Every fiftieth sample, starting with the first, is a respawn, so the
// respawn array is filled too.
PlayerPathHistory LongRun() {
    PlayerPathHistory h;
    h.ClearRecording();
    for (int i = 0; i < 300; ++i)
        h.UpdatePlayerHistory(PlayerHistory(static_cast<float>(i) * 0.1f, {static_cast<float>(i), -2.0f},
                                            static_cast<float>(i % 360), i % 2 == 0, i % 50 == 0));
    EXPECT_TRUE(h.SerializeArray());
    return h;
}

struct RealFile {
    const char* name;
    std::string bytes;
    TimeTrialFile kind;
};

std::vector<RealFile> RealFiles() {
    return {
        {"mono records", Seed("records/mono-mixed.data"), TimeTrialFile::Records},
        {"our records", TimeTrialStore::EncodeRecordFile({{"0", {{42.5f, 1}, {40.0f, 2}}}, {"1", {}}}),
         TimeTrialFile::Records},
        {"mono history", Seed("history/mono-sample.data"), TimeTrialFile::History},
        {"our history", TimeTrialStore::EncodeHistoryFile(LongRun()), TimeTrialFile::History},
    };
}

TEST(TimeTrialFiles, EveryTruncationIsRejected) {
    for (const RealFile& f : RealFiles()) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(Decodes(f.kind, f.bytes));
        for (size_t n = 0; n < f.bytes.size(); ++n) {
            std::string_view prefix(f.bytes.data(), n);
            ASSERT_FALSE(Decodes(f.kind, prefix)) << "prefix of " << n << " bytes";
        }
    }
}

TEST(TimeTrialFiles, TrailingBytesAreRejected) {
    for (const RealFile& f : RealFiles()) {
        SCOPED_TRACE(f.name);
        std::string error;
        std::string longer = f.bytes + '\0';
        EXPECT_FALSE(Decodes(f.kind, longer, &error));
        EXPECT_NE(error.find("trailing"), std::string::npos) << error;
    }
}

TEST(TimeTrialFiles, BitFlipsEitherFailOrGiveAStableResult) {
    // Whatever a flipped file decodes to must survive our own write and read unchanged.
    Log::BeginCapture();  // flipped times are dropped with a log line each
    for (const RealFile& f : RealFiles()) {
        SCOPED_TRACE(f.name);
        int accepted = 0;
        // Every bit of small files; two bits per byte, rotating through the positions, of larger ones.
        const int step = f.bytes.size() > 1024 ? 4 : 1;
        for (size_t byte = 0; byte < f.bytes.size(); ++byte) {
            for (int k = 0; k < 8; k += step) {
                const int bit = (k + static_cast<int>(byte)) % 8;
                std::string flipped = f.bytes;
                flipped[byte] = static_cast<char>(flipped[byte] ^ (1 << bit));
                const test::FileReading r = test::ReadTimeTrialFile(f.kind, flipped);
                if (!r.accepted) continue;
                ASSERT_TRUE(r.stable) << "byte " << byte << " bit " << bit << ": " << r.rewriteError;
                ++accepted;
            }
        }
        // Flips in values (times, versions, samples) are still valid files; flips in structure are not.
        EXPECT_GT(accepted, 0);
        EXPECT_LT(accepted, static_cast<int>(f.bytes.size() * 8 / static_cast<size_t>(step)));
    }
    Log::EndCapture();
}

// ---- Hand-made hostile graphs ----

const std::string kMscorlib = "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
// These names are built from one another, so their order matters: globals in one source file are
// initialised from top to bottom, and kArgs would come out wrong if it stood before kList.
const std::string kList = "System.Collections.Generic.List`1[[TimeTrialStore+MapRecord, " + std::string(kLib) + "]]";
const std::string kArgs = "[[System.String, " + kMscorlib + "],[" + kList + ", " + kMscorlib + "]]";
const std::string kDict = "System.Collections.Generic.Dictionary`2" + kArgs;
const std::string kPair = "System.Collections.Generic.KeyValuePair`2" + kArgs;
const std::string kComparer = "System.Collections.Generic.GenericEqualityComparer`1[[System.String, " + kMscorlib + "]]";

// Appends, never prepends: g++ 12 misreports prepending string concatenations (-Wrestrict).
std::string Cat(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (std::string_view p : parts) out.append(p);
    return out;
}

std::string I32(std::int32_t v) {
    Writer w;
    w.Int32(v);
    return w.Take();
}

// A record table in the platform's layout, with knobs to break it.
struct TableShape {
    // Table derives the object ids from a key's index i: pair -10 - i, string 20 + i, list 100 +
    // i, items array 200 + i, record 300 + i. The strings would reach library id 50 at the 31st
    // key.
    std::vector<std::string> keys = {"0"};
    std::string comparer = kComparer;
    std::string recordClass = "TimeTrialStore+MapRecord";
    std::int32_t pairsRef = 3;       // 1 makes the table contain itself
    bool shareList = false;          // every key points at the same list
    std::int32_t size = 1;
    std::int32_t itemsLength = 1;    // beyond the one record, the rest is a single null run
    BinaryType timeType = BinaryType::Primitive;
};

// A record table up to where its lists begin: the dictionary (1), its comparer (2), the pairs
// array (3) with one pair per key (key i a string of id firstKeyId + i, its list 100 + i, or 100
// for every key when they share one), and the library of the records (50).
void TableHead(Writer& w, const std::vector<std::string>& keys, std::string_view comparer, std::int32_t pairsRef,
               std::int32_t firstKeyId, bool shareList) {
    // Member names and types are views; the strings they point into must outlive the writes.
    const std::string pairArray = kPair + "[]";
    w.Header(1);
    const Member dict[] = {{"Version", BinaryType::Primitive, PrimitiveType::Int32},
                           {"Comparer", BinaryType::SystemClass, PrimitiveType::Null, comparer},
                           {"HashSize", BinaryType::Primitive, PrimitiveType::Int32},
                           {"KeyValuePairs", BinaryType::SystemClass, PrimitiveType::Null, pairArray}};
    w.SystemClassWithMembersAndTypes(1, kDict, dict);
    w.Int32(1);
    w.Reference(2);
    w.Int32(3);
    w.Reference(pairsRef);
    w.SystemClassWithMembersAndTypes(2, comparer, {});
    const auto n = static_cast<std::int32_t>(keys.size());
    w.ClassArray(3, n, BinaryType::SystemClass, kPair, 0);
    for (std::int32_t i = 0; i < n; ++i) {
        const Member pair[] = {{"key", BinaryType::String}, {"value", BinaryType::SystemClass, PrimitiveType::Null, kList}};
        if (i == 0) w.SystemClassWithMembersAndTypes(-10, kPair, pair);
        else w.ClassWithId(-10 - i, -10);
        w.ObjectString(firstKeyId + i, keys[static_cast<size_t>(i)]);
        w.Reference(shareList ? 100 : 100 + i);
    }
    w.Library(50, kLib);
}

// The members of a list of records of the array class given (a view into it).
std::array<Member, 3> ListMembers(std::string_view recordArray) {
    return {{{"_items", BinaryType::Class, PrimitiveType::Null, recordArray, 50},
             {"_size", BinaryType::Primitive, PrimitiveType::Int32},
             {"_version", BinaryType::Primitive, PrimitiveType::Int32}}};
}

std::string Table(const TableShape& s) {
    const std::string recordArray = s.recordClass + "[]";
    Writer w;
    TableHead(w, s.keys, s.comparer, s.pairsRef, 20, s.shareList);
    const auto n = static_cast<std::int32_t>(s.keys.size());
    const std::int32_t lists = s.shareList ? 1 : n;
    std::string out = w.Take();
    const auto list = ListMembers(recordArray);
    for (std::int32_t i = 0; i < lists; ++i) {
        Writer l;
        if (i == 0) l.SystemClassWithMembersAndTypes(100, kList, list);
        else l.ClassWithId(100 + i, 100);
        l.Reference(200 + i);
        l.Int32(s.size);
        l.Int32(1);
        l.ClassArray(200 + i, s.itemsLength, BinaryType::Class, s.recordClass, 50);
        l.Reference(300 + i);
        out += l.Take();
        if (s.itemsLength > 1) out += Cat({"\x0E", I32(s.itemsLength - 1)});  // ObjectNullMultiple
    }
    Writer r;
    for (std::int32_t i = 0; i < lists; ++i) {
        const Member rec[] = {{"time", s.timeType, PrimitiveType::Single, "System.Single"},
                              {"mapVersion", BinaryType::Primitive, PrimitiveType::Int32}};
        if (i == 0) r.ClassWithMembersAndTypes(300, s.recordClass, rec, 50);
        else r.ClassWithId(300 + i, 300);
        if (s.timeType == BinaryType::Primitive) r.Single(12.5f);
        else r.Null();
        r.Int32(1);
    }
    r.MessageEnd();
    return out + r.Take();
}

TEST(TimeTrialFiles, HandMadeTableIsValidAsBuilt) {
    std::string error;
    auto t = TimeTrialStore::DecodeRecordFile(Table({}), error);
    ASSERT_TRUE(t.has_value()) << error;
    EXPECT_EQ(*t, (TimeTrialStore::RecordTable{{"0", {{12.5f, 1}}}}));
}

// The platform's serializer writes one shared empty array for all empty lists, and any writer may
// share an object; such tables are read, each owner getting its own copy.
TEST(TimeTrialFiles, SharedObjectsAreReadForEveryOwner) {
    TableShape s;
    s.keys = {"0", "1", "2"};
    s.shareList = true;
    std::string error;
    auto t = TimeTrialStore::DecodeRecordFile(Table(s), error);
    ASSERT_TRUE(t.has_value()) << error;
    const std::vector<TimeTrialStore::MapRecord> one = {{12.5f, 1}};
    EXPECT_EQ(*t, (TimeTrialStore::RecordTable{{"0", one}, {"1", one}, {"2", one}}));
}

// Sharing must not turn a small file into a huge table: many keys on one list of many references
// to one record would be millions of records from a few kilobytes.
TEST(TimeTrialFiles, SharingCannotExpandBeyondTheFile) {
    auto build = [](std::int32_t keys, std::int32_t refs) {
        std::vector<std::string> names;
        for (std::int32_t i = 0; i < keys; ++i) names.push_back(std::to_string(i));
        Writer w;
        // Key strings far above the other ids, however many keys there are.
        TableHead(w, names, kComparer, 3, 1000000, true);
        w.SystemClassWithMembersAndTypes(100, kList, ListMembers("TimeTrialStore+MapRecord[]"));
        w.Reference(200);
        w.Int32(refs);
        w.Int32(1);
        w.ClassArray(200, refs, BinaryType::Class, "TimeTrialStore+MapRecord", 50);
        for (std::int32_t i = 0; i < refs; ++i) w.Reference(300);
        const Member rec[] = {{"time", BinaryType::Primitive, PrimitiveType::Single},
                              {"mapVersion", BinaryType::Primitive, PrimitiveType::Int32}};
        w.ClassWithMembersAndTypes(300, "TimeTrialStore+MapRecord", rec, 50);
        w.Single(1.0f);
        w.Int32(1);
        w.MessageEnd();
        return w.Take();
    };
    std::string error;
    auto small = TimeTrialStore::DecodeRecordFile(build(3, 4), error);
    ASSERT_TRUE(small.has_value()) << error;
    EXPECT_EQ(small->at("2").size(), 4u);
    const std::string bomb = build(2000, 2000);
    ASSERT_LT(bomb.size(), 100000u);
    EXPECT_FALSE(Decodes(TimeTrialFile::Records, bomb, &error));
    EXPECT_NE(error.find("beyond the file"), std::string::npos) << error;
}

TEST(TimeTrialFiles, HugeNullRunsCostNothing) {
    TableShape s;
    // The item array claims 2147483647 entries, one record and a run of 2147483646 nulls, in a few
    // bytes. A reader that reserved room by the claimed length would need gigabytes. With size 0
    // none of the entries belongs to the list, so the map has no records.
    s.size = 0;
    s.itemsLength = 0x7FFFFFFF;
    std::string error;
    auto t = TimeTrialStore::DecodeRecordFile(Table(s), error);
    ASSERT_TRUE(t.has_value()) << error;
    EXPECT_TRUE(t->at("0").empty());
}

TEST(TimeTrialFiles, HostileTablesAreRejected) {
    struct Case {
        const char* name;
        std::function<void(TableShape&)> shape;
        const char* why;
    };
    const Case cases[] = {
        {"table inside itself", [](TableShape& s) { s.pairsRef = 1; }, "cyclic"},
        {"duplicate keys", [](TableShape& s) { s.keys = {"0", "0"}; }, "duplicate"},
        {"key is not UTF-8", [](TableShape& s) { s.keys = {"\xFF"}; }, "UTF-8"},
        {"foreign record class", [](TableShape& s) { s.recordClass = "Evil+MapRecord"; }, "expected"},
        {"case-insensitive comparer", [](TableShape& s) { s.comparer = "System.OrdinalComparer"; }, "comparer"},
        {"size beyond the items", [](TableShape& s) { s.size = 2; }, "malformed list"},
        {"negative size", [](TableShape& s) { s.size = -1; }, "malformed list"},
        {"null inside the list", [](TableShape& s) { s.size = 2; s.itemsLength = 2; }, "null"},
        {"time is not a float", [](TableShape& s) { s.timeType = BinaryType::SystemClass; }, "wrong type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableShape s;
        c.shape(s);
        std::string error;
        EXPECT_FALSE(Decodes(TimeTrialFile::Records, Table(s), &error));
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
}

// A history file whose values and follow-up records are given raw.
std::string History(const std::string& values, const std::string& rest, std::string_view className = "PlayerPathHistory",
                    bool extraMember = false) {
    // Values are the bytes straight after the class record, in member order: version, positions,
    // rotations, respawns. The records they refer to follow in rest, and the final byte 0x0B ends
    // the message.
    Writer w;
    w.Header(1);
    w.Library(2, kLib);
    std::vector<Member> members = {{"version", BinaryType::Primitive, PrimitiveType::Int32},
                                   {"posScalePointsArray", BinaryType::PrimitiveArray, PrimitiveType::Int32},
                                   {"rotationPointsArray", BinaryType::PrimitiveArray, PrimitiveType::Byte},
                                   {"respawnPointsArray", BinaryType::PrimitiveArray, PrimitiveType::Int16}};
    if (extraMember) members.push_back({"cheat", BinaryType::Primitive, PrimitiveType::Int32});
    w.ClassWithMembersAndTypes(1, className, members, 2);
    return Cat({w.Take(), values, rest, "\x0B"});
}

std::string Ref(std::int32_t id) { return Cat({"\x09", I32(id)}); }
const std::string kNull = "\x0A";

// Length and byte count are separate so that an array can claim more than it holds. The type is
// the format's primitive code: 8 is Int32, 7 Int16 and 3 Char. With length 2, type 7 and 4 bytes
// the array is well formed, just not what the positions member needs.
std::string IntArray(std::int32_t id, std::int32_t length, char type, size_t bytes) {
    return Cat({"\x0F", I32(id), I32(length), std::string(1, type), std::string(bytes, '\x01')});
}

TEST(TimeTrialFiles, HostileHistoriesAreRejected) {
    const std::string nulls = I32(1) + kNull + kNull + kNull;
    std::string deep;  // a thousand classes nested inline
    {
        Writer w;
        w.Header(1);
        const Member nest[] = {{"n", BinaryType::SystemClass, PrimitiveType::Null, "Nest"}};
        w.SystemClassWithMembersAndTypes(1, "Nest", nest);
        for (int i = 2; i < 1000; ++i) w.ClassWithId(i, 1);
        w.Null();
        w.MessageEnd();
        deep = w.Take();
    }
    struct Case {
        const char* name;
        std::string bytes;
        const char* why;
    };
    const Case cases[] = {
        {"array length far beyond the file", History(I32(1) + Ref(3) + kNull + kNull, IntArray(3, 0x7FFFFFFF, 8, 16)),
         "longer than the file"},
        {"string length far beyond the file", History(nulls, Cat({"\x06", I32(9), "\xFF\xFF\xFF\xFF\x07", "abc"})),
         "longer than the file"},
        {"bad string length encoding", History(nulls, Cat({"\x06", I32(9), "\xFF\xFF\xFF\xFF\x7F"})), "string length"},
        {"reference to nothing", History(I32(1) + Ref(7) + kNull + kNull, ""), "missing"},
        {"duplicate object id", History(I32(1) + Ref(3) + kNull + kNull, IntArray(3, 1, 8, 4) + IntArray(3, 1, 8, 4)),
         "duplicate"},
        {"array of the wrong type", History(I32(1) + Ref(3) + kNull + kNull, IntArray(3, 2, 7, 4)), "wrong type"},
        // Sharing is allowed, but the members differ in type, so one of them is wrong.
        {"same array twice", History(I32(1) + Ref(3) + kNull + Ref(3), IntArray(3, 1, 8, 4)), "wrong type"},
        {"other class", History(nulls, "", "PlayerPathHistoryX"), "expected"},
        {"extra member", History(nulls + I32(5), "", "PlayerPathHistory", true), "unexpected member"},
        {"boxed primitive record", History(nulls, Cat({"\x08\x08", I32(5)})), "unexpected record type 8"},
        {"null run as a member", History(Cat({I32(1), "\x0D\x03", kNull, kNull}), ""), "outside an array"},
        {"char array", History(I32(1) + Ref(3) + kNull + kNull, IntArray(3, 1, 3, 1)), "unsupported"},
        {"nesting too deep", deep, "too deep"},
        {"no header", "\x0B", "header"},
        {"empty", "", "truncated"},
        {"records file as a ghost", TimeTrialStore::EncodeRecordFile({}), "expected PlayerPathHistory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(Decodes(TimeTrialFile::History, c.bytes, &error));
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
}

TEST(TimeTrialFiles, TypeNamesAreComparedWithoutAssemblies) {
    using nrbf::Graph;
    // The assembly after a type name is dropped at each level of nesting, so a file still matches
    // when its writer names another assembly or version for the same type.
    EXPECT_EQ(Graph::NormalizeTypeName(kDict),
              "System.Collections.Generic.Dictionary`2[[System.String],[System.Collections.Generic.List`1[["
              "TimeTrialStore+MapRecord]]]]");
    EXPECT_EQ(Graph::NormalizeTypeName("TimeTrialStore+MapRecord[]"), "TimeTrialStore+MapRecord[]");
    // Unbalanced or misplaced brackets, an empty name, arguments with no type in front and an
    // assembly outside brackets give no name at all, rather than a partial one that might match by
    // accident.
    for (const char* bad : {"", "List`1[[X", "List`1[[X, A]", "List`1[[X]]]", "List`1[[X, A[B]]]", "A,B", "[[X]]"})
        EXPECT_FALSE(Graph::NormalizeTypeName(bad).has_value()) << bad;
}

TEST(TimeTrialFiles, SeedsDecodeAndFuzzFindingsStayHarmless) {
    const std::pair<const char*, TimeTrialFile> kinds[] = {{"records", TimeTrialFile::Records},
                                                           {"history", TimeTrialFile::History}};
    for (auto [folder, kind] : kinds) {
        for (const auto& e : fs::directory_iterator(kSeeds + "/" + folder)) {
            SCOPED_TRACE(e.path().string());
            auto bytes = Files::ReadAll(e.path().string());
            ASSERT_TRUE(bytes.has_value());
            EXPECT_TRUE(Decodes(kind, *bytes));
        }
        // Inputs that once crashed or hung a fuzz target; they only have to be survived.
        std::error_code ec;
        for (auto it = fs::directory_iterator(kCorpus + "/" + folder, ec); !ec && it != fs::directory_iterator();
             it.increment(ec)) {
            if (!it->is_regular_file()) continue;
            auto bytes = Files::ReadAll(it->path().string());
            ASSERT_TRUE(bytes.has_value());
            std::string error;
            (void)TimeTrialStore::DecodeRecordFile(*bytes, error);
            (void)TimeTrialStore::DecodeHistoryFile(*bytes, error);
        }
    }
}

}  // namespace
}  // namespace hh
