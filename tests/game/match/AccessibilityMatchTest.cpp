// The accessibility options in a real match: the colour-blind palette on everything that shows a
// player's colour, with a shape beside each colour; the reduced damage flash; the game speed
// asked of the window; and the match HUD's texts inside their boxes at the largest text size.
#include <set>
#include <string>
#include <vector>

#include "game/core/KillEvent.h"
#include "game/match/HudMarkers.h"
#include "game/match/MatchPanels.h"
#include "game/presentation/UiBuild.h"
#include "platform/app/FrameLoop.h"
#include "platform/render/NullRenderDevice.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextFit.h"
#include "tests/game/match/MatchFixture.h"

namespace hh::test {
namespace {

class AccessibleMatch : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        static NullRenderDevice device;
        if (!Sprite::TryFind("marker_circle")) LoadSpriteAtlases(device, HH_CONTENT_DIR);
    }
    void TearDown() override {
        Text::SetTextScale(1);
        FrameLoop::SetGameSpeed(1);
        MatchTest::TearDown();
    }
    static void StartWithHumans(int humans) {
        ASSERT_NO_FATAL_FAILURE(LoadTestMaps());
        Settings::realPlayers().value = humans;
        StartMatch();
    }
    static void PressReady(int humans) {
        Engine::Get().SetInputHook([humans] {
            Input::BeginFrame();
            const bool down = Time::FrameCount() % 2 == 0;
            Input::SetKey(KeyCode::W, down);
            if (humans >= 2) Input::SetKey(KeyCode::I, down);
        });
        Frames(4);
        Engine::Get().SetInputHook([] { Input::BeginFrame(); });
    }
    static Transform* CanvasFind(const char* path) {
        Gamemanager* gm = Gm();
        return gm && gm->gameCanvas ? gm->gameCanvas->GetTransform().Find(path) : nullptr;
    }
    // A gun for the kill log's lines.
    static std::shared_ptr<PowerUpItem> Pistol() {
        auto item = std::make_shared<PowerUpItem>();
        item->name = "Pistol";
        item->logIcon = Sprite::TryFind("icon_skull");
        return item;
    }
    static Color Rgb(Color c) { return {c.r, c.g, c.b, 1}; }
    static std::string SpriteName(const Image* img) { return img && img->sprite ? img->sprite->name : "<none>"; }
};

TEST_F(AccessibleMatch, TheColourBlindPaletteAndThePlayerShapesReachTheHud) {
    Settings::colourBlindColours().SetValue(true);
    ASSERT_NO_FATAL_FAILURE(StartWithHumans(2));
    PressReady(2);
    ASSERT_TRUE(RunUntilRacing());
    Frames(30);
    const auto& palette = Settings::colourBlindPlayerColors;

    // The tags over the humans: name and arrow in the colour, the arrow in the player's shape.
    std::vector<PlayerMarker*> markers = Gm()->gameCanvas->GetComponentsInChildren<PlayerMarker>(true);
    ASSERT_EQ(markers.size(), 4u);
    for (PlayerMarker* m : markers) {
        const auto id = static_cast<std::size_t>(m->playerID);
        EXPECT_EQ(m->GetGameObject()->GetComponentInChildren<Text>(true)->color, palette[id]);
        Image* arrow = m->GetTransform().Find("Tag/Arrow")->GetGameObject()->GetComponent<Image>();
        EXPECT_EQ(Rgb(arrow->color), palette[id]);
        EXPECT_EQ(SpriteName(arrow), std::string("marker_") + Settings::playerShapes[id]);
    }
    // The progress heads: four plates, four colours, four shapes.
    auto* progress = Gm()->gameCanvas->GetComponentInChildren<PlayerPosUI>(true);
    ASSERT_NE(progress, nullptr);
    std::set<std::string> plates;
    for (int id = 0; id < 4; ++id) {
        Image* plate = progress->GetHead(id)->GetGameObject()->GetComponent<Image>();
        EXPECT_EQ(Rgb(plate->color), palette[static_cast<std::size_t>(id)]);
        plates.insert(SpriteName(plate));
    }
    EXPECT_EQ(plates, (std::set<std::string>{"head_plate_circle", "head_plate_square", "head_plate_triangle",
                                             "head_plate_diamond"}));
    // The scoreboard's wins, the halves' names and the kill log.
    // Even IDs fill the first column, odd ones the second; each row's child 1 is its wins.
    Transform& board = Gm()->gameCanvas->GetComponentInChildren<Scoreboard>(true)->GetTransform();
    for (int id = 0; id < 4; ++id)
        EXPECT_EQ(board.GetChild(id % 2)->GetChild(id / 2)->GetChild(1)->GetGameObject()->GetComponent<Text>()->color,
                  palette[static_cast<std::size_t>(id)]);
    EXPECT_EQ(CanvasFind("PlayerOneCanvas/Label")->GetGameObject()->GetComponent<Text>()->color, palette[0]);
    EXPECT_EQ(CanvasFind("PlayerTwoCanvas/Label")->GetGameObject()->GetComponent<Text>()->color, palette[1]);
    Gm()->log->LogKill({.victim = 3, .killer = 2, .item = Pistol()});
    Frames(1);
    Transform* line = nullptr;
    for (int i = 0; i < Gm()->log->GetTransform().ChildCount(); ++i)
        if (Gm()->log->GetTransform().GetChild(i)->GetGameObject()->ActiveSelf()) line = Gm()->log->GetTransform().GetChild(i);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetChild(0)->GetGameObject()->GetComponent<Text>()->color, palette[2]);
    EXPECT_EQ(line->GetChild(1)->GetGameObject()->GetComponent<Text>()->color, palette[3]);
}

