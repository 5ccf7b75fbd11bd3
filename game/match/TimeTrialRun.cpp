/*
 * Runs a time trial without the menus and reports it in one line, and draws a stored run as a
 * picture. A trial's choices go into the shared settings before the game scene loads; the engine
 * is then stepped one frame at a time until the run ends, hits a limit or is told to stop. The
 * picture command decodes the history file first and looks for its map afterwards, since the path
 * can be drawn without one.
 */
#include "game/match/TimeTrialRun.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "game/match/Gamemanager.h"
#include "game/match/RaceState.h"
#include "game/core/MapData.h"
#include "game/core/ScriptObj.h"
#include "game/core/Settings.h"
#include "game/maps/MapManager.h"
#include "game/maps/Map.h"
#include "game/race/WaypointManager.h"
#include "game/menus/MapSelect.h"
#include "game/timetrial/GhostPicture.h"
#include "game/timetrial/Inspector.h"
#include "game/timetrial/TimeTrialManager.h"
#include "game/timetrial/TimeTrialStore.h"
#include "platform/core/Files.h"
#include "platform/core/Resources.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/PngFile.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

namespace hh {

namespace {

// The unsigned char parameter matters: std::tolower is undefined for negative values, which plain
// char can give for bytes beyond ASCII.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string Fixed2(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    return buf;
}

// Looked up afresh on each call, so a caller gets null once the holder or its manager is gone.
Gamemanager* CurrentGm() {
    GameObject* holder = ScriptObj::Instance.Get();
    return holder ? holder->GetComponent<Gamemanager>() : nullptr;
}

}  // namespace

std::shared_ptr<MapData> FindTimeTrialMap(const std::string& idOrName) {
    MapManager* registry = MapManager::Instance.Get();
    if (!registry || registry->maps.empty()) {
        Log::Error("No maps to race a time trial on");
        return nullptr;
    }
    // IDs are tried over the whole list before names, so a map named like another map's ID cannot
    // hide that map. IDs must match in case, names need not.
    for (const auto& m : registry->maps)
        if (m && m->GetMapID() == idOrName) return m;
    for (const auto& m : registry->maps)
        if (m && Lower(m->mapName) == Lower(idOrName)) return m;
    std::string known;
    for (const auto& m : registry->maps)
        if (m) known += (known.empty() ? "" : ", ") + m->GetMapID() + " \"" + m->mapName + "\"";
    Log::Error("No map \"" + idOrName + "\" for the time trial; the maps are " + known);
    return nullptr;
}

void ChooseTimeTrial(const std::shared_ptr<MapData>& map, bool viewGhost, bool computer) {
    // Set on the values, not saved: a trial from the command line leaves the menus' choices alone.
    Settings::amountOfPlayers().value = 1;
    // Players from this count up are the computer's, so 0 hands ID 0, the only racer, to the
    // computer and 1 leaves it to a human.
    Settings::realPlayers().value = computer ? 0 : 1;
    Settings::timeTrialMap = map;
    Settings::viewGhost = viewGhost;
    // A watched ghost wears the ghost character, as it does from the map screen.
    Settings::ghostViewCharacter = viewGhost && !computer ? MapSelect::GhostCharacter() : -1;
    Gamemanager::firstPlay = true;
}

