/*
 * Keeps each playing sound as a Voice that carries its own clip, position and delay, and mirrors
 * it to a replaceable AudioBackend. Since time is counted in the Voice and not asked of the
 * backend, sounds also run their course in silence and can move to another backend halfway
 * through. AudioSystem steps the sources and the music voice once a frame, after late update.
 * Volume and pause setters change shared state and then push the result to the voices through
 * SyncVoice. LoadFolder fills the resource table that Audio::Find searches.
 */
#include "platform/audio/Audio.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Time.h"

namespace hh {

// Sources register themselves so the system can step them (AudioSource.cpp).
std::vector<AudioSource*>& LiveAudioSources();
// While this is true the list may hold null slots. AfterLateUpdate erases them only once its
// stepping is over, so indexes stay valid during the step.
bool& LiveAudioSourcesDirty();

namespace audio_detail {
namespace {

// Makes no sound but still hands out rising ids from 1, so the voice code, which takes an id of 0
// or more as live, needs no special case for silence.
class NullBackend : public AudioBackend {
public:
    bool IsNull() const override { return true; }
    const char* Name() const override { return "null"; }
    int Start(const std::shared_ptr<AudioClip>&, double, bool, float, bool) override { return next_++; }
    void Stop(int) override {}
    void SetPaused(int, bool) override {}
    void SetGain(int, float) override {}
    void SetLoop(int, bool) override {}

private:
    int next_ = 1;
};

// Holds a silent backend from first use, so CurrentBackend can dereference it unchecked.
// ReplaceBackend empties it only for the moment of a switch.
std::unique_ptr<AudioBackend>& BackendSlot() {
    static std::unique_ptr<AudioBackend> b = std::make_unique<NullBackend>();
    return b;
}

// These four outlive any one AudioSystem; its constructor puts them back to these values.
float listenerVolume = 1;
bool listenerPaused = false;
float musicBusVolume = 1;
float effectsBusVolume = 1;

// When each clip last started sounding, on the engine's real-time clock (the clip is kept
// weakly, so a new clip at a freed one's address starts afresh).
struct LastStart {
    std::weak_ptr<AudioClip> clip;
    double at = 0;
};
std::map<const AudioClip*, LastStart>& LastStarts() {
    static std::map<const AudioClip*, LastStart> starts;
    return starts;
}

// Copies of one clip starting within this of each other peak together: they would sound as one
// at twice the level, and a few such pairs over the music clip. Only the first is heard.
constexpr double kSameClipWindow = 0.1;

// Decides whether a start is heard. A silenced copy does not move the stored time, so starts of
// one clip at 0, 0.06 and 0.12 s come out heard, silent, heard. Music is never silenced, but its
// start is recorded.
void NoteStart(Voice& v) {
    const double now = Time::UnscaledTimeDouble();
    LastStart& last = LastStarts()[v.clip.get()];
    const bool same = last.clip.lock() == v.clip;
    const bool again = !v.music && same && now >= last.at && now - last.at < kSameClipWindow;
    v.stackGain = again ? 0.0f : 1.0f;
    if (!again) last = {v.clip, now};
}

// Records what was sent along with the start, so SyncVoice can later send only what changed.
// Starting from v.position lets the same call serve new sounds, seeks and backend switches. Any
// earlier backend id must be stopped first, because it is overwritten here.
void Sound(Voice& v) {
    v.sounding = true;
    v.sentGain = EffectiveGain(v);
    v.sentPaused = EffectivePaused(v);
    v.sentLoop = v.loop;
    v.backendId = CurrentBackend().Start(v.clip, v.position, v.loop, v.sentGain, v.sentPaused);
}

}  // namespace

bool EffectivePaused(const Voice& v) { return v.paused || (listenerPaused && !v.ignoreListenerPause); }
float EffectiveGain(const Voice& v) {
    if (v.mute) return 0.0f;
    // A gain of 0.5 on an effects bus at 0.8 with the listener at 0.5 gives 0.2, or 0 for a
    // silenced copy.
    return std::clamp(v.gain, 0.0f, 1.0f) * v.stackGain * (v.music ? musicBusVolume : effectsBusVolume) * listenerVolume;
}

AudioBackend& CurrentBackend() { return *BackendSlot(); }
float ListenerVolume() { return listenerVolume; }
bool ListenerPaused() { return listenerPaused; }

// The clip is taken by value so that it survives the reset in StopVoice, even when the caller
// passes the voice's own clip. An empty clip just leaves the voice stopped. With a delay the
// backend hears nothing yet; AdvanceVoice makes the start when the delay has run out.
void StartVoice(Voice& v, std::shared_ptr<AudioClip> clip, double offset, double delay) {
    StopVoice(v);
    if (!clip) return;
    v.clip = std::move(clip);
    v.position = std::max(offset, 0.0);
    v.delay = std::max(delay, 0.0);
    v.active = true;
    v.paused = false;
    v.stackGain = 1;
    if (v.delay <= 0) {
        NoteStart(v);
        Sound(v);
    }
}

// Works at any stage, including a voice still waiting out its delay. The loop, music, gain and
// mute settings are left alone for the next start.
void StopVoice(Voice& v) {
    if (v.sounding && v.backendId >= 0) CurrentBackend().Stop(v.backendId);
    v.sounding = false;
    v.backendId = -1;
    v.active = false;
    v.paused = false;
    v.position = 0;
    v.delay = 0;
    v.clip.reset();
}

// A sounding voice is stopped and started again at the new place. NoteStart is not called, so a
// seek does not count as another copy of the clip and stackGain stays as it was.
void SeekVoice(Voice& v, double position) {
    v.position = std::max(position, 0.0);
    if (!v.sounding) return;
    if (v.backendId >= 0) CurrentBackend().Stop(v.backendId);
    Sound(v);
}

// A voice waiting out its delay needs no update: Sound reads the current values when it begins.
void SyncVoice(Voice& v) {
    if (!v.sounding || v.backendId < 0) return;
    AudioBackend& b = CurrentBackend();
    float g = EffectiveGain(v);
    if (g != v.sentGain) {
        b.SetGain(v.backendId, g);
        v.sentGain = g;
    }
    bool p = EffectivePaused(v);
    if (p != v.sentPaused) {
        b.SetPaused(v.backendId, p);
        v.sentPaused = p;
    }
    if (v.loop != v.sentLoop) {
        b.SetLoop(v.backendId, v.loop);
        v.sentLoop = v.loop;
    }
}

// Returns whether the voice is still active. A paused voice keeps both its remaining delay and its
// position.
bool AdvanceVoice(Voice& v, double dt) {
    if (!v.active) return false;
    if (EffectivePaused(v) || !(dt > 0)) return true;
    bool startsNow = false;
    if (v.delay > 0) {
        if (dt < v.delay) {
            v.delay -= dt;
            return true;
        }
        // Only the time after the delay counts as playing: a 0.02 s step with 0.005 s of delay
        // left starts the sound 0.015 s in.
        dt -= v.delay;
        v.delay = 0;
        startsNow = true;
    }
    v.position += dt;
    const double len = v.clip->LengthDouble();
    if (v.position >= len) {
        if (v.loop && len > 0) {
            // A 2 s loop that reaches 2.03 s goes on from 0.03 s. The backend is not called, as it
            // was given the loop flag already.
            v.position = std::fmod(v.position, len);
        } else {
            StopVoice(v);
            return false;
        }
    }
    // Comes after the end check, so an unlooped clip shorter than the rest of the step ends
    // without reaching the backend.
    if (startsNow) {
        NoteStart(v);
        Sound(v);
    }
    return true;
}

}  // namespace audio_detail

using namespace audio_detail;

namespace {

std::uint64_t mixerGeneration = 0;
// The one voice behind Music, so starting a track replaces the track before it.
Voice musicVoice;
float musicVolume = 1;
// Keyed by the path exactly as given. Entries are not removed, so replaying a track does not load
// it again.
std::map<std::string, std::shared_ptr<AudioClip>>& MusicCache() {
    static std::map<std::string, std::shared_ptr<AudioClip>> cache;
    return cache;
}

// The music voice is visited even when it is inactive, so f must cope with a voice that has no
// clip.
template <class F>
void ForEachVoice(F&& f) {
    for (AudioSource* s : LiveAudioSources())
        if (s) s->ForEachVoiceInternal(f);
    f(musicVoice);
}

void EnsureSystem() {
    if (!Engine::IsRunning()) return;
    Engine& e = Engine::Get();
    if (!e.GetSystem<AudioSystem>()) e.AddSystem(std::make_unique<AudioSystem>());
}

void ReplaceBackend(std::unique_ptr<AudioBackend> next) {
    // Voices keep playing across the switch: the new backend picks them up where they are.
    ForEachVoice([](Voice& v) {
        if (v.sounding && v.backendId >= 0) CurrentBackend().Stop(v.backendId);
        // An id means something only to the backend that gave it. The sounding flag is left set,
        // as it tells the second pass which voices to start again.
        v.backendId = -1;
    });
    BackendSlot().reset();
    // A null next selects the silent backend, so a mixer that could not be opened still leaves the
    // slot filled.
    BackendSlot() = next ? std::move(next) : std::unique_ptr<AudioBackend>(new NullBackend());
    ForEachVoice([](Voice& v) {
        if (v.sounding) Sound(v);
    });
}

bool CheckVolume(float volume, const char* what, float& out) {
    if (std::isnan(volume)) {
        Log::Error(std::string(what) + " volume is not a number; kept at " + std::to_string(out));
        return false;
    }
    out = std::clamp(volume, 0.0f, 1.0f);
    return true;
}

std::string Lower(std::string s) {
    // The cast is needed because tolower is undefined for negative values other than EOF, which a
    // plain char may hold.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// ---- Audio ----

namespace {
// A headless run that does not record never decodes a sound, so its clips keep only their
// headers: the sounds are most of what such a run would otherwise hold in memory.
bool keepClipBytes = true;
}  // namespace

// Swaps the backend only when its kind does not suit the run, so a second call leaves a working
// mixer and its voices alone. The recording flag affects only whether clips keep their bytes.
bool Audio::Install(bool headless, bool recording) {
    keepClipBytes = !headless || recording;
    if (headless) {
        if (!CurrentBackend().IsNull()) ReplaceBackend(nullptr);
    } else if (CurrentBackend().IsNull()) {
        ReplaceBackend(OpenMixer(false, ++mixerGeneration));
    }
    EnsureSystem();
    return IsAudible();
}

bool Audio::InstallMixer(bool allowDummyDriver) {
    // Done as a separate step so the old backend is destroyed before OpenMixer runs; in a single
    // call the argument would be evaluated while it still existed.
    ReplaceBackend(nullptr);
    ReplaceBackend(OpenMixer(allowDummyDriver, ++mixerGeneration));
    EnsureSystem();
    return IsAudible();
}

void Audio::Shutdown() {
    // A run that ends without stopping the recording still leaves a whole file.
    if (IsCapturing()) StopCapture();
    // Voices must stop first, or ReplaceBackend would carry the sounding ones over to the silent
    // backend.
    ForEachVoice([](Voice& v) { StopVoice(v); });
    ReplaceBackend(nullptr);
}

bool Audio::IsAudible() { return !CurrentBackend().IsNull(); }
const char* Audio::BackendName() { return CurrentBackend().Name(); }
int Audio::SoundingVoices() { return CurrentBackend().SoundingCount(); }

// The prefixed name wins over a clip registered under the bare name.
std::shared_ptr<AudioClip> Audio::Find(const std::string& clipName) {
    if (auto c = Resources::Load<AudioClip>("Audio/" + clipName)) return c;
    return Resources::Load<AudioClip>(clipName);
}

int Audio::LoadFolder(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        Log::Error("Sound folder not found: " + dir);
        return 0;
    }
    std::vector<fs::path> files;
    // An error ends the walk, but the files gathered up to then are still loaded.
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string ext = Lower(it->path().extension().string());
        if (ext == ".wav" || ext == ".ogg") files.push_back(it->path());
    }
    // Directory order is unspecified; sorting makes the same file win a name clash on every run.
    std::sort(files.begin(), files.end());
    std::set<std::string> seen;
    int loaded = 0;
    for (const fs::path& p : files) {
        std::string clipName = p.stem().string();
        // Names drop folder and extension, so a/hit.wav and b/hit.ogg clash and the second is left
        // out.
        if (!seen.insert(clipName).second) {
            Log::Error("Two sounds are named '" + clipName + "'; " + p.string() + " is left out");
            continue;
        }
        // Only folders below dir are compared, so a "music" in the path of dir itself does not
        // count.
        bool inMusic = false;
        for (const auto& part : fs::relative(p, dir, ec).parent_path())
            if (Lower(part.string()) == "music") inMusic = true;
        auto clip = AudioClip::Load(p.string(), inMusic);
        if (!clip) continue;
        // A clip over 30 s outside a music folder is rebuilt from its own bytes with the flag that
        // music clips are loaded with.
        if (!inMusic && clip->Length() > 30.0f) {
            std::string clipBytes = clip->TakeBytes();
            clip = AudioClip::FromMemory(clip->name, std::move(clipBytes), true);
        }
        if (!clip) continue;
        // Has to follow the rebuild above, which takes the clip's bytes.
        if (!keepClipBytes) clip->ReleaseBytes();
        Resources::Register<AudioClip>("Audio/" + clipName, clip);
        Resources::Register<AudioClip>(clipName, clip);
        ++loaded;
    }
    return loaded;
}

// ---- listener ----

void AudioListener::SetVolume(float volume) {
    if (CheckVolume(volume, "Listener", listenerVolume)) ForEachVoice([](Voice& v) { SyncVoice(v); });
}
float AudioListener::GetVolume() { return listenerVolume; }
void AudioListener::SetMusicVolume(float volume) {
    if (CheckVolume(volume, "Music bus", musicBusVolume)) ForEachVoice([](Voice& v) { SyncVoice(v); });
}
float AudioListener::GetMusicVolume() { return musicBusVolume; }
void AudioListener::SetEffectsVolume(float volume) {
    if (CheckVolume(volume, "Effects bus", effectsBusVolume)) ForEachVoice([](Voice& v) { SyncVoice(v); });
}
float AudioListener::GetEffectsVolume() { return effectsBusVolume; }
void AudioListener::SetPause(bool paused) { listenerPaused = paused; ForEachVoice([](Voice& v) { SyncVoice(v); }); }
bool AudioListener::GetPause() { return listenerPaused; }

// ---- music ----

bool Music::Play(const std::string& path, bool loop) {
    auto& cache = MusicCache();
    auto it = cache.find(path);
    std::shared_ptr<AudioClip> clip;
    if (it != cache.end()) {
        clip = it->second;
    } else {
        clip = AudioClip::Load(path, true);
        // A failed load is not cached, so a later call tries the file again, and the current track
        // plays on.
        if (!clip) return false;
        if (!keepClipBytes) clip->ReleaseBytes();
        cache[path] = clip;
    }
    Play(clip, loop);
    return true;
}

void Music::Play(std::shared_ptr<AudioClip> clip, bool loop) {
    if (!clip) {
        Log::Error("Music::Play was given no clip");
        return;
    }
    EnsureSystem();
    // Set before StartVoice, which reads all three at once through NoteStart and Sound.
    musicVoice.music = true;
    musicVoice.loop = loop;
    musicVoice.gain = musicVolume;
    StartVoice(musicVoice, std::move(clip), 0, 0);
}

void Music::Stop() { StopVoice(musicVoice); }
void Music::Pause() {
    if (!musicVoice.active) return;
    musicVoice.paused = true;
    SyncVoice(musicVoice);
}
void Music::Resume() {
    if (!musicVoice.active) return;
    musicVoice.paused = false;
    SyncVoice(musicVoice);
}
bool Music::IsPlaying() { return musicVoice.active && !musicVoice.paused; }
void Music::SetVolume(float volume) {
    if (!CheckVolume(volume, "Music", musicVolume)) return;
    musicVoice.gain = musicVolume;
    SyncVoice(musicVoice);
}
float Music::GetVolume() { return musicVolume; }
float Music::GetPosition() { return static_cast<float>(musicVoice.position); }
void Music::SetPosition(float seconds) {
    if (!musicVoice.active) return;
    double len = musicVoice.clip->LengthDouble();
    // A time past the end is accepted only for a looping track: 130 s into a 120 s loop becomes 10
    // s. A track of zero length is refused here, which keeps the fmod below from dividing by zero.
    if (!std::isfinite(seconds) || seconds < 0 || (seconds >= len && !(musicVoice.loop && len > 0))) {
        Log::Error("Music position " + std::to_string(seconds) + " is outside the track '" + musicVoice.clip->name + "'");
        return;
    }
    SeekVoice(musicVoice, musicVoice.loop ? std::fmod(static_cast<double>(seconds), len) : seconds);
}
std::shared_ptr<AudioClip> Music::Current() { return musicVoice.active ? musicVoice.clip : nullptr; }

// ---- system ----

AudioSystem::AudioSystem() {
    // A new engine's clock starts over.
    LastStarts().clear();
    // Volumes set before the system is added are lost here, while musicVolume, the track's own
    // level, is kept.
    listenerVolume = 1;
    listenerPaused = false;
    musicBusVolume = 1;
    effectsBusVolume = 1;
}

// Stops the voices but leaves the backend in place, so a later engine can go on using it.
AudioSystem::~AudioSystem() {
    ForEachVoice([](Voice& v) { StopVoice(v); });
}

void AudioSystem::AfterLateUpdate() {
    // Unscaled time keeps voices in step with real playback when game time is slowed or stopped.
    const double dt = Time::UnscaledDeltaTime();
    CaptureBeginFrame(dt);
    auto& list = LiveAudioSources();
    // The count is taken once, so a source added during a Tick waits for the next frame. Indexing,
    // unlike iterators, also survives the list growing.
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i)
        if (list[i]) list[i]->Tick(dt);
    // Settings are synced first, and CaptureVoice sees the position this frame starts from, before
    // AdvanceVoice moves it or ends the track.
    SyncVoice(musicVoice);
    CaptureVoice(musicVoice);
    AdvanceVoice(musicVoice, dt);
    CaptureEndFrame();
    CurrentBackend().Update();
    if (LiveAudioSourcesDirty()) {
        std::erase(list, nullptr);
        LiveAudioSourcesDirty() = false;
    }
}

