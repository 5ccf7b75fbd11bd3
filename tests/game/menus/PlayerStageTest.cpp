/*
 * Stages a photo session: a PlayerStage dresses one character object as each ID in its list, and
 * the test follows it frame by frame through the sprites and the log. The roster and the main
 * camera are made first, since the stage takes its sprites from the one and colours the background
 * of the other. The end of the test checks the file paths without writing a picture itself.
 */
#include "game/menus/PlayerSpriteManager.h"
#include "game/menus/PlayerStage.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "tests/game/match/MatchFixture.h"

namespace hh::test {
namespace {

using CharacterShots = MatchTest;

TEST_F(CharacterShots, DressesTheStagedCharacterAsEachChosenCharacterOnePerFrame) {
    GameObject* rosterObj = GameObject::Create("Roster");
    auto* roster = rosterObj->AddComponent<PlayerSpriteManager>();
    ASSERT_EQ(roster->characters.size(), 6u);
    GameObject* cam = GameObject::Create("Camera");
    cam->SetTag("MainCamera");
    auto* view = cam->AddComponent<Camera>();

    GameObject* staged = GameObject::Create("Staged");
    // The stage is given only the top object, so the body and arm renderers have to be found below
    // it. The arm sits one level deeper, under its pivot.
    GameObject* graphics = GameObject::Create("PlayerGraphics", &staged->GetTransform());
    auto* body = GameObject::Create("CharacterBody", &graphics->GetTransform())->AddComponent<SpriteRenderer>();
    GameObject* pivot = GameObject::Create("ArmPivot", &graphics->GetTransform());
    auto* arm = GameObject::Create("CharacterArm", &pivot->GetTransform())->AddComponent<SpriteRenderer>();

    GameObject* o = GameObject::Create("Stage");
    // Inactive until the fields are set, so the stage's wait does not begin with an empty list.
    o->SetActive(false);
    auto* stage = o->AddComponent<PlayerStage>();
    stage->player = staged;
    // 42 is in no record. It comes last, so the two valid characters are dressed before the stage
    // reports it missing.
    stage->overidePlayers = {3, 1, 42};
    // Both colours have no red and differ only in blue, so a blend of them keeps red at 0 and blue
    // between 0 and 1.
    stage->skyColors = {Color{0, 0, 0, 1}, Color{0, 0, 1, 1}};
    stage->outputDir = "shots";
    o->SetActive(true);

    Log::EndCapture();
    // A new capture leaves out the lines logged during set-up.
    Log::BeginCapture();
    Seconds(2.4f);
    EXPECT_EQ(body->sprite, nullptr) << "the stage waits 2.5 s first";
    std::vector<std::string> created;
    for (int f = 0; f < 30 && created.size() < 2; ++f) {
        Frames(1);
        // The captured list grows and is read from the start on each frame, so a line equal to the
        // last one taken is skipped. That check is enough only because the loop ends at two
        // entries; later passes would add the first line again.
        for (const auto& l : Log::Captured())
            if (l.text.rfind("Created ", 0) == 0 && (created.empty() || created.back() != l.text)) created.push_back(l.text);
        // Holds only in frames where the first character is done and the second is not, which
        // shows that they are not both dressed in one frame.
        if (created.size() == 1) {
            EXPECT_EQ(body->sprite, roster->playerSprites[3]);
            EXPECT_EQ(arm->sprite, roster->armSprites[3]);
        }
    }
    // The stage needs further frames to get to 42.
    Frames(2);
    EXPECT_EQ(created, (std::vector<std::string>{"Created c3", "Created c1"}));
    EXPECT_EQ(body->sprite, roster->playerSprites[1]);
    bool missing = false;
    for (const auto& l : Log::Captured())
        if (l.text.find("no character with player ID 42") != std::string::npos) missing = true;
    EXPECT_TRUE(missing);
    EXPECT_FLOAT_EQ(view->backgroundColor.r, 0);
    EXPECT_GE(view->backgroundColor.b, 0);
    EXPECT_LE(view->backgroundColor.b, 1);

    EXPECT_EQ(stage->ShotPath("Robber"), "shots/CharacterScreenshots/Character_Robber.png");
    stage->photoType = PlayerStage::Photo::REVIEW;
    EXPECT_EQ(stage->ShotPath("Robber"), "shots/CharacterReview/Character_Robber.png");
}

}  // namespace
}  // namespace hh::test
