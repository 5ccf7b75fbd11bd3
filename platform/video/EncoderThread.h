#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/video/VideoEncoder.h"

namespace hh {

// Runs an encoder on a thread of its own, so converting and encoding one frame overlaps with
// drawing the next. Pictures and sound reach it in the order they are handed in; a few pictures
// wait at most (the game waits when the encoder falls behind, so memory stays bounded). Only
// the thread that made it hands anything in.
class EncoderThread {
public:
    explicit EncoderThread(std::unique_ptr<VideoEncoder> encoder);
    // Stops the thread; the encoder is abandoned unless Finish ran.
    ~EncoderThread();
    EncoderThread(const EncoderThread&) = delete;
    EncoderThread& operator=(const EncoderThread&) = delete;

    // A buffer for the next picture, of at least `bytes` bytes (reused once encoded).
    std::vector<std::uint8_t> TakeBuffer(std::size_t bytes);
    // The picture as the next `count` video frames (the first as given, the rest repeats).
    void Picture(std::vector<std::uint8_t> rgba, int width, int height, int count);
    void Sound(const std::int16_t* interleaved, std::size_t frames);
    // Waits for everything handed in, then completes the file (VideoEncoder::Finish).
    bool Finish();
    // The encoder failed; its Error() says why, and what is handed in from then on is dropped.
    bool Failed() const { return failed_.load(std::memory_order_acquire); }
    // Safe once Failed() or after Finish: the encoder is no longer being written to then.
    const VideoEncoder& Encoder() const { return *encoder_; }

private:
    struct Job {
        std::vector<std::uint8_t> pixels;
        int width = 0, height = 0, count = 0;
        std::vector<std::int16_t> sound;
    };
    void Run();
    void Push(Job job);

    static constexpr int kMaxWaitingPictures = 3;
    std::unique_ptr<VideoEncoder> encoder_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;
    std::vector<std::vector<std::uint8_t>> spare_;
    int waitingPictures_ = 0;
    bool closing_ = false;
    std::atomic<bool> failed_{false};
    std::thread worker_;
};

}  // namespace hh