// ---- content ----

void RegisterAudioComponents() {
    using Json = nlohmann::json;
    ComponentRegistry::Register<AudioSource>("AudioSource", {
        Field("clip", &AudioSource::clip,
              [](const Json& f, std::string_view k, ContentContext& ctx, const std::shared_ptr<AudioClip>&)
                  -> std::optional<std::shared_ptr<AudioClip>> {
                  std::string name = ctx.String(f, k, "");
                  // An empty name gives no value at all, while an unknown one is reported and
                  // gives a value holding a null clip.
                  if (name.empty()) return std::nullopt;
                  auto clip = Audio::Find(name);
                  if (!clip) ctx.Error(k, "no audio clip named '" + name + "'");
                  return clip;
              }),
        Field("volume", &AudioSource::volume,
              [](const Json& f, std::string_view k, ContentContext& ctx, float current) {
                  float v = ctx.Float(f, k, current);
                  // The negated range test catches NaN as well, which then becomes full volume
                  // because clamp cannot order it.
                  if (!(v >= 0 && v <= 1)) ctx.Error(k, "must lie in 0..1; clamped");
                  return std::isnan(v) ? 1.0f : std::clamp(v, 0.0f, 1.0f);
              }),
        Field("loop", &AudioSource::loop),
        Field("playOnAwake", &AudioSource::playOnAwake),
        Field("mute", &AudioSource::mute),
        Field("ignoreListenerPause", &AudioSource::ignoreListenerPause),
        Field("music", &AudioSource::music),
    });
    ComponentRegistry::Method<AudioSource>("AudioSource", "Play", [](AudioSource& s, const nlohmann::json&) { s.Play(); });
    ComponentRegistry::Method<AudioSource>("AudioSource", "Stop", [](AudioSource& s, const nlohmann::json&) { s.Stop(); });
    ComponentRegistry::Method<AudioSource>("AudioSource", "Pause", [](AudioSource& s, const nlohmann::json&) { s.Pause(); });
    ComponentRegistry::Method<AudioSource>("AudioSource", "UnPause", [](AudioSource& s, const nlohmann::json&) { s.UnPause(); });
    ComponentRegistry::Method<AudioSource>("AudioSource", "PlayDelayed", [](AudioSource& s, const nlohmann::json& arg) {
        if (arg.is_number()) s.PlayDelayed(arg.get<float>());
        else Log::Error("AudioSource.PlayDelayed on '" + s.GetName() + "' needs a number of seconds");
    });
    ComponentRegistry::Method<AudioSource>("AudioSource", "PlayOneShot", [](AudioSource& s, const nlohmann::json& arg) {
        // An argument that is not a string becomes an empty name and ends in the same error as an
        // unknown clip.
        std::string clipName = arg.is_string() ? arg.get<std::string>() : std::string();
        auto c = clipName.empty() ? nullptr : Audio::Find(clipName);
        if (!c) {
            Log::Error("AudioSource.PlayOneShot on '" + s.GetName() + "': no audio clip named '" + clipName + "'");
            return;
        }
        s.PlayOneShot(c);
    });
}

}  // namespace hh
