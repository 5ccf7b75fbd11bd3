#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "tools/contentgen/Characters.h"
#include "tools/contentgen/Generators.h"
#include "tools/contentgen/Log.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Binary mode keeps the bytes exact, which the WAV offsets and the run-to-run comparison depend
// on. A file that cannot be opened gives an empty string, so callers notice it by its content.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// With exceptions turned off, malformed or empty text gives a discarded value instead of a throw;
// a caller that wants a clear failure has to test is_discarded().
json ReadJson(const fs::path& p) { return json::parse(ReadFile(p), nullptr, false); }

// The paths are quoted so that spaces survive the shell, while extra goes in bare and can hold
// several arguments. Both output streams go to a log beside the out folder, not inside it, where
// the manifest test would count it as an unlisted file. Only exit status zero counts as success.
bool RunGenerator(const fs::path& out, const std::string& extra) {
    std::string cmd = std::string("\"") + HH_CONTENTGEN_EXE + "\" \"" + out.string() + "\" --data \"" + HH_SOURCE_DIR +
                      "/content/art\" " + extra + " > \"" + out.string() + ".log\" 2>&1";
    return std::system(cmd.c_str()) == 0;
}

// One full generation shared by the suite; each test inspects a different aspect of it.
class GeneratedContent : public ::testing::Test {
protected:
    // Runs once, before the suite's first test. The old folder is removed first, because files
    // left from an earlier run would show up as missing from the manifest. The outcome is only
    // stored here; SetUp turns it into a failure.
    static void SetUpTestSuite() {
        root = fs::path(HH_CONTENTGEN_SCRATCH) / "full";
        fs::remove_all(root);
        fs::create_directories(root);
        generated = RunGenerator(root, "");
    }
    // A fatal failure in SetUp keeps the test body from running, so a failed generation is
    // reported with its log's path and not as a string of missing files.
    void SetUp() override { ASSERT_TRUE(generated) << "generator failed, see " << root.string() << ".log"; }
    // Static because each test gets a fixture object of its own, while the generated folder has to
    // outlive them all.
    static inline fs::path root;
    static inline bool generated = false;
};

// A frame in texture pixels. The right and bottom edges, x + w and y + h, lie just outside it.
struct Rect {
    int x, y, w, h;
};

// The game registers frames by name across all atlases and keeps the first of two equal names,
// so a name used in two atlases would silently show the wrong picture.
TEST_F(GeneratedContent, FrameNamesAreUniqueAcrossAtlases) {
    std::map<std::string, std::string> owner;
    for (const auto& e : fs::directory_iterator(root / "sprites")) {
        std::string name = e.path().filename().string();
        if (!name.ends_with(".atlas.json")) continue;
        json a = ReadJson(e.path());
        for (auto it = a["frames"].begin(); it != a["frames"].end(); ++it) {
            // emplace leaves an existing entry alone, so for a repeated name fresh is false and
            // pos->second still names the atlas that was read first.
            auto [pos, fresh] = owner.emplace(it.key(), name);
            EXPECT_TRUE(fresh) << it.key() << " is in " << pos->second << " and " << name;
        }
    }
    // Without a lower bound, a run that produced no atlases would pass the loop above unchecked.
    EXPECT_GT(owner.size(), 300u);
}

