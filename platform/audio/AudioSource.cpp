/*
 * Plays one main clip and a set of overlapping one-shots for a game object. The play methods set
 * up voices and start them; Tick then copies the public fields into the voices, captures them,
 * moves them on by the time passed and drops one-shots that have ended. Sources register
 * themselves in a shared list on construction, and one made while the engine runs also sees to it
 * that an AudioSystem is installed.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/Audio.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace hh {

using namespace audio_detail;

namespace {
// Past this many overlapping one-shots on one source the oldest gives way.
constexpr std::size_t kMaxOneShots = 32;
// Says that the live list holds null entries left behind by destroyed sources.
bool sourcesDirty = false;
}  // namespace

// Built on first use, so it is ready however early a source is constructed. Entries can be null,
// so whoever walks the list must check them.
std::vector<AudioSource*>& LiveAudioSources() {
    static std::vector<AudioSource*> list;
    return list;
}
bool& LiveAudioSourcesDirty() { return sourcesDirty; }

AudioSource::AudioSource() {
    LiveAudioSources().push_back(this);
    if (!Engine::IsRunning() || Engine::Get().GetSystem<AudioSystem>()) return;
    auto install = [] {
        // Looked up again inside the call because several sources made in one fixed step each
        // queue it; the first to run adds the system and the rest find it there.
        if (!Engine::Get().GetSystem<AudioSystem>()) Engine::Get().AddSystem(std::make_unique<AudioSystem>());
    };
    // Physics call-ins run while the engine walks its systems; adding one then would pull
    // the list from under it, so that case waits for the frame's delayed calls.
    if (Time::InFixedStep()) Engine::Get().AddInvoke(this, {}, 0, 0, install);
    else install();
}

AudioSource::~AudioSource() {
    StopVoice(main_);
    for (auto& v : oneShots_) StopVoice(v);
    auto& list = LiveAudioSources();
    auto it = std::find(list.begin(), list.end(), this);
    // The slot is nulled in place, since erasing it would shift the entries under a loop that is
    // walking the list when a source is destroyed.
    if (it != list.end()) {
        *it = nullptr;
        sourcesDirty = true;
    }
}

void AudioSource::OnEngineEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnEngineDisable() { Stop(); }

bool AudioSource::CanPlay(const char* what) {
    if (IsActiveAndEnabled()) return true;
    Log::Info(std::string("Cannot ") + what + " on the disabled audio source of '" + GetName() + "'");
    return false;
}

// Brings changes to the public fields to the voices. One-shots take everything but volume and
// loop: their gain was fixed when they began, so a later change of volume reaches the main voice
// alone.
void AudioSource::Sync() {
    main_.gain = volume;
    main_.mute = mute;
    main_.loop = loop;
    main_.ignoreListenerPause = ignoreListenerPause;
    main_.music = music;
    SyncVoice(main_);
    for (auto& v : oneShots_) {
        v.mute = mute;
        v.music = music;
        v.ignoreListenerPause = ignoreListenerPause;
        SyncVoice(v);
    }
}

void AudioSource::Play() { PlayDelayed(0); }

void AudioSource::PlayDelayed(float seconds) {
    if (!CanPlay("play")) return;
    if (!std::isfinite(seconds) || seconds < 0) {
        Log::Error("PlayDelayed on '" + GetName() + "' needs a delay of 0 seconds or more; playing now");
        seconds = 0;
    }
    // One flag covers the whole source, so starting the main clip also lets paused one-shots go
    // on.
    paused_ = false;
    for (auto& v : oneShots_) v.paused = false;
    if (!clip) {
        StopVoice(main_);
        return;
    }
    main_.gain = volume;
    main_.mute = mute;
    main_.loop = loop;
    main_.ignoreListenerPause = ignoreListenerPause;
    main_.music = music;
    // A time set while stopped is good for one start; clearing it makes the next Play begin at 0.
    double at = startAt_;
    startAt_ = 0;
    StartVoice(main_, clip, at, seconds);
    Sync();
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!oneShot) {
        Log::Error("PlayOneShot on '" + GetName() + "' was given no clip");
        return;
    }
    if (!CanPlay("play a one-shot")) return;
    // Ended voices go first, so that they do not count towards the limit and cost a sounding
    // one-shot its place. New voices are appended, which makes the front one the oldest.
    std::erase_if(oneShots_, [](const Voice& v) { return !v.active; });
    if (oneShots_.size() >= kMaxOneShots) {
        StopVoice(oneShots_.front());
        oneShots_.erase(oneShots_.begin());
    }
    oneShots_.emplace_back();
    Voice& v = oneShots_.back();
    // Volume is multiplied in once, here: 0.5 with a scale of 0.5 gives 0.25. A negative scale
    // counts as 0, one that is not finite as 1.
    v.gain = volume * (std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 1.0f);
    v.mute = mute;
    v.loop = false;
    v.ignoreListenerPause = ignoreListenerPause;
    v.music = music;
    StartVoice(v, std::move(oneShot), 0, 0);
    // A one-shot begun on a paused source waits with the others until UnPause.
    if (paused_) {
        v.paused = true;
        SyncVoice(v);
    }
}

void AudioSource::Stop() {
    StopVoice(main_);
    for (auto& v : oneShots_) StopVoice(v);
    oneShots_.clear();
    paused_ = false;
    startAt_ = 0;
}

void AudioSource::Pause() {
    // Pausing a silent source does nothing; otherwise the flag would stay set and hold back
    // one-shots started later.
    if (paused_ || !IsPlaying()) return;
    paused_ = true;
    main_.paused = true;
    for (auto& v : oneShots_) v.paused = true;
    Sync();
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    main_.paused = false;
    for (auto& v : oneShots_) v.paused = false;
    Sync();
}

bool AudioSource::IsPlaying() const {
    if (paused_) return false;
    if (main_.active) return true;
    for (const auto& v : oneShots_)
        if (v.active) return true;
    return false;
}

float AudioSource::GetTime() const { return static_cast<float>(main_.active ? main_.position : startAt_); }

void AudioSource::SetTime(float seconds) {
    // While playing, the limits come from the clip being heard, which differs from `clip` if that
    // field was changed since Play.
    const std::shared_ptr<AudioClip>& c = main_.active ? main_.clip : clip;
    if (!c) return;
    const double len = c->LengthDouble();
    if (!std::isfinite(seconds) || seconds < 0) {
        Log::Error("Audio source '" + GetName() + "': play position " + std::to_string(seconds) + " is not a time");
        return;
    }
    double t = seconds;
    if (t >= len) {
        if (!loop || len <= 0) {
            Log::Error("Audio source '" + GetName() + "': play position " + std::to_string(seconds) +
                       " s is past the end of '" + c->name + "' (" + std::to_string(len) + " s)");
            return;
        }
        // On a looping clip of 10 seconds, 23 becomes 3.
        t = std::fmod(t, len);
    }
    if (main_.active) SeekVoice(main_, t);
    else startAt_ = t;
}

void AudioSource::Tick(double dt) {
    // Fields are copied first, so that this frame's changes count. Capture comes before the
    // advance and so sees the voices as they stand at the start of the step; erasing waits until
    // the loops over the vector are done.
    Sync();
    CaptureVoice(main_);
    for (const auto& v : oneShots_) CaptureVoice(v);
    AdvanceVoice(main_, dt);
    for (auto& v : oneShots_) AdvanceVoice(v, dt);
    std::erase_if(oneShots_, [](const Voice& v) { return !v.active; });
}

}  // namespace hh
