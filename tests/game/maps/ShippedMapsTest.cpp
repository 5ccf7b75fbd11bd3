#include <algorithm>
#include <filesystem>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <typeinfo>

#include "game/match/HeadlessRunner.h"
#include "game/maps/MapManager.h"
#include "game/maps/StartPlayers.h"
#include "game/menus/MusicAndSound.h"
#include "game/race/Waypoint.h"
#include "game/race/WaypointManager.h"
#include "game/player/PlayerPowerUp.h"
#include "game/scenery/Paralax.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/NullRenderDevice.h"
#include "platform/render/SpriteRenderer.h"
#include "tests/game/match/MatchFixture.h"

namespace hh::test {
namespace {

// The maps as they ship, with the shipped character templates.
class ShippedMapsTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        loaded = LoadShippedMaps();
        for (const Log::Line& l : Log::Captured())
            if (l.level == LogLevel::Error && l.text.find(".json") != std::string::npos) ADD_FAILURE() << l.text;
    }
    ContentLoadResult loaded;
};

const Collider2D* FinishArea(GameObject* getaway) {
    for (Collider2D* c : getaway->GetComponentsInChildren<Collider2D>(true))
        if (c->IsTrigger() && c->GetGameObject()->CompareTag("Finish")) return c;
    return nullptr;
}

// "round 2 map "Docks" order 3,0,1,2 time 81.40 s kills 6 deaths 8 items 21", taken apart;
// ok is false for anything else.
struct RoundLine {
    bool ok = false;
    int round = 0;
    std::string map;
    std::vector<int> order;
    std::string time;
    int kills = -1, deaths = -1, items = -1;
};

RoundLine Parse(const std::string& s) {
    RoundLine r;
    int used = 0;
    if (std::sscanf(s.c_str(), "round %d map \"%n", &r.round, &used) != 1 || used == 0) return r;
    const std::size_t close = s.find('"', static_cast<std::size_t>(used));
    if (close == std::string::npos) return r;
    r.map = s.substr(static_cast<std::size_t>(used), close - static_cast<std::size_t>(used));
    std::string rest = s.substr(close + 1);
    if (rest.rfind(" order ", 0) != 0) return r;
    rest = rest.substr(7);
    const std::size_t t = rest.find(" time ");
    if (t == std::string::npos) return r;
    std::string list = rest.substr(0, t) + ",";
    for (std::size_t a = 0, b; (b = list.find(',', a)) != std::string::npos; a = b + 1) {
        const std::string item = list.substr(a, b - a);
        if (item.size() != 1 || item[0] < '0' || item[0] > '9') return r;
        r.order.push_back(item[0] - '0');
    }
    r.time = rest.substr(t + 6);
    const std::size_t tally = r.time.find(" kills ");
    if (tally == std::string::npos) return r;
    char tail = 0;
    if (std::sscanf(r.time.c_str() + tally, " kills %d deaths %d items %d%c", &r.kills, &r.deaths, &r.items, &tail) != 3)
        return r;
    if (r.kills < 0 || r.deaths < r.kills || r.items < 0) return r;
    r.time = r.time.substr(0, tally);
    const std::size_t dot = r.time.find('.');
    r.ok = r.time.size() > 2 && r.time.substr(r.time.size() - 2) == " s" && dot != std::string::npos &&
           r.time.size() - dot == 5;
    return r;
}

bool Inside(const Collider2D* area, Vector3 p) {
    const auto* box = dynamic_cast<const BoxCollider2D*>(area);
    if (!box) return false;
    const Vector3 c = area->GetTransform().GetPosition();
    const Vector2 o = box->GetOffset(), s = box->GetSize();
    return std::fabs(p.x - (c.x + o.x)) <= s.x / 2 && std::fabs(p.y - (c.y + o.y)) <= s.y / 2;
}