TEST_F(GeneratedContent, AtlasFramesLieInsideTheirTextureAndNeverOverlap) {
    std::set<std::string> atlases;
    for (const auto& e : fs::directory_iterator(root / "sprites")) {
        std::string name = e.path().filename().string();
        if (name.size() < 11 || name.substr(name.size() - 11) != ".atlas.json") continue;
        atlases.insert(name.substr(0, name.size() - 11));
        json a = ReadJson(e.path());
        ASSERT_FALSE(a.is_discarded()) << name;
        std::set<std::string> keys;
        for (auto it = a.begin(); it != a.end(); ++it) keys.insert(it.key());
        EXPECT_EQ(keys, (std::set<std::string>{"texture", "pixelsPerUnit", "frames"})) << name;
        EXPECT_EQ(a["pixelsPerUnit"], 100) << name;
        SDL_Surface* tex = IMG_Load((root / "sprites" / a["texture"].get<std::string>()).string().c_str());
        ASSERT_NE(tex, nullptr) << name;
        int tw = tex->w, th = tex->h;
        SDL_FreeSurface(tex);
        std::vector<std::pair<std::string, Rect>> rects;
        for (auto it = a["frames"].begin(); it != a["frames"].end(); ++it) {
            const json& f = it.value();
            Rect r{f["x"], f["y"], f["w"], f["h"]};
            EXPECT_GT(r.w, 0) << it.key();
            EXPECT_GT(r.h, 0) << it.key();
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= tw && r.y + r.h <= th) << name << " " << it.key();
            for (const char* p : {"pivotX", "pivotY"}) {
                EXPECT_GE(f[p].get<double>(), 0.0) << it.key();
                EXPECT_LE(f[p].get<double>(), 1.0) << it.key();
            }
            rects.push_back({it.key(), r});
        }
        EXPECT_FALSE(rects.empty()) << name;
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                const Rect &p = rects[i].second, &q = rects[j].second;
                bool overlap = p.x < q.x + q.w && q.x < p.x + p.w && p.y < q.y + q.h && q.y < p.y + p.h;
                EXPECT_FALSE(overlap) << name << ": " << rects[i].first << " and " << rects[j].first;
            }
    }
    // Every sprite group writes its own atlas; a map's own art is a group of its own.
    for (const char* group : {"characters", "items", "world", "scenery", "ui", "fx", "museum", "goldrush", "tags", "pads"})
        EXPECT_EQ(atlases.count(group), 1u) << group;
}

TEST_F(GeneratedContent, ManifestListsExactlyTheFilesWritten) {
    json m = ReadJson(root / "manifest.json");
    ASSERT_TRUE(m.contains("files"));
    std::set<std::string> listed;
    // The check goes both ways: here each listed file must exist, and the walk below requires each
    // file on disk to be listed.
    for (const auto& f : m["files"]) {
        listed.insert(f.get<std::string>());
        EXPECT_TRUE(fs::exists(root / f.get<std::string>())) << f;
    }
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        // generic_string() gives forward slashes on every platform, the form the manifest's
        // entries are compared in.
        std::string rel = fs::relative(e.path(), root).generic_string();
        if (rel == "manifest.json") continue;
        EXPECT_TRUE(listed.count(rel)) << rel << " is not in the manifest";
    }
}

// The roster indexes its sprite lists by playerID, so the authored list must keep the numbers
// dense, carry every category and include the two numbers the game asks for by value.
TEST_F(GeneratedContent, EveryCharacterHasItsFramesAndTheRosterFitsTheGame) {
    std::vector<hh::gen::CharacterLook> chars = hh::gen::LoadCharacters(std::string(HH_SOURCE_DIR) + "/content/art/characters.json");
    ASSERT_GE(chars.size(), 16u);
    json atlas = ReadJson(root / "sprites" / "characters.atlas.json");
    std::set<int> ids, categories;
    for (const auto& c : chars) {
        // The set merges repeated numbers, which the density check below relies on.
        ids.insert(c.playerID);
        categories.insert(c.category);
        for (const char* part : {"_body", "_arm", "_head", "_icon"})
            EXPECT_TRUE(atlas["frames"].contains(std::to_string(c.playerID) + part)) << c.name << part;
    }
    EXPECT_EQ(categories.size(), 7u);
    // The set is ordered, so rbegin() is the largest number. Distinct numbers from 0 up are dense
    // exactly when the largest is the count less one: 0, 1, 3 gives 3 against 2 and fails. The set
    // cannot be empty here, as the list size was asserted above.
    EXPECT_EQ(*ids.rbegin(), int(ids.size()) - 1) << "playerIDs must run 0..N-1 without gaps";
    EXPECT_TRUE(ids.count(10));
    EXPECT_TRUE(ids.count(30));
    int standard = 0;
    for (const auto& c : chars) standard += c.category == 0;
    EXPECT_GE(standard, 4);

    json records = ReadJson(root / "characters.json");
    ASSERT_EQ(records["characters"].size(), chars.size());
}

