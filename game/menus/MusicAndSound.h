#pragma once
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Task.h"

namespace hh {

class AudioClip;
class AudioSource;
class Map;
class MapData;
class MapManager;
struct Collision2D;

// Puts the stored sound choices into the mixer: sound off silences everything (the listener),
// music off pauses the music, and the two volumes set the music and effects buses. Called as
// every scene is built, so a muted game stays silent from its first frame after a restart.
void ApplySoundSettings();

// The scene's background music: a looping track that starts 2.75 s after the controller is made,
// 8.5 s into the track. The latest controller is the one EnableMusic reaches.
class MusicContrroller : public Component {
public:
    static inline Handle<MusicContrroller> Instance;
    static constexpr float musicVolume = 0.206f;
    static constexpr float startDelay = 2.75f;
    static constexpr float startPosition = 8.5f;

    std::shared_ptr<AudioClip> musicClip;

    // Resumes (true) or pauses (false) the music of the current controller, from where it was.
    // A scene without music has nothing to switch; that is fine and says so once in the log.
    static void EnableMusic(bool active);

    // The music's source (none before Awake).
    AudioSource* GetSource() const;
    bool HasStarted() const { return started; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void RegisterComponent();

private:
    Task StartMusic();
    void SetEnabled(bool active);

    Handle<AudioSource> au;
    bool enabledMusic = true;
    bool started = false;
};

// Makes the scene's music controller playing the named track ("menu", "race"); a missing track
// is one error line and a controller that plays nothing.
MusicContrroller* AddMusic(const std::string& trackName);

// A sound object carried over the reload between rounds: it leaves its parent, survives scene
// loads and follows its target while it has one.
class SoundOverlay : public Component {
public:
    // Sound carries no direction here, so distance alone says where it is: within
    // fullVolumeDistance of the nearest camera it plays at its source's volume, fading to silence
    // at silentDistance. A silentDistance of 0 plays it at full volume everywhere.
    float fullVolumeDistance = 0;
    float silentDistance = 0;

    void SetTarget(GameObject* target);
    GameObject* GetTarget() const { return targetObj.Get(); }

    void Start() override;
    void LateUpdate() override;

private:
    void Follow();
    void Fade();

    Handle<GameObject> targetObj;
    float sourceVolume = -1;
};

// On the match manager's object: keeps the getaway's sound audible across the reload between
// rounds. The end overlay of round n becomes the start overlay of round n+1.
class SoundManager : public Component {
public:
    static inline Handle<SoundOverlay> startSoundOverlay;
    static inline Handle<SoundOverlay> endSoundOverlay;

    // Called by the match manager once the round's map exists. firstRound: the first round of a
    // match, or a time trial (the start sound is then a fresh copy of the previous map's getaway
    // sound).
    void SetupRound(bool firstRound, const std::shared_ptr<MapData>& curMap, Map* mapObj, const MapManager* registry);
    // Destroys both overlays (leaving a match).
    static void DestroyOverlay();

    static void RegisterComponent();

private:
    static SoundOverlay* MakeOverlay(const std::shared_ptr<MapData>& map);
};

// A knock when its object hits something, at most once per coolDownWait seconds.
class CollisionSound : public Component {
public:
    Handle<AudioSource> sound;
    float coolDownWait = 0.35f;

    // Without a source set, the object's own.
    void Awake() override;
    void Update() override;
    void OnCollisionEnter2D(const Collision2D&) override;
    float CoolDownLeft() const { return coolDownTime; }

private:
    float coolDownTime = 0;
};

// Plays its object's audio source when shown (playOnEnable) or when called.
class PlaySound : public Component {
public:
    bool playOnEnable = false;
    void OnEnable() override;
    void Play();
};

// Stops its object's audio source when shown (stopOnEnable) or when called.
class StopSound : public Component {
public:
    bool stopOnEnable = false;
    void OnEnable() override;
    void Stop();
};

// Content types "MusicContrroller", "SoundManager", "SoundOverlay", "CollisionSound", "PlaySound",
// "StopSound".
void RegisterSoundComponents();

}  // namespace hh