TEST_F(ShippedMapsTest, EveryMapHasWhatARoundNeeds) {
    ASSERT_TRUE(loaded.Ok());
    EXPECT_EQ(ContentLoader::ValidateTemplates(), 0);
    auto registryTemplate = Resources::Load<Template>("Maps/MapRegistry");
    ASSERT_TRUE(registryTemplate);
    MapManager* registry = Instantiate(*registryTemplate)->GetComponent<MapManager>();
    ASSERT_GE(registry->maps.size(), 3u);

    std::set<std::string> variants;
    int otherGravity = 0;
    int noItemZones = 0;
    for (const std::shared_ptr<MapData>& data : registry->maps) {
        ASSERT_TRUE(data);
        SCOPED_TRACE(data->mapName);
        EXPECT_FALSE(data->mapName.empty());
        EXPECT_FALSE(data->getawayName.empty());
        ASSERT_TRUE(data->mapObj && *data->mapObj);
        GameObject* root = Instantiate(*data->mapObj);
        Map* map = root->GetComponent<Map>();
        ASSERT_NE(map, nullptr);
        StartPlayers* start = map->startPlayers.Get();
        ASSERT_NE(start, nullptr);
        variants.insert(typeid(*start).name());
        if (map->gravityMultiplier != 1) ++otherGravity;

        WaypointManager* wm = map->waypointManager.Get();
        ASSERT_NE(wm, nullptr);
        wm->Init();
        ASSERT_GE(wm->waypoints.size(), 2u);
        EXPECT_EQ(map->GetFirstWaypoint(), &wm->waypoints[0]->GetTransform());
        EXPECT_TRUE(wm->waypoints[0]->spawnable);
        // The course runs left to right; every point is a step further.
        for (std::size_t i = 1; i < wm->waypoints.size(); ++i)
            EXPECT_GT(wm->waypoints[i]->GetTransform().GetPosition().x,
                      wm->waypoints[i - 1]->GetTransform().GetPosition().x)
                << "waypoint " << i;
        const float length = wm->waypoints.back()->GetTransform().GetPosition().x -
                             wm->waypoints.front()->GetTransform().GetPosition().x;
        EXPECT_GE(length, 150);
        EXPECT_LE(length, 300);

        TransportObj* getaway = map->endTransport.Get();
        ASSERT_NE(getaway, nullptr);
        const Collider2D* area = FinishArea(getaway->GetGameObject());
        ASSERT_NE(area, nullptr) << "no \"Finish\" trigger on the getaway";
        // Computer players head for the last waypoint, so it must lie in the finish area.
        EXPECT_TRUE(Inside(area, wm->waypoints.back()->GetTransform().GetPosition()));
        EXPECT_TRUE(start->soundParent) << "no place for the start sound";

        // The getaway's sound, carried into the next round: a looping sound that can follow.
        ASSERT_TRUE(data->levelEndSoundObj && *data->levelEndSoundObj) << "no getaway sound";
        GameObject* sound = Instantiate(*data->levelEndSoundObj);
        EXPECT_NE(sound->GetComponent<SoundOverlay>(), nullptr);
        AudioSource* hum = sound->GetComponent<AudioSource>();
        ASSERT_NE(hum, nullptr);
        EXPECT_TRUE(hum->clip) << "its sound was not generated";
        EXPECT_TRUE(hum->loop);
        Engine::Get().DestroyImmediate(sound);

        // Boxes all along the course: several pick-ups a racer, none far from the next.
        std::vector<float> boxes;
        for (PowerUpBox* box : root->GetComponentsInChildren<PowerUpBox>(true)) {
            EXPECT_TRUE(box->GetGameObject()->CompareTag("PowerUp"));
            boxes.push_back(box->GetTransform().GetPosition().x);
        }
        std::sort(boxes.begin(), boxes.end());
        EXPECT_GE(boxes.size(), 8u);
        for (std::size_t i = 1; i < boxes.size(); ++i) EXPECT_LE(boxes[i] - boxes[i - 1], 40) << "box " << i;
        if (!root->GetComponentsInChildren<NoItemZone>(true).empty()) ++noItemZones;
        Engine::Get().DestroyImmediate(root);
    }
    EXPECT_EQ(variants.size(), 4u) << "every start sequence variant should appear on some map";
    EXPECT_GE(otherGravity, 1);
    EXPECT_GE(noItemZones, 1);
}

