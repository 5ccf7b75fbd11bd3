/*
 * Applies the stored sound choices to the audio listener and runs the background music, the
 * getaway sounds that cross from round to round, and a few small sound components. Music switches
 * go through the controller held in Instance, whose Awake builds the source and whose Start
 * launches a coroutine that waits, seeks and plays. The getaway sounds sit in two static handles
 * that SetupRound fills and hands over, while each SoundOverlay places itself and sets its own
 * volume in LateUpdate. RegisterSoundComponents makes the component types, and some of their
 * methods, available to content by name.
 */
#include "game/menus/MusicAndSound.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "game/core/MapData.h"
#include "game/core/Settings.h"
#include "game/maps/Map.h"
#include "game/maps/MapManager.h"
#include "game/maps/StartPlayers.h"
#include "game/maps/TransportObj.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace hh {

namespace {
// One buffer shared by all overlays, so fading needs no new vector each frame. Its contents hold
// only until the next Fade call refills it.
std::vector<Camera*>& CameraBuffer() {
    static std::vector<Camera*> cams;
    return cams;
}

// Effects are made to peak near full scale; under the music and each other they get this much
// of it, so a shot over an explosion over the music still stays below the point of clipping.
constexpr float kEffectsHeadroom = 0.6f;
}  // namespace

void ApplySoundSettings() {
    // Sound off is the master switch: it silences the music too.
    AudioListener::SetVolume(Settings::soundEffects().value ? 1.0f : 0.0f);
    AudioListener::SetMusicVolume(Settings::musicVolume().value);
    // The stored volume is scaled down by the headroom: a setting of 0.5 reaches the listener as
    // 0.3, and full volume as 0.6.
    AudioListener::SetEffectsVolume(Settings::soundEffectsVolume().value * kEffectsHeadroom);
    // Checked here because EnableMusic would otherwise log its line about missing music for a
    // scene that simply has none.
    if (MusicContrroller::Instance.Get()) MusicContrroller::EnableMusic(Settings::music().value);
}

// ---- music ----

void MusicContrroller::EnableMusic(bool active) {
    MusicContrroller* m = Instance.Get();
    if (!m) {
        static bool said = false;
        if (!said) Log::Info("No music in this scene to switch " + std::string(active ? "on" : "off"));
        said = true;
        return;
    }
    m->SetEnabled(active);
}

void MusicContrroller::SetEnabled(bool active) {
    // Stored before the early return, so a switch made during the start delay is not lost:
    // StartMusic reads it once the track plays.
    enabledMusic = active;
    AudioSource* s = au.Get();
    if (!started || !s) return;  // the start sequence reads enabledMusic when it plays
    if (active) s->UnPause();
    else s->Pause();
}

AudioSource* MusicContrroller::GetSource() const { return au.Get(); }

void MusicContrroller::Awake() {
    Instance = this;
    auto* s = GetGameObject()->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->volume = musicVolume;
    s->loop = true;
    s->music = true;
    au = s;
    // The stored choice holds from the first frame, before any settings panel is opened.
    enabledMusic = Settings::music().value;
}

void MusicContrroller::Start() { StartCoroutine(StartMusic()); }

void MusicContrroller::OnDestroy() {
    // A newer controller may already have taken Instance in its Awake; the older one must not
    // clear it when it goes.
    if (Instance.Get() == this) Instance = {};
}

Task MusicContrroller::StartMusic() {
    co_await WaitForSeconds(startDelay);
    AudioSource* s = au.Get();
    // The source may have gone during the wait, so the handle is read only now.
    if (!s) co_return;
    s->clip = musicClip;
    // Without a clip, started stays false, and later switches only record the choice and leave the
    // source alone.
    if (!s->clip) co_return;
    s->SetTime(startPosition);
    s->Play();
    started = true;
    // Music that is switched off starts held at its start position, so switching it on later
    // plays from there.
    if (!enabledMusic) s->Pause();
}

MusicContrroller* AddMusic(const std::string& trackName) {
    GameObject* obj = GameObject::Create("Music");
    // Kept inactive while it is put together, so the track is set by the time the object goes
    // live.
    obj->SetActive(false);
    auto* m = obj->AddComponent<MusicContrroller>();
    m->musicClip = Audio::Find(trackName);
    if (!m->musicClip) Log::Error("No music track named '" + trackName + "'; the scene plays none");
    obj->SetActive(true);
    return m;
}

// ---- overlays ----

void SoundOverlay::SetTarget(GameObject* target) {
    targetObj = target;
    Follow();
}