// Bad options, no engine and an unknown map return 2 before any setting is changed; a failure once
// the scene is loading returns 1.
int RunHeadlessTrial(const HeadlessTrialOptions& o) {
    auto print = [&o](const std::string& line) {
        if (o.print) o.print(line);
        else std::printf("%s\n", line.c_str());
    };
    if (!o.computer) {
        Log::Error("A headless time trial is raced by the computer (--computer)");
        return 2;
    }
    // Written as a negation so that NaN is refused too; no clock would ever compare greater than
    // it, and the run could go on without end.
    if (!(o.timeLimit > 0)) {
        Log::Error("A headless time trial needs a time limit above 0");
        return 2;
    }
    if (!Engine::IsRunning()) {
        Log::Error("A headless time trial needs a running engine");
        return 2;
    }
    EnsurePersistentObjects(o.scene);
    std::shared_ptr<MapData> map = FindTimeTrialMap(o.map);
    if (!map) return 2;
    // Seeded before the scene loads, so random draws made during start-up repeat with the seed as
    // well.
    Random::InitState(o.seed);
    ChooseTimeTrial(map, o.viewGhost, true);
    RegisterGameScene(o.scene);
    Engine& engine = Engine::Get();
    engine.LoadSceneNow(1);
    engine.Frame();  // the scene's start-up, where the match manager attaches the run
    // The start-up frame counts: with frames at 600, the loop below plays 599 more before it
    // stops.
    long long played = 1;

    Gamemanager* gm = CurrentGm();
    TimeTrialManager* trial = gm ? gm->GetComponent<TimeTrialManager>() : nullptr;
    if (!gm || !trial) {
        Log::Error("The game scene did not start a time trial");
        return 1;
    }
    // The component can be destroyed during a frame, so the loop resolves this handle after each
    // one instead of keeping the raw pointer.
    Handle<TimeTrialManager> handle(trial);
    const std::string head = "trial map \"" + map->mapName + "\"";
    // Room for the start sequence before the release.
    const double sceneStart = Time::GetTimeDouble();
    // Seconds of game time allowed before racing begins. The trial's own clock is held against
    // timeLimit only once the race is on, so a long start sequence does not eat into the run.
    const double startLimit = 120;
    for (;;) {
        // Both early exits come before the next frame is played, so the state stays as the last
        // frame left it. They return 0 and print no result line.
        if (o.stop && o.stop()) return 0;
        if (o.frames > 0 && played >= o.frames) {
            Log::Info(RaceStateLine());
            return 0;
        }
        engine.Frame();
        ++played;
        trial = handle.Get();
        gm = CurrentGm();
        if (!trial || !gm) {
            Log::Error("The game scene was left during the time trial");
            return 1;
        }
        // Asked before the time limits: a run that finishes on the very frame that passes the
        // limit still counts as finished.
        if (TrialOver(*gm, *trial)) break;
        const bool overTime = gm->IsRacing() ? trial->curTime > o.timeLimit
                                             : Time::GetTimeDouble() - sceneStart > startLimit;
        if (overTime) {
            print(head + (gm->IsRacing() ? " unfinished after " + Fixed2(o.timeLimit) + " s" : " did not start"));
            return 1;
        }
    }
    const std::string line = TrialLine(*trial);
    print(line);
    // A finished run without a new record is still a success; only a record that could not be
    // saved turns the result into 1.
    return trial->newRecord && trial->notSaved ? 1 : 0;
}

bool TrialOver(const Gamemanager& gm, const TimeTrialManager& trial) {
    // A watched ghost may end without the round being over, so its end is read from the trial
    // clock standing still during the race. The racing check keeps the time before the release
    // from looking like that end.
    return gm.IsRoundOver() || (Settings::viewGhost && gm.IsRacing() && !trial.incTime);
}

std::string TrialLine(const TimeTrialManager& trial) {
    std::string line = "trial map \"" + trial.MapName() + "\" time " + Fixed2(trial.curTime) + " s";
    // Watching sets no time of its own, so the line ends here, before the record comparison.
    if (Settings::viewGhost)
        return line + (trial.recordTime > 0 ? " (the record's ghost)" : " (no record to watch)");
    if (trial.recordTime > 0) line += " record " + Fixed2(trial.recordTime) + " s";
    // Comes ahead of the record verdict: a run whose records are not kept gets neither "new
    // record" nor "beat by".
    if (!trial.RecordsKept()) return line + " not kept (game speed " + std::to_string(trial.gameSpeed) + " %)";
    if (trial.newRecord) {
        line += " new record";
        if (trial.notSaved) line += " (not saved)";
    } else {
        const float behind = trial.curTime - trial.recordTime;
        // Half of the last printed digit decides. A time of 92.34 against 88.00 is beaten by 4.34,
        // while a gap of 0.004 would print as 0.00 and is called a tie instead.
        line += behind >= 0.005f ? " beat by " + Fixed2(behind) + " s" : " tied, no new record";
    }
    return line;
}