// The top edge of the solid ground right under p, searched down to `depth` below it; NaN when
// there is none. Only upright boxes count, which is all the maps' ground is made of.
float GroundBelow(GameObject* root, Vector3 p, float depth) {
    float best = std::numeric_limits<float>::quiet_NaN();
    for (Collider2D* c : root->GetComponentsInChildren<Collider2D>(true)) {
        const auto* box = dynamic_cast<const BoxCollider2D*>(c);
        if (!box || c->IsTrigger() || c->GetTransform().GetAngle() != 0) continue;
        const Vector3 at = c->GetTransform().GetPosition(), scale = c->GetTransform().GetLossyScale();
        const float cx = at.x + box->GetOffset().x * scale.x, cy = at.y + box->GetOffset().y * scale.y;
        const float hw = std::fabs(box->GetSize().x * scale.x) / 2, top = cy + std::fabs(box->GetSize().y * scale.y) / 2;
        if (std::fabs(p.x - cx) > hw || top > p.y || top < p.y - depth) continue;
        if (std::isnan(best) || top > best) best = top;
    }
    return best;
}

// A dead racer comes back just past its respawn point: over a pit it would fall straight back
// in, round after round.
TEST_F(ShippedMapsTest, EveryRespawnPointStandsOnGround) {
    ASSERT_TRUE(loaded.Ok());
    auto registryTemplate = Resources::Load<Template>("Maps/MapRegistry");
    ASSERT_TRUE(registryTemplate);
    MapManager* registry = Instantiate(*registryTemplate)->GetComponent<MapManager>();
    for (const std::shared_ptr<MapData>& data : registry->maps) {
        ASSERT_TRUE(data && data->mapObj && *data->mapObj);
        SCOPED_TRACE(data->mapName);
        GameObject* root = Instantiate(*data->mapObj);
        WaypointManager* wm = root->GetComponent<Map>()->waypointManager.Get();
        ASSERT_NE(wm, nullptr);
        wm->Init();
        for (std::size_t i = 0; i < wm->waypoints.size(); ++i) {
            if (!wm->waypoints[i]->spawnable || wm->waypoints[i]->movingParentObj) continue;
            const Vector3 p = wm->waypoints[i]->GetTransform().GetPosition();
            EXPECT_FALSE(std::isnan(GroundBelow(root, p, 1.5f))) << "waypoint " << i << " at x " << p.x;
        }
        Engine::Get().DestroyImmediate(root);
    }
}

// ---- Pits ----

// A stretch of the course where a fall ends in a "Death" area well below the ground on both
// sides: x0..x1, the lower of its two rims, and the top of what kills there.
struct Pit {
    float x0 = 0, x1 = 0, rim = 0, floor = 0;
    std::string killer;
};

// An upright box of the map's fixed layout; moving parts (anything under a body) come and go.
struct Slab {
    float x0, x1, top;
    std::string name;
};

std::vector<Slab> FixedBoxes(GameObject* root, bool deathAreas) {
    std::vector<Slab> out;
    for (Collider2D* c : root->GetComponentsInChildren<Collider2D>()) {
        const auto* box = dynamic_cast<const BoxCollider2D*>(c);
        if (!box || c->GetTransform().GetAngle() != 0 || c->GetComponentInParent<Rigidbody2D>()) continue;
        if (deathAreas ? !(c->IsTrigger() && c->GetGameObject()->CompareTag("Death")) : c->IsTrigger()) continue;
        const Vector3 at = c->GetTransform().GetPosition(), scale = c->GetTransform().GetLossyScale();
        const float cx = at.x + box->GetOffset().x * scale.x, cy = at.y + box->GetOffset().y * scale.y;
        const float hw = std::fabs(box->GetSize().x * scale.x) / 2, hh = std::fabs(box->GetSize().y * scale.y) / 2;
        out.push_back({cx - hw, cx + hw, cy + hh, c->GetGameObject()->name});
    }
    return out;
}