// The zero defaults stand for an unreadable file, so the callers' checks on channels, bits and
// length fail for it without a separate flag.
struct WavInfo {
    int format = 0, channels = 0, rate = 0, bits = 0;
    double seconds = 0;
};

// Reads fixed offsets, so it suits only files whose header is the plain 44 bytes with the data
// size at offset 40. A file that is too short or lacks the RIFF and WAVE marks gives all zeros.
WavInfo ReadWav(const fs::path& p) {
    std::string d = ReadFile(p);
    WavInfo w;
    if (d.size() < 44 || d.compare(0, 4, "RIFF") != 0 || d.compare(8, 4, "WAVE") != 0) return w;
    // The cast to uint8_t stops a byte of 0x80 or more from being sign-extended and spoiling the
    // sum. The values are little-endian: 0x44 then 0xAC is 44100.
    auto u16 = [&](size_t o) { return int(uint8_t(d[o])) | int(uint8_t(d[o + 1])) << 8; };
    auto u32 = [&](size_t o) { return uint32_t(u16(o)) | uint32_t(u16(o + 2)) << 16; };
    w.format = u16(20);
    w.channels = u16(22);
    w.rate = int(u32(24));
    w.bits = u16(34);
    uint32_t bytes = u32(40);
    // The 2 is the bytes in a 16-bit sample, so the length holds for that depth only: 176400 bytes
    // in stereo at 44100 Hz are one second. If the data size exceeds the file, seconds stays 0 and
    // the length checks fail.
    if (w.channels > 0 && w.rate > 0 && bytes + 44 <= d.size()) w.seconds = double(bytes) / (w.channels * 2) / w.rate;
    return w;
}

TEST_F(GeneratedContent, SoundsAreMonoPcmAndSongsAreLongStereoLoops) {
    for (const char* name : {"ButtonSound", "Jump", "Land", "PistolShot", "RifleShot", "Shotgun", "Teleport", "RocketLaunch", "Explosion",
                             "KnifeThrow", "KnifeStab", "Pickup", "ShieldUp", "Heal", "DeathSplat", "RespawnPop", "Zipline",
                             "CountdownBeep", "GoHorn", "FinishFanfare", "Coin", "UnlockJingle", "Tie", "MenuWhoosh"}) {
        WavInfo w = ReadWav(root / "sounds" / (std::string(name) + ".wav"));
        EXPECT_EQ(w.format, 1) << name;
        EXPECT_EQ(w.channels, 1) << name;
        EXPECT_EQ(w.rate, 44100) << name;
        EXPECT_EQ(w.bits, 16) << name;
        EXPECT_GT(w.seconds, 0.03) << name;
    }
    // For the songs the length is bounded on both sides, 30 to 60 seconds.
    for (const char* song : {"menu", "race"}) {
        WavInfo w = ReadWav(root / "music" / (std::string(song) + ".wav"));
        EXPECT_EQ(w.channels, 2) << song;
        EXPECT_EQ(w.bits, 16) << song;
        EXPECT_GE(w.seconds, 30.0) << song;
        EXPECT_LE(w.seconds, 60.0) << song;
    }
}

// A sound whose synthesis blew up (an unstable filter gives infinities) is written as silence
// and nothing else notices: every generated sound must actually be heard.
TEST_F(GeneratedContent, EverySoundIsAudible) {
    int sounds = 0;
    for (const auto& e : fs::directory_iterator(root / "sounds")) {
        if (e.path().extension() != ".wav") continue;
        ++sounds;
        const std::string d = ReadFile(e.path());
        ASSERT_GT(d.size(), 44u) << e.path().filename();
        int peak = 0;
        for (size_t o = 44; o + 1 < d.size(); o += 2)
            peak = std::max(peak, std::abs(int(int16_t(uint16_t(uint8_t(d[o])) | uint16_t(uint8_t(d[o + 1])) << 8))));
        EXPECT_GT(peak, 32767 / 4) << e.path().filename() << " is (nearly) silent";
    }
    EXPECT_GT(sounds, 0);
}

