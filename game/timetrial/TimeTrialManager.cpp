#include "game/timetrial/TimeTrialManager.h"

#include <cmath>
#include <cstdio>

#include "game/controls/ButtonManager.h"
#include "game/core/MapData.h"
#include "game/core/Settings.h"
#include "game/presentation/UiBuild.h"
#include "game/timetrial/PlayerGhost.h"
#include "game/timetrial/TimeTrialStore.h"
#include "platform/core/Files.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Text.h"

namespace hh {

namespace {

void SetChildActive(Transform* parent, int index, bool active) {
    if (!parent) return;
    if (Transform* c = parent->GetChild(index)) c->GetGameObject()->SetActive(active);
}

// Power-up boxes carry the "PowerUp" tag; a trial is the runner and the course alone.
void HidePowerUpBoxes(GameObject* map) {
    if (!map) return;
    // An explicit stack takes the place of recursion. A tagged box is switched off and not
    // searched further, because its children go inactive with it.
    std::vector<Transform*> open{&map->GetTransform()};
    while (!open.empty()) {
        Transform* t = open.back();
        open.pop_back();
        if (t->GetGameObject()->CompareTag("PowerUp")) {
            t->GetGameObject()->SetActive(false);
            continue;
        }
        for (int i = 0; i < t->ChildCount(); ++i) open.push_back(t->GetChild(i));
    }
}

// Copies the picture and the local pose, and leaves the target renderer's other settings as they
// are, so the ghost keeps its own look. If either side lacks the path or a renderer, the ghost's
// existing art stays.
void CopySprite(const Transform& from, Transform& to, std::string_view path) {
    Transform* src = from.Find(path);
    Transform* dst = to.Find(path);
    if (!src || !dst) return;
    auto* a = src->GetGameObject()->GetComponent<SpriteRenderer>();
    auto* b = dst->GetGameObject()->GetComponent<SpriteRenderer>();
    if (!a || !b) return;
    b->sprite = a->sprite;
    dst->SetLocalPosition(src->GetLocalPosition());
    dst->SetLocalAngle(src->GetLocalAngle());
    dst->SetLocalScale(src->GetLocalScale());
}

}  // namespace

namespace {

// One line hung under the trial clock in the top bar.
void ShowSlowRunNotice(Transform& clock, int speed) {
    GameObject* o = Element("SpeedNotice", &clock, {{0.5f, 0}, {0.5f, 0}, {0.5f, 1}, {0, -14}, {760, 34}});
    Text* t = ShadowedText(o, TimeTrialManager::SlowRunNotice(speed), 24, TextAnchor::MiddleCenter, UiStyle::kGold);
    t->raycastTarget = false;
    ShrinkToFit(t, 24);
}

}  // namespace

GameObject* TimeTrialManager::Canvas() {
    if (!gameCanvas) gameCanvas = GameObject::FindWithTag("GameCanvas");
    return gameCanvas.Get();
}

std::string TimeTrialManager::MapName() const { return curMap ? curMap->mapName : std::string(); }

void TimeTrialManager::Start() {
    if (setUp) return;
    setUp = true;
    if (!curMap) curMap = Settings::timeTrialMap;
    // Says which map the menus or the command line led to.
    if (curMap)
        Log::Info("Time trial on map \"" + curMap->mapName + "\" (ID " + curMap->GetMapID() + ")" +
                  (Settings::viewGhost ? ", watching the record's ghost" : ""));
    gameSpeed = Settings::MatchGameSpeed();
    if (!RecordsKept() && !Settings::viewGhost)
        Log::Info("Game speed " + std::to_string(gameSpeed) + " %: this run cannot set a record");
    if (GameObject* m = mapObject.Get()) {
        const Vector3 p = m->GetTransform().GetPosition();
        mapOffset = {p.x, p.y};
        HidePowerUpBoxes(m);
    }

    GameObject* canvas = Canvas();
    Transform* topBar = canvas ? canvas->GetTransform().Find("TopBar") : nullptr;
    if (topBar) {
        SetChildActive(topBar, 1, false);
        SetChildActive(topBar, 3, true);
        if (Transform* clock = topBar->GetChild(3))
            if (Transform* label = clock->GetChild(0)) timeText = label->GetGameObject()->GetComponent<Text>();
        if (Settings::viewGhost) {
            SetChildActive(topBar, 0, false);
            if (ButtonManager* b = canvas->GetComponentInChildren<ButtonManager>(true)) b->HideButtons();
        }
    } else {
        Log::Error("The game interface has no \"TopBar\"; the trial clock is not shown");
    }

    if (replayed) {
        recordTime = replayed->recordTime;
        // The record may have moved on since (this very run may have set it): its ghost shows
        // only while it is still the one raced, and the run plays the same either way.
        if (curMap && replayed->ghostIdentity != 0 && TimeTrialStore::HasRecord(*curMap))
            if (auto stored = TimeTrialStore::LoadPlayerHistory(*curMap);
                stored && GhostIdentity(*stored) == replayed->ghostIdentity)
                history = std::move(*stored);
    } else if (curMap && TimeTrialStore::HasRecord(*curMap)) {
        recordTime = TimeTrialStore::GetRecord(*curMap);
        if (auto stored = TimeTrialStore::LoadPlayerHistory(*curMap)) history = std::move(*stored);
        else if (!Files::Exists(TimeTrialStore::GetHistoryPath(*curMap)))
            Log::Info("The " + GetFormatTime(recordTime) + " record on " + MapName() +
                      " has no stored run; racing without a ghost");
    }
    ghostIdentity = history.HasRecordedHistory() ? GhostIdentity(history) : 0;
    history.ClearRecording();
    // Says that this run is a replay to watch, not a race to steer; without a stored run to
    // replay, the watcher races after all, and nothing says otherwise.
    if (topBar)
        SetChildActive(topBar->GetChild(3), 2,
                       Settings::viewGhost && history.HasRecordedHistory() && !history.posScalePointsArray->empty());
    // The time to beat beside the clock, from the first frame of the run.
    if (Transform* best = topBar && topBar->GetChild(3) ? topBar->GetChild(3)->GetChild(1) : nullptr) {
        // TRANSLATORS: beside the trial clock and on its result; {0} is the record's time.
        if (Text* t = best->GetGameObject()->GetComponent<Text>()) t->SetText(Tr("Record {0}", GetFormatTime(recordTime)));
        best->GetGameObject()->SetActive(recordTime > 0);
    }
    // A slower run says so from its first frame, under the clock, for as long as it lasts.
    if (!RecordsKept() && !Settings::viewGhost)
        if (Transform* clock = topBar ? topBar->GetChild(3) : nullptr) ShowSlowRunNotice(*clock, gameSpeed);

    std::shared_ptr<Template> t = PlayerGhost::LoadTemplate();
    GameObject* g = t && *t ? Instantiate(*t) : nullptr;
    if (g) {
        ghost = g->GetComponent<PlayerGhost>();
        if (!ghost) Log::Error("The \"PlayerGhost\" template has no PlayerGhost component; no ghost");
        g->SetActive(false);
    }
}

void TimeTrialManager::StartTime(GameObject* player0) {
    Start();  // released in the very frame the run was attached: set up first
    // Set before the early returns below, so the clock runs even when there is no ghost to show.
    incTime = true;
    player = player0;
    // A stored path of no samples (another tool may write one) has nothing to show.
    if (!history.HasRecordedHistory() || history.posScalePointsArray->empty()) return;
    PlayerGhost* gh = ghost.Get();
    if (!gh) return;
    if (player0) DressGhost(*player0);
    // A last time of -1 falls in a negative slot, so the sample of slot 0 counts as new and is
    // returned. The reset flag then puts the ghost there at once, before it is made visible.
    if (auto first = history.GetPlayerHistory(0, -1))
        gh->UpdateTarget(first->pos - mapOffset, first->rot, first->scaleRight, true);
    gh->GetGameObject()->SetActive(true);
    Log::Info("Racing the ghost of the " + GetFormatTime(recordTime) + " record (" +
              std::to_string(history.posScalePointsArray->size()) + " samples)");
    if (Settings::viewGhost) {
        if (player0) player0->SetActive(false);
        if (followGhost) followGhost(gh->GetGameObject());
    }
}

void TimeTrialManager::DressGhost(const GameObject& character) {
    PlayerGhost* gh = ghost.Get();
    Transform* from = character.GetTransform().GetChild(0);
    Transform* to = gh ? gh->GetTransform().GetChild(0) : nullptr;
    if (!from || !to) return;
    CopySprite(*from, *to, "CharacterBody");
    CopySprite(*from, *to, "ArmPivot");
    CopySprite(*from, *to, "ArmPivot/CharacterArm");
}

void TimeTrialManager::PlayerRespawn(GameObject* character) {
    player = character;
    playerRespawned = true;
}

PlayerHistory TimeTrialManager::Sample(const GameObject& character, Vector2 offset, float time, bool respawn) {
    const Transform& t = character.GetTransform();
    const Vector3 p = t.GetPosition();
    float z = t.GetEulerAngles().z;
    // Wraps the angle into one turn: for -90, floor(-0.25) is -1 and the result is 270. A tiny
    // negative angle can round to exactly 360, which is why the range includes that end.
    z = z - std::floor(z / 360.0f) * 360.0f;
    z = std::clamp(z, 0.0f, 360.0f);
    const Transform* graphics = t.GetChild(0);
    const bool right = !graphics || graphics->GetLocalScale().x > 0;
    return PlayerHistory(time, {p.x + offset.x, p.y + offset.y}, z, right, respawn);
}

void TimeTrialManager::Update() {
    if (!incTime) return;
    // Stays at -1 on the first running frame. If it became 0 there, that frame and the one before
    // it would usually share slot 1 once a step is added, no target would be given, and the ghost
    // would stand still until the next slot.
    if (curTime > 0) lastUpdateTime = curTime;
    curTime += Time::DeltaTime();
    // Watching the best run: the clock ends where that run ended. Without a record there is
    // nothing to end on, and the clock just runs.
    if (Settings::viewGhost && recordTime > 0 && curTime > recordTime) {
        curTime = recordTime;
        incTime = false;
    }
    if (GameObject* p = player.Get()) {
        // The respawn flag is cleared once a sample has carried it. While there is no character it
        // stays raised and waits for the next one.
        history.UpdatePlayerHistory(Sample(*p, mapOffset, curTime, playerRespawned));
        playerRespawned = false;
    }
    if (history.HasRecordedHistory()) UpdateGhost();
    if (Text* t = timeText.Get()) t->text = GetFormatTime(curTime);
}

void TimeTrialManager::UpdateGhost() {
    PlayerGhost* gh = ghost.Get();
    if (!gh) return;
    const float step = PlayerPathHistory::timeIncrement;
    // Looks one slot ahead, because the ghost slides toward the coming sample. At 0.42 s the clock
    // is in slot 4, the target is sample 5 and the slide is about 0.2 done. Shifting both times
    // alike means a new target is given when the clock enters a new slot, not every frame.
    if (auto q = history.GetPlayerHistory(curTime + step, lastUpdateTime + step))
        gh->UpdateTarget(q->pos - mapOffset, q->rot, q->scaleRight, q->respawn);
    // In the last recorded slot there is no next sample to slide toward: the ghost has arrived.
    // Without this it would step back a slot's worth and slide onto the last sample again.
    const int last = static_cast<int>(history.posScalePointsArray->size()) - 1;
    const float f = PlayerPathHistory::SlotIndex(curTime) >= last ? 1.0f : history.GetLerpTime(curTime);
    gh->UpdateLerp(f);
}

bool TimeTrialManager::IsNewRecord(float run, float record) {
    // Written as a negation so that a NaN record counts as none, just as 0 does.
    if (!(record > 0)) return true;
    // Whole hundredths, halves to even, as the clock is read.
    const float a = std::nearbyint(run * 100.0f);
    const float b = std::nearbyint(record * 100.0f);
    // A run of 65.254 against 65.250 compares 6525 with 6525 and is no record; 65.240 gives 6524
    // and is one.
    return a < b;
}

LocalText TimeTrialManager::SlowRunNotice(int speed) {
    // TRANSLATORS: {0} is the game speed in per cent (90 or 75); a slower run sets no time-trial record.
    return Tr("Game speed {0} %: records are not kept", speed);
}

void TimeTrialManager::StopTime() {
    incTime = false;
    // Watching a ghost is not a run: whatever happens, nothing is stored.
    if (Settings::viewGhost) return;
    // A run at a slower game speed is not the same race as the record's: nothing is stored.
    if (!RecordsKept()) return;
    if (!curMap) {
        Log::Error("A time trial without a map; the run is not stored");
        return;
    }
    if (!IsNewRecord(curTime, recordTime)) return;
    if (replayed) {
        // A replay shows the run as it went, and the record it set then is not set again.
        newRecord = true;
        return;
    }
    const bool keepPath = history.SerializeArray();
    if (!keepPath) Log::Info("The run is too long to keep as a ghost; the record is kept without one");
    const auto stored = TimeTrialStore::StoreRun(*curMap, curTime, keepPath ? &history : nullptr);
    newRecord = true;
    notSaved = stored != (keepPath ? TimeTrialStore::Stored::RecordAndPath : TimeTrialStore::Stored::RecordOnly);
    if (notSaved) Log::Error("The new record on " + MapName() + " could not be saved to the data directory");
}

std::uint32_t TimeTrialManager::GhostIdentity(const PlayerPathHistory& h) {
    const std::string bytes = TimeTrialStore::EncodeHistoryFile(h);
    // CRC-32, reflected, as zlib computes it.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    const std::uint32_t out = ~crc;
    return out == 0 ? 1 : out;
}

void TimeTrialManager::ShowGameOver() {
    GameObject* canvas = Canvas();
    Transform* panel = canvas ? canvas->GetTransform().Find("TrialOver") : nullptr;
    Transform* result = panel ? panel->GetChild(0) : nullptr;
    if (!result) {
        Log::Error("The game interface has no \"TrialOver\" panel with a result group");
        return;
    }
    if (Text* t = result->GetGameObject()->GetComponent<Text>()) t->text = GetFormatTime(curTime);
    Transform* marker = result->GetChild(0);
    Transform* line = result->GetChild(1);
    Text* lineText = line ? line->GetGameObject()->GetComponent<Text>() : nullptr;
    if (newRecord) {
        if (marker) marker->GetGameObject()->SetActive(true);
        if (notSaved && line) {
            // A record that will be gone at the next start must not look kept.
            if (lineText) lineText->SetText(Tr("Not saved: the data directory cannot be written"));
            line->GetGameObject()->SetActive(true);
        } else if (recordTime > 0 && line) {
            if (lineText) lineText->SetText(Tr("Beat by {0}", GetFormatTime(recordTime - curTime)));
            line->GetGameObject()->SetActive(true);
        }
    } else if (line && !RecordsKept() && !Settings::viewGhost) {
        if (lineText) lineText->SetText(SlowRunNotice(gameSpeed));
        line->GetGameObject()->SetActive(true);
    } else if (line) {
        // No record and no new one: a run while watching the ghost, which is never stored.
        if (lineText)
            lineText->SetText(recordTime > 0 ? Tr("Record {0}", GetFormatTime(recordTime)) : Tr("Not stored: watching the best run"));
        line->GetGameObject()->SetActive(true);
    }
    // Beside the record, how far this run was from it.
    if (Transform* gap = result->GetChild(2)) {
        const LocalText said = GapToRecord(curTime, recordTime, newRecord, Settings::viewGhost);
        if (Text* t = gap->GetGameObject()->GetComponent<Text>()) t->SetText(said);
        gap->GetGameObject()->SetActive(!said.Empty());
    }
    panel->GetGameObject()->SetActive(true);
}

LocalText TimeTrialManager::GapToRecord(float run, float record, bool newRecord, bool watching) {
    if (watching) return {};
    if (!(record > 0)) return newRecord ? Tr("The first record on this map") : LocalText();
    // A new record already reads "Beat by"; a run that is not one says how far behind it was,
    // in the hundredths the record is kept in.
    if (newRecord) return {};
    if (!IsNewRecord(record, run) && !IsNewRecord(run, record)) return Tr("Level with the record, to the hundredth");
    return Tr("Slower by {0}", GetFormatTime(run - record));
}

std::string TimeTrialManager::GetFormatTime(float time) {
    const float m = std::trunc(time / 60.0f);
    const float s = time - 60.0f * m;
    // Rounded to the shown thousandths first, so 1:09.9996 reads 1:10.000, not 1:010.000.
    long long ms = std::llround(static_cast<double>(s) * 1000.0);
    long long minutes = static_cast<long long>(m);
    std::string out;
    if (time >= 60) {
        // Rounding can fill up the minute: 119.9996 leaves 59.9996 s, which rounds to 60000 ms, so
        // one minute is carried and the text is 2:00.000.
        if (ms >= 60000) {
            ms -= 60000;
            ++minutes;
        }
        out = std::to_string(minutes) + ":";
        if (ms < 10000) out += "0";
    }
    // The sign is written by hand, since the remainder of a negative number would put a second
    // minus after the point. -1.5 reads -1.500.
    if (ms < 0) {
        out += "-";
        ms = -ms;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld.%03lld", ms / 1000, ms % 1000);
    return out + buf;
}

}  // namespace hh