// Walks the course from `from` to `to` in narrow columns. A column is deadly where the first
// thing a fall meets is a Death area; a run of deadly columns is a pit when the ground on both
// sides stands a unit or more above the area (spikes lying on the ground are no pit).
std::vector<Pit> FindPits(GameObject* root, float from, float to) {
    constexpr float kStep = 0.05f, kDepth = 1.0f;
    const std::vector<Slab> ground = FixedBoxes(root, false), death = FixedBoxes(root, true);
    const float none = -std::numeric_limits<float>::infinity();
    auto highest = [](const std::vector<Slab>& slabs, float x, const Slab** which) {
        float best = -std::numeric_limits<float>::infinity();
        for (const Slab& s : slabs)
            if (x >= s.x0 && x <= s.x1 && s.top > best) {
                best = s.top;
                if (which) *which = &s;
            }
        return best;
    };
    std::vector<Pit> pits;
    const int columns = static_cast<int>((to - from) / kStep);
    for (int i = 0; i < columns;) {
        const Slab* killer = nullptr;
        const float x = from + (static_cast<float>(i) + 0.5f) * kStep;
        const float kill = highest(death, x, &killer);
        if (kill == none || kill <= highest(ground, x, nullptr)) {
            ++i;
            continue;
        }
        Pit pit{from + static_cast<float>(i) * kStep, 0, 0, kill, killer->name};
        for (; i < columns; ++i) {
            const float cx = from + (static_cast<float>(i) + 0.5f) * kStep;
            const float k = highest(death, cx, nullptr);
            if (k == none || k <= highest(ground, cx, nullptr)) break;
            pit.floor = std::max(pit.floor, k);
        }
        pit.x1 = from + static_cast<float>(i) * kStep;
        pit.rim = std::min(highest(ground, pit.x0 - kStep / 2, nullptr), highest(ground, pit.x1 + kStep / 2, nullptr));
        if (pit.rim - pit.floor >= kDepth) pits.push_back(pit);
    }
    return pits;
}

// Seen from a pit's edge, the view reaches about five units below the rim (the camera looks from
// two above a racer standing there, seven to the bottom of the view): scenery art covers the
// opening when it spans the pit, is drawn in front of the backdrop, and reaches into that band.
bool Covered(GameObject* root, const Pit& pit) {
    constexpr float kSeenBelowRim = 4.0f, kSlack = 0.01f;
    for (SpriteRenderer* r : root->GetComponentsInChildren<SpriteRenderer>()) {
        if (!r->sprite || r->sprite->placeholder || r->sortingLayerID == SortingLayer::Background || !r->Prepare()) continue;
        Rect b = r->Bounds();
        // A parallax layer stands wherever its camera has taken it: put the camera over the pit.
        if (const Paralax* layer = r->GetComponentInParent<Paralax>()) {
            const Vector3 p = layer->GetTransform().GetPosition();
            const Vector2 at = Paralax::LayerPosition({p.x, p.y}, layer->targetCamPos, layer->amount, layer->repeatX,
                                                      {(pit.x0 + pit.x1) / 2, pit.rim + 2}, {0, 0});
            b.x += at.x - p.x;
            b.y += at.y - p.y;
        }
        if (b.x <= pit.x0 + kSlack && b.x + b.width >= pit.x1 - kSlack && b.y <= pit.rim && b.y + b.height >= pit.rim - kSeenBelowRim)
            return true;
    }
    return false;
}

