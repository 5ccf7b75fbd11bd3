/*
 * Plays voices through SDL_mixer: ordinary clips as decoded chunks on mixer channels, streamed
 * clips as the single music track. Start returns an id that the other calls look up in entries_,
 * while owner_ records which id holds each channel. An entry stays, and keeps its channel, until
 * Stop is called or a newer sound takes its place, even if its sound has ended. Update restarts
 * loops that SDL_mixer could not loop by itself. OpenMixer opens the device before building the
 * backend, and the destructor closes it.
 */
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Log.h"

namespace hh::audio_detail {
namespace {

constexpr int kFirstChannels = 32;
constexpr int kMaxChannels = 256;

class MixerBackend : public AudioBackend {
public:
    // Needs an open device: the format read here is what the device really uses, and StartChunk
    // turns seconds into bytes with it.
    explicit MixerBackend(std::uint64_t generation) : generation_(generation) {
        Mix_QuerySpec(&frequency_, &format_, &deviceChannels_);
        channels_ = Mix_AllocateChannels(kFirstChannels);
        owner_.assign(static_cast<std::size_t>(channels_), 0);
    }

    ~MixerBackend() override {
        // Everything is halted before it is freed, and freed before the device closes, so the
        // mixer is not left reading released samples.
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (auto& e : entries_)
            if (e.part) Mix_FreeChunk(e.part);
        if (music_) Mix_FreeMusic(music_);
        entries_.clear();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool IsNull() const override { return false; }
    const char* Name() const override { return "SDL_mixer"; }

    int Start(const std::shared_ptr<AudioClip>& clip, double offset, bool loop, float gain, bool paused) override {
        if (!clip) return -1;
        return clip->IsStreamed() ? StartMusic(clip, offset, loop, gain, paused) : StartChunk(clip, offset, loop, gain, paused);
    }

    // An id whose entry is gone is ignored, which lets a voice stop a sound that already lost its
    // channel.
    void Stop(int id) override {
        auto it = Find(id);
        if (it == entries_.end()) return;
        if (it->music) {
            Mix_HaltMusic();
            if (music_) Mix_FreeMusic(music_);
            music_ = nullptr;
        } else {
            Mix_HaltChannel(it->channel);
            // Freed only after the channel was halted, as the mixer reads from it while playing.
            if (it->part) Mix_FreeChunk(it->part);
            owner_[static_cast<std::size_t>(it->channel)] = 0;
        }
        entries_.erase(it);
    }

    void SetPaused(int id, bool paused) override {
        auto it = Find(id);
        if (it == entries_.end()) return;
        // Remembered so that Update does not take a held sound for a finished loop.
        it->paused = paused;
        if (it->music) paused ? Mix_PauseMusic() : Mix_ResumeMusic();
        else paused ? Mix_Pause(it->channel) : Mix_Resume(it->channel);
    }

    void SetGain(int id, float gain) override {
        auto it = Find(id);
        if (it == entries_.end()) return;
        if (it->music) Mix_VolumeMusic(ToVolume(gain));
        else Mix_Volume(it->channel, ToVolume(gain));
    }

    // Only notes the wish; a sound started without looping is picked up by Update once its first
    // pass ends.
    void SetLoop(int id, bool loop) override {
        auto it = Find(id);
        if (it != entries_.end()) it->loop = loop;
    }

    // A loop that started part-way through, or was switched on late, plays once and then
    // goes on as a whole-clip loop.
    void Update() override {
        for (auto& e : entries_) {
            if (!e.loop || e.paused) continue;
            if (e.music) {
                if (music_ && !Mix_PlayingMusic()) Mix_PlayMusic(music_, -1);
                continue;
            }
            if (Mix_Playing(e.channel)) continue;
            // The channel has run out, so nothing reads the partial chunk any more; from here the
            // whole clip repeats.
            if (e.part) {
                Mix_FreeChunk(e.part);
                e.part = nullptr;
            }
            auto* whole = static_cast<Mix_Chunk*>(e.clip->decoded.get());
            if (whole) Mix_PlayChannel(e.channel, whole, -1);
        }
    }

    // Paused sounds count as well, since SDL_mixer reports them as playing; entries whose sound
    // has ended do not.
    int SoundingCount() const override {
        int n = 0;
        for (auto& e : entries_) {
            if (e.music ? Mix_PlayingMusic() != 0 : Mix_Playing(e.channel) != 0) ++n;
        }
        return n;
    }

private:
    struct Entry {
        int id = 0;
        bool music = false;
        int channel = -1;
        // Keeps the clip alive while the mixer reads from it: a partial chunk points into its
        // samples, and music decodes from its file bytes.
        std::shared_ptr<AudioClip> clip;
        Mix_Chunk* part = nullptr;  // a view into the clip's samples from a start offset
        bool loop = false;
        bool paused = false;
    };

    // Maps 0..1 to SDL_mixer's 0..128, so 0.5 becomes 64; values outside are clamped.
    static int ToVolume(float gain) { return static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

    std::vector<Entry>::iterator Find(int id) {
        return std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
    }

    // Keyed by the full text, so a sound that fails again and again logs one line per backend.
    void ReportOnce(const std::string& line) {
        if (reported_.insert(line).second) Log::Error(line);
    }

    // Returns the clip's chunk in the device's format, decoding it on first play. The generation
    // stored on the clip tells whether this backend made the cached chunk; one from another
    // generation is dropped and decoded again.
    Mix_Chunk* Decoded(AudioClip& clip) {
        if (clip.decodedGeneration == generation_) return static_cast<Mix_Chunk*>(clip.decoded.get());
        clip.decoded.reset();
        // Marked before decoding, so a failure is remembered as a null chunk and not tried again
        // on each play.
        clip.decodedGeneration = generation_;
        SDL_RWops* rw = SDL_RWFromConstMem(clip.Data().data(), static_cast<int>(clip.Data().size()));
        Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (!chunk) {
            ReportOnce("Audio clip '" + clip.name + "' cannot be decoded: " + Mix_GetError());
            return nullptr;
        }
        clip.decoded = std::shared_ptr<void>(chunk, [](void* p) { Mix_FreeChunk(static_cast<Mix_Chunk*>(p)); });
        return chunk;
    }

    // Finds a channel without an owner, then grows the pool, then takes one from a running sound.
    // Returns -1 when all are held by loops.
    int FreeChannel() {
        for (int c = 0; c < channels_; ++c)
            if (owner_[static_cast<std::size_t>(c)] == 0) return c;
        if (channels_ < kMaxChannels) {
            int first = channels_;
            // Doubles the pool, 32 to 64 and so on up to 256. If SDL_mixer grants no more, the
            // search below goes on.
            channels_ = Mix_AllocateChannels(std::min(channels_ * 2, kMaxChannels));
            owner_.resize(static_cast<std::size_t>(channels_), 0);
            if (first < channels_) return first;
        }
        // All taken: the oldest sound that will end by itself gives way.
        for (auto& e : entries_) {
            // Entries are kept in starting order, so the first match is the oldest. Loops and
            // music are passed over because they would not end by themselves.
            if (e.music || e.loop) continue;
            int c = e.channel;
            // Stop erases from the list being walked, so the channel is read beforehand and the
            // loop is left at once.
            Stop(e.id);
            return c;
        }
        return -1;
    }

    int StartChunk(const std::shared_ptr<AudioClip>& clip, double offset, bool loop, float gain, bool paused) {
        Mix_Chunk* whole = Decoded(*clip);
        if (!whole) return -1;
        // Bytes for one sample on every channel: 4 for 16-bit stereo.
        const int frameBytes = (SDL_AUDIO_BITSIZE(format_) / 8) * deviceChannels_;
        Mix_Chunk* part = nullptr;
        if (offset > 0 && frameBytes > 0) {
            // Cut down to a whole frame before turning into bytes, or the sides could swap: 0.5 s
            // at 44100 Hz is frame 22050, byte 88200 in 16-bit stereo.
            auto frame = static_cast<Uint64>(offset * frequency_);
            Uint64 at = frame * static_cast<Uint64>(frameBytes);
            if (at >= whole->alen) {
                // Starting past the end, a one-shot has nothing left to play; a loop falls through
                // and starts from the top.
                if (!loop) return -1;
            } else {
                // Borrows the clip's samples without copying; freeing this chunk later releases
                // only the small header.
                part = Mix_QuickLoad_RAW(whole->abuf + at, static_cast<Uint32>(whole->alen - at));
            }
        }
        int channel = FreeChannel();
        if (channel < 0) {
            if (part) Mix_FreeChunk(part);
            ReportOnce("Too many sounds at once; some are not heard");
            return -1;
        }
        // Set before playing, or the first samples could sound at the volume of the channel's
        // previous user.
        Mix_Volume(channel, ToVolume(gain));
        // A partial chunk plays once, as looping it would repeat only the tail; Update then goes
        // on with the whole clip. The channel has no owner yet, so a failure here leaves it free.
        if (Mix_PlayChannel(channel, part ? part : whole, part ? 0 : (loop ? -1 : 0)) < 0) {
            if (part) Mix_FreeChunk(part);
            ReportOnce(std::string("A sound cannot be played: ") + Mix_GetError());
            return -1;
        }
        if (paused) Mix_Pause(channel);
        Entry e;
        e.id = nextId_++;
        e.channel = channel;
        e.clip = clip;
        e.part = part;
        e.loop = loop;
        e.paused = paused;
        owner_[static_cast<std::size_t>(channel)] = e.id;
        entries_.push_back(std::move(e));
        return entries_.back().id;
    }

    // Starts a streamed clip as the music track. The old track is stopped first, so it stays
    // silent even if the new one fails to load.
    int StartMusic(const std::shared_ptr<AudioClip>& clip, double offset, bool loop, float gain, bool paused) {
        // SDL_mixer streams one track at a time; a new one replaces the old.
        for (auto& e : entries_)
            if (e.music) {
                // Stop erases the entry and invalidates the loop's iterators, so the break must
                // follow.
                Stop(e.id);
                break;
            }
        // Every clip keeps its file's bytes, so music decodes from memory as it plays.
        SDL_RWops* rw = SDL_RWFromConstMem(clip->Data().data(), static_cast<int>(clip->Data().size()));
        Mix_Music* m = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
        if (!m) {
            ReportOnce("Music '" + clip->name + "' cannot be decoded: " + Mix_GetError());
            return -1;
        }
        Mix_VolumeMusic(ToVolume(gain));
        // For music, 1 means play once, where channels use 0; -1 repeats forever in both.
        int started = Mix_FadeInMusicPos(m, loop ? -1 : 1, 0, std::max(offset, 0.0));
        if (started < 0 && offset > 0) {
            // Not every decoder seeks; starting at the top beats silence.
            ReportOnce("Music '" + clip->name + "' cannot start part-way in; it starts from the top");
            started = Mix_PlayMusic(m, loop ? -1 : 1);
        }
        if (started < 0) {
            ReportOnce("Music '" + clip->name + "' cannot be played: " + Mix_GetError());
            Mix_FreeMusic(m);
            return -1;
        }
        if (paused) Mix_PauseMusic();
        // Taken over only after a successful start; until then a failure frees the track here.
        music_ = m;
        Entry e;
        e.id = nextId_++;
        e.music = true;
        e.clip = clip;
        e.loop = loop;
        e.paused = paused;
        entries_.push_back(std::move(e));
        return entries_.back().id;
    }

    std::uint64_t generation_;
    int frequency_ = 44100;
    Uint16 format_ = AUDIO_S16SYS;
    int deviceChannels_ = 2;
    int channels_ = 0;
    // The entry id holding each channel, 0 when free; ids therefore start at 1.
    std::vector<int> owner_;
    std::vector<Entry> entries_;
    Mix_Music* music_ = nullptr;
    int nextId_ = 1;
    std::set<std::string> reported_;
};

}  // namespace

// Each failure undoes the steps before it, so a null result leaves SDL audio as it was found.
std::unique_ptr<AudioBackend> OpenMixer(bool allowDummy, std::uint64_t generation) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Info(std::string("No audio device (") + SDL_GetError() + "); sound is off");
        return nullptr;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    // SDL's disk driver is refused as well, since it writes to a file instead of being heard.
    if (!allowDummy && driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0)) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        Log::Info(std::string("No audio device (driver ") + driver + "); sound is off");
        return nullptr;
    }
    // The result is not checked: without a decoder the device still opens, and the clips that need
    // it fail when played.
    Mix_Init(MIX_INIT_OGG | MIX_INIT_OPUS);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        // The message is built before Mix_Quit and the SDL shutdown, which could change the stored
        // error.
        Log::Info(std::string("No audio device (") + Mix_GetError() + "); sound is off");
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::make_unique<MixerBackend>(generation);
}

}  // namespace hh::audio_detail
