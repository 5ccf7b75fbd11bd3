/*
 * Loads the shipped maps and checks the scenery they really contain, not objects built for a test.
 * One test instantiates each map in the registry in turn, checks what every map needs and adds up
 * the props that only some carry. The other takes the departure board's row and tries every text
 * it can show in every language against the width of its column. Both rely on the fixture having
 * loaded the maps first, because the registry and the row are fetched as resources.
 */
#include <filesystem>

#include "game/maps/Map.h"
#include "game/maps/MapManager.h"
#include "game/player/PlayerZipline.h"
#include "game/scenery/Hazards.h"
#include "game/scenery/MapProps.h"
#include "game/scenery/Paralax.h"
#include "game/scenery/Sky.h"
#include "game/core/Languages.h"
#include "platform/core/Catalogue.h"
#include "platform/core/Translation.h"
#include "platform/render/NullRenderDevice.h"
#include "platform/ui/WorldText.h"
#include "tests/game/match/MatchFixture.h"

namespace hh::test {
namespace {

// The maps as they ship: what living scenery each has and what they have between them.
class ShippedScenery : public MatchTest {
protected:
    // The base fixture is set up before the maps are loaded. A fatal failure here keeps the test
    // body from running, so no test goes on without its maps.
    void SetUp() override {
        MatchTest::SetUp();
        ASSERT_TRUE(LoadShippedMaps().Ok());
    }
};

TEST_F(ShippedScenery, EveryMapLivesAndTogetherTheyCarryEveryProp) {
    auto registryTemplate = Resources::Load<Template>("Maps/MapRegistry");
    ASSERT_TRUE(registryTemplate);
    MapManager* registry = Instantiate(*registryTemplate)->GetComponent<MapManager>();
    // These totals run over all maps, because no single map has to carry every kind of prop; the
    // lower bounds after the loop ask only that each kind is found often enough somewhere.
    int ziplines = 0, turrets = 0, punches = 0, elevators = 0, doors = 0, boards = 0, travelling = 0;
    for (const auto& data : registry->maps) {
        ASSERT_TRUE(data && data->mapObj);
        SCOPED_TRACE(data->mapName);
        GameObject* root = Instantiate(*data->mapObj);
        Map* map = root->GetComponent<Map>();
        map->Init();
        Frames(2);

        // Only layers that move with the camera count towards depth: an amount of 0 stays put, and
        // layers marked ignoreDuplicate are left out as well.
        int moving = 0;
        for (Paralax* p : root->GetComponentsInChildren<Paralax>())
            if (p->amount != 0 && !p->ignoreDuplicate) ++moving;
        EXPECT_GE(moving, 2) << "backdrops at more than one depth";
        auto skies = root->GetComponentsInChildren<Sky>();
        ASSERT_EQ(skies.size(), 1u);
        EXPECT_GE(skies[0]->HolderCount(), 1);
        EXPECT_GT(skies[0]->totalWeights, 0);
        EXPECT_GT(skies[0]->totalVelocityWeights, 0);

        EXPECT_GT(map->camFloor, -100) << "the cameras stop at the bottom of the ground";
        ziplines += static_cast<int>(map->GetZiplines().size());
        for (Zipline* z : root->GetComponentsInChildren<Zipline>()) EXPECT_TRUE(z->HasLength());
        turrets += static_cast<int>(root->GetComponentsInChildren<EnemyShooter>().size());
        punches += static_cast<int>(root->GetComponentsInChildren<DeathPunch>().size());
        elevators += static_cast<int>(root->GetComponentsInChildren<Elevator>().size());
        doors += static_cast<int>(root->GetComponentsInChildren<Door>().size());
        for (FlightGenerator* board : root->GetComponentsInChildren<FlightGenerator>()) {
            ++boards;
            // A board has one child row for each flight, and the texts in each row must have been
            // filled in by the two frames run above.
            ASSERT_EQ(board->GetTransform().ChildCount(), FlightGenerator::numFlights);
            for (int r = 0; r < FlightGenerator::numFlights; ++r)
                for (WorldText* t : board->GetTransform().GetChild(r)->GetGameObject()->GetComponentsInChildren<WorldText>())
                    EXPECT_FALSE(t->text.empty());
        }
        // Travelling is optional for a map, but an object named as its moving map must have the
        // component that does the moving.
        if (GameObject* travel = map->movingMap.Get()) {
            EXPECT_NE(travel->GetComponent<MovingMap>(), nullptr);
            ++travelling;
        }
        // The frame after Destroy lets the map go before the next one is instantiated, so that two
        // maps don't stand in the same world.
        Destroy(root);
        Frames(1);
    }
    EXPECT_GE(ziplines, 2);
    EXPECT_GE(turrets, 1);
    EXPECT_GE(punches, 1);
    EXPECT_GE(elevators, 1);
    EXPECT_GE(doors, 1);
    EXPECT_GE(boards, 1);
    EXPECT_GE(travelling, 1);
}

// The departure board's flights are drawn at random, so every airline, every way of naming it
// and every state must stay in its column in every language, not only the four a run shows.
TEST_F(ShippedScenery, DepartureBoardLinesStayInTheirColumnsInEveryLanguage) {
    auto rowTemplate = Resources::Load<Template>("Maps/Parts/FlightRow");
    ASSERT_TRUE(rowTemplate && *rowTemplate);
    GameObject* row = Instantiate(*rowTemplate);
    std::vector<WorldText*> cells;
    // The row's children are read by position: airline, flight number, then status.
    for (int i = 0; i < 3; ++i) cells.push_back(row->GetTransform().GetChild(i)->GetGameObject()->GetComponent<WorldText>());
    ASSERT_TRUE(cells[0] && cells[1] && cells[2]);
    // Lays the text out in the real cell and compares its widest line with the column. A text that
    // wraps passes if each line fits; the number of lines isn't checked. The 0.01 allows for
    // rounding.
    const auto fits = [](WorldText& cell, const LocalText& text) {
        cell.SetText(text);
        float widest = 0;
        for (float w : cell.GetLayout().lineWidths) widest = std::max(widest, w);
        return widest <= cell.size.x + 0.01f;
    };
    for (const std::string& code : LanguageCodes()) {
        // English may come without a catalogue and then runs with none in use. For any other
        // language a missing file ends the test, since its texts would otherwise not be measured.
        std::optional<Catalogue> c = Catalogue::Load(std::string(HH_CONTENT_DIR) + "/lang/" + code + ".po");
        if (code != "en") {
            ASSERT_TRUE(c) << code;
        }
        Translations::Use(c ? std::make_shared<const Catalogue>(std::move(*c)) : nullptr);
        FlightGenerator::FlightData f;
        f.flightNumber = "W8Z";
        // Tries each airline word with each name, since the two are drawn separately and the
        // longest pair may differ from one language to the next.
        for (std::size_t word = 0; word < FlightGenerator::airlineWords.size(); ++word)
            for (std::size_t name = 0; name < FlightGenerator::airlineNames.size(); ++name) {
                f.airlineWord = static_cast<std::uint8_t>(word);
                f.airlineCompany = static_cast<std::uint8_t>(name);
                EXPECT_TRUE(fits(*cells[0], f.AirlineText())) << code << ": " << cells[0]->text;
            }
        EXPECT_TRUE(fits(*cells[1], f.GetFlightNumber())) << code;
        for (std::size_t state = 0; state < FlightGenerator::flightStatuses.size(); ++state) {
            f.flightStatus = static_cast<std::uint8_t>(state);
            EXPECT_TRUE(fits(*cells[2], f.StatusText())) << code << ": " << cells[2]->text;
        }
    }
    // The catalogue in use is shared by the whole process, so it is cleared for the tests that
    // follow.
    Translations::Use(nullptr);
}

}  // namespace
}  // namespace hh::test