TEST_F(GeneratedContent, SecondRunWritesIdenticalSprites) {
    fs::path again = fs::path(HH_CONTENTGEN_SCRATCH) / "again";
    fs::remove_all(again);
    fs::create_directories(again);
    // Only the sprites are compared, so the rest of the generation is left out of the second run.
    ASSERT_TRUE(RunGenerator(again, "--only sprites"));
    for (const auto& e : fs::directory_iterator(root / "sprites")) {
        fs::path other = again / "sprites" / e.path().filename();
        ASSERT_TRUE(fs::exists(other)) << other;
        // The comparison is made inside EXPECT_TRUE so that a difference does not print both
        // files' bytes into the test output.
        EXPECT_TRUE(ReadFile(e.path()) == ReadFile(other)) << e.path().filename() << " differs between runs";
    }
}

// Desktop icons: one per hicolor size, each exactly its size, and the large ones drawn at size.
// A card blown up from a smaller picture has soft edges: nowhere does the outline's alpha jump
// from one pixel to the next the way a drawn edge does.
TEST_F(GeneratedContent, DesktopIconsAreDrawnLargeAndOnlyShrunk) {
    for (int size : {16, 24, 32, 48, 64, 96, 128, 256}) {
        SCOPED_TRACE(size);
        const fs::path file = root / "icons" / (std::to_string(size) + "x" + std::to_string(size)) / "hopheist.png";
        SDL_Surface* loaded = IMG_Load(file.string().c_str());
        ASSERT_NE(loaded, nullptr) << file;
        SDL_Surface* img = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(img->w, size);
        EXPECT_EQ(img->h, size);
        if (size >= 128) {
            int hardEdges = 0;
            const auto* px = static_cast<const Uint8*>(img->pixels);
            for (int y = 0; y < img->h; ++y)
                for (int x = 0; x + 1 < img->w; ++x) {
                    const int a = px[y * img->pitch + x * 4 + 3], b = px[y * img->pitch + (x + 1) * 4 + 3];
                    if (std::abs(a - b) > 150) ++hardEdges;
                }
            // Both sides of the card's frame, all the way down.
            EXPECT_GT(hardEdges, size) << "the icon looks scaled up";
        }
        SDL_FreeSurface(img);
    }
}

// Bad entries are reported by name and skipped or given defaults; the rest of the list survives.
TEST(CharacterList, BrokenEntriesAreLoggedAndSkippedOrDefaulted) {
    struct Case {
        const char* entry;
        bool kept;
        const char* logFragment;
    };
    const Case cases[] = {
        {R"({"playerID": 5})", false, "without a name"},
        {R"({"name": "NoId"})", false, "NoId: playerID"},
        {R"({"name": "Neg", "playerID": -3})", false, "Neg: playerID"},
        {R"({"name": "Dup", "playerID": 0})", false, "playerID 0 is taken"},
        {R"({"name": "Hatty", "playerID": 7, "hat": "sombrero"})", true, "unknown hat \"sombrero\""},
        {R"({"name": "Paint", "playerID": 8, "shirt": "#12345"})", true, "bad colour #12345"},
        {R"({"name": "Cat", "playerID": 9, "category": "Robots"})", true, "unknown category"},
        {R"({"name": "Acc", "playerID": 11, "accessories": ["bag", 4, "jetski"]})", true, "unknown accessory 4"},
        {R"(17)", false, "not an object"},
    };
    for (const Case& c : cases) {
        json doc = json::parse(std::string(R"({"characters": [{"name": "First", "playerID": 0}, )") + c.entry + "]}");
        hh::gen::Log::BeginCapture();
        auto list = hh::gen::ParseCharacters(doc, "test.json");
        bool logged = hh::gen::Log::Contains(c.logFragment);
        hh::gen::Log::EndCapture();
        EXPECT_TRUE(logged) << c.entry;
        ASSERT_EQ(list.size(), c.kept ? 2u : 1u) << c.entry;
        EXPECT_EQ(list[0].name, "First");
    }
    hh::gen::Log::BeginCapture();
    auto fallback = hh::gen::ParseCharacters(json::parse(R"({"characters": [{"name": "H", "playerID": 1, "hat": "sombrero",
        "category": "Robots", "accessories": ["bag", "jetski"]}]})"), "t");
    hh::gen::Log::EndCapture();
    ASSERT_EQ(fallback.size(), 1u);
    EXPECT_EQ(fallback[0].hat, "none");
    EXPECT_EQ(fallback[0].category, 0);
    EXPECT_EQ(fallback[0].accessories, std::vector<std::string>{"bag"});
}