void SoundOverlay::Start() {
    GetTransform().SetParent(nullptr);
    DontDestroyOnLoad(GetGameObject());
}

void SoundOverlay::LateUpdate() {
    // Follow comes first so that Fade measures from this frame's position.
    Follow();
    Fade();
}

void SoundOverlay::Fade() {
    auto* source = GetComponent<AudioSource>();
    if (!source || silentDistance <= 0) return;
    // The source's own volume is read once, with -1 meaning not read yet, because the last line
    // overwrites it. Reading it every frame would compound the fade: at half distance 0.8 would
    // become 0.4, then 0.2. Later changes to the source's volume made elsewhere are therefore
    // overwritten.
    if (sourceVolume < 0) sourceVolume = source->volume;
    std::vector<Camera*>& cams = CameraBuffer();
    Camera::AllCameras(cams);
    if (cams.empty()) return;
    const Vector3 at = GetTransform().GetPosition();
    float nearest = std::numeric_limits<float>::max();
    for (Camera* c : cams) {
        const Vector3 p = c->GetTransform().GetPosition();
        // Only x and y count, so a camera's depth does not make the sound quieter.
        nearest = std::min(nearest, std::hypot(p.x - at.x, p.y - at.y));
    }
    // The lower bound keeps the division below valid when the two distances are equal.
    const float span = std::max(silentDistance - fullVolumeDistance, 1e-3f);
    // With distances 10 and 30, a volume of 0.8 and the nearest camera 15 away, the fade is 5 / 20
    // = 0.25 and the result 0.6. The clamp gives 0.8 up to 10 and silence from 30 on.
    source->volume = sourceVolume * (1.0f - std::clamp((nearest - fullVolumeDistance) / span, 0.0f, 1.0f));
}

void SoundOverlay::Follow() {
    if (GameObject* t = targetObj.Get()) GetTransform().SetPosition(t->GetTransform().GetPosition());
}

SoundOverlay* SoundManager::MakeOverlay(const std::shared_ptr<MapData>& map) {
    // A map without a getaway sound is a normal case and gives null with no error line.
    if (!map || !map->levelEndSoundObj || !*map->levelEndSoundObj) return nullptr;
    GameObject* obj = Instantiate(*map->levelEndSoundObj);
    if (!obj) return nullptr;
    auto* overlay = obj->GetComponent<SoundOverlay>();
    if (!overlay) {
        Log::Error("The getaway sound of map '" + map->mapName + "' has no SoundOverlay; it is left out");
        Destroy(obj);
        return nullptr;
    }
    // Made now, it must outlive a reload that comes before its first frame.
    DontDestroyOnLoad(obj);
    return overlay;
}

void SoundManager::SetupRound(bool firstRound, const std::shared_ptr<MapData>& curMap, Map* mapObj,
                              const MapManager* registry) {
    if (firstRound) {
        // A new match: the start sounds like the getaway the previous map would have ended at.
        if (SoundOverlay* old = startSoundOverlay.Get()) Destroy(old->GetGameObject());
        if (SoundOverlay* old = endSoundOverlay.Get()) Destroy(old->GetGameObject());
        endSoundOverlay = {};
        // With no registry or no previous map, MakeOverlay gets null and the round has no start
        // sound.
        std::shared_ptr<MapData> previous = registry ? registry->GetPreviousMap(curMap) : nullptr;
        startSoundOverlay = MakeOverlay(previous);
    } else {
        if (SoundOverlay* old = startSoundOverlay.Get()) Destroy(old->GetGameObject());
        // Only the handle moves: the same sound object carries on and is given a new target below.
        startSoundOverlay = endSoundOverlay;
        // Cleared so that both handles never name one object when this map has no getaway sound of
        // its own.
        endSoundOverlay = {};
    }
    if (SoundOverlay* start = startSoundOverlay.Get()) {
        StartPlayers* sp = mapObj ? mapObj->startPlayers.Get() : nullptr;
        GameObject* at = sp ? sp->soundParent.Get() : nullptr;
        if (at) start->SetTarget(at);
        else Log::Error("No sound position for start sound object given");
    }
    if (SoundOverlay* end = MakeOverlay(curMap)) {
        // Stored before the getaway is looked up, so an overlay without a target is still handed
        // over or destroyed later.
        endSoundOverlay = end;
        TransportObj* getaway = mapObj ? mapObj->endTransport.Get() : nullptr;
        if (getaway) end->SetTarget(getaway->GetGameObject());
        else Log::Error("No sound position for end sound object given");
    }
}