GhostCourse CollectGhostCourse(const MapData& map, Vector2& offset) {
    GhostCourse course;
    offset = {};
    // A map without a template gives an empty course and a zero offset.
    if (!map.mapObj || !*map.mapObj) return course;
    // Placed as CreateMap places it, so the stored offset and the course agree.
    GameObject* obj = Instantiate(*map.mapObj);
    if (!obj) return course;
    const Vector3 root = obj->GetTransform().GetPosition();
    // Subtracted from each point below, which makes the course relative to the map's root: with
    // the root at (10, 2), a corner at (12, 3) is stored as (2, 1).
    offset = {root.x, root.y};
    // Each collider is reduced to its bounding box, so sloped or round ground appears as a
    // rectangle. Triggers other than the finish are left out.
    for (Collider2D* c : obj->GetComponentsInChildren<Collider2D>()) {
        const Bounds2D b = c->GetBounds();
        const GhostCourse::Box box{b.min - offset, b.max - offset};
        if (!c->IsTrigger()) course.solids.push_back(box);
        else if (c->GetGameObject()->CompareTag("Finish")) course.finish.push_back(box);
    }
    if (Map* m = obj->GetComponent<Map>())
        if (WaypointManager* wm = m->waypointManager.Get()) {
            Transform& path = wm->GetTransform();
            // Child order is kept, as it gives the path its sequence.
            for (int i = 0; i < path.ChildCount(); ++i) {
                const Vector3 p = path.GetChild(i)->GetPosition();
                course.waypoints.push_back(Vector2{p.x, p.y} - offset);
            }
        }
    // Removed at once, so the temporary map does not live on into the next frame. The course holds
    // plain copies and stays valid.
    Engine::Get().DestroyImmediate(obj);
    return course;
}

int RunGhostPictureCommand(const std::string& file, const std::string& png) {
    // The picture goes where it is asked to, and nowhere made up: a mistyped folder is refused.
    const std::filesystem::path folder = std::filesystem::path(png).parent_path();
    std::error_code ec;
    // An empty folder means a bare file name, written to the current directory. With the error
    // code, a failed check reads as "not a directory" instead of throwing.
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
        Log::Error("No such directory for the picture: " + folder.string());
        return 2;
    }
    if (!Files::Exists(file)) {
        Log::Error("No such file: " + file);
        return 2;
    }
    // The size cap keeps a huge file from being loaded whole before the decoder sees it.
    auto bytes = Files::ReadAll(file, TimeTrialStore::maxHistoryFileBytes);
    std::string error = bytes ? "" : "unreadable or larger than 1 MiB";
    std::optional<PlayerPathHistory> h;
    if (bytes) h = TimeTrialStore::DecodeHistoryFile(*bytes, error);
    if (!h) {
        Log::Error(file + " is not a readable path history: " + error);
        return 1;
    }
    if (!h->HasRecordedHistory()) {
        Log::Error(file + " holds no replayable path; no picture");
        return 1;
    }
    std::shared_ptr<MapData> map;
    const auto key = ParseHistoryFileName(std::filesystem::path(file).filename().string());
    // The map is optional. An unparsable file name, no running engine or an unknown ID leaves it
    // null, and the path is drawn alone.
    if (key && Engine::IsRunning()) {
        EnsurePersistentObjects();
        if (MapManager* registry = MapManager::Instance.Get())
            for (const auto& m : registry->maps)
                if (m && m->GetMapID() == key->first) map = m;
    }
    GhostCourse course;
    Vector2 offset;
    std::string over = "the path alone (the file name names no known map)";
    if (map) {
        course = CollectGhostCourse(*map, offset);
        over = "map \"" + map->mapName + "\"";
        // A different map version does not stop the drawing; the printed line just says that
        // course and run may not match.
        if (map->mapVersion != key->second)
            over += " (its current version " + std::to_string(map->mapVersion) + "; the run was on version " +
                    std::to_string(key->second) + ")";
    }
    // Stored positions carry the offset of the map they were recorded on.
    const GhostImage img = DrawGhostPicture(*h, map ? &course : nullptr, offset);
    if (!SavePng(png, img.rgba, img.width, img.height)) return 1;
    std::printf("Wrote %s (%d x %d): %zu samples over %s\n", png.c_str(), img.width, img.height,
                h->posScalePointsArray->size(), over.c_str());
    return 0;
}

}  // namespace hh
