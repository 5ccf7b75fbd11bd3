/*
 * Checks how the roster component turns registered sprites and character records into a sorted
 * character list with body, arm and head sprites. The fixture gives each test a fresh data folder,
 * a running engine and an empty resource registry. Whatever a roster should contain has to be
 * registered before it is built, because the component reads the registry while it is being added.
 * The tests then look at order, lookups, random draws, faulty content, a second roster and stored
 * character choices.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>

#include "game/core/Settings.h"
#include "game/menus/PlayerSpriteManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Resources.h"
#include "platform/render/Sprite.h"
#include "tests/TestDataDir.h"
#include "tests/TestEngine.h"

namespace hh::test {
namespace {

// Carries only a size and no pixels, which is enough because the tests compare sprite rectangles
// and never look at image content.
class SheetTexture : public Texture {
public:
    SheetTexture(int w, int h) {
        width = w;
        height = h;
    }
};

struct Entry {
    const char* asset;  // load order is by this name
    int playerID;
    CharacterItem::cats category;
};

// A roster built from sprites and records registered the way content loading leaves them.
class RosterTest : public ::testing::Test {
protected:
    std::string dir;
    std::shared_ptr<Texture> sheet;

    // The data folder is set before the settings reload, so they start from the fresh folder
    // rather than from values of an earlier test.
    void SetUp() override {
        dir = UseFreshDataDir("roster");
        Settings::Reload();
        StartTestEngine({.seed = 3});
        Resources::Clear();
    }
    // Prefs is reloaded before Settings because the settings are read from it; in the other order
    // they could pick up values a test has stored.
    void TearDown() override {
        Engine::Shutdown();
        Resources::Clear();
        Prefs::Reload();
        Settings::Reload();
        std::filesystem::remove_all(dir);
    }

    // Body and arm sprites for playerIDs 0..count-1 on one sheet, 34 pixels apart.
    void Sheets(int count) {
        // Each cell is 32 wide with a 2 pixel gap before it and after the last. With 12 cells the
        // sheet is 410 wide, and cell 11 covers x 376 to 408.
        sheet = std::make_shared<SheetTexture>(2 + 34 * count, 80);
        for (int i = 0; i < count; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "%03d", i);
            Rect body{2.0f + 34 * i, 0, 32, 80};
            Resources::Register<Sprite>(std::string("Players/") + name, Sprite::Create(sheet, body, {0.5f, 0}, 32));
            Resources::Register<Sprite>(std::string("Arms/") + name, Sprite::Create(sheet, body, {0.5f, 1}, 32));
        }
    }
    // Adds to whatever is already registered, so a second call in one test extends the content.
    // The asset name also becomes the record's name, which is what the order checks compare.
    static void Records(const std::vector<Entry>& entries) {
        for (const Entry& e : entries) {
            auto c = std::make_shared<CharacterItem>();
            c->name = e.asset;
            c->playerName = e.asset;
            c->playerID = e.playerID;
            c->category = e.category;
            Resources::Register<CharacterItem>(std::string("Characters/") + e.asset, c);
        }
    }
    // The tests read the result without running a frame, so the roster must be complete when
    // AddComponent returns. The game object keeps the component; callers must not delete the
    // pointer.
    static PlayerSpriteManager* Build() {
        return GameObject::Create("Roster")->AddComponent<PlayerSpriteManager>();
    }
    static std::vector<std::string> Order(const PlayerSpriteManager& r) {
        std::vector<std::string> out;
        for (auto& c : r.characters) out.push_back(c->name);
        return out;
    }
};

using C = CharacterItem::cats;

// The input mixes categories so that sorting has work to do. Records of equal category keep their
// load order, as b_std, d_std and g_std do, while e_ten moves from Famous to Special because its
// playerID is 10.
TEST_F(RosterTest, SortedByCategoryStablyWithCharacterTenAlwaysSpecial) {
    Sheets(12);
    Records({{"a_famous", 0, C::Famous},
             {"b_std", 1, C::Standard},
             {"c_action", 2, C::Action},
             {"d_std", 3, C::Standard},
             {"e_ten", 10, C::Famous},
             {"f_action", 4, C::Action},
             {"g_std", 5, C::Standard}});
    PlayerSpriteManager* r = Build();
    EXPECT_EQ(PlayerSpriteManager::Instance.Get(), r);
    EXPECT_EQ(Order(*r), (std::vector<std::string>{"b_std", "d_std", "g_std", "e_ten", "c_action", "f_action", "a_famous"}));
    EXPECT_EQ(r->categoryCounts, (std::vector<int>{3, 1, 2, 0, 0, 0, 1}));
    // The category ranges follow from the counts.
    int start = 0;
    // With counts 3, 1, 2, 0, 0, 0, 1 the ranges start at 0, 3, 4, 6, 6, 6 and 6, so an empty
    // category has a start but no members.
    for (int k = 0; k < CharacterItem::catsCount; ++k) {
        for (int i = start; i < start + r->categoryCounts[k]; ++i)
            EXPECT_EQ(static_cast<int>(r->characters[i]->category), k) << r->characters[i]->name;
        start += r->categoryCounts[k];
    }
    EXPECT_EQ(Resources::Load<CharacterItem>("Characters/e_ten")->category, C::Famous)
        << "the roster changes its own copies, never the loaded records";
}

// The records leave gaps in the IDs (2, 0 and 10) while heads are expected for all 11 sheet cells,
// so head sprites are indexed by playerID and not by place in the roster.
TEST_F(RosterTest, SpritesComeByPlayerIdAndHeadsAreCutFromTheBodySheet) {
    Sheets(11);
    Records({{"x", 2, C::Standard}, {"y", 0, C::Standard}, {"z", 10, C::Special}});
    PlayerSpriteManager* r = Build();
    ASSERT_EQ(r->headSprites.size(), 11u);
    for (int i = 0; i < 11; ++i) {
        const Sprite& h = *r->headSprites[i];
        EXPECT_EQ(h.texture, sheet);
        EXPECT_FLOAT_EQ(h.rect.x, 2.0f + 34 * i) << "head " << i;
        // 48 pixels above the bottom edge of an 80-pixel sheet, 26 high: 6 from the top.
        EXPECT_FLOAT_EQ(h.rect.y, 80 - 48 - 26);
        EXPECT_FLOAT_EQ(h.rect.width, 32);
        EXPECT_FLOAT_EQ(h.rect.height, 26);
        EXPECT_EQ(h.pivot, Vector2(0.5f, 0.5f));
        EXPECT_FLOAT_EQ(h.pixelsPerUnit, 32);
    }
    auto x = r->getCharacter(r->PlayerIDToCharacterID(2));
    ASSERT_EQ(x->name, "x");
    EXPECT_EQ(x->playerBody, r->playerSprites[2]);
    EXPECT_EQ(x->playerArm, r->armSprites[2]);
    EXPECT_EQ(x->playerHead, r->headSprites[2]);
    EXPECT_EQ(x->playerHead->name, "CharacterHead_x");
}

TEST_F(RosterTest, DrawnHeadsInTheContentAreUsedInsteadOfCutOnes) {
    Sheets(2);
    // These rectangles are 60 by 60, unlike the 32 by 26 of a cut head, so a matching rectangle
    // proves which source was used.
    auto head0 = Sprite::Create(sheet, {0, 0, 60, 60}, {0.5f, 0.5f}, 100, "0_head");
    auto head1 = Sprite::Create(sheet, {60, 0, 60, 60}, {0.5f, 0.5f}, 100, "1_head");
    Resources::Register<Sprite>("Heads/000", head0);
    Resources::Register<Sprite>("Heads/001", head1);
    Records({{"a", 1, C::Standard}, {"b", 0, C::Standard}});
    PlayerSpriteManager* r = Build();
    auto a = r->getCharacter(r->PlayerIDToCharacterID(1));
    // The rectangle is compared instead of the pointer, since the roster's head is a copy that
    // carries its own name.
    EXPECT_EQ(a->playerHead->rect, head1->rect);
    EXPECT_EQ(a->playerHead->name, "CharacterHead_a");
    EXPECT_EQ(head1->name, "1_head") << "the registered sprite keeps its name";
}

// Sorted, the roster is a, b, e, c, d. That puts playerID 3 at index 4, which shows that an ID and
// a roster index are different numbers.
TEST_F(RosterTest, LookupsAndDrawsStayInsideTheRoster) {
    Sheets(11);
    Records({{"a", 0, C::Standard}, {"b", 1, C::Standard}, {"c", 2, C::Action}, {"d", 3, C::Animals}, {"e", 10, C::Special}});
    PlayerSpriteManager* r = Build();
    EXPECT_EQ(r->PlayerIDToCharacterID(3), 4);
    EXPECT_EQ(r->getCharacter(4)->name, "d");

    Log::BeginCapture();
    // Both misses fall back to the first character and log one line each, so a caller gets a
    // usable character even from a bad ID or index.
    EXPECT_EQ(r->PlayerIDToCharacterID(30), 0);
    EXPECT_EQ(r->getCharacter(99), r->characters[0]);
    auto lines = Log::EndCapture();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "No character found");

    // If the five characters are about equally likely, 400 draws leave practically no chance of
    // missing one, so the sets can be compared exactly.
    std::set<std::string> locked, any;
    for (int i = 0; i < 400; ++i) {
        locked.insert(r->getRandomCharacter(false)->name);
        any.insert(r->getRandomCharacter(true)->name);
    }
    EXPECT_EQ(locked, (std::set<std::string>{"c", "d", "e"})) << "unlock draws never give a Standard character";
    EXPECT_EQ(any.size(), 5u);

    // Unlock draws begin at this category, so 0 brings the Standard characters back in, and 7 lies
    // past the last category and leaves nothing to draw.
    r->categoryUnlockStart = 0;
    std::set<std::string> all;
    for (int i = 0; i < 400; ++i) all.insert(r->getRandomCharacter(false)->name);
    EXPECT_EQ(all.size(), 5u);

    r->categoryUnlockStart = 7;
    Log::BeginCapture();
    EXPECT_EQ(r->getRandomCharacter(false), nullptr) << "nothing left to draw";
    EXPECT_EQ(Log::EndCapture().size(), 1u);
}

TEST_F(RosterTest, EmptyAndFaultyContentNeverCrashes) {
    Log::BeginCapture();
    PlayerSpriteManager* empty = Build();
    EXPECT_TRUE(empty->characters.empty());
    EXPECT_EQ(empty->getRandomCharacter(true), nullptr);
    EXPECT_EQ(empty->getCharacter(0), nullptr);
    // The first roster has to be gone at once, because a live one keeps Instance and the next
    // roster would stay empty.
    Engine::Get().DestroyImmediate(empty->GetGameObject());

    // No character 10: the first loaded record takes the Special place; an ID past the sheets
    // gets stand-in sprites.
    Sheets(2);
    Records({{"a", 0, C::Standard}, {"b", 1, C::Standard}, {"c", 5, C::Action}});
    PlayerSpriteManager* r = Build();
    auto lines = Log::EndCapture();
    EXPECT_EQ(PlayerSpriteManager::Instance.Get(), r) << "a destroyed roster is replaced by the next one";
    // Record a loads first and is moved to Special, so b is the only Standard character left and
    // comes before it.
    EXPECT_EQ(Order(*r), (std::vector<std::string>{"b", "a", "c"}));
    auto c = r->characters[2];
    ASSERT_NE(c->playerBody, nullptr);
    EXPECT_TRUE(c->playerBody->placeholder);
    bool reported = false;
    for (auto& l : lines) reported = reported || l.text.find("'c' has playerID 5") != std::string::npos;
    EXPECT_TRUE(reported);
}

// Record c is registered before the second build, so the second roster is empty because another
// one is live and not for want of content.
TEST_F(RosterTest, ASecondRosterLeavesTheLiveOneAlone) {
    Sheets(2);
    Records({{"a", 0, C::Standard}, {"b", 1, C::Special}});
    PlayerSpriteManager* first = Build();
    Records({{"c", 1, C::Standard}});
    PlayerSpriteManager* second = Build();
    EXPECT_EQ(PlayerSpriteManager::Instance.Get(), first);
    EXPECT_TRUE(second->characters.empty());
    EXPECT_EQ(first->characters.size(), 2u);
}

// Only building the roster tells how many characters exist. With two of them the stored 1 is kept,
// while 50 is replaced by 0 and reported under its key.
TEST_F(RosterTest, StoredCharacterPastTheRosterFallsBackOnceTheRosterIsKnown) {
    Prefs::SetInt("settings-playerCharacter1", 1);
    Prefs::SetInt("settings-playerCharacter2", 50);
    Settings::Reload();
    Sheets(2);
    Records({{"a", 0, C::Standard}, {"b", 1, C::Standard}});
    Log::BeginCapture();
    Build();
    auto lines = Log::EndCapture();
    EXPECT_EQ(Settings::playerCharacters()[0].value, 1);
    EXPECT_EQ(Settings::playerCharacters()[1].value, 0);
    bool reported = false;
    // The text is searched for instead of counting lines, so other messages from the build do not
    // matter here.
    for (auto& l : lines) reported = reported || l.text.find("settings-playerCharacter2 50") != std::string::npos;
    EXPECT_TRUE(reported);
}

}  // namespace
}  // namespace hh::test
