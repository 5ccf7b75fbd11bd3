#pragma once
#include <cstdint>
#include <memory>

#include "platform/audio/AudioClip.h"

namespace hh::audio_detail {

// What actually makes sound. Playback state (playing, position, delays, pauses) lives in
// the engine's voices and advances with engine time; a backend only mirrors it, so the
// silent one behaves the same to game code.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual bool IsNull() const = 0;
    virtual const char* Name() const = 0;
    // Starts the clip `offset` seconds in. Returns an id, or -1 when it cannot sound (the
    // voice then plays on silently).
    virtual int Start(const std::shared_ptr<AudioClip>& clip, double offset, bool loop, float gain, bool paused) = 0;
    virtual void Stop(int id) = 0;
    virtual void SetPaused(int id, bool paused) = 0;
    virtual void SetGain(int id, float gain) = 0;
    virtual void SetLoop(int id, bool loop) = 0;
    // Once per frame, after the voices advanced.
    virtual void Update() {}
    virtual int SoundingCount() const { return 0; }
};

// The audible backend on SDL_mixer; null when the device cannot be opened (or is SDL's
// dummy driver and allowDummy is false), after one info line.
std::unique_ptr<AudioBackend> OpenMixer(bool allowDummy, std::uint64_t generation);

// One playing sound: a source's clip, one of its one-shots, or the music.
struct Voice {
    std::shared_ptr<AudioClip> clip;
    double position = 0;  // seconds into the clip
    double delay = 0;     // seconds before it starts sounding
    float gain = 1;       // its own volume, before mute and the listener's volume
    bool mute = false;
    bool loop = false;
    bool paused = false;
    bool ignoreListenerPause = false;
    // Music and effects have volumes of their own under the listener's.
    bool music = false;
    bool active = false;  // playing, waiting out its delay, or paused
    // 0 for a copy of a clip that another voice started a moment (0.1 s) before: the two would
    // peak together, one sound at twice the level, and a few such pairs over the music clip.
    float stackGain = 1;
    int backendId = -1;
    bool sounding = false;  // the backend was asked to play it
    // What the backend was last told, to tell it only of changes.
    float sentGain = -1;
    bool sentPaused = false;
    bool sentLoop = false;
};

void StartVoice(Voice& v, std::shared_ptr<AudioClip> clip, double offset, double delay);
void StopVoice(Voice& v);
void SeekVoice(Voice& v, double position);
// Tells the backend of changed gain, pause and loop.
void SyncVoice(Voice& v);
// False once the voice has finished (it is then stopped).
bool AdvanceVoice(Voice& v, double dt);
// The backend now in use, and the listener's state every voice obeys.
AudioBackend& CurrentBackend();
float ListenerVolume();
bool ListenerPaused();
// What the voice sounds at now: its gain under mute, its bus and the listener; and whether it
// is held by its own pause or the listener's.
float EffectiveGain(const Voice& v);
bool EffectivePaused(const Voice& v);

// The recording of the mix (Audio::StartCapture). Each frame of the audio system: Begin with
// the frame's real time, every voice offered before it advances, then End.
void CaptureBeginFrame(double dt);
void CaptureVoice(const Voice& v);
void CaptureEndFrame();

}  // namespace hh::audio_detail