// The handles are static and the overlays survive scene loads, so neither goes away with the
// manager. Clearing the handles makes a second call do nothing.
void SoundManager::DestroyOverlay() {
    if (SoundOverlay* s = startSoundOverlay.Get()) Destroy(s->GetGameObject());
    if (SoundOverlay* e = endSoundOverlay.Get()) Destroy(e->GetGameObject());
    startSoundOverlay = {};
    endSoundOverlay = {};
}

// ---- small sound behaviours ----

void CollisionSound::Awake() {
    if (!sound) sound = GetComponent<AudioSource>();
}

void CollisionSound::Update() {
    if (coolDownTime > 0) coolDownTime -= Time::DeltaTime();
}

void CollisionSound::OnCollisionEnter2D(const Collision2D&) {
    // Hits during the cool-down are dropped and do not extend it: with a wait of 0.35, hits at 0,
    // 0.2 and 0.4 seconds sound at 0 and 0.4.
    if (coolDownTime > 0) return;
    if (AudioSource* s = sound.Get()) s->Play();
    coolDownTime = coolDownWait;
}

void PlaySound::OnEnable() {
    if (playOnEnable) Play();
}
void PlaySound::Play() {
    if (auto* s = GetComponent<AudioSource>()) s->Play();
}

void StopSound::OnEnable() {
    if (stopOnEnable) Stop();
}
void StopSound::Stop() {
    if (auto* s = GetComponent<AudioSource>()) s->Stop();
}

// ---- content ----

void MusicContrroller::RegisterComponent() {
    ComponentRegistry::Register<MusicContrroller>("MusicContrroller", {Field("musicClip", &MusicContrroller::musicClip)});
    ComponentRegistry::Method<MusicContrroller>("MusicContrroller", "EnableMusic",
                                                [](MusicContrroller&, const nlohmann::json& arg) {
                                                    // Only a boolean false switches the music off; a
                                                    // missing or non-boolean argument switches it on.
                                                    // The call reaches the controller in Instance,
                                                    // whichever one content named.
                                                    EnableMusic(!arg.is_boolean() || arg.get<bool>());
                                                });
}

void SoundManager::RegisterComponent() {
    ComponentRegistry::Register<SoundManager>("SoundManager");
    ComponentRegistry::Method<SoundManager>("SoundManager", "DestroyOverlay",
                                            [](SoundManager&, const nlohmann::json&) { DestroyOverlay(); });
}

void RegisterSoundComponents() {
    using nlohmann::json;
    MusicContrroller::RegisterComponent();
    SoundManager::RegisterComponent();
    ComponentRegistry::Register<SoundOverlay>("SoundOverlay", {
        Field("fullVolumeDistance", &SoundOverlay::fullVolumeDistance),
        Field("silentDistance", &SoundOverlay::silentDistance),
    }, [](SoundOverlay& o, const json&, ContentContext& ctx) {
        // Written as a negated comparison so that NaN is rejected too. This check runs first
        // because the next one compares against the corrected value.
        if (!(o.fullVolumeDistance >= 0) || !std::isfinite(o.fullVolumeDistance)) {
            ctx.Error("fullVolumeDistance", "must be 0 or more; using 0");
            o.fullVolumeDistance = 0;
        }
        // Distances of 10 and 8, for example, are refused and silentDistance becomes 0, which
        // makes Fade return early.
        if (o.silentDistance != 0 && !(o.silentDistance > o.fullVolumeDistance && std::isfinite(o.silentDistance))) {
            ctx.Error("silentDistance", "must be 0 (no fading) or beyond fullVolumeDistance; the sound does not fade");
            o.silentDistance = 0;
        }
    });
    ComponentRegistry::Register<CollisionSound>("CollisionSound", {
        Field("sound", &CollisionSound::sound),
        Field("coolDownWait", &CollisionSound::coolDownWait,
              [](const json& f, std::string_view k, ContentContext& ctx, float current) {
                  float wait = ctx.Float(f, k, current);
                  if (wait >= 0 && std::isfinite(wait)) return wait;
                  ctx.Error(k, "must be 0 seconds or more; using 0.35");
                  return 0.35f;
              }),
    });
    ComponentRegistry::Register<PlaySound>("PlaySound", {Field("playOnEnable", &PlaySound::playOnEnable)});
    ComponentRegistry::Method<PlaySound>("PlaySound", "Play", [](PlaySound& p, const json&) { p.Play(); });
    ComponentRegistry::Register<StopSound>("StopSound", {Field("stopOnEnable", &StopSound::stopOnEnable)});
    ComponentRegistry::Method<StopSound>("StopSound", "Stop", [](StopSound& s, const json&) { s.Stop(); });
}

}  // namespace hh
