#pragma once
#include <memory>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace hh {

// Plays clips on its object. Time runs on the real (unscaled) clock, as sound does: the
// game's time scale does not stop it, AudioListener::SetPause does. Hiding the object or
// disabling the source stops it.
class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip;
    float volume = 1;  // 0..1
    bool loop = false;
    // Plays `clip` whenever the source becomes enabled (also when its object is shown).
    bool playOnAwake = true;
    bool mute = false;  // plays on, silently
    bool ignoreListenerPause = false;
    // On the music bus (AudioListener::SetMusicVolume) rather than the effects bus.
    bool music = false;

    // Starts `clip` from the beginning, or from a time set while stopped.
    void Play();
    // Play after `seconds` of real time; IsPlaying is true while it waits.
    void PlayDelayed(float seconds);
    // Plays a clip alongside whatever else the source plays, at volume × volumeScale; Stop
    // and Pause take it along.
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1);
    void Stop();
    void Pause();
    void UnPause();

    // True while the clip or a one-shot plays or waits out its delay, also while the
    // listener is paused; false while this source is paused.
    bool IsPlaying() const;
    bool IsPaused() const { return paused_; }
    // Seconds into the clip. Setting it while stopped starts the next Play there; looping
    // clips wrap, times past a one-shot clip's end are refused with an error line.
    float GetTime() const;
    void SetTime(float seconds);

    // The engine's per-frame step (real seconds).
    void Tick(double dt);
    // Engine-internal: the main voice and the one-shots.
    template <class F>
    void ForEachVoiceInternal(F&& f) {
        f(main_);
        for (auto& v : oneShots_) f(v);
    }

protected:
    void OnEngineEnable() override;
    void OnEngineDisable() override;

private:
    bool CanPlay(const char* what);
    void Sync();

    audio_detail::Voice main_;
    std::vector<audio_detail::Voice> oneShots_;
    bool paused_ = false;
    double startAt_ = 0;
};

}  // namespace hh
