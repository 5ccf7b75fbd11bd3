#include "game/match/HeadlessRunner.h"

#include <cstdio>
#include <string>
#include <vector>

#include "game/match/Gamemanager.h"
#include "game/maps/Map.h"
#include "game/core/MapData.h"
#include "game/core/RoundTally.h"
#include "game/core/Settings.h"
#include "game/maps/TransportObj.h"
#include "game/race/WaypointManager.h"
#include "game/player/CameraMovement.h"
#include "game/player/Player.h"
#include "platform/render/Camera.h"
#include "platform/app/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider2D.h"

namespace hh {

namespace {

// Looked up anew for each round, because a reload of the scene brings a new manager. Null when the
// shared object is gone or carries no manager.
Gamemanager* CurrentGm() {
    GameObject* holder = ScriptObj::Instance.Get();
    return holder ? holder->GetComponent<Gamemanager>() : nullptr;
}

// A number too long for the buffer is cut by snprintf and does not overflow it.
std::string Fixed2(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    return buf;
}

// Finishers in the order they boarded, then everyone else furthest first.
std::vector<int> RoundOrder(const Gamemanager& gm) {
    // If only player 3 has finished and the race runs 1, 0, 2 behind, the result is 3, 1, 0, 2.
    std::vector<int> order;
    std::vector<int> rest;
    // The list can also hold players who did not finish. Without this filter they would appear
    // twice, here and among the rest.
    for (int id : Gamemanager::playerFinshOrder)
        if (gm.IsPlayerFinished(id)) order.push_back(id);
    for (int id = 0; id < static_cast<int>(gm.finishedPlayers.size()); ++id)
        if (!gm.IsPlayerFinished(id)) rest.push_back(id);
    // Without a waypoint manager the unfinished players stay in ID order.
    Map* map = gm.GetCurMapObj();
    WaypointManager* wm = map ? map->waypointManager.Get() : nullptr;
    if (wm && !rest.empty()) rest = wm->getOrderPlayers(rest);
    order.insert(order.end(), rest.begin(), rest.end());
    return order;
}

// Puts the leading racer into the getaway's finish area.
void Assist(Gamemanager& gm) {
    Map* map = gm.GetCurMapObj();
    TransportObj* t = map ? map->endTransport.Get() : nullptr;
    if (!t) return;
    // If several triggers match, the last one found is used; without one nobody is moved.
    Collider2D* area = nullptr;
    for (Collider2D* c : t->GetGameObject()->GetComponentsInChildren<Collider2D>())
        if (c->IsTrigger() && c->GetGameObject()->CompareTag("Finish")) area = c;
    if (!area) return;
    WaypointManager* wm = map->waypointManager.Get();
    std::vector<int> ids;
    for (int id = 0; id < static_cast<int>(gm.players.size()); ++id) ids.push_back(id);
    if (wm) ids = wm->getOrderPlayers(ids);
    // Only the first living player in race order is moved; dead and missing ones are passed over.
    for (int id : ids) {
        Player* p = gm.GetPlayer(id);
        if (!p || p->IsDead()) continue;
        const Vector2 c = area->GetBounds().Center();
        // Sets the position and nothing else. The manager's Finish is not called from here, so the
        // round still has to end through the game's own handling of the arrival.
        p->GetTransform().SetPosition({c.x, c.y, 0});
        return;
    }
}

// "player 0 0.42 w12 at 81.3,2.1" for each player: progress along the path, the waypoint headed
// for and where the character is.
std::string Progress(const Gamemanager& gm) {
    Map* map = gm.GetCurMapObj();
    WaypointManager* wm = map ? map->waypointManager.Get() : nullptr;
    std::string out;
    // Without a waypoint manager the loop does not run and the text stays empty.
    for (int id = 0; wm && id < static_cast<int>(wm->curPlayerWaypoints.size()); ++id) {
        if (!out.empty()) out += ", ";
        out += "player " + std::to_string(id) + " " + Fixed2(wm->GetPlayerDistToEnd(id)) + " w" +
               std::to_string(wm->curPlayerWaypoints[static_cast<std::size_t>(id)]);
        if (Player* p = gm.GetPlayer(id)) {
            const Vector3 pos = p->GetTransform().GetPosition();
            out += " at " + Fixed2(pos.x) + "," + Fixed2(pos.y);
        }
    }
    return out;
}

// With nobody to watch, the first camera follows whoever leads, so a recorded run shows the race.
void WatchLeader(Gamemanager& gm) {
    CameraMovement* cm = gm.cameras[0] ? gm.cameras[0]->GetComponent<CameraMovement>() : nullptr;
    Map* map = gm.GetCurMapObj();
    WaypointManager* wm = map ? map->waypointManager.Get() : nullptr;
    if (!cm || !wm || gm.IsRoundOver()) return;
    // Once the manager has an end transport, it takes precedence over the racers as the camera's
    // target.
    if (TransportObj* t = gm.endTransport.Get()) {
        if (Transform* target = t->GetTargetTransform()) cm->targetPlayer = target->GetGameObject();
        return;
    }
    // Despite the name GetPlayerDistToEnd, the larger value counts as further ahead: 0.42 beats
    // 0.40. The comparison is strict, so on equal values the lower ID keeps the camera.
    int best = -1;
    for (int id = 0; id < static_cast<int>(gm.players.size()); ++id)
        if (Player* p = gm.GetPlayer(id); p && !p->IsDead())
            if (best < 0 || wm->GetPlayerDistToEnd(id) > wm->GetPlayerDistToEnd(best)) best = id;
    if (Player* p = gm.GetPlayer(best)) cm->targetPlayer = p->GetGameObject();
}

void PrintLine(const HeadlessOptions& o, const std::string& line) {
    if (o.print) {
        o.print(line);
    } else {
        // Whole lines at once, so a reader of a pipe sees each round as it ends.
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }
}

// Checked between frames only, so every line printed is a whole one. 0 while no stop signal came,
// otherwise the run's exit code.
int Stopped(int round) {
    const int sig = Application::StopSignal();
    if (sig == 0) return 0;
    Log::Info("Stopped by signal " + std::to_string(sig) + " during round " + std::to_string(round));
    return 128 + sig;
}

// 0 for options a run can play, 2 (with the reason logged) otherwise.
int CheckOptions(const HeadlessOptions& o) {
    if (o.players != 2 && o.players != 4) {
        Log::Error("A headless run needs 2 or 4 players, not " + std::to_string(o.players));
        return 2;
    }
    if (o.humans != 0 && !o.online) {
        Log::Error("A headless run has computer players only (--humans 0)");
        return 2;
    }
    if (o.rounds < 1 || !(o.roundLimit > 0)) {
        Log::Error("A headless run needs at least one round and a round limit above 0");
        return 2;
    }
    if (!Engine::IsRunning()) {
        Log::Error("A headless run needs a running engine");
        return 2;
    }
    return 0;
}

std::string MapName() {
    std::shared_ptr<MapData> map = Gamemanager::GetCurMap();
    return map ? map->mapName : std::string();
}

}  // namespace

std::string RoundLine(int round, const Gamemanager& gm) {
    std::string order;
    for (int id : RoundOrder(gm)) order += (order.empty() ? "" : ",") + std::to_string(id);
    return "round " + std::to_string(round) + " map \"" + MapName() + "\" order " + order + " time " +
           Fixed2(gm.GetRaceTime()) + " s kills " + std::to_string(RoundTally::kills) + " deaths " +
           std::to_string(RoundTally::deaths) + " items " + std::to_string(RoundTally::items);
}

namespace {

// Runs frames until the round of the scene the handle's manager lives in is over: 0 then,
// otherwise the run's exit code (a round over time is reported as unfinished).
int RaceRound(const HeadlessOptions& o, int round, const Handle<Gamemanager>& handle) {
    Engine& engine = Engine::Get();
    // Generous room for the start sequence and the reload around the race itself.
    const double sceneLimit = static_cast<double>(o.roundLimit) + 120.0;
    const double sceneStart = Time::GetTimeDouble();
    bool assisted = false;
    float nextReport = o.progressEvery;
    for (Gamemanager* gm = handle.Get(); !gm->IsRoundOver();) {
        if (int rc = Stopped(round)) return rc;
        if (o.stop && o.stop()) return -1;
        if (o.waitForFrame && !o.waitForFrame()) return -1;
        engine.Frame();
        gm = handle.Get();
        if (!gm) {
            Log::Error("The game scene was left during round " + std::to_string(round));
            return 1;
        }
        const bool overTime = gm->IsRacing() ? gm->GetRaceTime() > o.roundLimit
                                             : Time::GetTimeDouble() - sceneStart > sceneLimit;
        if (overTime && !gm->IsRoundOver()) {
            PrintLine(o, "round " + std::to_string(round) + " map \"" + MapName() + "\" unfinished after " +
                             Fixed2(o.roundLimit) + " s");
            return 1;
        }
        if (gm->IsRacing()) WatchLeader(*gm);
        if (o.progressEvery > 0 && gm->IsRacing() && gm->GetRaceTime() >= nextReport) {
            nextReport += o.progressEvery;
            PrintLine(o, "  " + Fixed2(gm->GetRaceTime()) + " s: " + Progress(*gm));
        }
        if (o.assistAfter > 0 && !assisted && gm->IsRacing() && gm->GetRaceTime() > o.assistAfter) {
            Assist(*gm);
            assisted = true;
        }
    }
    return 0;
}

// Runs frames until the finished round's scene is gone: 0 then, otherwise the run's exit code.
int AwaitNextScene(const HeadlessOptions& o, int round, const Handle<Gamemanager>& handle) {
    Engine& engine = Engine::Get();
    const double waitStart = Time::GetTimeDouble();
    while (handle.Get()) {
        if (int rc = Stopped(round)) return rc;
        if (o.stop && o.stop()) return -1;
        if (o.waitForFrame && !o.waitForFrame()) return -1;
        engine.Frame();
        if (Time::GetTimeDouble() - waitStart > 60) {
            Log::Error("The game scene did not reload after round " + std::to_string(round));
            return 1;
        }
    }
    return 0;
}

}  // namespace

void FollowLeader(Gamemanager& gm) { WatchLeader(gm); }
void HelpLeader(Gamemanager& gm) { Assist(gm); }

int RunHeadlessRounds(const HeadlessOptions& o) {
    if (int rc = CheckOptions(o)) return rc;
    // Process-only: a headless run must not change the player's saved choices.
    if (!o.online) {
        Settings::amountOfPlayers().value = o.players;
        Settings::realPlayers().value = 0;
        Random::InitState(o.seed);
    }
    RegisterGameScene(o.scene);
    Gamemanager::firstPlay = true;
    Engine::Get().LoadSceneNow(1);

    for (int round = 1; round <= o.rounds; ++round) {
        Gamemanager* gm = CurrentGm();
        if (!gm) {
            Log::Error("The game scene has no match manager");
            return 1;
        }
        const Handle<Gamemanager> handle(gm);
        if (int rc = RaceRound(o, round, handle)) return rc < 0 ? 0 : rc;
        gm = handle.Get();
        PrintLine(o, RoundLine(round, *gm));
        if (round == o.rounds) break;
        // A won match goes on as a new one; otherwise the scene reloads by itself.
        if (gm->IsMatchOver()) gm->PlayAgain();
        if (int rc = AwaitNextScene(o, round, handle)) return rc < 0 ? 0 : rc;
    }
    return 0;
}

}  // namespace hh