TEST(CharacterList, UnreadableFilesGiveAnEmptyListAndALogLine) {
    fs::path dir = fs::path(HH_CONTENTGEN_SCRATCH) / "broken";
    fs::create_directories(dir);
    std::ofstream(dir / "garbage.json") << "{\"characters\": [ {\"name\": ";
    std::ofstream(dir / "wrong.json") << "[1, 2, 3]";
    for (const char* f : {"garbage.json", "wrong.json", "missing.json"}) {
        hh::gen::Log::BeginCapture();
        auto list = hh::gen::LoadCharacters((dir / f).string());
        bool logged = !hh::gen::Log::Captured().empty();
        hh::gen::Log::EndCapture();
        EXPECT_TRUE(list.empty()) << f;
        EXPECT_TRUE(logged) << f;
    }
}

// A song with broken fields still renders with defaults; songs that cannot be rendered are
// skipped, reported, and make the whole call report failure.
TEST(MusicFile, BrokenSongsAreReportedAndTheUsableOnesStillRender) {
    fs::path dir = fs::path(HH_CONTENTGEN_SCRATCH) / "music";
    fs::remove_all(dir);
    fs::create_directories(dir / "out");
    json endless = json::array();
    for (int i = 0; i < 120; ++i) endless.push_back("C");  // 120 bars at 40 bpm: twelve minutes
    json doc = {{"songs",
                 {{{"name", "tiny"}, {"bpm", "fast"}, {"echo", 7}, {"form", {"A", "Z"}},
                   {"drums", {{"kick", "x...x...x...x..."}, {"volume", 0.5}}},
                   {"sections", {{"A", {{"chords", {"C", "H", "Am"}}, {"melody", {"C5 Q9 E5 G5", "C5 D5 E5", "A4"}}}}}}},
                  {{"name", "../escape"}, {"form", {"A"}}, {"sections", {{"A", {{"chords", {"C"}}}}}}},
                  {{"name", "nosections"}},
                  {{"name", "endless"}, {"bpm", 40}, {"form", {"A"}}, {"sections", {{"A", {{"chords", endless}}}}}},
                  42}}};
    std::ofstream(dir / "music.json") << doc.dump();

    std::vector<std::string> written;
    hh::gen::Log::BeginCapture();
    bool ok = hh::gen::MakeMusic((dir / "music.json").string(), (dir / "out").string(), written);
    std::vector<std::string> expected{"bpm must be a number", "echo out of range", "unknown section \"Z\"", "bad chord \"H\"",
                                      "bad note \"Q9\"", "a melody bar needs", "must be letters", "needs \"sections\"",
                                      "longer than 90 seconds", "without a name"};
    std::vector<std::string> missing;
    for (const auto& e : expected)
        if (!hh::gen::Log::Contains(e)) missing.push_back(e);
    hh::gen::Log::EndCapture();
    EXPECT_FALSE(ok);
    EXPECT_TRUE(missing.empty()) << "missing log lines, first: " << (missing.empty() ? "" : missing[0]);
    EXPECT_EQ(written, std::vector<std::string>{"music/tiny.wav"});
    WavInfo w = ReadWav(dir / "out" / "tiny.wav");
    EXPECT_EQ(w.channels, 2);
    EXPECT_NEAR(w.seconds, 3 * 2.0, 0.01);  // three bars at the default 120 bpm
    EXPECT_FALSE(fs::exists(dir / "escape.wav"));
}

}  // namespace
