#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"

namespace hh {

// Choosing the backend and loading clips.
class Audio {
public:
    // Headless runs, and machines without a usable audio device, get the silent backend
    // (with at most one info line, never an error). Also adds the audio system to the
    // running engine. True when sound is audible. A headless run that will not record the mix
    // (StartCapture) never decodes a sound, so the clips it loads from then on keep only what
    // their headers say; one that records keeps the bytes the recorder mixes.
    static bool Install(bool headless, bool recording = false);
    // The SDL_mixer backend even on SDL's dummy driver (tests of the audible path).
    static bool InstallMixer(bool allowDummyDriver);
    // Stops every sound and closes the device.
    static void Shutdown();
    static bool IsAudible();
    static const char* BackendName();
    // Voices the backend is playing now (0 when silent).
    static int SoundingVoices();

    // Every .wav and .ogg under dir (recursively, in path order) as "Audio/<name>" and
    // "<name>", name being the file name without extension. Files in a folder named
    // "music", or longer than 30 seconds, are streamed. Returns the number loaded.
    static int LoadFolder(const std::string& dir);
    // "Audio/<name>", else "<name>"; null when neither exists.
    static std::shared_ptr<AudioClip> Find(const std::string& clipName);

    // Records what the mixer plays, from now on, as a 16-bit stereo 44.1 kHz WAV file: the same
    // voices at the same gains, mixed frame by frame on engine time whatever the backend (so a
    // headless run records exactly what a windowed one would play). Samples past full scale are
    // cut off there, as the device would. The file appears, whole, only at StopCapture (written
    // through a temporary file and renamed). False, with an error line, when it cannot be made.
    static bool StartCapture(const std::string& path);
    // Ends the recording; false (with an error line) when the file could not be completed.
    static bool StopCapture();
    static bool IsCapturing();
    // For tests: the largest magnitude captured so far (1 = full scale) and the samples that
    // went past full scale and were cut.
    static float CapturePeak();
    static std::uint64_t CaptureClippedSamples();

    // Hears each frame's mix as it is recorded (with or without a WAV file being written):
    // `frames` stereo frames of 16-bit samples, interleaved, at MixRate(), on engine time. The
    // samples are the ones a recording writes. An empty function stops it.
    using MixListener = std::function<void(const std::int16_t* samples, std::size_t frames)>;
    static void SetMixListener(MixListener listener);
    static constexpr int MixRate() { return 44100; }
};

// The one listener: master volume and pause of all sound.
class AudioListener {
public:
    static void SetVolume(float volume);  // 0..1, music included
    static float GetVolume();
    // Below the listener's volume: one for sources marked as music (and Music), one for all
    // other sources. 0..1, both 1 when an engine starts.
    static void SetMusicVolume(float volume);
    static float GetMusicVolume();
    static void SetEffectsVolume(float volume);
    static float GetEffectsVolume();
    // Holds every source, one-shot, delay and the music where it is (except sources that
    // ignore the listener's pause) until unpaused.
    static void SetPause(bool paused);
    static bool GetPause();
};

// Background music, streamed: one track at a time.
class Music {
public:
    // Loads the file once per path. False, with an error line, when it cannot be read.
    static bool Play(const std::string& path, bool loop = true);
    static void Play(std::shared_ptr<AudioClip> clip, bool loop = true);
    static void Stop();
    static void Pause();
    static void Resume();
    static bool IsPlaying();  // false while paused
    static void SetVolume(float volume);
    static float GetVolume();
    static float GetPosition();
    static void SetPosition(float seconds);
    static std::shared_ptr<AudioClip> Current();
};

// Advances every voice by the real frame time after LateUpdate. A new engine starts with
// the listener at full volume and unpaused.
class AudioSystem : public EngineSystem {
public:
    AudioSystem();
    ~AudioSystem() override;
    void AfterLateUpdate() override;
    const char* Name() const override { return "audio"; }
};

// "AudioSource" for content data: {"clip": "<name>", "volume": 1, "loop": false,
// "playOnAwake": true, "mute": false, "ignoreListenerPause": false, "music": false}; operations "Play",
// "Stop", "Pause", "UnPause", "PlayDelayed" (seconds) and "PlayOneShot" (clip name).
void RegisterAudioComponents();

}  // namespace hh