// The checker itself, on a made-up stretch of ground: a bare pit is found and reported, and
// only art that would show from its edge counts.
TEST_F(ShippedMapsTest, PitCheckFindsABarePit) {
    ASSERT_TRUE(loaded.Ok());
    struct Case {
        const char* what;
        bool spikesOnGround;   // a spike strip lying on the left ground, which is no pit
        const char* layer;     // sorting layer of the art, or none
        Vector2 artAt, artSize;
        bool bare;
    };
    const Case cases[] = {
        {"a bare pit", false, nullptr, {}, {}, true},
        {"spikes on the ground are no pit", true, nullptr, {}, {}, true},
        {"a back wall from the rim down", false, "Default", {5, -0.1f}, {4, 3}, false},
        {"art behind the backdrop", false, "Background", {5, -0.1f}, {4, 3}, true},
        {"art only on the floor, out of sight", false, "Default", {5, -6.5f}, {4, 0.5f}, true},
        {"art narrower than the pit", false, "Default", {5, -0.1f}, {2, 3}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* root = GameObject::Create("Stretch");
        auto box = [&](const char* name, Vector2 at, Vector2 size, bool trigger) {
            GameObject* o = GameObject::Create(name, &root->GetTransform());
            o->GetTransform().SetPosition({at.x, at.y, 0});
            auto* b = o->AddComponent<BoxCollider2D>();
            b->SetSize(size);
            b->SetIsTrigger(trigger);
            if (trigger) o->SetTag("Death");
            return o;
        };
        box("Left", {0, -3.5f}, {6, 7}, false);   // ground from -3 to 3, top 0
        box("Right", {10, -3.5f}, {6, 7}, false);  // ground from 7 to 13
        box("Floor", {5, -6.25f}, {4, 0.5f}, true);
        if (c.spikesOnGround) box("Spikes", {0, 0.15f}, {1, 0.3f}, true);
        if (c.layer) {
            GameObject* art = GameObject::Create("Wall", &root->GetTransform());
            art->GetTransform().SetPosition({c.artAt.x, c.artAt.y, 0});
            auto* sr = art->AddComponent<SpriteRenderer>();
            sr->sprite = Sprite::Find("grass_pit_mouth");
            sr->drawMode = SpriteDrawMode::Tiled;
            sr->size = c.artSize;
            sr->SetSortingLayerName(c.layer);
        }
        const std::vector<Pit> pits = FindPits(root, -2, 12);
        ASSERT_EQ(pits.size(), 1u);
        EXPECT_NEAR(pits[0].x0, 3, 0.06f);
        EXPECT_NEAR(pits[0].x1, 7, 0.06f);
        EXPECT_FLOAT_EQ(pits[0].rim, 0);
        EXPECT_EQ(pits[0].killer, "Floor");
        EXPECT_EQ(!Covered(root, pits[0]), c.bare);
        Engine::Get().DestroyImmediate(root);
    }
}

// Every pit of every map shows what waits in it (water, spikes, lasers, a drop into the dark)
// from its edge, in art of its own rather than the backdrop's ground colour.
TEST_F(ShippedMapsTest, EveryPitShowsWhatKillsThereFromItsEdge) {
    ASSERT_TRUE(loaded.Ok());
    auto registryTemplate = Resources::Load<Template>("Maps/MapRegistry");
    ASSERT_TRUE(registryTemplate);
    MapManager* registry = Instantiate(*registryTemplate)->GetComponent<MapManager>();
    for (const std::shared_ptr<MapData>& data : registry->maps) {
        ASSERT_TRUE(data && data->mapObj && *data->mapObj);
        SCOPED_TRACE(data->mapName);
        GameObject* root = Instantiate(*data->mapObj);
        WaypointManager* wm = root->GetComponent<Map>()->waypointManager.Get();
        ASSERT_NE(wm, nullptr);
        wm->Init();
        const float from = wm->waypoints.front()->GetTransform().GetPosition().x;
        const float to = wm->waypoints.back()->GetTransform().GetPosition().x;
        const std::vector<Pit> pits = FindPits(root, from, to);
        EXPECT_FALSE(pits.empty()) << "a course with no pit at all: the search found nothing";
        for (const Pit& p : pits)
            EXPECT_TRUE(Covered(root, p)) << "the pit over '" << p.killer << "' from x " << p.x0 << " to " << p.x1
                                          << " (rim " << p.rim << ") shows no art of its own from its edge";
        Engine::Get().DestroyImmediate(root);
    }
}

// Two rounds through the real game scene on the shipped maps, in rotation order; the runner
// puts the leader into the getaway after a few seconds so the test stays short.
TEST_F(ShippedMapsTest, HeadlessRunnerReportsEachRoundOnTheNextMap) {
    ASSERT_TRUE(loaded.Ok());
    HeadlessOptions o;
    o.seed = 9;
    o.rounds = 2;
    o.roundLimit = 60;
    o.assistAfter = 3;
    std::vector<std::string> lines;
    o.print = [&](const std::string& l) { lines.push_back(l); };
    ASSERT_EQ(RunHeadlessRounds(o), 0);
    ASSERT_EQ(lines.size(), 2u);
    const RoundLine r1 = Parse(lines[0]), r2 = Parse(lines[1]);
    ASSERT_TRUE(r1.ok) << lines[0];
    ASSERT_TRUE(r2.ok) << lines[1];
    EXPECT_EQ(r1.round, 1);
    EXPECT_EQ(r2.round, 2);
    std::set<int> ids(r1.order.begin(), r1.order.end());
    EXPECT_EQ(r1.order.size(), 4u);
    EXPECT_EQ(ids, (std::set<int>{0, 1, 2, 3})) << lines[0];
    MapManager* registry = MapManager::Instance.Get();
    ASSERT_NE(registry, nullptr);
    std::shared_ptr<MapData> first;
    for (auto& d : registry->maps)
        if (d->mapName == r1.map) first = d;
    ASSERT_TRUE(first) << r1.map;
    EXPECT_EQ(registry->GetNextMap(first)->mapName, r2.map);
    EXPECT_GE(std::stof(r1.time), 3.0f);
}

TEST_F(ShippedMapsTest, RoundNobodyFinishesFailsTheRun) {
    ASSERT_TRUE(loaded.Ok());
    HeadlessOptions o;
    o.rounds = 3;
    o.roundLimit = 2;
    std::vector<std::string> lines;
    o.print = [&](const std::string& l) { lines.push_back(l); };
    EXPECT_EQ(RunHeadlessRounds(o), 1);
    ASSERT_EQ(lines.size(), 1u);
    const std::size_t close = lines[0].find("\" unfinished after 2.00 s");
    EXPECT_EQ(lines[0].rfind("round 1 map \"", 0), 0u) << lines[0];
    EXPECT_EQ(close + std::string("\" unfinished after 2.00 s").size(), lines[0].size()) << lines[0];
}

TEST_F(ShippedMapsTest, HeadlessRunnerRefusesWhatItCannotPlay) {
    struct Case {
        const char* what;
        int players, humans, rounds;
        float limit;
    };
    const Case cases[] = {{"three players", 3, 0, 1, 300}, {"time trial", 1, 0, 1, 300}, {"a human", 4, 1, 1, 300},
                          {"no rounds", 4, 0, 0, 300},     {"no time", 4, 0, 1, 0}};
    for (const Case& c : cases) {
        HeadlessOptions o;
        o.players = c.players;
        o.humans = c.humans;
        o.rounds = c.rounds;
        o.roundLimit = c.limit;
        int printed = 0;
        o.print = [&](const std::string&) { ++printed; };
        EXPECT_EQ(RunHeadlessRounds(o), 2) << c.what;
        EXPECT_EQ(printed, 0) << c.what;
    }
}

}  // namespace
}  // namespace hh::test