// Reduced flashes: at 25 health the overlay eases to a third of 0.75, and more slowly.
TEST_F(AccessibleMatch, AReducedDamageFlashRisesSlowerToAThirdOfItsStrength) {
    struct Case {
        bool reduced;
        float firstStep, settled;
    };
    for (Case c : {Case{false, 0.75f * 5 / 60, 0.75f}, Case{true, 0.25f * 1.5f / 60, 0.25f}}) {
        SCOPED_TRACE(c.reduced ? "reduced" : "full");
        TearDown();
        SetUp();
        Settings::reducedFlashes().SetValue(c.reduced);
        ASSERT_NO_FATAL_FAILURE(StartWithHumans(1));
        PressReady(1);
        ASSERT_TRUE(RunUntilRacing());
        Image* overlay = Gm()->gameCanvas->GetComponentInChildren<HealthUI>(true)->healthImages[0].Get();
        ASSERT_NE(overlay, nullptr);
        Gm()->GetPlayer(0)->TakeDamage(75, nullptr, -1);
        Frames(1);
        EXPECT_NEAR(overlay->color.a, c.firstStep, 1e-3f);
        Seconds(5);
        EXPECT_NEAR(overlay->color.a, c.settled, 2e-3f);
    }
}

// The game speed the window is asked to run at: the setting with one human, never with two.
TEST_F(AccessibleMatch, OnlyAOneHumanMatchAsksTheWindowForTheSlowerSpeed) {
    for (auto [humans, speed] : {std::pair{1, 0.9}, {2, 1.0}, {0, 1.0}}) {
        SCOPED_TRACE(std::to_string(humans) + " humans");
        TearDown();
        SetUp();
        Settings::gameSpeed().SetValue(90);
        ASSERT_NO_FATAL_FAILURE(StartWithHumans(humans));
        Frames(1);
        EXPECT_EQ(FrameLoop::GameSpeed(), speed);
    }
}

// The HUD at the largest text size, through a round: the ready-up of two humans, the race with
// a full kill log, and the round's end with its winner and placing list.
TEST_F(AccessibleMatch, TheHudTextsKeepInsideTheirBoxesAtTheLargestTextSize) {
    Settings::textSize().SetValue(150);
    ASSERT_NO_FATAL_FAILURE(StartWithHumans(2));
    Frames(2);
    EXPECT_FLOAT_EQ(Text::TextScale(), 1.5f) << "the scene applies the stored size as it loads";
    const auto check = [](const char* when) {
        for (const TextOverflow& o : FindTextOverflows(*Gm()->gameCanvas.Get())) ADD_FAILURE() << when << ": " << o.Describe();
    };
    check("ready-up");
    PressReady(2);
    ASSERT_TRUE(RunUntilRacing());
    for (int i = 0; i < GameLog::poolSize; ++i)
        Gm()->log->LogKill({.victim = i % 4, .killer = (i + 1) % 4, .item = Pistol()});
    Frames(2);
    check("race");
    ASSERT_NO_FATAL_FAILURE(Finish(1));
    ASSERT_NO_FATAL_FAILURE(Finish(0));
    Seconds(1.5f);
    ASSERT_TRUE(Gm()->IsRoundOver());
    check("round over");
}

}  // namespace
}  // namespace hh::test
