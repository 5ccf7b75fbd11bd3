#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace hh {

// A sound: the file's bytes (WAV or Ogg) and what their header says. Length is known without
// an audio device, so silent runs time their sounds exactly as audible ones do.
class AudioClip {
public:
    std::string name;

    // Null, with an error line, when the file cannot be read or is neither WAV nor Ogg
    // (Vorbis or Opus). The name is the file name without extension.
    static std::shared_ptr<AudioClip> Load(const std::string& path, bool streamed = false);
    static std::shared_ptr<AudioClip> FromMemory(std::string name, std::string bytes, bool streamed = false);
    // A 16-bit PCM WAV file of interleaved samples, for generated sounds and tests.
    static std::string EncodeWav(const std::int16_t* samples, std::size_t frames, int channels, int frequency);

    float Length() const { return length_; }
    double LengthDouble() const { return length_; }
    int Frequency() const { return frequency_; }
    int Channels() const { return channels_; }
    std::uint64_t Samples() const { return frames_; }
    // Streamed clips are decoded while they play (music) instead of once into memory.
    bool IsStreamed() const { return streamed_; }
    const std::string& Data() const { return data_; }
    // The file a clip was loaded from ("" for one made in memory).
    const std::string& Path() const { return path_; }
    // Drops the bytes and keeps what the header said: for runs that never decode (silent, and
    // not recording the mix).
    void ReleaseBytes() {
        data_.clear();
        data_.shrink_to_fit();
        bytesReleased_ = true;
    }
    bool BytesReleased() const { return bytesReleased_; }
    // Hands the bytes over and leaves none, to remake a clip from them without a copy.
    std::string TakeBytes() { return std::exchange(data_, {}); }

    // The audible backend's decoded form, made on first play.
    std::shared_ptr<void> decoded;
    std::uint64_t decodedGeneration = 0;

private:
    std::string data_;
    std::string path_;
    double length_ = 0;
    int frequency_ = 0;
    int channels_ = 0;
    std::uint64_t frames_ = 0;
    bool streamed_ = false;
    bool bytesReleased_ = false;
};

}  // namespace hh
