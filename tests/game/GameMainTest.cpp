/*
 * Runs CheckGameContent over small content folders written to disk and checks the errors it logs,
 * the fault it returns and the maps left in MapManager's rotation. The parameterised cases pair a
 * sound map, Alpha, with a Broken one that has a single kind of defect, so the logged reason can
 * be tied to it. Helper functions assemble the JSON and ContentCheckTest writes it under the
 * test's own directory. Files must be written before the check runs, and the log is read after it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>

#include "game/maps/MapManager.h"
#include "tests/game/match/MatchFixture.h"

namespace hh::test {
namespace {

// A good map, Alpha, and the map of one case, Broken, both in the rotation in that order.
constexpr const char* kCourse = R"({"templates": [
  {"path": "Maps/Parts/Course", "name": "Course", "children": [
    {"name": "Waypoints", "components": [{"type": "WaypointManager"}], "children": [
      {"name": "W0", "components": [{"type": "Waypoint"}]},
      {"name": "W1", "position": [40, 0], "components": [{"type": "Waypoint"}]}]},
    {"name": "Start", "components": [{"type": "SPMoveTogether", "endPos": "StartEnd"}]},
    {"name": "StartEnd", "position": [1, 0]},
    {"name": "Getaway", "position": [40, 0], "components": [{"type": "TransportEventObj"}]}]},
  {"path": "Maps/Alpha", "children": [{"instance": "Maps/Parts/Course"}],
   "components": [{"type": "Map", "startPlayers": "Course/Start", "waypointManager": "Course/Waypoints",
                   "endTransport": "Course/Getaway"}]}],
 "records": [{"type": "MapData", "path": "Maps/Alpha", "mapName": "Alpha", "mapObj": "Maps/Alpha"}]})";

// One defect and the reason the check must log for it. The label also becomes the end of the
// test's name, so it must be unique and keep to letters, digits and underscores.
struct BrokenMapCase {
    const char* label;
    // The Broken map's files: its template and record, and the rotation.
    std::string content;
    const char* line;
};

// GoogleTest finds this through the namespace of BrokenMapCase and prints the label for a failing
// case instead of the struct's raw bytes.
void PrintTo(const BrokenMapCase& c, std::ostream* os) { *os << c.label; }

// Positions decide the IDs the test expects: Alpha at 0 gets "0" and Broken at 1 gets "1".
constexpr const char* kBothInRotation =
    R"({"path": "Maps/MapRegistry", "components": [{"type": "MapManager", "maps": ["Maps/Alpha", "Maps/Broken"]}]})";
constexpr const char* kRecord = R"({"type": "MapData", "path": "Maps/Broken", "mapName": "Broken", "mapObj": "Maps/Broken"})";

// An empty brokenTemplate also drops the comma after it, since a leading comma would make the
// templates array invalid JSON.
std::string Content(const std::string& brokenTemplate, const std::string& record = kRecord) {
    return std::string(R"({"templates": [)") + brokenTemplate + (brokenTemplate.empty() ? "" : ", ") +
           kBothInRotation + R"(], "records": [)" + record + "]}";
}

// The plain TEST_F tests share this fixture but carry no parameter, so GetParam() may be called in
// TEST_P bodies alone.
class ContentCheckTest : public MatchTest, public ::testing::WithParamInterface<BrokenMapCase> {
protected:
    std::string contentDir;
    void SetUp() override {
        MatchTest::SetUp();
        // A fatal failure inside LoadCharacters returns only from that function; the wrapper makes
        // SetUp stop as well.
        ASSERT_NO_FATAL_FAILURE(LoadCharacters());
        contentDir = dir + "/content";
        std::filesystem::create_directories(contentDir + "/data");
        std::filesystem::create_directories(contentDir + "/roster");
    }
    void Write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is written out
        // before the check reads it.
        std::ofstream(contentDir + "/data/" + name) << text;
    }
    static std::vector<std::string> Errors() {
        std::vector<std::string> out;
        for (const Log::Line& l : Log::Captured())
            if (l.level == LogLevel::Error) out.push_back(l.text);
        return out;
    }
    static int Count(const std::vector<std::string>& lines, const std::string& part) {
        int n = 0;
        for (const std::string& l : lines) n += l.find(part) != std::string::npos;
        return n;
    }
};

TEST_P(ContentCheckTest, ABrokenMapIsLeftOutWithOneLineAndTheRunMustNotPlay) {
    const BrokenMapCase& c = GetParam();
    Write("course.json", kCourse);
    Write("maps.json", c.content);

    const std::string fault = CheckGameContent(contentDir).English();

    const std::vector<std::string> errors = Errors();
    std::string all;
    for (const std::string& l : errors) all += l + "\n";
    EXPECT_EQ(Count(errors, "Map 'Broken' (Broken) is left out of the rotation: " + std::string(c.line)), 1) << all;
    // The count above ties the reason to Broken; this one rules out a line for Alpha or a second
    // reason for Broken.
    EXPECT_EQ(Count(errors, "left out of the rotation"), 1) << all;
    EXPECT_FALSE(fault.empty()) << "a headless run exits non-zero on this";
    MapManager* registry = MapManager::Instance.Get();
    ASSERT_NE(registry, nullptr);
    // This has to stop the test on failure, as maps[0] below would be out of range in an empty
    // rotation.
    ASSERT_EQ(registry->maps.size(), 1u);
    EXPECT_EQ(registry->maps[0]->mapName, "Alpha");
    EXPECT_EQ(registry->maps[0]->GetMapID(), "0");
    // The map keeps its place's ID, so its time-trial records stay its own once it is mended.
    EXPECT_EQ(Resources::Load<MapData>("Maps/Broken")->GetMapID(), "1");

    // Put back by hand, it is left out again, and the rotation is not empty.
    registry->maps.push_back(Resources::Load<MapData>("Maps/Broken"));
    EXPECT_EQ(registry->DropUnplayableMaps(), 1);
    EXPECT_EQ(registry->maps.size(), 1u);
}

// A Map on the course with these references.
std::string MapOn(const std::string& refs, const std::string& extra = "") {
    // The references land inside the Map component, whose brace closes before extra is added, so
    // extra must begin with a comma and hold whole components.
    return R"({"path": "Maps/Broken", "children": [{"instance": "Maps/Parts/Course"}], "components": [{"type": "Map", )" +
           refs + "}" + extra + "]}";
}
constexpr const char* kStart = R"("startPlayers": "Course/Start")";
constexpr const char* kPath = R"("waypointManager": "Course/Waypoints")";
constexpr const char* kGetaway = R"("endTransport": "Course/Getaway")";
std::string Join(std::initializer_list<const char*> parts) {
    std::string s;
    for (const char* p : parts) s += (s.empty() ? "" : ", ") + std::string(p);
    return s;
}

// Three cases each omit one of the Map's references, while unknown_component_on_root keeps all
// three and adds a "Mapp" component. In one_waypoint the shared course still holds a manager with
// two waypoints, but the Map refers to its own Path with one, so the count must come from the
// manager referred to.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContentCheckTest,
    ::testing::Values(
        BrokenMapCase{"no_map_component",
                      Content(R"({"path": "Maps/Broken", "children": [{"instance": "Maps/Parts/Course"}]})"),
                      "no Map component on its root"},
        BrokenMapCase{"no_start_sequence", Content(MapOn(Join({kPath, kGetaway}))), "no start sequence"},
        BrokenMapCase{"no_waypoint_manager", Content(MapOn(Join({kStart, kGetaway}))), "no waypoint manager"},
        BrokenMapCase{"one_waypoint",
                      Content(R"({"path": "Maps/Broken", "children": [{"instance": "Maps/Parts/Course"},
                                  {"name": "Path", "components": [{"type": "WaypointManager"}],
                                   "children": [{"name": "W0", "components": [{"type": "Waypoint"}]}]}],
                                  "components": [{"type": "Map", "startPlayers": "Course/Start",
                                                  "waypointManager": "Path", "endTransport": "Course/Getaway"}]})"),
                      "fewer than two waypoints"},
        BrokenMapCase{"no_getaway", Content(MapOn(Join({kStart, kPath}))), "no getaway"},
        BrokenMapCase{"no_map_object", Content("", R"({"type": "MapData", "path": "Maps/Broken", "mapName": "Broken"})"),
                      "no map template (mapObj)"},
        BrokenMapCase{"unknown_component_on_root",
                      Content(MapOn(Join({kStart, kPath, kGetaway}), R"(, {"type": "Mapp"})")),
                      "an unknown component type on its root"}),
    [](const ::testing::TestParamInfo<BrokenMapCase>& info) { return std::string(info.param.label); });

// Broken's template exists but has no components, so dropping it leaves nothing to play.
TEST_F(ContentCheckTest, NoPlayableMapIsAnEmptyRotation) {
    Write("maps.json", R"({"templates": [{"path": "Maps/Broken"},
        {"path": "Maps/MapRegistry", "components": [{"type": "MapManager", "maps": ["Maps/Broken"]}]}],
        "records": [)" + std::string(kRecord) + "]}");
    const std::string fault = CheckGameContent(contentDir).English();
    EXPECT_EQ(Count(Errors(), "The match rotation is empty: no map can be played"), 1);
    EXPECT_NE(fault.find("no map can be played"), std::string::npos) << fault;
}

// One call must log two errors: the missing folder, and the rotation that is empty as a result.
TEST_F(ContentCheckTest, AMissingContentFolderIsAFault) {
    const std::string fault = CheckGameContent("/nonexistent").English();
    EXPECT_EQ(Count(Errors(), "Content data folder not found: /nonexistent/data"), 1);
    EXPECT_EQ(Count(Errors(), "The match rotation is empty"), 1);
    EXPECT_FALSE(fault.empty());
}

TEST_F(ContentCheckTest, SoundContentIsNoFault) {
    // This file brings Alpha's template and record, so maps.json needs only the rotation.
    Write("course.json", kCourse);
    Write("maps.json", R"({"templates": [
        {"path": "Maps/MapRegistry", "components": [{"type": "MapManager", "maps": ["Maps/Alpha"]}]}]})");
    EXPECT_EQ(CheckGameContent(contentDir).English(), "");
    // The stand-in roster has lines of its own; content and rotation have none.
    for (const std::string& l : Errors())
        if (l.find(".json") != std::string::npos || l.find("rotation") != std::string::npos) ADD_FAILURE() << l;
    ASSERT_NE(MapManager::Instance.Get(), nullptr);
    EXPECT_EQ(MapManager::Instance.Get()->maps.size(), 1u);
}

}  // namespace
}  // namespace hh::test
