/*
 * Queues pictures and sound for one worker thread, which feeds them to the encoder in order. The
 * mutex guards the queue, the spare buffers, the picture count and the closing flag, but is not
 * held while encoding. One condition variable serves both sides: the worker waits for jobs, the
 * caller for room.
 */
#include "platform/video/EncoderThread.h"

#include <utility>

namespace hh {

// worker_ is declared last, so the members Run uses exist before the thread starts.
EncoderThread::EncoderThread(std::unique_ptr<VideoEncoder> encoder)
    : encoder_(std::move(encoder)), worker_([this] { Run(); }) {}

EncoderThread::~EncoderThread() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
        // Abandoned: what is still waiting would only be encoded to be thrown away.
        jobs_.clear();
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
}

std::vector<std::uint8_t> EncoderThread::TakeBuffer(std::size_t bytes) {
    std::vector<std::uint8_t> buffer;
    {
        std::lock_guard lock(mutex_);
        if (!spare_.empty()) {
            buffer = std::move(spare_.back());
            spare_.pop_back();
        }
    }
    buffer.resize(bytes);
    return buffer;
}

void EncoderThread::Push(Job job) {
    {
        std::unique_lock lock(mutex_);
        const bool picture = job.count > 0;
        if (picture) {
            // A picture counts until it is encoded, so with three unfinished the caller waits
            // here. Sound is never held back, and a failure also ends the wait.
            changed_.wait(lock, [this] { return waitingPictures_ < kMaxWaitingPictures || Failed(); });
            ++waitingPictures_;
        }
        jobs_.push_back(std::move(job));
    }
    changed_.notify_all();
}

void EncoderThread::Picture(std::vector<std::uint8_t> rgba, int width, int height, int count) {
    if (Failed() || count <= 0) return;
    Job job;
    job.pixels = std::move(rgba);
    job.width = width;
    job.height = height;
    job.count = count;
    Push(std::move(job));
}

void EncoderThread::Sound(const std::int16_t* interleaved, std::size_t frames) {
    if (Failed() || frames == 0) return;
    Job job;
    job.sound.assign(interleaved, interleaved + 2 * frames);
    Push(std::move(job));
}

void EncoderThread::Run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return !jobs_.empty() || closing_; });
            // Closing alone does not stop the loop: jobs still queued are handled first, which
            // Finish relies on.
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // After a failure jobs are still taken and dropped, so the picture count falls and a
        // waiting caller gets on.
        if (!Failed()) {
            bool ok = true;
            if (job.count > 0) {
                ok = encoder_->AddFrame(job.pixels.data(), job.width, job.height, job.width * 4);
                // A count of 3 means one AddFrame and two repeats.
                for (int i = 1; ok && i < job.count; ++i) ok = encoder_->RepeatFrame();
            } else {
                ok = encoder_->AddSound(job.sound.data(), job.sound.size() / 2);
            }
            if (!ok) failed_.store(true, std::memory_order_release);
        }
        if (job.count > 0) {
            std::lock_guard lock(mutex_);
            --waitingPictures_;
            spare_.push_back(std::move(job.pixels));
        }
        changed_.notify_all();
    }
}

bool EncoderThread::Finish() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    // The worker must be gone before the encoder is finished from the calling thread.
    if (worker_.joinable()) worker_.join();
    return encoder_->Finish();
}

}  // namespace hh
