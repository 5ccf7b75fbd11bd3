#include "game/match/TimeTrialRun.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "game/match/Gamemanager.h"
#include "game/match/base/MapData.h"
#include "game/match/base/ScriptObj.h"
#include "game/match/base/Settings.h"
#include "game/match/map/MapManager.h"
#include "game/timetrial/TimeTrialManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

namespace hh {

namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string Fixed2(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    return buf;
}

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
    Settings::realPlayers().value = computer ? 0 : 1;
    Settings::timeTrialMap = map;
    Settings::viewGhost = viewGhost;
    Gamemanager::firstPlay = true;
}

int RunHeadlessTrial(const HeadlessTrialOptions& o) {
    auto print = [&o](const std::string& line) {
        if (o.print) o.print(line);
        else std::printf("%s\n", line.c_str());
    };
    if (!o.computer) {
        Log::Error("A headless time trial is raced by the computer (--computer)");
        return 2;
    }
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
    Random::InitState(o.seed);
    ChooseTimeTrial(map, o.viewGhost, true);
    RegisterGameScene(o.scene);
    Engine& engine = Engine::Get();
    engine.LoadSceneNow(1);

    Gamemanager* gm = CurrentGm();
    TimeTrialManager* trial = gm ? gm->GetComponent<TimeTrialManager>() : nullptr;
    if (!gm || !trial) {
        Log::Error("The game scene did not start a time trial");
        return 1;
    }
    Handle<TimeTrialManager> handle(trial);
    const std::string head = "trial map \"" + map->mapName + "\"";
    // Room for the start sequence before the release.
    const double sceneStart = Time::GetTimeDouble();
    const double startLimit = 120;
    for (;;) {
        engine.Frame();
        trial = handle.Get();
        gm = CurrentGm();
        if (!trial || !gm) {
            Log::Error("The game scene was left during the time trial");
            return 1;
        }
        if (gm->IsRoundOver()) break;
        if (o.viewGhost && gm->IsRacing() && !trial->incTime) break;
        const bool overTime = gm->IsRacing() ? trial->curTime > o.timeLimit
                                             : Time::GetTimeDouble() - sceneStart > startLimit;
        if (overTime) {
            print(head + " unfinished after " + Fixed2(o.timeLimit) + " s");
            return 1;
        }
    }
    std::string line = head + " time " + Fixed2(trial->curTime) + " s";
    if (o.viewGhost) {
        print(line + (trial->recordTime > 0 ? " (the record's ghost)" : " (no record to watch)"));
        return 0;
    }
    if (trial->recordTime > 0) line += " record " + Fixed2(trial->recordTime) + " s";
    if (trial->newRecord) {
        line += " new record";
    } else {
        const float behind = trial->curTime - trial->recordTime;
        line += behind >= 0.005f ? " beat by " + Fixed2(behind) + " s" : " tied, no new record";
    }
    print(line);
    return 0;
}

}  // namespace hh
